#include "weapons/label_stagger.h"

#include <cmath>
#include <limits>

#include "player/player_controller.h"

namespace rowfire {
namespace {

// The gun's place in its row and the smallest x gap between neighbouring guns there.
struct RowPlace {
  size_t index = 0;
  float spacing = std::numeric_limits<float>::infinity();
};

RowPlace PlaceInRow(const rf::Node& gun) {
  RowPlace place;
  const rf::Node* row = gun.Parent();
  // Waiting guns stand wherever the level puts them; only the row is laid out side by side.
  if (!row || !row->Parent() || !row->Parent()->GetComponent<PlayerController>()) return place;
  const rf::Node* previous = nullptr;
  size_t index = 0;
  for (const auto& child : row->Children()) {
    if (!child->ActiveSelf()) continue;
    if (previous)
      place.spacing = std::fmin(place.spacing,
                                std::fabs(child->LocalPosition().x - previous->LocalPosition().x));
    if (child.get() == &gun) place.index = index;
    previous = child.get();
    ++index;
  }
  return place;
}

}  // namespace

float LabelStagger::LiftFor(size_t index, float spacing, float min_spacing, float lift) {
  return spacing < min_spacing && index % 2 == 1 ? lift : 0.0f;
}

// A gun still sliding into the row from ahead stands between two neighbours at another depth,
// where one line of lift can meet a lifted neighbour: its label goes a line above the others.
static bool Joining(const rf::Node& gun) {
  constexpr float kInRow = 0.05f;
  return std::fabs(gun.LocalPosition().z) > kInRow;
}

void LabelStagger::Awake() {
  rest_y_ = GetNode()->LocalPosition().y;
}

void LabelStagger::LateUpdate() {
  rf::Node* label = GetNode();
  const rf::Node* gun = label->Parent();
  if (!gun) return;
  const RowPlace place = PlaceInRow(*gun);
  rf::Vec3 p = label->LocalPosition();
  p.y = rest_y_ + (Joining(*gun) && place.spacing < minSpacing
                       ? 2.0f * lift
                       : LiftFor(place.index, place.spacing, minSpacing, lift));
  label->SetLocalPosition(p);
}

}  // namespace rowfire
