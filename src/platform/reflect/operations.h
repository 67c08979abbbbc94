#pragma once
// Operations that scene data can name and bind to controls: "EX_GameManager.StartGame",
// "EX_IncrementalManager.BuyIncremental" with the argument "Damage". The game registers them
// once; overlay buttons and scenario scripts invoke them by name.
#include <functional>
#include <string>
#include <vector>

namespace rf {

struct BoundCall {
  std::string name;               // "EX_IncrementalManager.BuyIncremental"
  std::vector<std::string> args;  // ["Damage"]
};

namespace operations {
using Fn = std::function<void(const std::vector<std::string>& args)>;
void Register(const std::string& name, Fn fn);
bool Exists(const std::string& name);
// Runs the operation; false (with an error logged) when no such operation is registered.
bool Invoke(const BoundCall& call);
// Parses "Name" or "Name(arg1, arg2)"; quotes around arguments are optional.
bool Parse(const std::string& text, BoundCall& out);
}  // namespace operations

}  // namespace rf
