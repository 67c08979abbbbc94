// The data loader: bytes read as a template, a scene and a level file, through the template
// library and the codec as the game and `rowfire validate` read them, then copied and written
// out; what loads is then placed in a game host and played for a few frames.
//
// An input holds up to four files separated by a line "--": the first is loaded, and each may
// place the others as "fuzz/t0.json" .. "fuzz/t3.json" (itself included) and every shipped
// template, so chains, cycles and overrides across files are reached.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "game/game_host.h"
#include "framework/level.h"
#include "platform/reflect/clone.h"
#include "platform/reflect/codec.h"
#include "platform/reflect/template_library.h"
#include "scratch_data.h"

namespace {

using rf::reflect::Issue;

constexpr size_t kFiles = 4;
constexpr std::string_view kSeparator = "\n--\n";

std::string FilePath(size_t i) {
  return "fuzz/t" + std::to_string(i) + ".json";
}

std::vector<std::string_view> SplitFiles(std::string_view text) {
  std::vector<std::string_view> files;
  while (files.size() + 1 < kFiles) {
    const size_t at = text.find(kSeparator);
    if (at == std::string_view::npos) break;
    files.push_back(text.substr(0, at));
    text.remove_prefix(at + kSeparator.size());
  }
  files.push_back(text);
  return files;
}

struct Fixture {
  Fixture() {
    rf::fuzz::QuietLog();
    host = rowfire::CreateGameHost({});
  }
  rf::fuzz::ScratchData data;  // before the host: the data root is moved first
  std::unique_ptr<rf::Host> host;
};

// Each problem as `rowfire validate` prints it.
size_t Report(const std::vector<Issue>& issues) {
  size_t length = 0;
  for (const Issue& issue : issues) length += issue.ToString().size();
  return length;
}

// What loads is played for a few frames in a host of its own, as the game would place it: the
// components' lifecycle runs on every value the loader let through.
template <class Place>
void Play(Place place) {
  std::unique_ptr<rf::Host> host = rowfire::CreateGameHost({});
  if (place(*host)) host->RunFrames(3);
}

void LoadAsTemplate(rf::Host& host) {
  std::vector<Issue> issues;
  auto tmpl = host.Templates().Get(FilePath(0), issues);
  // A cached failure reports the same problems again.
  std::vector<Issue> again;
  host.Templates().Get(FilePath(0), again);
  if (!tmpl && again.size() != issues.size()) {
    std::fprintf(stderr, "a failed template gave %zu problems, then %zu\n", issues.size(),
                 again.size());
    std::abort();
  }
  Report(issues);
  if (!tmpl) return;
  std::unique_ptr<rf::Node> copy = rf::reflect::CloneTree(tmpl->Root());
  rf::reflect::DumpNode(*copy).dump();
  Play([&](rf::Host& game) { return game.Instantiate(*tmpl) != nullptr; });
}

void LoadAsScene(rf::Host& host) {
  std::vector<Issue> issues;
  const bool loads = host.CheckSceneFile(FilePath(0), issues);
  Report(issues);
  if (loads) Play([](rf::Host& game) { return game.LoadSceneFile(FilePath(0)); });
}

void LoadAsLevel() {
  std::vector<Issue> issues;
  rowfire::EX_Level level;
  const bool loads = rowfire::ReadLevelFile(FilePath(0), level, issues) && level.LevelTemplate;
  Report(issues);
  if (!loads) return;
  rf::reflect::DumpNode(level.LevelTemplate->Root()).dump();
  Play([&](rf::Host&) {
    level.InitiliazeLevel();
    return true;
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  static Fixture fixture;
  const std::vector<std::string_view> files =
      SplitFiles(std::string_view(reinterpret_cast<const char*>(bytes), size));
  for (size_t i = 0; i < kFiles; ++i)
    if (i < files.size())
      fixture.data.Write(FilePath(i), files[i]);
    else
      fixture.data.Remove(FilePath(i));
  fixture.host->Templates().Clear();  // the files changed: a new load generation
  LoadAsTemplate(*fixture.host);
  fixture.host->Templates().Clear();
  LoadAsScene(*fixture.host);
  fixture.host->Templates().Clear();
  LoadAsLevel();
  return 0;
}
