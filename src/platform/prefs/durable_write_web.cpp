#include <emscripten.h>

#include <system_error>

#include "platform/core/log.h"
#include "platform/prefs/durable_write.h"

namespace rf {
namespace {

void (*ready_callback)() = nullptr;

}  // namespace
}  // namespace rf

extern "C" EMSCRIPTEN_KEEPALIVE void rowfire_durable_folder_ready() {
  if (auto ready = rf::ready_callback) {
    rf::ready_callback = nullptr;
    ready();
  }
}

namespace rf {

// One copy to IndexedDB at a time: writes that come while one runs are folded into one more.
void AfterDurableWrite(const std::filesystem::path&) {
  EM_ASM({
    const sync = Module.rowfireSync || (Module.rowfireSync = {running : false, again : false});
    const run = () = > {
      sync.running = true;
      FS.syncfs(
          false, (error) = > {
            if (error) console.error('prefs: saving to IndexedDB failed: ' + error);
            sync.running = false;
            if (sync.again) {
              sync.again = false;
              run();
            }
          });
    };
    if (sync.running)
      sync.again = true;
    else
      run();
  });
}

void PrepareDurableFolder(const std::filesystem::path& folder, void (*ready)()) {
  ready_callback = ready;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) log::Error("prefs: cannot make '" + folder.string() + "': " + ec.message());
  // Without IndexedDB (a private window in some browsers) the game still runs, forgetting.
  EM_ASM(
      {
        const folder = UTF8ToString($0);
        try {
          FS.mount(IDBFS, {}, folder);
        } catch (e) {
          console.warn('prefs: no IndexedDB at ' + folder + ' (' + e + '); progress is not kept');
          _rowfire_durable_folder_ready();
          return;
        }
        FS.syncfs(
            true, (error) = > {
              if (error) console.warn('prefs: reading IndexedDB failed: ' + error);
              _rowfire_durable_folder_ready();
            });
      },
      folder.c_str());
}

}  // namespace rf
