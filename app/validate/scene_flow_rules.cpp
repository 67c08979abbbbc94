// What the game needs of its scenes beyond their components: a scene list of distinct scene
// files, each with nodes and a camera; a title screen whose play control loads a listed scene; a
// physics step the frame can keep up with; a row that runs at a speed and within a width the
// track holds; prices that never fall; a finish-road section length the road can be built from;
// and pictures that decode.
#include <fmt/format.h>

#include <filesystem>
#include <map>
#include <string>

#include "app/validate/rule_helpers.h"
#include "economy/ex_incremental_manager.h"
#include "framework/dp_manager.h"
#include "framework/home_screen.h"
#include "platform/core/resources.h"
#include "platform/host.h"
#include "platform/reflect/template_library.h"
#include "platform/render/camera.h"
#include "platform/render/texture.h"
#include "player/player_controller.h"

namespace rowfire::validate {
namespace {

namespace fs = std::filesystem;

// Serves twice: the path the scene list is parsed from and the file that findings about it are
// reported against, so the two cannot drift apart.
constexpr const char* kIndex = "scenes/index.json";
constexpr float kRoadHalfWidth = 4.5f;
// Past this a physics step carries the row through a gate's trigger without a contact.
constexpr float kMaxRunSpeed = 100.0f;

// Six significant digits without trailing zeros, so 100.0 prints as "100" and a float 0.1 widened
// to double still prints as "0.1".
std::string Number(double value) {
  return fmt::format("{:g}", value);
}

// The scene list's entries, as written (empty for entries that are not strings).
std::vector<std::string> IndexEntries() {
  std::vector<Issue> ignored;  // the list's own faults are CheckSceneIndex's
  Json json;
  std::vector<std::string> out;
  // A list that cannot be parsed or is not an array gives no entries. Title then treats every
  // gameScene as unlisted.
  if (!rf::reflect::ParseFile(kIndex, json, ignored) || !json.is_array()) return out;
  // A non-string entry becomes "" instead of being dropped, because a scene's index is its
  // position here. In [7, "scenes/a.json"] the scene must stay at index 1 for Title to judge
  // gameScene correctly.
  for (const Json& entry : json) out.push_back(entry.is_string() ? entry.get<std::string>() : "");
  return out;
}

// Checks the list entry by entry, reporting each problem at the JSON pointer of its position, such
// as "/2" for the third entry.
void Index(const DataSet& data, const std::vector<std::string>& entries, Report& report) {
  std::map<std::string, size_t> first;
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::string& path = entries[i];
    // An empty entry only holds its place, so it takes no part in the duplicate check or the
    // others.
    if (path.empty()) continue;
    const std::string at = "/" + std::to_string(i);
    // emplace leaves an existing key alone, so the map keeps the first position of each path. For
    // entries a, b, a the third one is reported at "/2" and the message names scene 0.
    if (auto [it, fresh] = first.emplace(path, i); !fresh) {
      report.At(kIndex, at,
                path + " is listed already as scene " + std::to_string(it->second) +
                    "; a scene's index then names the first of them");
      // The first occurrence has already been through the checks below, so a repeat skips them and
      // yields one finding.
      continue;
    }
    // This does not end the pass: an entry outside scenes/ still gets the camera check if the data
    // set holds it as a scene.
    if (!path.starts_with("scenes/"))
      report.At(kIndex, at, path + " is not a scene file of scenes/; the game loads it as one");
    // A path the data set does not hold, or holds as another kind of file, is passed over here.
    // The null test must come first, since the later conditions go through the pointer.
    if (const DataFile* scene = data.Find(path);
        scene && scene->Kind() == FileKind::kScene &&
        !scene->Root().GetComponentInChildren<rf::Camera>(true))
      report.At(kIndex, at, path + " has no camera; the scene would show nothing");
  }
}

// A scene file is a list of nodes; a level file or an empty object read as one loads nothing.
void SceneShape(const DataFile& scene, Report& report) {
  // Works on the raw JSON and not the loaded node tree, so a file of the wrong shape can be told
  // apart from a scene that merely lacks a component.
  const Json& json = scene.Data();
  if (json.contains("LevelTemplate")) {
    report.At(scene, "/LevelTemplate",
              "a level file, not a scene: levels are loaded by the level manager from levels/");
    // Stopping here gives a level file one finding that explains the mistake, without a second one
    // about missing nodes.
    return;
  }
  // The tests run in this order because the iterator may be read only once it is known not to be
  // the end. An absent, non-array or empty "nodes" all give the same finding.
  const auto nodes = json.find("nodes");
  if (nodes == json.end() || !nodes->is_array() || nodes->empty())
    report.At(scene, "/nodes", "a scene needs nodes; without them it has no camera and no game");
}

// Absent settings, settings that are not an object and a step that is not a number all return
// without a finding; this function judges only the range of a numeric step.
void Settings(const DataFile& scene, Report& report) {
  const Json& json = scene.Data();
  const auto settings = json.find("settings");
  if (settings == json.end() || !settings->is_object()) return;
  const auto step = settings->find("fixedTimestep");
  if (step == settings->end() || !step->is_number()) return;
  const double value = step->get<double>();
  // Both limits are allowed. The condition states what is accepted and negates it, so any value
  // that fails a comparison is reported.
  if (!(value >= rf::kMinFixedTimestep && value <= rf::kMaxFixedTimestep))
    report.At(scene, "/settings/fixedTimestep",
              "fixedTimestep " + Number(value) + " lies outside " + Number(rf::kMinFixedTimestep) +
                  " .. " + Number(rf::kMaxFixedTimestep) + " s: a frame runs at most " +
                  std::to_string(rf::kMaxPhysicsStepsPerFrame) + " physics steps");
}

// Checks each HomeScreen in the scene against the list by position, which is why IndexEntries has
// to keep a slot for every entry.
void Title(const DataFile& scene, const std::vector<std::string>& entries, Report& report) {
  std::vector<HomeScreen*> screens;
  scene.Root().GetComponentsInChildren(screens, true);
  for (const HomeScreen* home : screens) {
    const int index = home->gameScene;
    // With three entries, 0 to 2 are listed while -1 and 3 are not. The test is on position alone,
    // so a slot holding "" still counts as listed.
    const bool listed = index >= 0 && static_cast<size_t>(index) < entries.size();
    if (!listed)
      report.At(scene, *home,
                {"gameScene", "gameScene " + std::to_string(index) + " is not an index of " +
                                  kIndex + " (" + Plural(entries.size(), "scene", "scenes") +
                                  "); Play loads nothing"});
    else if (entries[static_cast<size_t>(index)] == scene.Path())
      report.At(scene, *home,
                {"gameScene", "gameScene " + std::to_string(index) +
                                  " is this title screen itself; Play never starts a game"});
  }
}

// Checks each row's speed and steering width separately, so one PlayerController can give two
// findings.
void Row(const DataFile& scene, Report& report) {
  std::vector<PlayerController*> rows;
  scene.Root().GetComponentsInChildren(rows, true);
  for (const PlayerController* row : rows) {
    // Zero fails and exactly 100 passes. A NaN fails both comparisons, so the negated form reports
    // it; testing for runSpeed <= 0 or > 100 would let it through.
    if (!(row->runSpeed > 0.0f && row->runSpeed <= kMaxRunSpeed))
      report.At(scene, *row,
                {"runSpeed", "runSpeed " + Number(row->runSpeed) + " lies outside (0, " +
                                 Number(kMaxRunSpeed) +
                                 "] units a second; past that a physics "
                                 "step carries the row through a gate without a contact"});
    // Same half-open form as the speed: a width of 0 would leave no room to steer and is reported,
    // while the full half width is accepted.
    if (!(row->clampValue > 0.0f && row->clampValue <= kRoadHalfWidth))
      report.At(scene, *row,
                {"clampValue", "clampValue " + Number(row->clampValue) + " lies outside (0, " +
                                   Number(kRoadHalfWidth) +
                                   "]: the row steers that far from the "
                                   "middle of a 9-wide road"});
  }
}

// Walks every upgrade of every manager in the scene; a negative term is reported at that term, not
// at the list as a whole.
void Prices(const DataFile& scene, Report& report) {
  std::vector<EX_IncrementalManager*> managers;
  scene.Root().GetComponentsInChildren(managers, true);
  for (const EX_IncrementalManager* m : managers)
    for (size_t i = 0; i < m->IncrementalList.size(); ++i) {
      const Incremental& inc = m->IncrementalList[i];
      const std::string entry = "IncrementalList/" + std::to_string(i);
      // Each value is paired with its field name, which serves both as the last step of the
      // pointer and in the message. A negative ratio in the second upgrade is reported at
      // "IncrementalList/1/expoRatio".
      const std::pair<const char*, float> terms[] = {{"baseCost", inc.baseCost},
                                                     {"expoRatio", inc.expoRatio}};
      for (const auto& [name, value] : terms)
        if (!(value >= 0.0f))
          report.At(scene, *m,
                    {entry + "/" + name, "the \"" + inc.ID + "\" upgrade's " + name + " is " +
                                             Number(value) +
                                             "; a price is never below 0 and "
                                             "never falls"});
    }
}

void SectionLength(const DataFile& scene, Report& report) {
  std::vector<DPManager*> managers;
  scene.Root().GetComponentsInChildren(managers, true);
  for (const DPManager* dp : managers) {
    // Widened to double for the comparison and the message. Both limits are inclusive.
    const double d = dp->FinishWallDistance;
    if (!(d >= kMinSectionLength && d <= kMaxSectionLength))
      report.At(scene, *dp,
                {"FinishWallDistance",
                 "FinishWallDistance " + Number(d) + " lies outside " + Number(kMinSectionLength) +
                     " .. " + Number(kMaxSectionLength) + "; the finish road is built from it"});
  }
}

}  // namespace

// The list is read once and shared: Index checks the list itself, and Title looks up each title
// screen's target in the same entries. The loop covers every scene file in the data set, whether
// or not the list names it.
void CheckScenes(const DataSet& data, Report& report) {
  const std::vector<std::string> entries = IndexEntries();
  Index(data, entries, report);
  for (const auto& file : data.files) {
    if (file->Kind() != FileKind::kScene) continue;
    SceneShape(*file, report);
    Settings(*file, report);
    Title(*file, entries, report);
    Row(*file, report);
    Prices(*file, report);
    SectionLength(*file, report);
  }
}

// Walks the textures folder on disk instead of the data set, so a picture is checked even if no
// data file refers to it.
void CheckTextures(Report& report) {
  const fs::path root = rf::resources::DataRoot();
  std::error_code ec;
  // The error_code forms keep the walk from throwing. A textures folder that cannot be opened sets
  // ec and ends the loop before its first pass, with no finding; increment(ec) stands in for ++,
  // which would throw on a failed step.
  for (fs::recursive_directory_iterator it(root / "textures", ec), end; !ec && it != end;
       it.increment(ec)) {
    // Kept apart from ec so that failing to read one entry's status skips that entry only. Sharing
    // ec would end the whole walk through the loop condition.
    std::error_code file_ec;
    if (!it->is_regular_file(file_ec) || it->path().extension() != ".png") continue;
    // Turns the disk path into a data path with forward slashes on every platform, such as
    // "textures/ui/coin.png". The same string goes to the loader and into the report.
    const std::string path = it->path().lexically_relative(root).generic_string();
    rf::Image image;
    std::string error;
    if (!rf::LoadImage(path, image, error))
      report.At(path, "", "the picture does not decode: " + error);
  }
}

}  // namespace rowfire::validate
