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
// How many arguments an operation takes.
struct Arity {
  size_t min = 0;
  size_t max = 0;
};
// An operation that takes no arguments, or `arity` of them.
void Register(const std::string& name, Fn fn, Arity arity = {});
bool Exists(const std::string& name);
// Whether the call names a registered operation with a number of arguments it takes; else
// false with the reason in `why` (data and scripts are checked with it when read).
bool Check(const BoundCall& call, std::string& why);
// Runs the operation; false (with an error logged) when Check refuses the call.
bool Invoke(const BoundCall& call);
// Parses "Name" or "Name(arg1, arg2)"; quotes around arguments are optional.
bool Parse(const std::string& text, BoundCall& out);
}  // namespace operations

}  // namespace rf
