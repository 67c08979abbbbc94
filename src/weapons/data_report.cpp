/*
 * Filters repeated data errors through one set of texts shared by all callers, which a registered
 * reset empties.
 */
#include "weapons/data_report.h"

#include <set>

#include "platform/core/log.h"
#include "platform/core/static_reset.h"

namespace rowfire {
namespace {

std::set<std::string>& Reported() {
  static std::set<std::string> reported;
  return reported;
}

void ForgetReported() {
  Reported().clear();
}

}  // namespace

bool ReportDataError(const std::string& problem) {
  rf::RegisterStaticReset(&ForgetReported);
  // The insert both tests and records: second is false when the text was already in the set.
  if (!Reported().insert(problem).second) return false;
  rf::log::Error(problem);
  return true;
}

}  // namespace rowfire
