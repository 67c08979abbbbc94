#pragma once
// Static caches of the game (singleton instances and quit flags, event handler lists) register a
// reset here; creating a host runs every reset, so one process can run many fresh hosts.
#include <functional>

namespace rf {

void RegisterStaticReset(void (*reset)());
void RunStaticResets();

}  // namespace rf
