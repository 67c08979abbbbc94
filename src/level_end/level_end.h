#pragma once
// The finish road of a level, on the level's finish node: on its first frame it registers as
// EX_GameManager.levelEnd and builds the road from the "LevelEndWallHealths" list (one section of
// walls per entry, then the end piece). It also keeps the high-score flag, which marks the
// farthest distance along the road ("HighScoreZ", from this node's world z) at which a run ended,
// and walks beside the row once the row has passed it.
#include <string>
#include <vector>

#include "platform/reflect/template.h"
#include "platform/scene/node.h"

namespace rowfire {

class LevelEnd : public rf::Component {
 public:
  // --- editor-set
  bool WallArmor = false;  // walls of this level may be armoured (half of them, by chance)
  // Child 0 the road surface (a one-unit box scaled to the section), child 1 the wall group.
  rf::TemplateRef FinRoadTemplate;
  rf::TemplateRef EndTemplate;
  float RoadSpawnZ = 5.0f;          // local z of the next piece
  rf::Ref<rf::Node> HighScoreFlag;  // starts inactive

  void Start() override;
  void Update() override;

  // Builds the entry section, one walled section per list entry, and the end piece.
  void SpawnRoad();
  // Raises the flag out of the ground at the record, `time` seconds from now.
  void ShowHighScore(float time);

  // The wall-health list: comma-separated base-10 integers, empty entries skipped. An entry that
  // is not an integer is left out, with an error naming the preference; so is every entry after
  // the first kMaxWallSections (each section is built at the start of a level).
  static std::vector<int> ParseWallHealths(const std::string& list);
  static constexpr size_t kMaxWallSections = 256;

 private:
  rf::Node* SpawnPiece(const rf::Template& piece);
  void ArmWalls(rf::Node& section, int base_health);
};

}  // namespace rowfire
