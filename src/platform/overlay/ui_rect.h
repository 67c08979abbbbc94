#pragma once
// The layout rectangle of an overlay node. Anchors (fractions of the parent's rectangle) fix
// where the rectangle hangs; the pivot (fraction of its own size) is the point placed at the
// anchored position. The anchored position IS the node's local position (x, y), so moving or
// tweening the node moves the rectangle; the node's local scale scales it about the pivot.
#include "platform/scene/node.h"

namespace rf {

class UiRect : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeDelta{100.0f, 100.0f};  // size beyond the anchors' span, in layout units

  Vec2 AnchoredPosition() const;
  void SetAnchoredPosition(const Vec2& p);
  Vec2 SizeDelta() const { return sizeDelta; }
  void SetSizeDelta(const Vec2& s) { sizeDelta = s; }

  // The rectangle of the last layout, in screen pixels (origin bottom-left, y up); empty before
  // the first layout or while the node is hidden.
  Vec2 ScreenMin() const { return screen_min_; }
  Vec2 ScreenMax() const { return screen_max_; }
  bool Contains(Vec2 screen_point) const;
  // Size of the rectangle in its own layout units, from the last layout.
  Vec2 RectSize() const { return rect_size_; }

  void SetLayout(Vec2 screen_min, Vec2 screen_max, Vec2 rect_size) {
    screen_min_ = screen_min;
    screen_max_ = screen_max;
    rect_size_ = rect_size;
  }

 private:
  Vec2 screen_min_{0.0f};
  Vec2 screen_max_{0.0f};
  Vec2 rect_size_{0.0f};
};

}  // namespace rf
