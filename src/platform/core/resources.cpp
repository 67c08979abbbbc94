/*
 * Maps data paths to files under a root folder and reads them whole. ReadText relies on Resolve,
 * which first checks the path as text, then canonicalizes it and checks that the result still lies
 * under the root. The root is a static, set on first use from the environment or the build's
 * default, and SetDataRoot can replace it.
 */
#include "platform/core/resources.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace rf::resources {
namespace {
std::filesystem::path& Root() {
  static std::filesystem::path r = [] {
    const char* env = std::getenv("ROWFIRE_DATA");
    // A variable that is set but empty counts as unset.
    std::filesystem::path p = env && *env ? env : ROWFIRE_DATA_DIR;
    std::error_code ec;
    // Resolve compares canonical paths with this one, so the root is kept in the same form; if
    // that fails, the path is used as given.
    auto canonical = std::filesystem::weakly_canonical(p, ec);
    return ec ? p : canonical;
  }();
  return r;
}

bool Refuse(std::string* why, const char* reason) {
  if (why) *why = reason;
  return false;
}

bool ShapeOk(std::string_view path, std::string* why) {
  if (path.empty()) return Refuse(why, "empty resource path");
  if (path.find('\0') != std::string_view::npos) return Refuse(why, "resource path holds a NUL");
  if (path.front() == '/' || path.front() == '\\') return Refuse(why, "resource path is absolute");
  // Whole components are compared: "a..b/c" passes, while "a/../b" is refused even though it would
  // stay inside the folder.
  for (const auto& part : std::filesystem::path(path))
    if (part == "..") return Refuse(why, "resource path leaves the data folder");
  return true;
}
}  // namespace

const std::filesystem::path& DataRoot() {
  return Root();
}

void SetDataRoot(const std::filesystem::path& r) {
  std::error_code ec;
  auto canonical = std::filesystem::weakly_canonical(r, ec);
  Root() = ec ? r : canonical;
}

std::optional<std::filesystem::path> Resolve(std::string_view data_path, std::string* why) {
  if (!ShapeOk(data_path, why)) return std::nullopt;
  std::error_code ec;
  const auto full =
      std::filesystem::weakly_canonical(Root() / std::filesystem::path(data_path), ec);
  if (ec) {
    Refuse(why, "resource path cannot be resolved");
    return std::nullopt;
  }
  // A symbolic link inside the folder may still point out of it.
  const auto rel = full.lexically_relative(Root());
  // With root /data, /data/levels/a.json gives "levels/a.json" and passes; a link leading to
  // /other/a.json gives "../other/a.json" and is refused.
  if (rel.empty() || *rel.begin() == "..") {
    Refuse(why, "resource path leaves the data folder");
    return std::nullopt;
  }
  return full;
}

bool ReadText(std::string_view data_path, std::string& out, std::string& error) {
  std::string why;
  auto file = Resolve(data_path, &why);
  if (!file) {
    error = why;
    return false;
  }
  // Only plain files are opened: a FIFO or a device would block the reader or never end.
  std::error_code ec;
  const auto status = std::filesystem::status(*file, ec);
  if (ec || !std::filesystem::exists(status)) {
    error = "file not found";
    return false;
  }
  if (!std::filesystem::is_regular_file(status)) {
    error = "not a regular file";
    return false;
  }
  std::ifstream in(*file, std::ios::binary);
  if (!in) {
    error = "file cannot be read";
    return false;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  // An empty file yields an empty string and still counts as a success.
  out = buffer.str();
  return true;
}

}  // namespace rf::resources

namespace rf::resources {
std::string AssetDataPath(std::string_view resource_path) {
  std::string path(resource_path);
  const size_t slash = path.find('/');
  // Without a slash there is no folder to lower, so "Level_4" becomes "Level_4.json" with its case
  // kept.
  const size_t end = slash == std::string::npos ? 0 : slash;
  for (size_t i = 0; i < end; ++i) path[i] = static_cast<char>(std::tolower(path[i]));
  return path + ".json";
}
}  // namespace rf::resources
