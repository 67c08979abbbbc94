/*
 * Keeps a list of distinct reset functions and runs them in the order of first registration; they
 * stay registered for the next run.
 */
#include "platform/core/static_reset.h"

#include <algorithm>
#include <vector>

namespace rf {
namespace {
std::vector<void (*)()>& Resets() {
  static std::vector<void (*)()> list;
  return list;
}
}  // namespace

void RegisterStaticReset(void (*reset)()) {
  auto& list = Resets();
  if (std::find(list.begin(), list.end(), reset) == list.end()) list.push_back(reset);
}

void RunStaticResets() {
  for (auto reset : Resets()) reset();
}

}  // namespace rf
