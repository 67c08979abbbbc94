#pragma once
// Display names of C++ types, for log lines and the nodes the game creates on its own.
#include <string>
#include <typeindex>

namespace rf::reflect {

// Registered name of a type, else its compiler name without namespaces.
std::string NameOfType(std::type_index type);

}  // namespace rf::reflect
