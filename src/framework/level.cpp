#include "framework/level.h"

#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/host.h"
#include "platform/reflect/template_library.h"

namespace rowfire {

void EX_Level::InitiliazeLevel() {
  if (!LevelTemplate) return;
  rf::Host::Current().Instantiate(*LevelTemplate.asset);
}

std::shared_ptr<EX_Level> LoadLevelAsset(const std::string& resource_path) {
  const std::string file = rf::resources::AssetDataPath(resource_path);
  std::vector<rf::reflect::Issue> issues;
  rf::reflect::Json json;
  if (!rf::reflect::ParseFile(file, json, issues)) {
    for (const auto& issue : issues)
      rf::log::Error("level asset \"" + resource_path + "\": " + issue.ToString());
    return nullptr;
  }
  auto level = std::make_shared<EX_Level>();
  rf::reflect::ReadContext ctx(file, issues, &rf::Host::Current().Templates());
  rf::reflect::Codec<EX_Level>::Read(*level, json, ctx);
  if (!issues.empty()) {
    for (const auto& issue : issues)
      rf::log::Error("level asset \"" + resource_path + "\": " + issue.ToString());
    return nullptr;
  }
  return level;
}

}  // namespace rowfire
