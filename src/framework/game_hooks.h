#pragma once
// What the run's flow and the flow screens ask of the later game folders: the start screen's
// panels, the stage bar, the row, the balance. The composition root (src/game/) fills the table
// in; a hook left unset does nothing, so the framework runs without the folders above it.
#include <optional>
#include <string>

namespace rf {
class Node;
}

namespace rowfire {

struct GameHooks {
  // The run starts: the developer buttons, the upgrade buttons and the balance close, the camera
  // turns to the run.
  void (*start_run)() = nullptr;
  void (*next_stage)() = nullptr;     // the stage bar moves on
  void (*finish_stages)() = nullptr;  // the stage bar shows the last stage done
  void (*merge_row)() = nullptr;      // the developer's merge-all key
  // The animator on `node`, if any, runs or stops (a ragdoll stops it).
  void (*set_animator_enabled)(rf::Node& node, bool enabled) = nullptr;
  // The level-complete panel: the money the run collected with the income bonus applied, and
  // that bonus as a factor; none without a balance.
  std::optional<float> (*run_money)() = nullptr;
  std::optional<float> (*income_multiplier)() = nullptr;
  void (*show_balance)() = nullptr;
  void (*collect_run_money)() = nullptr;  // the reward screen pays the run's money out
  void (*open_developer_panel)() = nullptr;

  static GameHooks& Installed() {
    static GameHooks hooks;
    return hooks;
  }
};

}  // namespace rowfire
