/*
 * Keeps the table of collision layers and fills it from a scene's settings. A layer's index is
 * both its place in names_ and its bit in the 32-bit masks, where each pair is stored from both
 * sides. ReadCollisionLayers resets the table, then reads the names before the ignored pairs,
 * because pairs are looked up in the finished table.
 */
#include "platform/physics/collision_layers.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/reflect/codec.h"

namespace rf::physics {

CollisionLayers::CollisionLayers() : names_{"Default"} {
  // Sets the bits of unnamed layers too, so a layer added later meets all others without further
  // work.
  std::fill(std::begin(mask_), std::end(mask_), ~uint32_t(0));
}

bool CollisionLayers::Add(std::string_view name, uint8_t* index) {
  int found = Find(name);
  if (found < 0) {
    // The limit applies to new names; a known one is still found in a full table.
    if (names_.size() >= kMaxLayers) return false;
    names_.emplace_back(name);
    found = static_cast<int>(names_.size() - 1);
  }
  if (index) *index = static_cast<uint8_t>(found);
  return true;
}

int CollisionLayers::Find(std::string_view name) const {
  if (name.empty()) return kDefault;
  const auto it = std::find(names_.begin(), names_.end(), name);
  return it == names_.end() ? -1 : static_cast<int>(it - names_.begin());
}

// Changes both rows so that Meets gives the same answer either way round: clearing 1 and 2 drops
// bit 2 of mask_[1] and bit 1 of mask_[2].
void CollisionLayers::SetMeets(uint8_t a, uint8_t b, bool meets) {
  if (meets) {
    mask_[a] |= 1u << b;
    mask_[b] |= 1u << a;
  } else {
    mask_[a] &= ~(1u << b);
    mask_[b] &= ~(1u << a);
  }
}

namespace {

void ReadNames(const reflect::Json& value, reflect::ReadContext& ctx, CollisionLayers& out) {
  const auto it = value.find("names");
  if (it == value.end()) return;
  reflect::ReadContext::Scope scope(ctx, "names");
  std::vector<std::string> names;
  const size_t before = ctx.IssueCount();
  reflect::Codec<std::vector<std::string>>::Read(names, *it, ctx);
  // A list that raised issues while being read is not used at all.
  if (ctx.IssueCount() != before) return;
  for (size_t k = 0; k < names.size(); ++k) {
    reflect::ReadContext::Scope at(ctx, std::to_string(k));
    if (names[k].empty()) {
      ctx.Error("a layer needs a name");
    } else if (out.Find(names[k]) >= 0 && names[k] != "Default") {
      ctx.Error("layer '" + names[k] + "' is named twice");
    } else if (!out.Add(names[k])) {
      ctx.Error("at most " + std::to_string(CollisionLayers::kMaxLayers) + " layers");
      return;
    }
  }
}

void ReadIgnored(const reflect::Json& value, reflect::ReadContext& ctx, CollisionLayers& out) {
  const auto it = value.find("ignore");
  if (it == value.end()) return;
  reflect::ReadContext::Scope scope(ctx, "ignore");
  std::vector<std::vector<std::string>> pairs;
  const size_t before = ctx.IssueCount();
  reflect::Codec<std::vector<std::vector<std::string>>>::Read(pairs, *it, ctx);
  if (ctx.IssueCount() != before) return;
  for (size_t k = 0; k < pairs.size(); ++k) {
    reflect::ReadContext::Scope at(ctx, std::to_string(k));
    if (pairs[k].size() != 2) {
      ctx.Error("expected a pair of layer names");
      continue;
    }
    const int a = out.Find(pairs[k][0]), b = out.Find(pairs[k][1]);
    // Checks both sides before giving up on the pair, so two unknown names give two errors.
    for (int side = 0; side < 2; ++side) {
      if ((side == 0 ? a : b) >= 0) continue;
      reflect::ReadContext::Scope name(ctx, std::to_string(side));
      ctx.Error("unknown layer '" + pairs[k][side] + "' (not in names)");
    }
    if (a >= 0 && b >= 0) out.SetMeets(uint8_t(a), uint8_t(b), false);
  }
}

}  // namespace

void ReadCollisionLayers(const reflect::Json& value, reflect::ReadContext& ctx,
                         CollisionLayers& out) {
  out = CollisionLayers{};
  if (!value.is_object())
    return ctx.Error(std::string("expected an object, found ") + reflect::JsonTypeName(value));
  for (const auto& [key, unused] : value.items())
    if (key != "names" && key != "ignore") {
      reflect::ReadContext::Scope at(ctx, key);
      ctx.Error("unknown key (expected \"names\" and \"ignore\")");
    }
  ReadNames(value, ctx, out);
  ReadIgnored(value, ctx, out);
}

}  // namespace rf::physics
