/*
 * Does no storage work: `ready` runs before PrepareDurableFolder returns, folder untouched.
 */
#include "platform/prefs/durable_write.h"

namespace rf {

void AfterDurableWrite(const std::filesystem::path&) {}

void PrepareDurableFolder(const std::filesystem::path&, void (*ready)()) {
  ready();
}

}  // namespace rf
