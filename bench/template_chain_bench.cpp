// Templates placing templates, read the way `rowfire validate` reads a data folder: every file of
// a chain loaded in turn through one template library.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/host.h"
#include "platform/reflect/template_library.h"

namespace {

namespace fs = std::filesystem;

// A data folder of `files` templates, each placing the next `fan` times; the last one is broken.
class ChainFolder {
 public:
  ChainFolder(int files, int fan) : previous_(rf::resources::DataRoot()) {
    std::string pattern = (fs::temp_directory_path() / "rowfire-chain-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
    fs::create_directories(dir_ / "templates/chain");
    for (int i = 0; i < files; ++i) {
      std::string text = R"({"name": "link", "children": [)";
      for (int k = 0; k < fan; ++k)
        text += (k ? ", " : "") + std::string(R"({"template": ")") + Path(i + 1) + R"("})";
      text += "]}";
      if (i + 1 == files) text = R"({"name": )";
      std::ofstream(dir_ / Path(i)) << text;
      paths_.push_back(Path(i));
    }
    rf::resources::SetDataRoot(dir_);
  }
  ~ChainFolder() {
    rf::resources::SetDataRoot(previous_);
    fs::remove_all(dir_);
  }
  static std::string Path(int i) { return "templates/chain/" + std::to_string(i) + ".json"; }
  const std::vector<std::string>& Paths() const { return paths_; }

 private:
  fs::path dir_, previous_;
  std::vector<std::string> paths_;
};

// Arguments: files in the chain, times each places the next.
void BM_TemplateChain(benchmark::State& state) {
  rf::log::SetPrintLevel(rf::LogLevel::Error);
  ChainFolder folder(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  rf::Host host;
  size_t problems = 0;
  for (auto _ : state) {
    host.Templates().Clear();
    std::vector<rf::reflect::Issue> issues;
    for (const std::string& path : folder.Paths()) host.Templates().Get(path, issues);
    problems = issues.size();
  }
  state.counters["problems"] = static_cast<double>(problems);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TemplateChain)->Args({3000, 1})->Args({20, 2})->Unit(benchmark::kMillisecond);

}  // namespace
