#pragma once
// Level assets: one stored track each, kept in data/levels/Level_<n>.json.
#include <memory>
#include <string>
#include <vector>

#include "platform/reflect/codec_fwd.h"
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

// Reads a level file ("levels/Level_4.json") into `level`. False, with the problems added to
// `issues`, when it is missing or bad.
bool ReadLevelFile(const std::string& data_path, EX_Level& level,
                   std::vector<rf::reflect::Issue>& issues);

// Loads the level asset at a resource path ("Levels/Level_4"); null, logged, when there is none.
std::shared_ptr<EX_Level> LoadLevelAsset(const std::string& resource_path);
// The same, with the first reason it could not be used in `problem` ("levels/Level_4.json:
// /LevelTemplate/...: ..."), so that tools can fail with it.
std::shared_ptr<EX_Level> LoadLevelAsset(const std::string& resource_path, std::string& problem);

}  // namespace rowfire
