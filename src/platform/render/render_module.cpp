/*
 * Binds component members to the keys used in scene data and assembles the platform modules in a
 * host. Install runs RegisterTypes before it adds a module, then chooses the modules by whether a
 * display was given. The overlay, haptics and audio objects exist in both modes, so code that
 * looks them up does not depend on a window, while SDL input and the GL renderer need one.
 * RebuildGpuObjects finds its targets through the host again, so no module pointer is kept here
 * between calls.
 */
#include "platform/render/render_module.h"

#include "platform/audio/audio.h"
#include "platform/haptics/haptics.h"
#include "platform/overlay/canvas.h"
#include "platform/overlay/imgui_drawer.h"
#include "platform/overlay/overlay.h"
#include "platform/overlay/ui_button.h"
#include "platform/overlay/ui_button_codec.h"
#include "platform/overlay/ui_image.h"
#include "platform/overlay/ui_image_codec.h"
#include "platform/overlay/ui_rect.h"
#include "platform/overlay/ui_slider.h"
#include "platform/overlay/ui_text.h"
#include "platform/reflect/operations.h"
#include "platform/reflect/registry.h"
#include "platform/render/camera.h"
#include "platform/render/display.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/light.h"
#include "platform/render/material_codec.h"
#include "platform/render/mesh_codec.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_burst.h"
#include "platform/render/sdl_input.h"
#include "platform/render/sprite.h"
#include "platform/render/text_label_codec.h"
#include "platform/render/texture_codec.h"
#include "platform/render/trail.h"

namespace rf::render {
namespace {

// Adds the fields that UiText and WorldText inherit from TextLabel, so both use the same keys. T
// must derive from TextLabel, or the member pointers do not convert.
template <class T>
void TextFields(reflect::ComponentBuilder<T> b) {
  // AtLeast limits the field named just before it, so its place in the chain matters. A
  // fontSizeMin above fontSizeMax is not refused here; FittedFontSize puts the two in order.
  b.Field("text", &TextLabel::text)
      .Field("color", &TextLabel::color)
      .Field("fontSize", &TextLabel::fontSize)
      .AtLeast(0)
      .Field("autoSize", &TextLabel::autoSize)
      .Field("fontSizeMin", &TextLabel::fontSizeMin)
      .AtLeast(0)
      .Field("fontSizeMax", &TextLabel::fontSizeMax)
      .AtLeast(0)
      .Field("alignment", &TextLabel::alignment)
      .Field("outlineWidth", &TextLabel::outlineWidth)
      .Field("outlineColor", &TextLabel::outlineColor)
      .Field("shadow", &TextLabel::shadow);
}

// The strings are the keys in the data: a C++ member can be renamed freely, but changing its
// string stops existing data from matching.
void RegisterWorld() {
  using reflect::Registry;
  Registry::Component<Camera>("Camera")
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClip", &Camera::nearClip)
      .Field("farClip", &Camera::farClip)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("skyColor", &Camera::skyColor)
      .Field("fogStart", &Camera::fogStart)
      .Field("fogEnd", &Camera::fogEnd);
  Registry::Component<Light>("Light")
      .Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("ambientColor", &Light::ambientColor)
      .Field("shadowStrength", &Light::shadowStrength);
  // render_cache is not a field: the draw list derives it from the node, the mesh and the light.
  Registry::Component<MeshRenderer>("MeshRenderer")
      .Field("mesh", &MeshRenderer::mesh)
      .Field("materials", &MeshRenderer::materials)
      .Field("blendShapeWeights", &MeshRenderer::blendShapeWeights)
      .Field("castShadow", &MeshRenderer::castShadow);
  // count has only a lower limit here; ParticleBurst clamps it, so 10000 in the data gives 4096
  // particles. lifetimeRandom may exceed 1: with lifetime 0.6, lifetimeRandom 2 and a draw of 0.9
  // the product is -0.48, which Emit raises to 0.01 seconds.
  Registry::Component<ParticleBurst>("ParticleBurst")
      .Field("count", &ParticleBurst::count)
      .AtLeast(0)
      .Field("lifetime", &ParticleBurst::lifetime)
      .AtLeast(0)
      .Field("lifetimeRandom", &ParticleBurst::lifetimeRandom)
      .AtLeast(0)
      .Field("speed", &ParticleBurst::speed)
      .Field("speedRandom", &ParticleBurst::speedRandom)
      .Field("spread", &ParticleBurst::spread)
      .Field("gravity", &ParticleBurst::gravity)
      .Field("startSize", &ParticleBurst::startSize)
      .Field("endSize", &ParticleBurst::endSize)
      .Field("startColor", &ParticleBurst::startColor)
      .Field("endColor", &ParticleBurst::endColor)
      .Field("playOnAwake", &ParticleBurst::playOnAwake)
      .Field("loop", &ParticleBurst::loop)
      .Field("material", &ParticleBurst::material);
  Registry::Component<Trail>("Trail")
      .Field("time", &Trail::time)
      .AtLeast(0)
      .Field("startWidth", &Trail::startWidth)
      .Field("endWidth", &Trail::endWidth)
      .Field("startColor", &Trail::startColor)
      .Field("endColor", &Trail::endColor)
      .Field("minVertexDistance", &Trail::minVertexDistance)
      .Field("emitting", &Trail::emitting);
  Registry::Component<Sprite>("Sprite")
      .Field("sprite", &Sprite::sprite)
      .Field("color", &Sprite::color)
      .Field("size", &Sprite::size)
      .Field("billboard", &Sprite::billboard);
  TextFields(Registry::Component<WorldText>("WorldText"));
  // Has no fields to set, but needs its name registered so that data can put one on a node.
  Registry::Component<AudioListener>("AudioListener");
}

void RegisterOverlay() {
  using reflect::Registry;
  Registry::Component<Canvas>("Canvas")
      .Field("referenceResolution", &Canvas::referenceResolution)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .Field("sortingOrder", &Canvas::sortingOrder)
      .Field("worldSpace", &Canvas::worldSpace);
  Registry::Component<UiRect>("UiRect")
      .Field("anchorMin", &UiRect::anchorMin)
      .Field("anchorMax", &UiRect::anchorMax)
      .Field("pivot", &UiRect::pivot)
      .Field("sizeDelta", &UiRect::sizeDelta);
  Registry::Component<UiImage>("UiImage")
      .Field("sprite", &UiImage::sprite)
      .Field("color", &UiImage::color)
      .Field("fillAmount", &UiImage::fillAmount)
      .Field("fillMethod", &UiImage::fillMethod)
      .Field("fillFromEnd", &UiImage::fillFromEnd)
      .Field("cornerRadius", &UiImage::cornerRadius)
      .Field("raycastTarget", &UiImage::raycastTarget);
  // The builder is kept in a variable because TextFields returns nothing to chain on. TextFields
  // works on a copy of it, so this relies on both copies adding to the same component.
  auto text = Registry::Component<UiText>("UiText");
  TextFields(text);
  text.Field("raycastTarget", &UiText::raycastTarget);
  Registry::Component<UiSlider>("UiSlider")
      .Field("value", &UiSlider::value)
      .Field("minValue", &UiSlider::minValue)
      .Field("maxValue", &UiSlider::maxValue)
      .Field("backgroundColor", &UiSlider::backgroundColor)
      .Field("fillColor", &UiSlider::fillColor)
      .Field("cornerRadius", &UiSlider::cornerRadius)
      .Field("interactable", &UiSlider::interactable);
  Registry::Component<UiButton>("UiButton")
      .Field("onClick", &UiButton::onClick)
      .Field("interactable", &UiButton::interactable)
      .Field("pressedTint", &UiButton::pressedTint);
}

}  // namespace

// The debug operation looks up the current overlay when it is run, not when it is registered. It
// can therefore be registered before Install creates the overlay, and it does nothing while there
// is none.
void RegisterTypes() {
  RegisterWorld();
  RegisterOverlay();
  // Phones have no F1: a control can show the debug panel too.
  operations::Register("Overlay.ToggleDebug", [](const std::vector<std::string>&) {
    if (Overlay* o = Overlay::Current()) o->SetDebugVisible(!o->DebugVisible());
  });
}

// The host takes ownership of the modules; the raw pointers here only serve to wire them together.
// The display stays the caller's and is held by reference, so it must outlive the modules that use
// it.
void Install(Host& host, const InstallOptions& options) {
  RegisterTypes();
  Display* display = options.display;
  if (display) host.Add(std::make_unique<SdlInput>(*display));
  host.Add(std::make_unique<MaterialLibrary>());
  // Null when headless, which also keeps the drawer below from being made.
  GlRenderer* renderer = display ? host.Add(std::make_unique<GlRenderer>(*display)) : nullptr;
  Overlay* overlay = host.Add(std::make_unique<Overlay>());
  // The drawer refers to the renderer and the overlay, so both have to exist before this line.
  if (renderer) overlay->SetDrawer(std::make_unique<ImGuiDrawer>(*display, *renderer, *overlay));
  // Without a display, or with open_haptics off, the system is still added but gets a null
  // backend.
  host.Add(std::make_unique<HapticsSystem>(display && options.open_haptics ? MakeSdlHaptics()
                                                                           : nullptr));
  // The flag is true only with both a display and open_audio, so a headless run stays silent even
  // though open_audio defaults to true.
  host.Add(std::make_unique<AudioSystem>(display && options.open_audio));
}

// Does nothing in a headless host, which has neither a renderer nor an overlay drawer. The
// renderer goes before the drawer that was built on it, as in Install.
void RebuildGpuObjects(Host& host) {
  if (GlRenderer* renderer = host.Get<GlRenderer>()) renderer->RebuildGpuObjects();
  if (Overlay* overlay = host.Get<Overlay>())
    if (OverlayDrawer* drawer = overlay->Drawer()) drawer->RebuildGpuObjects();
}

}  // namespace rf::render
