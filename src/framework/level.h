#pragma once
// Level assets: one stored track each, kept in data/levels/Level_<n>.json.
#include <memory>
#include <string>

#include "platform/reflect/template.h"

namespace rowfire {

class Level {
 public:
  virtual ~Level() = default;
  virtual void InitiliazeLevel() {}
};

class EX_Level : public Level {
 public:
  rf::TemplateRef LevelTemplate;
  // Places the track once, where its template puts it, with no parent.
  void InitiliazeLevel() override;
};

// Loads the level asset at a resource path ("Levels/Level_4"); null, logged, when there is none.
std::shared_ptr<EX_Level> LoadLevelAsset(const std::string& resource_path);

}  // namespace rowfire
