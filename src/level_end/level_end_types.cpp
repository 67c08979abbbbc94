/*
 * Registers four component types with the reflection registry, giving each a string name and tying
 * each listed field name to a pointer to its member. The strings are separate from the C++
 * identifiers, so renaming a member leaves its registered name as it was until the string is
 * edited too.
 */
#include "level_end/level_end_types.h"

#include "framework/ex_game_manager.h"
#include "level_end/fin_wall.h"
#include "level_end/level_end.h"
#include "level_end/wall_palette.h"
#include "platform/reflect/registry.h"
#include "platform/reflect/template_codec.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/text_label.h"

namespace rowfire {

void RegisterLevelEndTypes() {
  using rf::reflect::Registry;
  // The game manager's reference to the finish road, bound where the road's type is known.
  Registry::Component<EX_GameManager>("EX_GameManager")
      .Field("levelEnd", &EX_GameManager::levelEnd);
  Registry::Component<LevelEnd>("LevelEnd")
      .Field("WallArmor", &LevelEnd::WallArmor)
      .Field("FinRoadTemplate", &LevelEnd::FinRoadTemplate)
      .Field("EndTemplate", &LevelEnd::EndTemplate)
      .Field("RoadSpawnZ", &LevelEnd::RoadSpawnZ)
      .Field("HighScoreFlag", &LevelEnd::HighScoreFlag);
  // A member added to the class is not registered by itself; it needs a Field call of its own in
  // this chain.
  Registry::Component<FinWall>("FinWall")
      .Field("_wallHealth", &FinWall::_wallHealth)
      .Field("WallHealthText", &FinWall::WallHealthText)
      .Field("WallMoney", &FinWall::WallMoney)
      .Field("Wall", &FinWall::Wall)
      .Field("Armor", &FinWall::Armor)
      .Field("WallRenderers", &FinWall::WallRenderers)
      .Field("_blendshapeincrease", &FinWall::_blendshapeincrease);
  Registry::Component<WallPalette>("WallPalette").Field("colors", &WallPalette::colors);
}

}  // namespace rowfire
