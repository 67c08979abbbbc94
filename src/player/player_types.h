#pragma once
// Registers the row's, the camera's and the runner's component types.
namespace rowfire {

void RegisterPlayerTypes();

}  // namespace rowfire
