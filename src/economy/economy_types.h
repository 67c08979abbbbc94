#pragma once
// Registers the economy's component types and the upgrade operations.
namespace rowfire {

void RegisterEconomyTypes();
void RegisterEconomyOperations();

}  // namespace rowfire
