#pragma once
// Data files of the game, addressed by paths relative to the data folder ("templates/gun.json").
// A path that is absolute or would leave the data folder is refused, whatever the caller passes.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace rf::resources {

// The data folder: $ROWFIRE_DATA when set, else the one the build was configured with.
const std::filesystem::path& DataRoot();
void SetDataRoot(const std::filesystem::path& root);  // tests and tools

// The file for `data_path` inside the data folder, or nothing (with `why` filled) when the path
// is empty, absolute, has ".." or NUL, or resolves (through links) outside the data folder.
std::optional<std::filesystem::path> Resolve(std::string_view data_path,
                                             std::string* why = nullptr);

// Reads a whole data file. False with `error` set when it is refused or unreadable.
bool ReadText(std::string_view data_path, std::string& out, std::string& error);

}  // namespace rf::resources

namespace rf::resources {
// Data file of an asset named by resource path: the first folder in lower case, ".json" added
// ("Levels/Level_4" -> "levels/Level_4.json").
std::string AssetDataPath(std::string_view resource_path);
}  // namespace rf::resources
