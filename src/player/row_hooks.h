#pragma once
// What the row asks of the later game folders: whether a gun is merging, what the track objects
// it touches do, the developer's speed mode, and the animator of the runner test's character.
// The composition root (src/game/) fills the table in; a hook left unset does nothing (no gun
// merges, no object reacts, normal speed).
namespace rf {
class Node;
}

namespace rowfire {

class PlayerController;

struct RowHooks {
  bool (*is_merging)(const rf::Node& gun) = nullptr;
  void (*interact_gate)(rf::Node& gate) = nullptr;
  void (*interact_weapon_door)(rf::Node& door) = nullptr;
  // The row stays on a moving floor platform.
  void (*stay_on_platform)(rf::Node& platform, PlayerController& row) = nullptr;
  bool (*speed_mode)() = nullptr;
  // The bool parameter `name` of the animator on `node`, if it has one.
  void (*set_animator_bool)(rf::Node& node, const char* name, bool value) = nullptr;

  static RowHooks& Installed() {
    static RowHooks hooks;
    return hooks;
  }
};

}  // namespace rowfire
