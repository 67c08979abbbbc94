/*
 * Reads a level's JSON file into an EX_Level, whose template can then be instantiated.
 * LoadLevelAsset turns a resource path into a data path and hands it to ReadLevelFile, which
 * gathers problems in a list. On failure each problem is logged and the first is passed out as the
 * reason.
 */
#include "framework/level.h"

#include "platform/core/once_log.h"
#include "platform/core/resources.h"
#include "platform/host.h"
#include "platform/reflect/codec.h"
#include "platform/reflect/template_library.h"

namespace rowfire {

void EX_Level::InitiliazeLevel() {
  if (!LevelTemplate) return;
  rf::Host::Current().Instantiate(*LevelTemplate.asset);
}

bool ReadLevelFile(const std::string& data_path, EX_Level& level,
                   std::vector<rf::reflect::Issue>& issues) {
  // The list may already hold problems of other files, so success means it did not grow: 2 on
  // entry and 2 at the end is a good read.
  const size_t before = issues.size();
  rf::reflect::Json json;
  if (!rf::reflect::ParseFile(data_path, json, issues)) return false;
  rf::reflect::ReadContext ctx(data_path, issues, &rf::Host::Current().Templates());
  rf::reflect::Codec<EX_Level>::Read(level, json, ctx);
  return issues.size() == before;
}

std::shared_ptr<EX_Level> LoadLevelAsset(const std::string& resource_path) {
  std::string problem;
  return LoadLevelAsset(resource_path, problem);
}

std::shared_ptr<EX_Level> LoadLevelAsset(const std::string& resource_path, std::string& problem) {
  std::vector<rf::reflect::Issue> issues;
  auto level = std::make_shared<EX_Level>();
  if (ReadLevelFile(rf::resources::AssetDataPath(resource_path), *level, issues)) return level;
  for (const auto& issue : issues) rf::OnceLog::ForHost().Error(issue.ToString());
  problem = issues.empty() ? "level asset \"" + resource_path + "\" could not be read"
                           : issues.front().ToString();
  return nullptr;
}

}  // namespace rowfire
