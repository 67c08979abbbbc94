// The references `rowfire validate` asks of door sets, gun doors and crates.
#include "app/validate/track_checks.h"

#include "game/track/track_fixture.h"
#include "track/collectable_controller.h"
#include "track/weapon_door_controller.h"
#include "track/weapon_door_gun_door_controller.h"

namespace rowfire {
namespace {

using Names = std::vector<std::string>;

// Adds one helper to the shared track fixture: it loads a template through the fixture's host and
// hands out a component from its tree, so the checks can run on real template data.
class TrackChecksTest : public testing::TrackTest {
 protected:
  template <class T>
  const T& Prototype(const std::string& path) {
    std::vector<rf::reflect::Issue> issues;
    // tmpl holds the loaded template while the test uses the reference returned below, which
    // points into its tree. The next call replaces tmpl, so finish with one result before asking
    // for another.
    tmpl = host->Templates().Get(path, issues);
    EXPECT_TRUE(tmpl) << path;
    return *tmpl->Root().GetComponentInChildren<T>(true);
  }
  std::shared_ptr<const rf::Template> tmpl;
};

TEST_F(TrackChecksTest, TheShippedTemplatesMissNothing) {
  EXPECT_EQ(
      MissingTrackReferences(Prototype<WeaponDoorController>("templates/track/weapon_door.json")),
      Names{});
  EXPECT_EQ(MissingTrackReferences(
                Prototype<WeaponDoorGunDoorController>("templates/track/weapon_door.json")),
            Names{});
  for (const char* crate : {"small", "medium", "large"})
    EXPECT_EQ(MissingTrackReferences(Prototype<CollectableController>(
                  std::string("templates/track/crate_") + crate + ".json")),
              Names{})
        << crate;
}

TEST_F(TrackChecksTest, EmptyReferencesShortListsAndEmptyEntriesAreNamed) {
  WeaponDoorController set;
  // A default-built door set has nothing filled in. The comparison goes element by element, so it
  // also fixes the order in which the names come back.
  EXPECT_EQ(MissingTrackReferences(set),
            (Names{"_conveyorRenderer", "_shredder", "_bulletTemplate", "_doorNeedXps",
                   "_weaponLevels", "_bulletSpawnPoint", "_doors"}));
  const auto& full = Prototype<WeaponDoorController>("templates/track/weapon_door.json");
  WeaponDoorController partial;
  partial._conveyorRenderer = full._conveyorRenderer;
  partial._shredder = full._shredder;
  partial._bulletTemplate = full._bulletTemplate;
  // Two needs against three doors: the list is not empty, yet it is reported.
  partial._doorNeedXps = {1, 2};  // one short
  partial._weaponLevels = full._weaponLevels;
  partial._bulletSpawnPoint = full._bulletSpawnPoint;
  // Still three entries, so the length fits and only the null in the middle can cause the report.
  partial._doors = {full._doors[0], nullptr, full._doors[2]};  // an entry names nothing
  EXPECT_EQ(MissingTrackReferences(partial), (Names{"_doorNeedXps", "_doors"}));

  CollectableController crate;
  EXPECT_EQ(MissingTrackReferences(crate), (Names{"_platform", "_platformShattered", "_bullets",
                                                  "_currentHealthText", "_weaponLevelText"}));
  WeaponDoorGunDoorController door;
  EXPECT_EQ(MissingTrackReferences(door), Names{"_weaponController"});
}

}  // namespace
}  // namespace rowfire
