#include "economy/stored_progress.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

#include "platform/core/log.h"
#include "platform/host.h"

namespace rowfire {
namespace {

rf::PrefsStore& Store() {
  return rf::Host::Current().Prefs();
}

// A typed read answers the fallback for a key stored with another type; two different fallbacks
// tell that apart from a stored value equal to one of them.
bool HoldsOtherThanInt(const std::string& key) {
  return Store().Has(key) && Store().GetInt(key, 0) == 0 && Store().GetInt(key, 1) == 1;
}

void Refuse(const std::string& key, const std::string& what, const std::string& fallback) {
  rf::log::Warning("preference \"" + key + "\" " + what + "; using " + fallback);
}

}  // namespace

bool WarnIfNotFloat(const std::string& key) {
  // Floats are never stored as NaN, so a NaN fallback coming back means another type.
  if (!Store().Has(key) ||
      !std::isnan(Store().GetFloat(key, std::numeric_limits<float>::quiet_NaN())))
    return false;
  rf::log::Warning("preference \"" + key +
                   "\" is not stored as a float; reading it as the default");
  return true;
}

int ReadStoredCount(const std::string& key, int max) {
  if (HoldsOtherThanInt(key)) {
    Refuse(key, "is not stored as an int", "0");
    return 0;
  }
  const int value = Store().GetInt(key, 0);
  if (value >= 0 && value <= max) return value;
  Refuse(key, fmt::format("holds {}, outside 0..{}", value, max), "0");
  return 0;
}

float ReadStoredPrice(const std::string& key, float fallback) {
  if (WarnIfNotFloat(key)) return fallback;
  const float value = Store().GetFloat(key, fallback);
  if (std::isfinite(value) && value >= 0.0f) return value;
  Refuse(key, fmt::format("holds {}, not a price", value), fmt::format("{}", fallback));
  return fallback;
}

}  // namespace rowfire
