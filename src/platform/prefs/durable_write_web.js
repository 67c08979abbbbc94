// The browser side of durable_write_web.cpp: the preference folder on IndexedDB (IDBFS).
mergeInto(LibraryManager.library, {
  $rowfireStoreSync: {running: false, again: false},

  // Mounts IndexedDB at `folder` and loads what an earlier visit stored, then calls
  // rowfire_durable_folder_ready(). Without IndexedDB (some private windows) the game still
  // runs, forgetting progress.
  rowfire_mount_store__deps: ['$IDBFS'],
  rowfire_mount_store: function(folderPtr) {
    const folder = UTF8ToString(folderPtr);
    const ready = () => Module['_rowfire_durable_folder_ready']();
    try {
      FS.mount(IDBFS, {}, folder);
    } catch (e) {
      console.warn('prefs: no IndexedDB at ' + folder + ' (' + e + '); progress is not kept');
      setTimeout(ready, 0);
      return;
    }
    FS.syncfs(true, (error) => {
      if (error) console.warn('prefs: reading IndexedDB failed: ' + error);
      ready();
    });
  },

  // Copies the memory file system to IndexedDB. One copy at a time: writes that come while one
  // runs are folded into one more copy after it.
  rowfire_sync_store__deps: ['$rowfireStoreSync'],
  rowfire_sync_store: function() {
    const sync = rowfireStoreSync;
    if (sync.running) {
      sync.again = true;
      return;
    }
    const run = () => {
      sync.running = true;
      FS.syncfs(false, (error) => {
        if (error) console.error('prefs: saving to IndexedDB failed: ' + error);
        sync.running = false;
        if (sync.again) {
          sync.again = false;
          run();
        }
      });
    };
    run();
  },
});
