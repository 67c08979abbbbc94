#include "platform/prefs/prefs_store.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/core/log.h"
#include "platform/prefs/cached_prefs_store.h"
#include "platform/prefs/prefs_file.h"

namespace rf {
namespace {

namespace fs = std::filesystem;

fs::path HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  const passwd* user = getpwuid(getuid());
  return user != nullptr && user->pw_dir != nullptr ? fs::path(user->pw_dir) : fs::path();
}

}  // namespace

std::unique_ptr<PrefsStore> PrefsStore::Open(const fs::path& path) {
  if (path.empty()) {
    log::Error("prefs: no file to keep preferences in; keeping them in memory only");
    return OpenInMemory();
  }
  std::vector<PrefEntry> rows;
  std::unique_ptr<PrefsFile> file = PrefsFile::Open(path, rows);
  return std::make_unique<CachedPrefsStore>(std::move(file), std::move(rows));
}

std::unique_ptr<PrefsStore> PrefsStore::OpenInMemory() {
  return std::make_unique<CachedPrefsStore>(nullptr, std::vector<PrefEntry>{});
}

// XDG says a relative XDG_DATA_HOME is invalid and must be ignored.
fs::path PrefsStore::DefaultPath() {
  const fs::path tail = fs::path("rowfire") / "prefs.db";
  if (const char* xdg = std::getenv("XDG_DATA_HOME");
      xdg != nullptr && fs::path(xdg).is_absolute()) {
    return fs::path(xdg) / tail;
  }
  const fs::path home = HomeFolder();
  if (home.empty()) return {};
  return home / ".local" / "share" / tail;
}

}  // namespace rf
