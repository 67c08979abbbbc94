#pragma once
// Registers every component type of the game with the field registry. Idempotent; call it once
// before loading any scene.
namespace rowfire {

void RegisterGameTypes();

// One per subsystem folder.
void RegisterFrameworkTypes();
void RegisterRunTypes();
void RegisterFrameworkOperations();
void RegisterFlowScreenOperations();
void RegisterEconomyTypes();
void RegisterEconomyOperations();
void RegisterWeaponsTypes();
void RegisterTrackTypes();
void RegisterLevelEndTypes();
void RegisterFeedbackTypes();
void RegisterAnalyticsTypes();
void RegisterPlayerTypes();

}  // namespace rowfire
