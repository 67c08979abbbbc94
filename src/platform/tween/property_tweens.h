#pragma once
// Tweens of asset and overlay properties, as thin templates over Tween::To, so the renderer and the
// overlay only need the matching accessors:
//   material (std::shared_ptr):  Color() / SetColor(Color), TextureOffset() /
//   SetTextureOffset(Vec2) image, text label (a component):  Color() / SetColor(Color); image:
//   FillAmount() / SetFillAmount(float) sprite (a component):  Alpha() / SetAlpha(float)
// Each tween targets the material or component itself: Tweens::Complete(material) reaches it, and
// it stops silently once the asset is released or the component destroyed. The setters hold a plain
// pointer because the tween module never calls them after that.
#include <memory>
#include <type_traits>

#include "platform/core/log.h"
#include "platform/tween/tween.h"

namespace rf::Tween {

namespace property_detail {
template <class C>
const Object* AsObject(const C* component) {
  static_assert(std::is_base_of_v<Object, C>, "the tweened object must be a scene object");
  return component;
}
inline TweenHandle Missing(const char* what) {
  log::Warning(std::string("tween of a missing ") + what + " ignored");
  return {};
}
}  // namespace property_detail

template <class M>
TweenHandle MaterialColor(const std::shared_ptr<M>& material, const Color& to, float duration) {
  if (!material) return property_detail::Missing("material");
  M* m = material.get();
  return To([m] { return m->Color(); }, [m](const Color& c) { m->SetColor(c); }, to, duration,
            TweenTarget(material));
}

template <class M>
TweenHandle MaterialOffset(const std::shared_ptr<M>& material, const Vec2& to, float duration) {
  if (!material) return property_detail::Missing("material");
  M* m = material.get();
  return To([m] { return m->TextureOffset(); }, [m](const Vec2& o) { m->SetTextureOffset(o); }, to,
            duration, TweenTarget(material));
}

// The colour of anything with Color() / SetColor(): an overlay image, a text label.
template <class C>
TweenHandle ColorOf(C* object, const Color& to, float duration) {
  if (!object) return property_detail::Missing("object");
  return To([object] { return object->Color(); }, [object](const Color& c) { object->SetColor(c); },
            to, duration, TweenTarget(property_detail::AsObject(object)));
}

// Only the alpha of Color(), the colour channels stay as they are at each step.
template <class C>
TweenHandle AlphaOf(C* object, float to, float duration) {
  if (!object) return property_detail::Missing("object");
  return To([object] { return object->Color().a; },
            [object](float a) {
              Color c = object->Color();
              c.a = a;
              object->SetColor(c);
            },
            to, duration, TweenTarget(property_detail::AsObject(object)));
}

template <class I>
TweenHandle ImageColor(I* image, const Color& to, float duration) {
  return ColorOf(image, to, duration);
}
template <class I>
TweenHandle ImageAlpha(I* image, float to, float duration) {
  return AlphaOf(image, to, duration);
}
template <class I>
TweenHandle ImageFill(I* image, float to, float duration) {
  if (!image) return property_detail::Missing("image");
  return To([image] { return image->FillAmount(); }, [image](float f) { image->SetFillAmount(f); },
            to, duration, TweenTarget(property_detail::AsObject(image)));
}

template <class T>
TweenHandle TextColor(T* text, const Color& to, float duration) {
  return ColorOf(text, to, duration);
}
template <class T>
TweenHandle TextAlpha(T* text, float to, float duration) {
  return AlphaOf(text, to, duration);
}

template <class S>
TweenHandle SpriteAlpha(S* sprite, float to, float duration) {
  if (!sprite) return property_detail::Missing("sprite");
  return To([sprite] { return sprite->Alpha(); }, [sprite](float a) { sprite->SetAlpha(a); }, to,
            duration, TweenTarget(property_detail::AsObject(sprite)));
}

}  // namespace rf::Tween
