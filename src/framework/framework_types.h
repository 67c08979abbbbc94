#pragma once
// Registers the framework's component types and the operations scene data binds to its controls.
namespace rowfire {

void RegisterFrameworkTypes();
void RegisterRunTypes();
void RegisterFrameworkOperations();
void RegisterFlowScreenOperations();

}  // namespace rowfire
