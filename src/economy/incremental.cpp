#include "economy/incremental.h"

namespace rowfire {

long long PriceIndex(const Incremental& inc) {
  if (inc.ID == kDamageId) return static_cast<long long>(inc.level) * 3 + inc.evolveLevel;
  return inc.level;
}

float NextCost(const Incremental& inc) {
  const long long n = PriceIndex(inc);
  // In double so that no stored level can overflow the product; exact up to n of about 10^8,
  // far past any price a balance can pay.
  const float triangle =
      static_cast<float>(static_cast<double>(n) * static_cast<double>(n + 1)) / 2.0f;
  return inc.baseCost + inc.increment * static_cast<float>(n) + inc.expoRatio * triangle;
}

}  // namespace rowfire
