// The rules of `rowfire validate`, each shown by one fault written into a copy of the shipped
// data: the problem names the file, the JSON path where the fault is (or where its fix goes) and
// what is wrong.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>

#include "app/validate/validator.h"
#include "common/data_dir.h"
#include "game/game_host.h"
#include "platform/core/resources.h"
#include "platform/host.h"
#include "platform/reflect/codec.h"

namespace rowfire::validate {
namespace {

namespace fs = std::filesystem;
using rf::reflect::Json;

// A copy of the shipped data folder, the data root while it lives.
class ShippedCopy {
 public:
  // Copies the whole shipped tree into the folder data_ owns. Subfolders need the recursive
  // option, and overwrite_existing lets the copy replace a file that is already there, where
  // fs::copy would otherwise fail.
  ShippedCopy() {
    fs::copy(shipped_, data_.path(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
  // Parses the file as it now stands in the copy, including earlier edits of the same case. A
  // missing or malformed file makes parse throw, which fails the test.
  Json Read(const std::string& path) const {
    std::ifstream in(data_.path() / path);
    return Json::parse(in);
  }
  void Write(const std::string& path, const Json& json) const { data_.Write(path, json.dump(1)); }
  // Reads the file, lets the callback change the tree in place and writes the whole tree back. The
  // tree dies when this returns, so a callback that wants a location must copy out the pointer
  // string, not keep a Json pointer.
  void Edit(const std::string& path, const std::function<void(Json&)>& edit) const {
    Json json = Read(path);
    edit(json);
    Write(path, json);
  }

 private:
  // Members are initialised in declaration order, so this must stay above data_. Swapped, it would
  // hold the copy's own folder, and the constructor would have no shipped files to copy.
  fs::path shipped_ = rf::resources::DataRoot();  // taken before the copy becomes the root
  rf::testing::DataDir data_;
};

// A node or component found in a file's JSON, with its JSON pointer.
struct Found {
  // Null means nothing was found. Otherwise it points into the tree that was searched, owns
  // nothing, and lasts only until that tree is destroyed or the array around it is resized.
  Json* json = nullptr;
  std::string pointer;
};

using Match = std::function<bool(const Json& component)>;

// Searches depth first: a node's own components in order, then its nodes and children. The first
// match is returned with a pointer such as /nodes/2/children/0/components/1. Only what is written
// in this file is searched; a child that places a template is not expanded, and its overrides are
// not looked at.
Found FindComponent(Json& node, const Match& match, const std::string& pointer = "") {
  // A level file keeps its tree one step below the root, so the pointer starts again from
  // /LevelTemplate to match where the validator reports problems.
  if (node.contains("LevelTemplate"))
    return FindComponent(node["LevelTemplate"], match, "/LevelTemplate");
  for (const char* list : {"components", "nodes", "children"}) {
    if (!node.contains(list)) continue;
    for (size_t i = 0; i < node[list].size(); ++i) {
      Json& item = node[list][i];
      const std::string at = pointer + "/" + list + "/" + std::to_string(i);
      if (std::string(list) == "components") {
        if (match(item)) return {&item, at};
      } else if (Found f = FindComponent(item, match, at); f.json) {
        return f;
      }
    }
  }
  return {};
}

Found FindComponent(Json& node, const std::string& type) {
  return FindComponent(node, [&](const Json& c) { return c.value("type", "") == type; });
}

// Tests the node itself before its descendants, so a search can return the root with an empty
// pointer. The first match wins. LevelTemplate is not entered, so this suits scenes and templates
// rather than level files.
Found FindNode(Json& node, const std::string& name, const std::string& pointer = "") {
  if (node.value("name", "") == name) return {&node, pointer};
  for (const char* list : {"nodes", "children"})
    for (size_t i = 0; node.contains(list) && i < node[list].size(); ++i)
      if (Found f = FindNode(node[list][i], name, pointer + "/" + list + "/" + std::to_string(i));
          f.json)
        return f;
  return {};
}

// Drops all components of the type from this one node and leaves its children alone. Those that
// stay move up, so a component pointer found before the call may name a different entry afterwards
// and has to be looked up again.
void RemoveComponents(Json& node, const std::string& type) {
  Json kept = Json::array();
  for (const Json& c : node["components"])
    if (c.value("type", "") != type) kept.push_back(c);
  node["components"] = kept;
}

// file and pointer must equal those of a reported problem in full, while reason only has to occur
// somewhere in its text.
struct Expected {
  std::string file, pointer, reason;  // reason: a part of the message
};

// write puts the fault into the copy and returns where the problem should show up. Both happen in
// one function because some locations are known only from the edited tree. rule is the label shown
// when the case fails.
struct Fault {
  const char* rule;
  std::function<Expected(const ShippedCopy&)> write;
};

// Each fault on a fresh copy: its problem is among those reported.
void ExpectReported(const std::vector<Fault>& faults) {
  RegisterAllTypes();
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.rule);
    // Built inside the loop, so no fault carries over to the next case. It must come before the
    // host: locals are destroyed in reverse order, so the copy is the data root while the host is
    // built, used and destroyed.
    ShippedCopy data;
    const Expected want = fault.write(data);
    rf::Host host;
    const Summary summary = ValidateData(host);
    std::string all;
    bool found = false;
    // The loop does not stop at a match, and extra problems do not fail the case, as one edit can
    // break several rules. The collected text shows what was reported when the expected problem is
    // absent.
    for (const auto& issue : summary.issues) {
      all += "\n  " + issue.ToString();
      found |= issue.file == want.file && issue.path == want.pointer &&
               issue.reason.find(want.reason) != std::string::npos;
    }
    EXPECT_TRUE(found) << "expected " << want.file << ": " << want.pointer << ": ..." << want.reason
                       << "...\nreported:" << all;
  }
}

// ---------------------------------------------------------------------------------------------
// Levels: a small track of our own in place of level 1, with a finish road unless a case
// takes it away. Its own objects start at /LevelTemplate/children/1.

constexpr const char* kLevel = "levels/Level_1.json";
// Child 0 is the finish that WriteLevel puts first, so the first object a case passes in is child
// 1 and the next one child 2.
constexpr const char* kTrack = "/LevelTemplate/children/1";

// The finish stands at z = 100, the number that the past-the-finish case expects in its message.
// HighScoreFlag holds the names of this node and its child, so a case that renames either must
// change the path too.
Json Finish() {
  return Json::parse(R"({"name": "Finish", "position": [0, 0, 100],
    "components": [{"type": "LevelEnd", "FinRoadTemplate": "templates/finish/road.json",
                    "EndTemplate": "templates/finish/end.json",
                    "HighScoreFlag": "Finish/HighScoreFlag"}],
    "children": [{"template": "templates/finish/flag.json", "name": "HighScoreFlag",
                  "active": false}]})");
}

// Replaces the whole level file. A finish is always included, so a case without one has to write
// the file itself; a case with a faulty finish passes its own edited version.
void WriteLevel(const ShippedCopy& data, const std::vector<Json>& objects, Json finish = Finish()) {
  Json track = {{"name", "Track"}, {"children", Json::array({finish})}};
  for (const Json& o : objects) track["children"].push_back(o);
  data.Write(kLevel, {{"LevelTemplate", track}});
}

// Overrides are keyed by component type and then by field, so a problem in one is expected at
// /overrides/Type/field of the placed node. Without any, the key is left out and the node takes
// the template as it is.
Json Placed(const std::string& tmpl, const std::string& name, Json overrides = Json::object()) {
  Json node = {{"template", tmpl}, {"name", name}};
  if (!overrides.empty()) node["overrides"] = overrides;
  return node;
}

// Two gates in a row, "Row/Left" and "Row/Right", with the given overrides of their gates.
Json GateRow(Json left, Json right) {
  // Left is child 0 and Right child 1 of the row. The row and gate names are part of the paths
  // that NeighbourGates uses, so renaming one breaks the cases' links. z = 30 lies between the
  // start and the finish at 100.
  return {{"name", "Row"},
          {"position", {0, 0, 30}},
          {"children",
           {Placed("templates/gates/damage.json", "Left", {{"GateBehaviour", left}}),
            Placed("templates/gates/fire_rate.json", "Right", {{"GateBehaviour", right}})}}};
}

const std::string kLeftGate = std::string(kTrack) + "/children/0/overrides/GateBehaviour";

TEST(ValidateTest, GatesShowWhatTheirKindNeedsAndCloseWithTheirNeighbours) {
  // These two overrides name each other, so the cases about materials, colours and locks start
  // from a correctly linked pair and do not add a neighbour problem of their own.
  const Json pair_left = {{"NeighbourGates", {"/Row/Right"}}};
  const Json pair_right = {{"NeighbourGates", {"/Row/Left"}}};
  auto with = [](Json gate, const Json& more) {
    gate.update(more);
    return gate;
  };
  auto row = [](const ShippedCopy& data, Json left, Json right) {
    WriteLevel(data, {GateRow(std::move(left), std::move(right))});
  };
  ExpectReported({
      {"a neighbour is another gate, not the gate itself",
       [&](const ShippedCopy& data) {
         row(data, {{"NeighbourGates", {"/Row/Left"}}}, pair_right);
         return Expected{kLevel, kLeftGate + "/NeighbourGates/0", "is the gate itself"};
       }},
      {"a neighbour lists the gate back",
       [&](const ShippedCopy& data) {
         // Left names Right, but Right gets no override and does not name Left back. The problem
         // is expected at the entry that makes the one-sided link, not at the silent gate.
         row(data, pair_left, Json::object());
         return Expected{kLevel, kLeftGate + "/NeighbourGates/0",
                         "\"Right\", which does not list this gate back"};
       }},
      {"a neighbour entry names a gate",
       [&](const ShippedCopy& data) {
         row(data, {{"NeighbourGates", {nullptr}}}, Json::object());
         return Expected{kLevel, kLeftGate + "/NeighbourGates/0", "names no gate"};
       }},
      {"a neighbour path that names a node without a gate is refused by the loader",
       [&](const ShippedCopy& data) {
         // The path leads to a real node, so the message is about the missing gate component and
         // comes from loading the level.
         row(data, {{"NeighbourGates", {"/Finish"}}}, Json::object());
         return Expected{kLevel, kLeftGate + "/NeighbourGates/0",
                         "node \"Finish\" has no component of the field's type"};
       }},
      {"a Merge gate shows material and colour 2",
       [&](const ShippedCopy& data) {
         // Two materials fill entries 0 and 1. A gate of type 3 (Merge) reads entry 2, the third,
         // so the list is one short.
         row(data,
             with(pair_left,
                  {{"_gateType", 3},
                   {"GateMaterials",
                    {"materials/gates/negative.json", "materials/gates/positive.json"}}}),
             pair_right);
         return Expected{kLevel, kLeftGate + "/GateMaterials",
                         "GateMaterials holds 2 entries; a Merge gate uses entry 2"};
       }},
      {"a stat gate shows the colours of both signs",
       [&](const ShippedCopy& data) {
         row(data, with(pair_left, {{"GateColors", {"#ff0000"}}}), pair_right);
         return Expected{kLevel, kLeftGate + "/GateColors", "GateColors holds 1 entry"};
       }},
      {"a limited gate shows the step material of its step's sign",
       [&](const ShippedCopy& data) {
         // The step of 0.5 is not negative, so the gate needs entry 1, while the list holds only
         // entry 0.
         row(data,
             with(pair_left, {{"isLimitedGate", true},
                              {"LimitValue", 0.5},
                              {"LimitedMaterials", {"materials/gates/step_negative.json"}}}),
             pair_right);
         return Expected{kLevel, kLeftGate + "/LimitedMaterials",
                         "a limited gate with a step of 0 or more uses entry 1"};
       }},
      {"a locked gate shows its lock",
       [&](const ShippedCopy& data) {
         row(data, with(pair_left, {{"isLockedGate", true}, {"LockedGateMaterial", nullptr}}),
             pair_right);
         return Expected{kLevel, kLeftGate + "/LockedGateMaterial",
                         "LockedGateMaterial names nothing"};
       }},
      {"the row passes a gate by its tag",
       [&](const ShippedCopy& data) {
         // The tag belongs to the node, not to an override, so it is set on the finished row. The
         // problem is still expected at the gate component.
         Json gates = GateRow(pair_left, pair_right);
         gates["children"][0]["tag"] = "Untagged";
         WriteLevel(data, {gates});
         return Expected{kLevel, kLeftGate, "tagged \"Untagged\", not \"Gate\""};
       }},
  });
}

TEST(ValidateTest, DoorsAndTrackObjectsHaveWhatTheyCount) {
  const std::string door = std::string(kTrack) + "/overrides/WeaponDoorController";
  // Places one door as the first object and changes only the given fields; the others keep the
  // template's values, such as its three XP needs.
  auto door_with = [](const ShippedCopy& data, const Json& fields) {
    WriteLevel(data, {Placed("templates/track/weapon_door.json", "Door",
                             {{"WeaponDoorController", fields}})});
  };
  ExpectReported({
      {"crates need a weapon door",
       [&](const ShippedCopy& data) {
         // The crate is placed without overrides, so the expected pointer leads to a key the file
         // does not contain. The problem is located as if an override were written there.
         WriteLevel(data, {Placed("templates/track/crate_small.json", "Crate")});
         return Expected{kLevel, std::string(kTrack) + "/overrides/CollectableController",
                         "a level with crates needs a weapon door"};
       }},
      {"a gun waiting on the track starts in Idle",
       [&](const ShippedCopy& data) {
         // State 1 is Fire, as the message in the gun tests shows. It is right for the row's first
         // gun but not for a gun that waits on the track.
         WriteLevel(data, {Placed("templates/gun.json", "Gun",
                                  {{"WeaponController", {{"_weaponState", 1}}}})});
         return Expected{kLevel, std::string(kTrack) + "/overrides/WeaponController/_weaponState",
                         "starts in Idle"};
       }},
      {"a gun level is not negative",
       [&](const ShippedCopy& data) {
         WriteLevel(data, {Placed("templates/gun.json", "Gun",
                                  {{"WeaponController", {{"_currentLevel", -1}}}})});
         return Expected{kLevel, std::string(kTrack) + "/overrides/WeaponController/_currentLevel",
                         "_currentLevel is negative"};
       }},
      {"the door's first need is an index of its XP list",
       [&](const ShippedCopy& data) {
         // The template's door has three needs, with indexes 0 to 2, so 3 is the first value past
         // the end.
         door_with(data, {{"_doorLevel", 3}});
         return Expected{kLevel, door + "/_doorLevel", "_doorLevel 3 is not an index"};
       }},
      {"a door's XP need is at least 1",
       [&](const ShippedCopy& data) {
         door_with(data, {{"_doorNeedXps", {30, 0, 90}}});
         return Expected{kLevel, door + "/_doorNeedXps/1", "must be at least 1"};
       }},
      {"a door's gun level is not negative",
       [&](const ShippedCopy& data) {
         door_with(data, {{"_weaponLevels", {0, -2, 1}}});
         return Expected{kLevel, door + "/_weaponLevels/1", "is negative"};
       }},
      {"a rack has a slot for every bullet",
       [&](const ShippedCopy& data) {
         door_with(data, {{"_maxBulletCount", 100000}});
         return Expected{kLevel, door + "/_bulletSpawnPoint/0", "for 100000 bullets"};
       }},
      {"the row passes a gun door by its tag",
       [&](const ShippedCopy& data) {
         const std::string file = "templates/track/weapon_door.json";
         std::string pointer;
         // The tag sits inside the door template, so the template is edited and the problem is
         // expected in that file. The pointer is copied out of the callback because the tree does
         // not outlive it.
         data.Edit(file, [&](Json& tree) {
           pointer = FindComponent(tree, "WeaponDoorGunDoorController").pointer;
           // Cutting from the last /components/ turns a component's pointer into that of its node:
           // /children/0/components/1 becomes /children/0. For a component of the root the result
           // is empty, which names the whole document.
           const std::string node = pointer.substr(0, pointer.rfind("/components/"));
           tree[Json::json_pointer(node)]["tag"] = "Untagged";
         });
         return Expected{file, pointer, "tagged \"Untagged\", not \"WeaponDoor\""};
       }},
      {"a rack fills with at least one bullet",
       [&](const ShippedCopy& data) {
         door_with(data, {{"_maxBulletCount", 0}});
         return Expected{kLevel, door + "/_maxBulletCount", "_maxBulletCount is 0"};
       }},
      {"a side-to-side obstacle has the shape it moves",
       [&](const ShippedCopy& data) {
         WriteLevel(
             data,
             {Placed("templates/track/obstacle_side_to_side.json", "Sweeper",
                     {{"ObstacleRL", {{"Wall", false}, {"Spike", true}, {"SpikeObs", nullptr}}}})});
         return Expected{kLevel, std::string(kTrack) + "/overrides/ObstacleRL/SpikeObs",
                         "SpikeObs names nothing, and Spike is set"};
       }},
      {"a door has its racks, doors and shredder (the runtime's own list)",
       [&](const ShippedCopy& data) {
         door_with(data, {{"_shredder", nullptr}});
         return Expected{kLevel, door + "/_shredder", "needs _shredder"};
       }},
      {"a platform shows the material of its direction",
       [&](const ShippedCopy& data) {
         WriteLevel(data, {Placed("templates/track/platform_forward.json", "Belt",
                                  {{"Platforms", {{"BfMaterial", nullptr}}}})});
         return Expected{kLevel, std::string(kTrack) + "/overrides/Platforms/BfMaterial",
                         "BfMaterial names nothing"};
       }},
      {"an obstacle that sinks takes at least one touch",
       [&](const ShippedCopy& data) {
         WriteLevel(data, {Placed("templates/track/obstacle_wall.json", "Wall",
                                  {{"Obstacles", {{"ObstacleHealth", 0}}}})});
         return Expected{kLevel, std::string(kTrack) + "/overrides/Obstacles/ObstacleHealth",
                         "ObstacleHealth is 0"};
       }},
  });
}

TEST(ValidateTest, CratesHaveHealthPiecesAndAGunToRelease) {
  const std::string crate = std::string(kTrack) + "/overrides/CollectableController";
  // The crate comes first and stays child 1, the place the expected pointers name. The door behind
  // it is there because a level with crates and no door is a problem by itself.
  auto crate_with = [](const ShippedCopy& data, const Json& fields) {
    WriteLevel(data, {Placed("templates/track/crate_small.json", "Crate",
                             {{"CollectableController", fields}}),
                      Placed("templates/track/weapon_door.json", "Door")});
  };
  // The crate template edited; problems are reported at its CollectableController.
  auto crate_template = [](const ShippedCopy& data, const std::function<void(Json&)>& edit,
                           const std::string& field, const std::string& reason) {
    const std::string file = "templates/track/crate_small.json";
    data.Edit(file, edit);
    // Read again after the edit, since removing a component can shift the index of
    // CollectableController. An empty field means the problem is expected at the component itself.
    Json tree = data.Read(file);
    const std::string at = FindComponent(tree, "CollectableController").pointer;
    return Expected{file, field.empty() ? at : at + "/" + field, reason};
  };
  ExpectReported({
      {"a crate has health",
       [&](const ShippedCopy& data) {
         crate_with(data, {{"_maxHealth", 0}});
         return Expected{kLevel, crate + "/_maxHealth", "_maxHealth is 0"};
       }},
      {"a crate's gun level and bullet colour index is not negative",
       [&](const ShippedCopy& data) {
         crate_with(data, {{"_weaponLevel", -1}});
         return Expected{kLevel, crate + "/_weaponLevel", "_weaponLevel is negative"};
       }},
      {"a crate's pieces start hidden",
       [&](const ShippedCopy& data) {
         return crate_template(
             data, [](Json& t) { (*FindNode(t, "Shattered").json)["active"] = true; },
             "_platformShattered", "must start inactive");
       }},
      {"a crate's pieces burst away under physics",
       [&](const ShippedCopy& data) {
         return crate_template(
             data,
             [](Json& t) {
               Json& piece = (*FindNode(t, "Shattered").json)["children"][0];
               RemoveComponents(piece, "Rigidbody");
             },
             "_platformShattered", "has no physics body");
       }},
      {"bullets hit a crate's own collider",
       [&](const ShippedCopy& data) {
         return crate_template(
             data, [](Json& t) { RemoveComponents(t, "BoxCollider"); }, "",
             "the crate's node has no collider");
       }},
      {"a crate's platform holds its gun first",
       [&](const ShippedCopy& data) {
         return crate_template(
             data,
             [](Json& t) {
               (*FindComponent(t, "CollectableController").json)["_platform"] = "Bullets";
             },
             "_platform", "the first child of _platform is not a gun");
       }},
      {"every bullet of the pile can ride to a shredder",
       [&](const ShippedCopy& data) {
         return crate_template(
             data,
             [](Json& t) {
               RemoveComponents((*FindNode(t, "Bullets").json)["children"][0],
                                "CollectableBulletController");
             },
             "_bullets", "has no CollectableBulletController");
       }},
      {"a crate's health shows in a display it can hide",
       [&](const ShippedCopy& data) {
         return crate_template(
             data,
             [](Json& t) {
               // Gives the crate's root a text component and names the root itself with ".". The
               // reference is filled and has the right type, so what is left to report is that
               // this node has no parent to hide.
               t["components"].push_back({{"type", "WorldText"}});
               (*FindComponent(t, "CollectableController").json)["_currentHealthText"] = ".";
             },
             "_currentHealthText", "has no parent");
       }},
  });
}

TEST(ValidateTest, EveryLevelOfTheOrderHasAFileAndAFinishRoad) {
  // Writes the level order into the scene's DPManager and returns the pointer to it, so one call
  // inside Expected both makes the fault and names its place.
  auto order = [](const ShippedCopy& data, const std::string& levels) {
    std::string pointer;
    data.Edit("scenes/game.json", [&](Json& scene) {
      Found dp = FindComponent(scene, "DPManager");
      (*dp.json)["Levels"] = levels;
      pointer = dp.pointer + "/Levels";
    });
    return pointer;
  };
  // The finish is child 0 of the track and LevelEnd its first component, so faults of the finish
  // road are expected below this pointer.
  const std::string road = "/LevelTemplate/children/0/components/0";
  ExpectReported({
      {"every entry of the order names a level file",
       [&](const ShippedCopy& data) {
         // Entries count from 0: 1 is entry 0, 2 is entry 1 and 10 is entry 2. The data has no
         // file for level 10.
         return Expected{
             "scenes/game.json", order(data, "1,2,10,2"),
             "entry 2 (\"10\") of the level order names Levels/Level_10, and there is no "
             "level file "
             "levels/Level_10.json"};
       }},
      {"an entry of the order is a level number",
       [&](const ShippedCopy& data) {
         return Expected{"scenes/game.json", order(data, "1,2b"),
                         "entry 1 (\"2b\") of the level order is not a level number"};
       }},
      {"an empty entry of the order loads no level",
       [&](const ShippedCopy& data) {
         return Expected{"scenes/game.json", order(data, "1,,2"),
                         "entry 1 of the level order is empty"};
       }},
      {"a level the row plays ends on a finish road",
       [&](const ShippedCopy& data) {
         // WriteLevel would add a finish, so the file is written directly. There is no LevelEnd to
         // point at, which is why the problem is expected at /LevelTemplate itself.
         data.Write(kLevel, Json::parse(R"({"LevelTemplate": {"name": "Track"}})"));
         return Expected{kLevel, "/LevelTemplate",
                         "no finish road (a LevelEnd with its road and end templates), and "
                         "scenes/game.json plays it"};
       }},
      {"a finish road has an end piece",
       [&](const ShippedCopy& data) {
         Json finish = Finish();
         finish["components"][0].erase("EndTemplate");
         WriteLevel(data, {}, finish);
         return Expected{kLevel, road + "/EndTemplate", "EndTemplate names no end piece"};
       }},
      {"the end piece stops the row with a wall",
       [&](const ShippedCopy& data) {
         Json finish = Finish();
         finish["components"][0]["EndTemplate"] = "templates/finish/line.json";
         WriteLevel(data, {}, finish);
         return Expected{kLevel, road + "/EndTemplate", "has no wall to stop a row"};
       }},
      {"the record flag starts hidden",
       [&](const ShippedCopy& data) {
         Json finish = Finish();
         finish["children"][0]["active"] = true;
         WriteLevel(data, {}, finish);
         return Expected{kLevel, road + "/HighScoreFlag", "must start inactive"};
       }},
      {"the walls of a section show their health and free money",
       [&](const ShippedCopy& data) {
         std::string pointer;
         data.Edit("templates/finish/road.json", [&](Json& section) {
           // FinWall sits in the road template, which the finish only refers to, so the fault and
           // its pointer belong to that file. WallMoney is erased, and the pointer names the place
           // where it is missing.
           Found wall = FindComponent(section, "FinWall");
           wall.json->erase("WallMoney");
           pointer = wall.pointer + "/WallMoney";
         });
         return Expected{"templates/finish/road.json", pointer, "WallMoney names nothing"};
       }},
      {"a wall deforms two renderers",
       [&](const ShippedCopy& data) {
         std::string pointer;
         data.Edit("templates/finish/road.json", [&](Json& section) {
           Found wall = FindComponent(section, "FinWall");
           (*wall.json)["WallRenderers"].erase(1);
           pointer = wall.pointer + "/WallRenderers";
         });
         return Expected{"templates/finish/road.json", pointer, "WallRenderers holds 1 renderer"};
       }},
      {"guns find a wall by its tag",
       [&](const ShippedCopy& data) {
         const std::string file = "templates/finish/road.json";
         std::string pointer;
         data.Edit(file, [&](Json& tree) {
           pointer = FindComponent(tree, "FinWall").pointer;
           tree[Json::json_pointer(pointer.substr(0, pointer.rfind("/components/")))]["tag"] =
               "Untagged";
         });
         return Expected{file, pointer, "tagged \"Untagged\", not \"FinWall\""};
       }},
      {"a road section carries walls",
       [&](const ShippedCopy& data) {
         Json finish = Finish();
         finish["components"][0]["FinRoadTemplate"] = "templates/finish/line.json";
         WriteLevel(data, {}, finish);
         return Expected{kLevel, road + "/FinRoadTemplate",
                         "road section templates/finish/line.json has no walls in its group"};
       }},
      {"the wall healths are whole numbers",
       [&](const ShippedCopy& data) {
         std::string pointer;
         // Entry 0 is 2 and entry 1 is 1.5, which is a number but not a whole one. The comma at
         // the end leaves nothing after it and is not what this case asks about.
         data.Edit("scenes/game.json", [&](Json& scene) {
           Found dp = FindComponent(scene, "DPManager");
           (*dp.json)["LevelEndWallHealths"] = "2,1.5,30,";
           pointer = dp.pointer + "/LevelEndWallHealths";
         });
         return Expected{"scenes/game.json", pointer, "entry 1 (\"1.5\") of LevelEndWallHealths"};
       }},
  });
}

// ---------------------------------------------------------------------------------------------
// Scenes and templates of the shipped data, edited where the component is.

// Edits the first `type` component of `file`; the expected problem is at `field` of it.
Expected EditComponent(const ShippedCopy& data, const std::string& file, const std::string& type,
                       const std::string& field, const std::function<void(Json&)>& edit,
                       const std::string& reason) {
  // field may be a path of several steps, such as IncrementalList/0/baseCost; it is appended to
  // the component's pointer as it is. An empty field leaves the component itself as the place.
  std::string pointer;
  data.Edit(file, [&](Json& tree) {
    Found c = FindComponent(tree, type);
    // ASSERT_TRUE leaves only this callback. The test is marked failed, the file is written back
    // unchanged and the function still returns, with an empty pointer.
    ASSERT_TRUE(c.json) << type << " in " << file;
    edit(*c.json);
    pointer = c.pointer + (field.empty() ? "" : "/" + field);
  });
  return {file, pointer, reason};
}

// Every material of a node tree named by `from` becomes `to`.
void SwapMaterial(Json& node, const std::string& from, const std::string& to) {
  // contains is asked first because operator[] on a changeable node would add the missing key. The
  // swap covers this node and everything below it in children; other material names stay as they
  // are.
  if (node.contains("components"))
    for (Json& c : node["components"])
      if (c.contains("materials"))
        for (Json& m : c["materials"])
          if (m == from) m = to;
  if (node.contains("children"))
    for (Json& child : node["children"]) SwapMaterial(child, from, to);
}

TEST(ValidateTest, GunsHaveTheModelsTheirLevelsPick) {
  const std::string gun = "templates/gun.json";
  // The gun's model holder edited; problems are reported at the gun's _weapons.
  auto models = [&](const ShippedCopy& data, const std::function<void(Json&)>& edit,
                    const std::string& reason) {
    // Models is a node below the gun, but its problems are expected at the WeaponController's
    // _weapons. The file is read again because the edited tree is gone once Edit returns.
    data.Edit(gun, [&](Json& tree) { edit(*FindNode(tree, "Models").json); });
    Json tree = data.Read(gun);
    return Expected{gun, FindComponent(tree, "WeaponController").pointer + "/_weapons", reason};
  };
  ExpectReported({
      {"a model has its attachments, slide, magazine holder and muzzle",
       [&](const ShippedCopy& data) {
         return models(
             data,
             [](Json& m) {
               // Model 0 is the pistol. It has nine children and loses two, so seven are left, the
               // number in the message.
               Json& pistol = m["children"][0]["children"];
               pistol.erase(pistol.size() - 2);  // the body; the muzzle stays last
               pistol.erase(0);                  // an attachment
             },
             "model 0 (\"Pistol\") has 7 children");
       }},
      {"a gun has at most six models",
       [&](const ShippedCopy& data) {
         return models(
             data, [](Json& m) { m["children"].push_back(m["children"][5]); },
             "_weapons holds 7 models; a gun needs 1 to 6");
       }},
      {"a model past the first drops a magazine with a body",
       [&](const ShippedCopy& data) {
         // Child 6 of the second model is its magazine holder. The holder stays, so the model
         // keeps its number of children, and only the magazine inside is gone.
         return models(
             data, [](Json& m) { m["children"][1]["children"][6].erase("children"); },
             "model 1 (\"SMG\"): the magazine holder (\"MagazineHolder\") holds no "
             "magazine");
       }},
      {"a model carries the level texture",
       [&](const ShippedCopy& data) {
         return models(
             data,
             [](Json& m) {
               // The level texture is swapped throughout the first model, since one renderer that
               // still had it would satisfy the rule.
               SwapMaterial(m["children"][0], "materials/guns/level.json",
                            "materials/guns/metal.json");
             },
             "model 0 (\"Pistol\") has no renderer with the level texture");
       }},
      {"a bullet flies straight: no gravity, no drag",
       [&](const ShippedCopy& data) {
         const std::string bullet = "templates/bullet.json";
         // The Rigidbody is what changes, while the problem is expected at the BulletBehaviour of
         // the same template. Gravity stays as shipped; drag alone is enough.
         data.Edit(bullet, [](Json& t) { (*FindComponent(t, "Rigidbody").json)["drag"] = 0.5; });
         Json tree = data.Read(bullet);
         return Expected{bullet, FindComponent(tree, "BulletBehaviour").pointer,
                         "has gravity or drag"};
       }},
      {"bullets that hit a waiting gun enter its own node",
       [&](const ShippedCopy& data) {
         return EditComponent(
             data, gun, "WeaponController", "_hitCollider",
             [](Json& w) { w["_hitCollider"] = "Models/SMG/MagazineHolder/Magazine"; },
             "not on the gun's own node");
       }},
      {"a gun fires through its animator",
       [&](const ShippedCopy& data) {
         data.Edit(gun, [](Json& tree) { RemoveComponents(tree, "GunAnimator"); });
         Json tree = data.Read(gun);
         return Expected{gun, FindComponent(tree, "WeaponController").pointer,
                         "no GunAnimator to fire it"};
       }},
      {"a bullet moves",
       [&](const ShippedCopy& data) {
         return EditComponent(
             data, "templates/bullet.json", "BulletBehaviour", "bulletSpeed",
             [](Json& b) { b["bulletSpeed"] = 0; }, "bulletSpeed must be above 0");
       }},
      {"the row's first gun fires from the start",
       [&](const ShippedCopy& data) {
         std::string pointer;
         data.Edit("scenes/game.json", [&](Json& scene) {
           // The row's first gun is the first child of Weapons. Its state is an override in the
           // scene, and operator[] creates any keys missing on the way. The problem is expected at
           // the PlayerController's _weapons, not at the gun.
           Found weapons = FindNode(scene, "Weapons");
           (*weapons.json)["children"][0]["overrides"]["WeaponController"]["_weaponState"] = 0;
           pointer = FindComponent(scene, "PlayerController").pointer + "/_weapons";
         });
         return Expected{"scenes/game.json", pointer, "starts in state 0, not Fire (1)"};
       }},
  });
}

TEST(ValidateTest, TheGameManagerHoldsWhatGunsAndGatesRead) {
  const std::string game = "scenes/game.json";
  auto manager = [&](const ShippedCopy& data, const std::string& field,
                     const std::function<void(Json&)>& edit, const std::string& reason) {
    return EditComponent(data, game, "EX_GameManager", field, edit, reason);
  };
  ExpectReported({
      {"every level finds a bullet colour",
       [&](const ShippedCopy& data) {
         return manager(
             data, "bulletColors", [](Json& gm) { gm.erase("bulletColors"); },
             "bulletColors is empty");
       }},
      {"the level-up table has an entry for the first level-up",
       [&](const ShippedCopy& data) {
         return manager(
             data, "weaponsLevelUpBulletCounts",
             [](Json& gm) { gm["weaponsLevelUpBulletCounts"] = Json::array(); },
             "weaponsLevelUpBulletCounts is empty");
       }},
      {"a level-up takes at least one hit",
       [&](const ShippedCopy& data) {
         return manager(
             data, "weaponsLevelUpBulletCounts/1",
             [](Json& gm) {
               gm["weaponsLevelUpBulletCounts"] = {6, 0, 10};
             },
             "entry 1 is below 1");
       }},
      {"shots take a bullet template with a BulletBehaviour",
       [&](const ShippedCopy& data) {
         return manager(
             data, "bulletTemplate",
             [](Json& gm) { gm["bulletTemplate"] = "templates/finish/flag.json"; },
             "bulletTemplate has no BulletBehaviour");
       }},
      {"a level has at least one stage",
       [&](const ShippedCopy& data) {
         return manager(
             data, "stageCount", [](Json& gm) { gm["stageCount"] = 0; },
             "stageCount must be at least 1");
       }},
      {"the gates' popup carries the text component they write through",
       [&](const ShippedCopy& data) {
         return manager(
             data, "incrmenetalPopupText",
             [](Json& gm) { gm["incrmenetalPopupText"] = "templates/finish/flag.json"; },
             "incrmenetalPopupText has no EvolveText");
       }},
      {"a popup's text sits below the root it destroys",
       [&](const ShippedCopy& data) {
         const std::string popup = "templates/popups/gate_popup.json";
         // Moves the text from the child to the root: the child's components are copied up first,
         // and only then are the children erased. The reverse order would leave nothing to copy.
         data.Edit(popup, [](Json& root) {
           root["components"] = root["children"][0]["components"];
           root.erase("children");
         });
         Json tree = data.Read(popup);
         return Expected{popup, FindComponent(tree, "EvolveText").pointer,
                         "it sits on the popup's root"};
       }},
      {"the camera rig names the camera it poses",
       [&](const ShippedCopy& data) {
         return EditComponent(
             data, game, "EX_CameraManager", "Camera", [](Json& cam) { cam["Camera"] = nullptr; },
             "Camera names nothing");
       }},
      {"the camera has a pose for each of its states",
       [&](const ShippedCopy& data) {
         // The shipped list has four poses; erasing the last, index 3, leaves one state without a
         // pose.
         return EditComponent(
             data, game, "EX_CameraManager", "CameraPositions",
             [](Json& cam) { cam["CameraPositions"].erase(3); }, "CameraPositions holds 3 poses");
       }},
  });
}

TEST(ValidateTest, TheUpgradeListHoldsEachUpgradeOnceAndThePanelBuysOnlyThose) {
  const std::string game = "scenes/game.json";
  auto upgrades = [&](const ShippedCopy& data, const std::string& field,
                      const std::function<void(Json&)>& edit, const std::string& reason) {
    return EditComponent(data, game, "EX_IncrementalManager", field, edit, reason);
  };
  // Finds an upgrade by its ID, so the cases do not depend on its place in the list. It returns a
  // reference into m, so changes reach the file, and throws when the ID is absent rather than
  // letting a case go on without its fault.
  auto entry = [](Json& m, const std::string& id) -> Json& {
    for (Json& e : m["IncrementalList"])
      if (e["ID"] == id) return e;
    throw std::runtime_error("no upgrade " + id);
  };
  ExpectReported({
      {"the income reads the \"Income\" upgrade",
       [&](const ShippedCopy& data) {
         return upgrades(
             data, "IncrementalList", [&](Json& m) { entry(m, "Income")["ID"] = "Wealth"; },
             "IncrementalList has no \"Income\" entry");
       }},
      {"an upgrade ID occurs once",
       [&](const ShippedCopy& data) {
         return upgrades(
             data, "IncrementalList/1/ID",
             [&](Json& m) { m["IncrementalList"][1]["ID"] = m["IncrementalList"][0]["ID"]; },
             "is already entry 0");
       }},
      {"the \"Damage\" upgrade fills a bar",
       [&](const ShippedCopy& data) {
         // The empty field gives the pointer of the component only. The index of the Damage entry
         // is not known in advance, so the loop below finds it in the edited file and appends the
         // rest of the path.
         Expected e = upgrades(
             data, "", [&](Json& m) { entry(m, "Damage")["fillBar"] = nullptr; },
             "the \"Damage\" upgrade needs a fillBar");
         Json scene = data.Read(game);
         Json& m = *FindComponent(scene, "EX_IncrementalManager").json;
         for (size_t i = 0; i < m["IncrementalList"].size(); ++i)
           if (m["IncrementalList"][i]["ID"] == "Damage")
             e.pointer += "/IncrementalList/" + std::to_string(i) + "/fillBar";
         return e;
       }},
      {"each segment of the \"Damage\" bar has an image to colour",
       [&](const ShippedCopy& data) {
         // This first edit changes nothing; it is called for the pointer and the message. The
         // fault is written by the next edit, in a different node, while the problem is expected
         // at the fillBar of the Damage upgrade.
         Expected e = upgrades(
             data, "", [](Json&) {}, "bar segment \"Segment0\" has no image");
         data.Edit(game, [](Json& scene) {
           RemoveComponents((*FindNode(scene, "Segment0").json)["children"][0], "UiImage");
         });
         Json scene = data.Read(game);
         Json& m = *FindComponent(scene, "EX_IncrementalManager").json;
         for (size_t i = 0; i < m["IncrementalList"].size(); ++i)
           if (m["IncrementalList"][i]["ID"] == "Damage")
             e.pointer += "/IncrementalList/" + std::to_string(i) + "/fillBar";
         return e;
       }},
      {"a row of the panel shows its price",
       [&](const ShippedCopy& data) {
         return upgrades(
             data, "IncrementalList/2/CostText",
             [](Json& m) { m["IncrementalList"][2]["CostText"] = nullptr; },
             "CostText names nothing");
       }},
      {"a buy button names an upgrade of the list",
       [&](const ShippedCopy& data) {
         std::string pointer;
         data.Edit(game, [&](Json& scene) {
           // The button is chosen by the exact text of its single call. contains must come before
           // the lookup: c is const, and operator[] must not be given a missing key there.
           Found button = FindComponent(scene, [](const Json& c) {
             return c.value("type", "") == "UiButton" && c.contains("onClick") &&
                    c["onClick"].size() == 1 &&
                    c["onClick"][0] == "EX_IncrementalManager.BuyIncremental(Range)";
           });
           ASSERT_TRUE(button.json);
           (*button.json)["onClick"][0] = "EX_IncrementalManager.BuyIncremental(Speed)";
           pointer = button.pointer + "/onClick/0";
         });
         return Expected{game, pointer, "buys the upgrade \"Speed\""};
       }},
      {"the balance shows where a row plays",
       [&](const ShippedCopy& data) {
         return EditComponent(
             data, game, "EX_CurrencyManager", "MoneyText",
             [](Json& m) { m["MoneyText"] = nullptr; }, "MoneyText names nothing");
       }},
      {"each weapon list holds an entry wherever another does",
       [&](const ShippedCopy& data) {
         return EditComponent(
             data, game, "PlayerStatManager", "Weapon_RangeStats",
             [](Json& s) {
               // Two entries against six leave indexes 2 to 5 without a range, so the shorter list
               // is the one reported.
               s["Weapon_RangeStats"] = {0, 20};
             },
             "holds 2 entries where another weapon list holds 6");
       }},
      {"a weapon list holds entry 0",
       [&](const ShippedCopy& data) {
         return EditComponent(
             data, game, "PlayerStatManager", "Weapon_DamageStats",
             [](Json& s) { s["Weapon_DamageStats"] = Json::array(); },
             "Weapon_DamageStats is empty");
       }},
      {"the stats sit beside the row",
       [&](const ShippedCopy& data) {
         std::string pointer;
         data.Edit(game, [&](Json& scene) {
           Found player = FindNode(scene, "Player");
           Json& components = (*player.json)["components"];
           for (size_t i = 0; i < components.size(); ++i)
             if (components[i]["type"] == "PlayerStatManager") {
               // The component is copied to a new top-level node and then erased from the player,
               // so the stats still exist but in the wrong place. The loop ends there because the
               // erase shifts the entries behind it.
               scene["nodes"].push_back({{"name", "Stats"}, {"components", {components[i]}}});
               components.erase(i);
               break;
             }
           // The new node was added last and has one component, which gives both indexes of the
           // pointer.
           pointer = "/nodes/" + std::to_string(scene["nodes"].size() - 1) + "/components/0";
         });
         return Expected{game, pointer, "beside the row's PlayerController"};
       }},
  });
}

// ---------------------------------------------------------------------------------------------
// What a level file can get wrong without breaking its JSON: where its objects stand, its
// finish, and the numbers the game cannot play.

TEST(ValidateTest, TrackObjectsStandOnTheRoadBeforeTheFinishWithNumbersTheGameCanPlay) {
  const std::string door = std::string(kTrack) + "/overrides/WeaponDoorController";
  // The row is the object that moves, but the problem is expected at the position of its left
  // gate. Neither gate writes a position of its own, so the pointer names a key that is not in the
  // file.
  const std::string row = std::string(kTrack) + "/children/0/position";
  auto row_at = [](const ShippedCopy& data, double x, double z) {
    Json gates = GateRow({{"NeighbourGates", {"/Row/Right"}}}, {{"NeighbourGates", {"/Row/Left"}}});
    gates["position"] = {x, 0, z};
    WriteLevel(data, {gates});
  };
  // Starts from a linked pair and lays the given fields over the left gate, so no neighbour
  // problem mixes with the tested number.
  auto left_gate = [](const ShippedCopy& data, const Json& fields) {
    Json left = {{"NeighbourGates", {"/Row/Right"}}};
    left.update(fields);
    WriteLevel(data, {GateRow(left, {{"NeighbourGates", {"/Row/Left"}}})});
  };
  auto finish_at = [](const ShippedCopy& data, double z) {
    Json finish = Finish();
    finish["position"] = {0, 0, z};
    WriteLevel(data, {}, finish);
  };
  // Places one object with one component's fields changed. A crate also gets a door, as its level
  // needs one; the door goes second so that the object under test stays at child 1.
  auto placed = [](const ShippedCopy& data, const std::string& tmpl, const std::string& type,
                   const Json& fields) {
    Json objects = Json::array({Placed(tmpl, "Object", {{type, fields}})});
    if (type == "CollectableController")
      objects.push_back(Placed("templates/track/weapon_door.json", "Door"));
    WriteLevel(data, {objects.begin(), objects.end()});
  };
  ExpectReported({
      {"a gate row past the finish",
       [&](const ShippedCopy& data) {
         row_at(data, 0, 5000);
         return Expected{kLevel, row, "past the finish at z = 100"};
       }},
      {"a gate row behind the start",
       [&](const ShippedCopy& data) {
         row_at(data, 0, -20);
         return Expected{kLevel, row, "behind the start"};
       }},
      {"a gate off the 9-wide road",
       [&](const ShippedCopy& data) {
         // The road reaches 4.5 to each side, and 40 is far outside. z stays at 30, so the place
         // along the track is not at fault.
         row_at(data, 40, 30);
         return Expected{kLevel, row, "off the road (x from -4.5 to 4.5)"};
       }},
      {"a gate value no gate banks",
       [&](const ShippedCopy& data) {
         // A gate banks its value times 1.3, at most 200, so the largest value that counts is 200
         // / 1.3 = 153.846. The 1e9 written here is far above it.
         left_gate(data, {{"_gateValue", 1e9}});
         return Expected{kLevel, kLeftGate + "/_gateValue",
                         "lies beyond +-153.846; a gate banks its value x 1.3, at most 200"};
       }},
      {"a path of child indexes names its nodes",
       [&](const ShippedCopy& data) {
         // The same fault as in the case before, now checked for the node names that the message
         // adds, since the pointer itself shows only indexes for them.
         left_gate(data, {{"_gateValue", 1e9}});
         return Expected{kLevel, kLeftGate + "/_gateValue", "[at \"Track/Row/Left\"]"};
       }},
      {"a limited gate's step beyond what it banks",
       [&](const ShippedCopy& data) {
         left_gate(data, {{"isLimitedGate", true}, {"LimitValue", -1e6}});
         return Expected{kLevel, kLeftGate + "/LimitValue", "the step -1e+06 lies beyond"};
       }},
      {"a limited gate's step of 0",
       [&](const ShippedCopy& data) {
         // Zero is within the size limit and is refused for a different reason: a step of 0 leaves
         // the value as it was.
         left_gate(data, {{"isLimitedGate", true}, {"LimitValue", 0}});
         return Expected{kLevel, kLeftGate + "/LimitValue", "never changes its value"};
       }},
      {"a finish too far for the physics",
       [&](const ShippedCopy& data) {
         finish_at(data, 1e7);
         return Expected{kLevel, "/LevelTemplate/children/0/position",
                         "the finish stands at z = 1e+07"};
       }},
      {"a finish behind the start",
       [&](const ShippedCopy& data) {
         finish_at(data, -50);
         return Expected{kLevel, "/LevelTemplate/children/0/position",
                         "the finish stands at z = -50"};
       }},
      {"two finish roads",
       [&](const ShippedCopy& data) {
         // The second finish gets its own names and a flag path that fits them, so its flag can
         // still be found and what is wrong is that it comes second. As the first object passed
         // in, it is child 1.
         Json second = Finish();
         second["name"] = "Finish2";
         second["children"][0]["name"] = "Flag2";
         second["components"][0]["HighScoreFlag"] = "Finish2/Flag2";
         WriteLevel(data, {second});
         return Expected{kLevel, std::string(kTrack) + "/components/0", "a second finish road"};
       }},
      {"a backward platform of factor 0",
       [&](const ShippedCopy& data) {
         placed(data, "templates/track/platform_backward.json", "Platforms", {{"speedFactor", 0}});
         return Expected{kLevel, std::string(kTrack) + "/overrides/Platforms/speedFactor",
                         "divides the row's speed by speedFactor, and it is 0"};
       }},
      {"a forward platform of factor 0 stops the row",
       [&](const ShippedCopy& data) {
         // Factor 0 is refused for both directions, with different reasons: a backward platform
         // would divide by it, while a forward one would stop the row.
         placed(data, "templates/track/platform_forward.json", "Platforms", {{"speedFactor", 0}});
         return Expected{kLevel, std::string(kTrack) + "/overrides/Platforms/speedFactor",
                         "which stops the row"};
       }},
      {"a platform of an unknown type loads and is reported",
       [&](const ShippedCopy& data) {
         placed(data, "templates/track/platform_left.json", "Platforms", {{"PlatformType", 7}});
         return Expected{kLevel, std::string(kTrack) + "/overrides/Platforms/PlatformType",
                         "PlatformType 7 is not one of"};
       }},
      {"a rack larger than a rack holds",
       [&](const ShippedCopy& data) {
         // This is the largest 32-bit signed integer, so it still fits in an int, and the rack
         // limit of 1000 is what refuses it.
         placed(data, "templates/track/weapon_door.json", "WeaponDoorController",
                {{"_maxBulletCount", 2147483647}});
         return Expected{kLevel, door + "/_maxBulletCount", "is above 1000, the most a rack holds"};
       }},
      {"a door gun past the last look",
       [&](const ShippedCopy& data) {
         placed(data, "templates/track/weapon_door.json", "WeaponDoorController",
                {{"_weaponLevels", {0, 99, 1}}});
         return Expected{kLevel, door + "/_weaponLevels/1",
                         "99 is past the last level the gun's models show (35)"};
       }},
      {"a crate gun past the last look",
       [&](const ShippedCopy& data) {
         placed(data, "templates/track/crate_small.json", "CollectableController",
                {{"_weaponLevel", 99}});
         return Expected{kLevel,
                         std::string(kTrack) + "/overrides/CollectableController/_weaponLevel",
                         "_weaponLevel 99 is past the last level"};
       }},
  });
}

// What the scenes, their list and the pictures can get wrong that the loader lets through.
TEST(ValidateTest, ScenesTheGameCannotRunAreReported) {
  const std::string game = "scenes/game.json";
  const std::string index = "scenes/index.json";
  // Home, game and runner take indexes 0 to 2, so the extra entry is always index 3.
  auto scene_list = [&](const ShippedCopy& data, const std::string& extra) {
    data.Write(index, {"scenes/home.json", game, "scenes/runner.json", extra});
  };
  // Replaces the scene's whole settings block, so its other settings are gone for these cases;
  // only the time step is asked about. 0, -1 and 1e-9 are all below the lower limit, so one
  // message fits them.
  auto step = [&](const ShippedCopy& data, double seconds) {
    data.Edit(game, [&](Json& scene) { scene["settings"] = {{"fixedTimestep", seconds}}; });
    return Expected{game, "/settings/fixedTimestep", "lies outside 0.00208333 .. 0.1 s"};
  };
  // 1e30 lies far beyond the range and prints as 1e+30, the form the message is compared with. The
  // field name serves for the edit, the pointer and the message.
  auto row = [&](const ShippedCopy& data, const char* field) {
    return EditComponent(
        data, game, "PlayerController", field, [&](Json& c) { c[field] = 1e30; },
        std::string(field) + " 1e+30 lies outside");
  };
  auto title = [&](const ShippedCopy& data, int scene) {
    return EditComponent(
        data, "scenes/home.json", "HomeScreen", "gameScene",
        [&](Json& c) { c["gameScene"] = scene; },
        "gameScene " + std::to_string(scene) + " is not an index of scenes/index.json");
  };
  auto price = [&](const ShippedCopy& data, const char* term) {
    return EditComponent(
        data, game, "EX_IncrementalManager", std::string("IncrementalList/0/") + term,
        [&](Json& c) { c["IncrementalList"][0][term] = -5; },
        std::string(term) + " is -5; a price is never below 0");
  };
  ExpectReported({
      {"an empty game scene",
       [&](const ShippedCopy& data) {
         // An empty object has no nodes key at all. The next case has the key with an empty list
         // and is expected to fail for its missing camera instead, reported at entry 1 of the
         // scene list.
         data.Write(game, Json::object());
         return Expected{game, "/nodes", "a scene needs nodes"};
       }},
      {"a listed scene without a camera",
       [&](const ShippedCopy& data) {
         data.Write(game, {{"nodes", Json::array()}});
         return Expected{index, "/1", "scenes/game.json has no camera"};
       }},
      {"a physics step of 0", [&](const ShippedCopy& data) { return step(data, 0); }},
      {"a negative physics step", [&](const ShippedCopy& data) { return step(data, -1); }},
      {"a physics step the frame cannot keep up with",
       [&](const ShippedCopy& data) { return step(data, 1e-9); }},
      {"a run speed past what the triggers catch",
       [&](const ShippedCopy& data) { return row(data, "runSpeed"); }},
      {"a steering clamp wider than the road",
       [&](const ShippedCopy& data) { return row(data, "clampValue"); }},
      {"a title screen's game scene past the list",
       [&](const ShippedCopy& data) { return title(data, 99); }},
      {"a title screen's game scene below 0",
       [&](const ShippedCopy& data) { return title(data, -1); }},
      {"the title screen twice in the list",
       [&](const ShippedCopy& data) {
         scene_list(data, "scenes/home.json");
         return Expected{index, "/3", "is listed already as scene 0"};
       }},
      {"a level file in the scene list",
       [&](const ShippedCopy& data) {
         scene_list(data, "levels/Level_1.json");
         return Expected{index, "/3", "is not a scene file of scenes/"};
       }},
      {"a level file among the scenes",
       [&](const ShippedCopy& data) {
         // The scene list is not changed, so this shows that a file in scenes/ is checked even
         // when the list does not name it.
         data.Write("scenes/level.json", data.Read("levels/Level_1.json"));
         return Expected{"scenes/level.json", "/LevelTemplate", "a level file, not a scene"};
       }},
      {"a negative base price", [&](const ShippedCopy& data) { return price(data, "baseCost"); }},
      {"a negative price curve", [&](const ShippedCopy& data) { return price(data, "expoRatio"); }},
      {"a finish-road section length of 0",
       [&](const ShippedCopy& data) {
         return EditComponent(
             data, game, "DPManager", "FinishWallDistance",
             [](Json& c) { c["FinishWallDistance"] = 0; }, "FinishWallDistance 0 lies outside");
       }},
      {"a picture that does not decode",
       [&](const ShippedCopy& data) {
         // The file holds a quoted JSON string under a .png name, so it cannot decode. A picture
         // has no JSON path, hence the empty pointer.
         data.Write("textures/broken.png", Json("not a picture"));
         return Expected{"textures/broken.png", "", "the picture does not decode"};
       }},
  });
}

// Layer names are declared in the game scene's settings and used by colliders in other files, so
// the cases break one end at a time: a collider's name, an ignored pair, and the list itself.
TEST(ValidateTest, CollidersUseTheLayersTheScenesDeclare) {
  ExpectReported({
      {"a collider names a layer that no scene declares",
       [](const ShippedCopy& data) {
         std::string pointer;
         data.Edit("templates/bullet.json", [&](Json& bullet) {
           const Found box = FindComponent(bullet, "BoxCollider");
           (*box.json)["layer"] = "Bulet";
           pointer = box.pointer + "/layer";
         });
         return Expected{"templates/bullet.json", pointer, "unknown layer \"Bulet\""};
       }},
      {"an ignored pair names declared layers",
       [](const ShippedCopy& data) {
         data.Edit("scenes/game.json", [](Json& scene) {
           // Changes the second name of the first ignored pair, so the pointer ends in /0/1. The
           // declared name is Bullet, without an s.
           scene["settings"]["physicsLayers"]["ignore"][0][1] = "Bullets";
         });
         return Expected{"scenes/game.json", "/settings/physicsLayers/ignore/0/1",
                         "unknown layer 'Bullets'"};
       }},
      {"a layer is named once",
       [](const ShippedCopy& data) {
         data.Edit("scenes/game.json", [](Json& scene) {
           // Three names are declared already, Bullet among them, so the repeat lands at index 3
           // and is the one reported.
           scene["settings"]["physicsLayers"]["names"].push_back("Bullet");
         });
         return Expected{"scenes/game.json", "/settings/physicsLayers/names/3",
                         "'Bullet' is named twice"};
       }},
  });
}

}  // namespace
}  // namespace rowfire::validate
