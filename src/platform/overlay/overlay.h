#pragma once
// The screen overlay module: lays out the canvases each frame, routes the pointer to buttons and
// interactable sliders (frame step 1, after the input backend), and hands the laid-out trees to
// a drawer in window mode (step 8). Headless hosts run it without a drawer, so presses and hit
// tests behave exactly as in the window.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/overlay/layout.h"

namespace rf {

class UiButton;
class UiSlider;

// Draws a laid-out overlay; the ImGui one lives in window mode only.
class OverlayDrawer {
 public:
  virtual ~OverlayDrawer() = default;
  virtual void Draw(const std::vector<OverlayItem>& items, Vec2 screen) = 0;
  // The GL context was lost and is back: every GL object made before is gone.
  virtual void RebuildGpuObjects() {}
};

class Overlay : public Subsystem {
 public:
  void PollInput(InputState& input) override;
  void Render() override;
  void BeforeSceneUnload() override;

  void SetDrawer(std::unique_ptr<OverlayDrawer> drawer) { drawer_ = std::move(drawer); }
  OverlayDrawer* Drawer() const { return drawer_.get(); }

  // Lays the overlay out for a screen of that many pixels now (done every frame anyway).
  void Layout(Vec2 screen);
  const std::vector<OverlayItem>& Items() const { return items_; }

  // The button that takes the pointer at a screen point (pixels, origin bottom-left), as of the
  // last layout: the topmost element there that takes the pointer, if it or a parent is an
  // interactable button.
  UiButton* ButtonAt(Vec2 point) const;
  UiSlider* SliderAt(Vec2 point) const;
  // Lays out anew and presses the button at that point, as a click would. False when there is
  // none (headless scenarios click this way).
  bool ClickAt(Vec2 point);
  // The button held down by the pointer, while the pointer stays on it.
  UiButton* HeldButton() const;

  // Debug overlay (F1) and its optional collider wireframes: pairs of world points.
  bool DebugVisible() const { return debug_visible_; }
  void SetDebugVisible(bool on) { debug_visible_ = on; }
  using LineSource = std::function<void(std::vector<Vec3>& line_pairs)>;
  void SetColliderLines(LineSource source) { collider_lines_ = std::move(source); }
  const LineSource& ColliderLines() const { return collider_lines_; }

  // A problem shown over the game until cleared (a data file that would not load); empty: none.
  void SetNotice(std::string text) { notice_ = std::move(text); }
  const std::string& Notice() const { return notice_; }

  // The overlay of the current host, or null.
  static Overlay* Current();

 private:
  const OverlayItem* TargetAt(Vec2 point) const;

  std::unique_ptr<OverlayDrawer> drawer_;
  std::vector<OverlayItem> items_;
  Vec2 screen_{540.0f, 960.0f};
  Vec2 pointer_{0.0f};
  Ref<UiButton> pressed_;
  Ref<UiSlider> dragged_;
  bool debug_visible_ = false;
  LineSource collider_lines_;
  std::string notice_;
};

}  // namespace rf
