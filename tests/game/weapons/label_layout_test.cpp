// The "Lv." labels of a real frame belong to their guns: projected with the main camera onto a
// phone screen, no two visible labels overlap, neither while a waiting gun is being collected
// into the row nor when the row closes up to the finish spacing.
#include <string>
#include <vector>

#include "game/weapons/weapons_fixture.h"
#include "platform/render/camera.h"
#include "platform/render/text_label.h"

namespace rowfire::testing {
namespace {

constexpr float kScreenW = 540.0f, kScreenH = 960.0f;
// Mean advance of the label font's glyphs ("Lv.1" in DejaVu Sans Bold is about 2.4 em), a
// little generous so that a near miss counts as an overlap.
constexpr float kEmPerGlyph = 0.62f;

struct Rect {
  std::string owner;
  float left, right, bottom, top;
  bool Overlaps(const Rect& o) const {
    return left < o.right && o.left < right && bottom < o.top && o.bottom < top;
  }
};

class LabelLayoutTest : public WeaponsTest {
 protected:
  // The screen rectangle of every label that shows in this frame.
  std::vector<Rect> VisibleLabels() {
    const rf::Camera* camera = rf::Camera::Main(scene());
    EXPECT_NE(camera, nullptr);
    std::vector<Rect> rects;
    if (!camera) return rects;
    for (const rf::WorldText* label : scene().FindComponents<rf::WorldText>()) {
      const rf::Node* node = label->GetNode();
      if (node->Name() != "LevelText" || !node->ActiveInHierarchy()) continue;
      if (label->Color().a < 0.05f || label->Text().empty()) continue;
      rf::Vec3 at;
      if (!camera->WorldToScreen(node->Position(), {kScreenW, kScreenH}, at)) continue;
      const float line = label->FontSize() * node->LossyScale().y;
      const float px = camera->PixelsPerUnit(at.z, kScreenH) * line;
      const float half_w = 0.5f * px * kEmPerGlyph * static_cast<float>(label->Text().size());
      const rf::Node* holder = node->Parent() ? node->Parent()->Parent() : nullptr;
      rects.push_back(
          {(holder ? holder->Name() + "/" : "") + node->Parent()->Name() + " " + label->Text(),
           at.x - half_w, at.x + half_w, at.y - 0.5f * px, at.y + 0.5f * px});
    }
    return rects;
  }

  // Fails on every overlapping pair of this frame's labels; returns how many labels showed.
  size_t ExpectNoOverlap(const std::string& when) {
    const std::vector<Rect> rects = VisibleLabels();
    for (size_t i = 0; i < rects.size(); ++i)
      for (size_t j = i + 1; j < rects.size(); ++j)
        EXPECT_FALSE(rects[i].Overlaps(rects[j]))
            << when << ": \"" << rects[i].owner << "\" [" << rects[i].left << ".." << rects[i].right
            << " x " << rects[i].bottom << ".." << rects[i].top << "] and \"" << rects[j].owner
            << "\" [" << rects[j].left << ".." << rects[j].right << " x " << rects[j].bottom << ".."
            << rects[j].top << "]";
    return rects.size();
  }

  // Row guns of different levels beside the starting one, so that nothing merges.
  void WidenRow(int guns) {
    const float spacing = game->player->_distanceBetweenObjectsX;
    for (int i = 1; i < guns; ++i)
      AddGun(row, row->Position() + rf::Vec3(spacing * float(i), -1.0f, 0.0f), i + 1, State::Fire);
    WeaponController::SortChildrenByXPosition(row);
  }
};

TEST_F(LabelLayoutTest, NoTwoLabelsOverlapWhileAGunIsCollected) {
  WidenRow(4);
  game->StartGame();
  // Level 1's first waiting gun stands on the row's line 18 units ahead: collected at about 2 s.
  const size_t before = row->ChildCount();
  size_t most = 0;
  for (int frame = 0; frame < 200 && !HasFailure(); ++frame) {
    Frames(1);
    most = std::max(most, ExpectNoOverlap("frame " + std::to_string(frame)));
  }
  EXPECT_GT(row->ChildCount(), before) << "the waiting gun joined the row";
  EXPECT_GE(most, before);
}

TEST_F(LabelLayoutTest, NoTwoLabelsOverlapAtTheFinishSpacing) {
  game->player->_distanceBetweenObjectsX = 0.5f;  // what the finish line sets
  WidenRow(8);
  Frames(90);  // the row eases into its new spacing
  EXPECT_GE(ExpectNoOverlap("closed-up row of 8"), 8u);
}

}  // namespace
}  // namespace rowfire::testing
