#pragma once
// What stops the loaded game scene from being played to an end, for the tools that must fail
// instead of reporting a run that never started (autoplay, balance, soak, headless runs).
#include <string>
#include <vector>

namespace rowfire {

// Why the game scene that was just loaded cannot be played: its level did not load or has no
// finish road. Empty when it can. The finish road registers itself at its first frame, so call
// this after one frame has run.
std::string UnplayableReason();

// Every entry of the level order whose level cannot be loaded, one reason each ("level order
// entry 3 (\"99\"): ..."). Needs the game scene loaded (its level manager knows where levels are).
std::vector<std::string> LevelOrderProblems();

// How the level of the current progress was picked, for tools' output: "order" within the
// order, else the rule that chose past its end.
std::string LevelPickRule();

}  // namespace rowfire
