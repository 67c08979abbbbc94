/*
 * Repairs float and vector fields in place through the caller's reference, so whatever reads them
 * next sees the corrected number. Problems go through Report, which places the owner with
 * NodePath; good values stay untouched and unlogged.
 */
#include "platform/physics/component_checks.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/core/log.h"

namespace rf::physics {
namespace {
void Report(const Component& owner, const char* field, const std::string& problem) {
  log::Error(fmt::format("{} on node '{}': field '{}' {}", owner.TypeName(),
                         NodePath(owner.GetNode()), field, problem));
}
}  // namespace

std::string NodePath(const Node* node) {
  if (!node) return "?";
  std::string path = node->Name();
  for (const Node* n = node->Parent(); n; n = n->Parent()) path = n->Name() + "/" + path;
  return path;
}

void CheckSize(const Component& owner, const char* field, float& value, float fallback) {
  // Tested before the sign: NaN would slip past a less-than test, and negating -infinity still
  // gives infinity.
  if (!std::isfinite(value)) {
    Report(owner, field, fmt::format("is not a finite number; using {}", fallback));
    value = fallback;
  } else if (value < 0.0f) {
    // Logged before the flip, while value still holds the bad number: -2 reads "is negative (-2);
    // using 2".
    Report(owner, field, fmt::format("is negative ({}); using {}", value, -value));
    value = -value;
  }
}

void CheckSize(const Component& owner, const char* field, Vec3& value, float fallback) {
  // Each bad part logs its own error, without naming the axis.
  for (int i = 0; i < 3; ++i) CheckSize(owner, field, value[i], fallback);
}

void CheckPositive(const Component& owner, const char* field, float& value, float fallback) {
  // Unlike in CheckSize, zero fails and a negative takes the fallback instead of losing its sign.
  if (std::isfinite(value) && value > 0.0f) return;
  Report(owner, field,
         fmt::format("must be a positive number, found {}; using {}", value, fallback));
  value = fallback;
}

void CheckFinite(const Component& owner, const char* field, Vec3& value) {
  for (int i = 0; i < 3; ++i) {
    if (std::isfinite(value[i])) continue;
    Report(owner, field, "has a component that is not a finite number; using 0");
    value[i] = 0.0f;
  }
}

}  // namespace rf::physics
