#pragma once
// Called after each committed write to a preference file. On the desktop the commit has already
// reached the disk; the browser build keeps the file in memory backed by IndexedDB and copies
// it there now, so that a reload or a closed tab finds what was written.
#include <filesystem>

namespace rf {

void AfterDurableWrite(const std::filesystem::path& file);

// Prepares the folder that holds preference files before any is opened. In the browser build
// it mounts IndexedDB there and loads what an earlier visit stored, then calls `ready` (later,
// from the browser's event loop); elsewhere it calls `ready` at once.
void PrepareDurableFolder(const std::filesystem::path& folder, void (*ready)());

}  // namespace rf
