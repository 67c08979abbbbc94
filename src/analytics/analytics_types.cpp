/*
 * Makes the manager component and its three static loggers reachable by name.
 * RegisterAnalyticsTypes registers the component type, then binds one lambda to each operation
 * name. A lambda passes its text arguments through ReadArgs, which fills a parallel list of
 * integers, and calls the logger only when that succeeds.
 */
#include "analytics/analytics_types.h"

#include <charconv>

#include "analytics/facebook_manager.h"
#include "platform/core/once_log.h"
#include "platform/reflect/operations.h"
#include "platform/reflect/registry.h"

namespace rowfire {
namespace {

using Args = std::vector<std::string>;

// Scene data and scripts pass every argument as text; a logger runs only when the count fits
// and every integer parameter reads as a whole number, otherwise the call is refused by name.
bool ReadArgs(const char* operation, const Args& args, const std::vector<bool>& is_int,
              std::vector<int>& ints) {
  // The count comes first because the loop indexes is_int by argument, and the lambdas then use
  // fixed positions up to a[5].
  if (args.size() != is_int.size()) {
    rf::OnceLog::ForHost().Error(operation, "takes " + std::to_string(is_int.size()) +
                                                " arguments, got " + std::to_string(args.size()));
    return false;
  }
  // Text positions keep 0, so both lists share their indexes: n[2] is the number read from a[2].
  ints.assign(args.size(), 0);
  for (size_t i = 0; i < args.size(); ++i) {
    if (!is_int[i]) continue;
    const std::string& a = args[i];
    const auto [end, ec] = std::from_chars(a.data(), a.data() + a.size(), ints[i]);
    // from_chars stops at the first character it cannot use: "12x" yields 12 with end short of the
    // text, so the end test refuses it. A leading plus or space and an out-of-range number fail
    // through ec.
    if (ec != std::errc() || end != a.data() + a.size() || a.empty()) {
      rf::OnceLog::ForHost().Error(
          operation, "argument " + std::to_string(i + 1) + " \"" + a + "\" is not a whole number");
      return false;
    }
  }
  return true;
}

void RegisterLoggers() {
  using rf::operations::Register;
  Register("Facebook_Manager.LogAchievedLevelEvent",
           [](const Args& a) {
             std::vector<int> n;
             if (!ReadArgs("Facebook_Manager.LogAchievedLevelEvent", a, {false, false, true}, n))
               return;
             Facebook_Manager::LogAchievedLevelEvent(a[0], a[1], n[2]);
           },
           {3, 3});
  // Both lambdas capture a copy, since they are called after this local is gone.
  const std::vector<bool> six = {false, false, true, true, true, false};
  Register("Facebook_Manager.LogRevivePanel",
           [six](const Args& a) {
             std::vector<int> n;
             if (!ReadArgs("Facebook_Manager.LogRevivePanel", a, six, n)) return;
             Facebook_Manager::LogRevivePanel(a[0], a[1], n[2], n[3], n[4], a[5]);
           },
           {6, 6});
  Register("Facebook_Manager.LogGameOver",
           [six](const Args& a) {
             std::vector<int> n;
             if (!ReadArgs("Facebook_Manager.LogGameOver", a, six, n)) return;
             Facebook_Manager::LogGameOver(a[0], a[1], n[2], n[3], n[4], a[5]);
           },
           {6, 6});
}

}  // namespace

void RegisterAnalyticsTypes() {
  rf::reflect::Registry::Component<Facebook_Manager>("Facebook_Manager");
  RegisterLoggers();
}

}  // namespace rowfire
