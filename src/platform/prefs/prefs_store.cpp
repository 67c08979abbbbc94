/*
 * Chooses where preferences live and builds the store that serves them. Both factories return a
 * CachedPrefsStore and differ in the PrefsOpened they hand it: the result of opening the file, or
 * one filled in here without touching the disk. An empty path from DefaultPath leads Open to the
 * second kind.
 */
#include "platform/prefs/prefs_store.h"

#include <fmt/format.h>
#include <pwd.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>

#include "platform/core/log.h"
#include "platform/prefs/cached_prefs_store.h"
#include "platform/prefs/prefs_file.h"

namespace rf {
namespace {

namespace fs = std::filesystem;

fs::path HomeFolder() {
  // An empty HOME counts as unset, so the user database still gets its turn. The result is empty
  // when that has no entry either.
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  const passwd* user = getpwuid(getuid());
  return user != nullptr && user->pw_dir != nullptr ? fs::path(user->pw_dir) : fs::path();
}

}  // namespace

std::unique_ptr<PrefsStore> PrefsStore::Open(const fs::path& path) {
  if (path.empty()) {
    PrefsOpened none;
    none.reason = "no home folder is known";
    return std::make_unique<CachedPrefsStore>(path, std::move(none));
  }
  return std::make_unique<CachedPrefsStore>(path, PrefsFile::Open(path));
}

std::unique_ptr<PrefsStore> PrefsStore::OpenInMemory() {
  PrefsOpened nothing;
  nothing.mode = PrefsMode::InMemory;
  return std::make_unique<CachedPrefsStore>(fs::path(), std::move(nothing));
}

// Two short lines, so that they fit the debug panel of a phone-sized window: what happens, then
// why (up to the SQLite detail after a ';').
std::string PrefsStatus::Line() const {
  // Without a ';' find returns npos, and substr then keeps the whole reason.
  const std::string why = "\n  (" + reason.substr(0, reason.find(';')) + ")";
  switch (mode) {
    case PrefsMode::Saving:
      return "prefs: every change is saved";
    case PrefsMode::Retrying:
      // The count names the coming attempt: after 2 failures it says retry 3. Rounding up keeps a
      // wait of 0.2 s from showing as 0.
      return fmt::format("prefs: NOT SAVED YET, retry {} in {:.0f} s{}", retries + 1,
                         std::ceil(next_retry_s), why);
    case PrefsMode::ReadOnly:
      return "prefs: read-only, progress will not be saved" + why;
    case PrefsMode::Unsaved:
      return "prefs: no usable file, progress will not be saved" + why;
    case PrefsMode::InMemory:
      break;
  }
  return "prefs: in memory only, nothing is saved";
}

// XDG says a relative XDG_DATA_HOME is invalid and must be ignored.
fs::path PrefsStore::DefaultPath() {
  const fs::path tail = fs::path("rowfire") / "prefs.db";
  if (const char* xdg = std::getenv("XDG_DATA_HOME");
      xdg != nullptr && fs::path(xdg).is_absolute()) {
    return fs::path(xdg) / tail;
  }
  const fs::path home = HomeFolder();
  // Joining onto an empty home would give a relative path, putting the file under the current
  // directory.
  if (home.empty()) return {};
  return home / ".local" / "share" / tail;
}

}  // namespace rf
