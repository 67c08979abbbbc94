// What a scene needs as a whole: the camera's poses, the stats beside the row, and the level
// order, whose every entry must name a level file, with a finish road where a row plays it.
#include <set>

#include "app/validate/rule_helpers.h"
#include "economy/ex_currency_manager.h"
#include "economy/player_stat_manager.h"
#include "framework/dp_manager.h"
#include "framework/ex_level_manager.h"
#include "level_end/level_end.h"
#include "platform/core/resources.h"
#include "platform/render/text_label.h"
#include "player/camera_manager.h"
#include "player/player_controller.h"

namespace rowfire::validate {
namespace {

using CM = EX_CameraManager;
// Fewer poses than this is an error, while extra ones pass.
constexpr size_t kCameraStates = 4;  // Idle, Run, Finish, Attachment

// Reports every problem it finds instead of stopping at the first. The length of the pose list and
// its entries are judged separately: three poses whose second is null give one finding at
// "CameraPositions" and one at "CameraPositions/1".
void Camera(const CM& cam, Findings& out) {
  NeedRef(cam.CameraParent, "CameraParent", "the rig follows the row with it", out);
  NeedRef(cam.Camera, "Camera", "it is posed and shaken", out);
  NeedRef(cam.target, "target", "the rig follows it", out);
  if (cam.CameraPositions.size() < kCameraStates)
    out.push_back({"CameraPositions",
                   "CameraPositions holds " + Plural(cam.CameraPositions.size(), "pose", "poses") +
                       "; there is one per camera state (Idle, Run, Finish, Attachment)"});
  NeedEntries(cam.CameraPositions, "CameraPositions", "a camera state poses the camera there", out);
}

// Gives nullptr when the tree holds no such component, which the callers use as a presence test.
template <class T>
const T* First(const rf::Node& root) {
  return root.GetComponentInChildren<T>(true);
}

// The resolved path is tested before it is dereferenced, and the error_code overload turns a file
// system error into false instead of an exception. A directory of that name does not count as a
// file.
bool FileExists(const std::string& data_path) {
  const auto file = rf::resources::Resolve(data_path);
  std::error_code ec;
  return file && std::filesystem::is_regular_file(*file, ec);
}

// Carries the order text together with the place to report its problems, so SceneOrder need not
// know where the text came from.
struct Order {
  std::string text;
  const rf::Component* owner = nullptr;  // where the order is set, or would be
  std::string field;
};

// A DPManager's Levels wins whenever the scene has one, even if the text is empty. Without one the
// built-in default applies, and since no field holds it, findings go to the level manager with an
// empty field name.
Order OrderOf(const rf::Node& scene, const EX_LevelManager& levels) {
  if (const DPManager* dp = First<DPManager>(scene)) return {dp->Levels, dp, "Levels"};
  return {dp_defaults::kLevels, &levels, ""};
}

void FinishRoad(const DataSet& data, const DataFile& scene, const std::string& level_path,
                std::set<std::string>& reported, Report& report) {
  const DataFile* level = data.Find(level_path);
  // The insert stands last so that only levels lacking a finish road enter the set. The set is
  // shared by all scenes, so a level that two scenes play is reported once, naming the first
  // scene. A level absent from the data set is skipped.
  if (!level || First<LevelEnd>(level->Root()) || !reported.insert(level_path).second) return;
  report.At(*level, "/LevelTemplate",
            "the track has no finish road (a LevelEnd with its road and end templates), and " +
                scene.Path() + " plays it with the gun row");
}

// Takes each distinct entry through the steps in turn: not empty, a level number, a file on disk,
// and then the finish road. The first failure ends the work on that entry, since each later step
// relies on the earlier ones.
void SceneOrder(const DataSet& data, const DataFile& scene, std::set<std::string>& reported,
                Report& report) {
  const EX_LevelManager* levels = First<EX_LevelManager>(scene.Root());
  if (!levels) return;
  const Order order = OrderOf(scene.Root(), *levels);
  // Only a scene with a gun row needs its levels to have a finish road, so this decides whether
  // FinishRoad runs.
  const bool row = First<PlayerController>(scene.Root()) != nullptr;
  const std::vector<std::string> entries = EX_LevelManager::SplitOrder(order.text);
  std::set<std::string> seen;
  for (size_t i = 0; i < entries.size(); ++i) {
    // Repeating a level is allowed, so for entries 1, 2, 1 the third is skipped without a finding.
    // Several empty or malformed entries with the same text are likewise reported once, at the
    // first position.
    if (!seen.insert(entries[i]).second) continue;
    const std::string at = "entry " + std::to_string(i);
    if (entries[i].empty()) {
      report.At(scene, *order.owner,
                {order.field, at + " of the level order is empty, so it loads no level"});
      continue;
    }
    if (!EX_LevelManager::IsLevelNumber(entries[i])) {
      report.At(scene, *order.owner,
                {order.field, at + " (\"" + entries[i] +
                                  "\") of the level order is not a level number, so it loads "
                                  "no level"});
      continue;
    }
    // The asset name goes into the message as the game would request it, while the data path
    // derived from it is what is looked up on disk and in the data set.
    const std::string asset = levels->LevelsUrl() + entries[i];
    const std::string path = rf::resources::AssetDataPath(asset);
    if (!FileExists(path)) {
      report.At(scene, *order.owner,
                {order.field, at + " (\"" + entries[i] + "\") of the level order names " + asset +
                                  ", and there is no level file " + path});
      continue;
    }
    if (row) FinishRoad(data, scene, path, reported, report);
  }
}

}  // namespace

void AddSceneRules(ComponentRules& rules) {
  rules.On<CM>(&Camera);
}

// The damage multiplier counts the guns of the PlayerController beside the stats; where a row
// plays, the balance shows in a display that slides in and out.
void CheckSceneFile(const DataFile& file, Report& report) {
  std::vector<PlayerStatManager*> stats;
  file.Root().GetComponentsInChildren(stats, true);
  // GetComponent looks at the stats' own node, so a PlayerController elsewhere in the scene does
  // not satisfy this. It runs before the row test below and so applies to scenes without a row as
  // well.
  for (const PlayerStatManager* s : stats)
    if (!s->GetNode()->GetComponent<PlayerController>())
      report.At(file, *s,
                {"",
                 "it sits beside the row's PlayerController, whose guns set the damage "
                 "multiplier, and its node has none"});
  // A scene without a row ends here, so its money display is not held to the rules below.
  if (!First<PlayerController>(file.Root())) return;
  std::vector<EX_CurrencyManager*> money;
  file.Root().GetComponentsInChildren(money, true);
  for (const EX_CurrencyManager* m : money) {
    // The null test comes first because the next branch goes through MoneyText to its node.
    if (!m->MoneyText)
      report.At(file, *m, {"MoneyText", "MoneyText names nothing, and the balance shows there"});
    else if (!m->MoneyText->GetNode()->Parent())
      report.At(file, *m,
                {"MoneyText",
                 "MoneyText has no parent to slide in and out as the "
                 "money display"});
  }
}

void CheckLevelOrder(const DataSet& data, Report& report) {
  // Lives outside the loop so that the once-per-level rule in FinishRoad holds across all scenes.
  std::set<std::string> reported;
  for (const auto& file : data.files)
    if (file->Kind() == FileKind::kScene) SceneOrder(data, *file, reported, report);
}

}  // namespace rowfire::validate
