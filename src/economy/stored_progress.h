#pragma once
// Checked reads of the progress the economy keeps in the preference store. A value no play can
// produce (stored with another type, negative, past the bound, not finite) is reported with its
// key and replaced by the default, so the game goes on and the next purchase writes it right.
#include <string>

namespace rowfire {

// Upgrade levels and filled bar segments are counts of purchases; beyond this a stored count is
// taken for damage, since no price curve lets a balance pay that many steps.
inline constexpr int kMaxStoredCount = 1'000'000;

// An int in [0, max], default 0.
int ReadStoredCount(const std::string& key, int max = kMaxStoredCount);
// A finite float of at least 0, default `fallback`.
float ReadStoredPrice(const std::string& key, float fallback);
// True (with a warning) when `key` holds a value that is not a float; the store then reads it as
// the default.
bool WarnIfNotFloat(const std::string& key);

}  // namespace rowfire
