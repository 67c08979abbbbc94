#pragma once
#include <memory>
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

}  // namespace rowfire::app
namespace rowfire {
struct Scenario;
}
namespace rowfire::app {
// Reads and checks a scenario script; null (problems printed) when it is unusable.
std::shared_ptr<const rowfire::Scenario> LoadScenarioFile(const std::string& file);

}  // namespace rowfire::app
