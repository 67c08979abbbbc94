#pragma once
// Registers the track objects' component types.
namespace rowfire {

void RegisterTrackTypes();

}  // namespace rowfire
