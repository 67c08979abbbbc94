#pragma once
// Registers the finish road's component types.
namespace rowfire {

void RegisterLevelEndTypes();

}  // namespace rowfire
