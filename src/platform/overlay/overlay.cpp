/*
 * Keeps the latest layout of the canvases and answers pointer queries from it. A hit test finds
 * one topmost target, then climbs from it to an enabled button or slider. PollInput lays out,
 * remembers what was pressed and fires a button on release over the same one; Render lays out
 * again before drawing. The items hold plain node pointers, so they are dropped before a scene
 * unloads.
 */
#include "platform/overlay/overlay.h"

#include "platform/overlay/canvas.h"
#include "platform/overlay/ui_button.h"
#include "platform/overlay/ui_image.h"
#include "platform/overlay/ui_rect.h"
#include "platform/overlay/ui_slider.h"
#include "platform/overlay/ui_text.h"

namespace rf {
namespace {

bool Contains(const OverlayItem& item, Vec2 p) {
  return p.x >= item.min.x && p.x <= item.max.x && p.y >= item.min.y && p.y <= item.max.y;
}

// Whether a node's own components take the pointer.
bool TakesPointer(const Node& node) {
  if (const UiImage* image = node.GetComponent<UiImage>(); image && image->Enabled())
    if (image->raycastTarget) return true;
  if (const UiText* text = node.GetComponent<UiText>(); text && text->Enabled())
    if (text->raycastTarget) return true;
  if (const UiButton* b = node.GetComponent<UiButton>(); b && b->Enabled()) return true;
  if (const UiSlider* s = node.GetComponent<UiSlider>(); s && s->Enabled()) return true;
  return false;
}

// Disabled components are passed over and the climb goes on; the canvas node itself is still
// searched, its parents are not.
template <class T>
T* UpTo(Node* node, const Canvas* canvas) {
  for (Node* n = node; n; n = n->Parent()) {
    if (T* t = n->GetComponent<T>(); t && t->IsActiveAndEnabled()) return t;
    if (n == canvas->GetNode()) break;
  }
  return nullptr;
}

}  // namespace

Overlay* Overlay::Current() {
  Host* host = Host::CurrentOrNull();
  return host ? host->Get<Overlay>() : nullptr;
}

void Overlay::Layout(Vec2 screen) {
  screen_ = screen;
  Host* host = Host::CurrentOrNull();
  if (host) LayoutOverlay(host->GetScene(), screen, items_);
}

// Searches against the draw order, so the last drawn match wins. The result points into items_ and
// must not be kept past the next layout.
const OverlayItem* Overlay::TargetAt(Vec2 point) const {
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
    if (it->canvas->worldSpace) break;  // world canvases come first and take no pointer
    const Node* node = it->node;
    if (!node->ActiveInHierarchy() || node->IsDestroyPending()) continue;
    if (Contains(*it, point) && TakesPointer(*node)) return &*it;
  }
  return nullptr;
}

UiButton* Overlay::ButtonAt(Vec2 point) const {
  const OverlayItem* target = TargetAt(point);
  UiButton* b = target ? UpTo<UiButton>(target->node, target->canvas) : nullptr;
  // The nearest enabled button decides: when it is not interactable the result is null, with no
  // look further up or underneath.
  return b && b->interactable ? b : nullptr;
}

UiSlider* Overlay::SliderAt(Vec2 point) const {
  const OverlayItem* target = TargetAt(point);
  UiSlider* s = target ? UpTo<UiSlider>(target->node, target->canvas) : nullptr;
  return s && s->interactable ? s : nullptr;
}

bool Overlay::ClickAt(Vec2 point) {
  Layout(screen_);  // the scene may have changed since the last frame's layout
  UiButton* b = ButtonAt(point);
  return b && b->Press();
}

UiButton* Overlay::HeldButton() const {
  UiButton* b = pressed_.Get();
  return b && ButtonAt(pointer_) == b ? b : nullptr;
}

void Overlay::PollInput(InputState& input) {
  if (input.keys_down.test(static_cast<size_t>(Key::F1))) debug_visible_ = !debug_visible_;
  Layout(input.screen_size);
  pointer_ = input.pointer_position;
  if (input.pointer_down) {
    pressed_ = ButtonAt(pointer_);
    dragged_ = SliderAt(pointer_);
  }
  // The drag goes on outside the slider until release. For a rectangle from 100 to 300, x = 150
  // gives 0.25 and x = 350 passes on 1.25; a zero width is skipped, as it would divide by zero.
  if (UiSlider* s = dragged_.Get(); s && input.pointer_held) {
    if (const UiRect* r = s->GetNode()->GetComponent<UiRect>();
        r && r->ScreenMax().x > r->ScreenMin().x)
      s->SetNormalizedValue((pointer_.x - r->ScreenMin().x) /
                            (r->ScreenMax().x - r->ScreenMin().x));
  }
  if (!input.pointer_up) return;
  UiButton* b = pressed_.Get();
  // Cleared before Press, whose calls may unload the scene; nothing here touches the overlay's
  // state after it.
  pressed_.Reset();
  dragged_.Reset();
  if (b && ButtonAt(pointer_) == b) b->Press();
}

void Overlay::Render() {
  if (!drawer_) return;
  Layout(screen_);
  drawer_->Draw(items_, screen_);
}

void Overlay::BeforeSceneUnload() {
  items_.clear();
  pressed_.Reset();
  dragged_.Reset();
}

}  // namespace rf
