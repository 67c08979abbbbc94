/*
 * Leaves mounting and syncing to JavaScript, parking `ready` in a single static until
 * rowfire_durable_folder_ready runs it.
 */
#include <emscripten.h>

#include <system_error>

#include "platform/core/log.h"
#include "platform/prefs/durable_write.h"

// In durable_write_web.js.
extern "C" void rowfire_mount_store(const char* folder);
extern "C" void rowfire_sync_store();

namespace rf {
namespace {

void (*ready_callback)() = nullptr;

}  // namespace
}  // namespace rf

extern "C" EMSCRIPTEN_KEEPALIVE void rowfire_durable_folder_ready() {
  if (auto ready = rf::ready_callback) {
    // Cleared before the call, so a repeated notification does nothing and `ready` may itself
    // prepare a folder.
    rf::ready_callback = nullptr;
    ready();
  }
}

namespace rf {

void AfterDurableWrite(const std::filesystem::path&) {
  rowfire_sync_store();
}

void PrepareDurableFolder(const std::filesystem::path& folder, void (*ready)()) {
  // Stored before mounting is requested, so the notification cannot find it null.
  ready_callback = ready;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) log::Error("prefs: cannot make '" + folder.string() + "': " + ec.message());
  rowfire_mount_store(folder.c_str());
}

}  // namespace rf
