#include "platform/overlay/layout.h"

#include <algorithm>

#include "platform/overlay/canvas.h"
#include "platform/overlay/ui_rect.h"

namespace rf {
namespace {

// Where a node's pivot sits, how big its rectangle is, and how its units map to the output.
struct Frame {
  Vec2 origin{0.0f};  // the pivot, in output units
  Vec2 scale{1.0f};   // output units per layout unit
  Vec2 size{0.0f};    // layout units
  Vec2 pivot{0.0f};
};

Frame ChildFrame(const Frame& parent, const Node& child) {
  const Vec2 local(child.LocalPosition());
  const Vec2 local_scale(child.LocalScale());
  const UiRect* rect = child.GetComponent<UiRect>();
  if (!rect || !rect->Enabled()) {
    // A plain node groups its children: same rectangle, moved and scaled by its transform.
    return {parent.origin + parent.scale * local, parent.scale * local_scale, parent.size,
            parent.pivot};
  }
  const Vec2 parent_min = -parent.size * parent.pivot;
  const Vec2 anchor_min = parent_min + parent.size * rect->anchorMin;
  const Vec2 anchor_max = parent_min + parent.size * rect->anchorMax;
  Frame f;
  f.size = glm::max(Vec2(0.0f), anchor_max - anchor_min + rect->sizeDelta);
  f.pivot = rect->pivot;
  const Vec2 at = glm::mix(anchor_min, anchor_max, rect->pivot) + local;
  f.origin = parent.origin + parent.scale * at;
  f.scale = parent.scale * local_scale;
  return f;
}

void Emit(Node& node, const Canvas& canvas, const Frame& f, std::vector<OverlayItem>& out) {
  OverlayItem item;
  item.node = &node;
  item.canvas = &canvas;
  const Vec2 a = f.origin - f.scale * f.size * f.pivot;
  const Vec2 b = f.origin + f.scale * f.size * (Vec2(1.0f) - f.pivot);
  item.min = glm::min(a, b);  // a negative scale mirrors
  item.max = glm::max(a, b);
  item.scale = glm::abs(f.scale);
  if (UiRect* rect = node.GetComponent<UiRect>(); rect && !canvas.worldSpace)
    rect->SetLayout(item.min, item.max, f.size);
  out.push_back(item);
}

void Walk(Node& node, const Canvas& canvas, const Frame& f, std::vector<OverlayItem>& out) {
  Emit(node, canvas, f, out);
  for (const auto& child : node.Children()) {
    if (!child->ActiveSelf() || child->IsDestroyPending()) continue;
    Walk(*child, canvas, ChildFrame(f, *child), out);
  }
}

Frame RootFrame(const Canvas& canvas, Vec2 screen) {
  if (!canvas.worldSpace) {
    const float s = canvas.ScaleFactor(screen);
    return {Vec2(0.0f), Vec2(s), screen / s, Vec2(0.0f)};
  }
  const UiRect* rect = canvas.GetNode()->GetComponent<UiRect>();
  Frame f;
  f.size = rect ? rect->sizeDelta : Vec2(100.0f);
  f.pivot = rect ? rect->pivot : Vec2(0.5f);
  return f;
}

// A canvas inside another canvas' tree is laid out as part of that tree.
bool IsNested(const Canvas& canvas) {
  for (const Node* n = canvas.GetNode()->Parent(); n; n = n->Parent())
    if (const Canvas* outer = n->GetComponent<Canvas>(); outer && outer->Enabled()) return true;
  return false;
}

}  // namespace

void LayoutOverlay(const Scene& scene, Vec2 screen, std::vector<OverlayItem>& out) {
  out.clear();
  // Runs every frame: the buffer keeps its capacity, and the few canvases are sorted in place
  // (stable_sort would allocate a scratch buffer each time).
  static std::vector<Canvas*> canvases;
  scene.FindComponents(canvases);
  auto before = [](const Canvas* a, const Canvas* b) {
    if (a->worldSpace != b->worldSpace) return a->worldSpace;  // world canvases lie underneath
    return a->sortingOrder < b->sortingOrder;
  };
  for (size_t i = 1; i < canvases.size(); ++i)
    for (size_t j = i; j > 0 && before(canvases[j], canvases[j - 1]); --j)
      std::swap(canvases[j], canvases[j - 1]);
  for (Canvas* canvas : canvases)
    if (!IsNested(*canvas)) Walk(*canvas->GetNode(), *canvas, RootFrame(*canvas, screen), out);
}

}  // namespace rf
