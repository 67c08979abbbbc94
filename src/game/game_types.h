#pragma once
// Registers every component type of the game with the field registry, each game folder through
// its own registration function. Idempotent; call it once before loading any scene.
namespace rowfire {

void RegisterGameTypes();

}  // namespace rowfire
