#pragma once
// Registers the guns' and bullets' component types.
namespace rowfire {

void RegisterWeaponsTypes();

}  // namespace rowfire
