// rowfire validate: reads every data file the way the game would and reports every problem.
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "app/commands.h"
#include "framework/game_host.h"
#include "framework/level.h"
#include "platform/core/resources.h"
#include "platform/host.h"
#include "platform/reflect/template_library.h"

namespace rowfire::app {
namespace {

namespace fs = std::filesystem;
using rf::reflect::Issue;
using rf::reflect::Json;

std::vector<std::string> DataFiles(const std::string& folder) {
  std::vector<std::string> out;
  const fs::path root = rf::resources::DataRoot();
  std::error_code ec;
  for (fs::recursive_directory_iterator it(root / folder, ec), end; !ec && it != end;
       it.increment(ec))
    if (it->is_regular_file() && it->path().extension() == ".json")
      out.push_back(it->path().lexically_relative(root).generic_string());
  std::sort(out.begin(), out.end());
  return out;
}

void CheckScene(const std::string& file, rf::Host& host, std::vector<Issue>& issues) {
  Json json;
  if (!rf::reflect::ParseFile(file, json, issues)) return;
  if (!json.is_object()) return issues.push_back({file, "", "a scene is a JSON object"});
  Json top = {{"name", "<scene>"}, {"children", json.value("nodes", Json::array())}};
  rf::reflect::ReadContext ctx(file, issues, &host.Templates());
  host.Templates().BuildTree(top, ctx);
}

void CheckLevel(const std::string& file, rf::Host& host, std::vector<Issue>& issues) {
  Json json;
  if (!rf::reflect::ParseFile(file, json, issues)) return;
  EX_Level level;
  rf::reflect::ReadContext ctx(file, issues, &host.Templates());
  rf::reflect::Codec<EX_Level>::Read(level, json, ctx);
  if (!level.LevelTemplate && ctx.IssueCount() == 0)
    issues.push_back({file, "/LevelTemplate", "a level needs a track template"});
}

}  // namespace

int Validate(const std::vector<std::string>& args) {
  if (!args.empty()) {
    std::fprintf(stderr, "rowfire validate: takes no arguments\n");
    return 2;
  }
  RegisterAllTypes();
  rf::Host host;
  std::vector<Issue> issues;
  int files = 0;
  for (const auto& file : DataFiles("scenes")) {
    if (file == "scenes/index.json") continue;
    CheckScene(file, host, issues);
    ++files;
  }
  for (const auto& file : DataFiles("templates")) {
    host.Templates().Get(file, issues);
    ++files;
  }
  for (const auto& file : DataFiles("levels")) {
    CheckLevel(file, host, issues);
    ++files;
  }
  for (const Issue& issue : issues) std::printf("%s\n", issue.ToString().c_str());
  std::printf("%d files checked, %zu problems\n", files, issues.size());
  return issues.empty() ? 0 : 1;
}

}  // namespace rowfire::app
