#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rowfire::app {

// Dispatches the command line; returns the process exit status.
int Main(const std::vector<std::string>& args);

int RunGame(const std::vector<std::string>& args);
int Validate(const std::vector<std::string>& args);
int PrefsTool(const std::vector<std::string>& args);
int RunScript(const std::vector<std::string>& args);
int Soak(const std::vector<std::string>& args);
int Autoplay(const std::vector<std::string>& args);
int Balance(const std::vector<std::string>& args);

}  // namespace rowfire::app
namespace rowfire {
struct Scenario;
}
namespace rowfire::app {
// Reads and checks a scenario script, the flags' frames and seed taking the place of its own;
// null (problems printed) when it is unusable.
std::shared_ptr<rowfire::Scenario> LoadScenarioFile(const std::string& file,
                                                    std::optional<int64_t> frames,
                                                    std::optional<int64_t> seed);

}  // namespace rowfire::app
