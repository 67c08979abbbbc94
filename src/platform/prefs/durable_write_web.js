// The browser side of durable_write_web.cpp: the preference folder on IndexedDB (IDBFS).
// IndexedDB is written asynchronously, and a tab closed or reloaded while a copy runs loses it.
// So every write first goes, synchronously, into a write-ahead copy in localStorage, which is
// dropped once IndexedDB holds the same state and put back over it at the next start otherwise.
mergeInto(LibraryManager.library, {
  $rowfireStoreSync: {running: false, again: false, folder: '', writes: 0, key: 'rowfire-store-ahead'},

  // The folder's files as base64, so a reload within a moment of a purchase still keeps it.
  $rowfireAheadSave__deps: ['$rowfireStoreSync'],
  $rowfireAheadSave: function() {
    const sync = rowfireStoreSync;
    const files = {};
    for (const name of FS.readdir(sync.folder)) {
      const path = sync.folder + '/' + name;
      if (name === '.' || name === '..' || !FS.isFile(FS.stat(path).mode)) continue;
      const bytes = FS.readFile(path);
      let text = '';
      for (let i = 0; i < bytes.length; i += 0x8000)
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      files[name] = btoa(text);
    }
    try {
      localStorage.setItem(sync.key, JSON.stringify(files));
    } catch (e) {
      console.warn('prefs: no write-ahead copy (' + e + '); IndexedDB alone keeps progress');
    }
  },

  // Puts a copy that IndexedDB never caught up with back into the folder. True when it did.
  $rowfireAheadRestore__deps: ['$rowfireStoreSync'],
  $rowfireAheadRestore: function() {
    const sync = rowfireStoreSync;
    let files = null;
    try {
      files = JSON.parse(localStorage.getItem(sync.key) || 'null');
    } catch (e) {
      console.warn('prefs: the write-ahead copy is unreadable (' + e + '); it is dropped');
    }
    if (!files) return false;
    for (const name of FS.readdir(sync.folder))
      if (name !== '.' && name !== '..' && !(name in files)) FS.unlink(sync.folder + '/' + name);
    for (const name of Object.keys(files))
      FS.writeFile(sync.folder + '/' + name, Uint8Array.from(atob(files[name]), (c) => c.charCodeAt(0)));
    return true;
  },

  $rowfireAheadDrop__deps: ['$rowfireStoreSync'],
  $rowfireAheadDrop: function() {
    try {
      localStorage.removeItem(rowfireStoreSync.key);
    } catch (e) {
    }
  },

  // Copies the memory file system to IndexedDB. One copy at a time: writes that come while one
  // runs are folded into one more copy after it.
  $rowfireStoreCopy__deps: ['$rowfireStoreSync', '$rowfireAheadDrop'],
  $rowfireStoreCopy: function() {
    const sync = rowfireStoreSync;
    if (sync.running) {
      sync.again = true;
      return;
    }
    sync.running = true;
    const writes = sync.writes;
    FS.syncfs(false, (error) => {
      sync.running = false;
      if (error) console.error('prefs: saving to IndexedDB failed: ' + error);
      else if (writes === sync.writes && !sync.again) rowfireAheadDrop();
      if (sync.again) {
        sync.again = false;
        rowfireStoreCopy();
      }
    });
  },

  // Mounts IndexedDB at `folder` and loads what an earlier visit stored, then calls
  // rowfire_durable_folder_ready(). Without IndexedDB (some private windows) the game still
  // runs, forgetting progress. The page calls Module.rowfireSaveStore() when it is hidden or
  // left, so a copy starts at once.
  rowfire_mount_store__deps: ['$IDBFS', '$rowfireStoreSync', '$rowfireAheadSave', '$rowfireAheadRestore', '$rowfireAheadDrop', '$rowfireStoreCopy'],
  rowfire_mount_store: function(folderPtr) {
    const sync = rowfireStoreSync;
    sync.folder = UTF8ToString(folderPtr);
    const ready = () => Module['_rowfire_durable_folder_ready']();
    Module['rowfireSaveStore'] = () => {
      if (sync.writes) rowfireStoreCopy();
    };
    try {
      FS.mount(IDBFS, {}, sync.folder);
    } catch (e) {
      console.warn('prefs: no IndexedDB at ' + sync.folder + ' (' + e + '); progress is not kept');
      setTimeout(ready, 0);
      return;
    }
    FS.syncfs(true, (error) => {
      if (error) console.warn('prefs: reading IndexedDB failed: ' + error);
      if (rowfireAheadRestore()) {
        ++sync.writes;
        rowfireStoreCopy();
      }
      ready();
    });
  },

  rowfire_sync_store__deps: ['$rowfireStoreSync', '$rowfireAheadSave', '$rowfireAheadRestore', '$rowfireAheadDrop', '$rowfireStoreCopy'],
  rowfire_sync_store: function() {
    ++rowfireStoreSync.writes;
    rowfireAheadSave();
    rowfireStoreCopy();
  },
});
