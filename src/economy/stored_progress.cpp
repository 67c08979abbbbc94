/*
 * Bounds a stored count by the caller's limit; a larger value becomes 0 rather than being cut down
 * to the limit.
 */
#include "economy/stored_progress.h"

#include <fmt/format.h>

#include "platform/core/once_log.h"
#include "platform/host.h"

namespace rowfire {

int ReadStoredCount(const std::string& key, int max) {
  const int value = rf::Prefs::GetInt(key, 0);
  if (value <= max) return value;
  rf::OnceLog::ForHost().Warning(
      fmt::format("preference \"{}\" holds {}, outside 0..{}; using 0", key, value, max));
  return 0;
}

}  // namespace rowfire
