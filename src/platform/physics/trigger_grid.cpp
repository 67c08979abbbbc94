#include "platform/physics/trigger_grid.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace rf::physics {
namespace {
constexpr uint32_t kMinBuckets = 1024;
constexpr float kTallCells = 4.0f;
}  // namespace

void TriggerGrid::SetCellSize(float cell_size) {
  cell_size_ = cell_size > 1e-3f ? cell_size : 1e-3f;
  inv_cell_[0] = inv_cell_[2] = 1.0f / cell_size_;
  inv_cell_[1] = 1.0f / (kTallCells * cell_size_);
}

// Most boxes cover a cell or two: their buckets are hashed once, for both passes.
void TriggerGrid::CacheBuckets(CellRange& r) const {
  r.cached = 0;
  for (int32_t z = r.lo[2]; z <= r.hi[2]; ++z)
    for (int32_t y = r.lo[1]; y <= r.hi[1]; ++y)
      for (int32_t x = r.lo[0]; x <= r.hi[0]; ++x) {
        const uint32_t b = Hash(x, y, z);
        if (std::find(r.buckets, r.buckets + r.cached, b) == r.buckets + r.cached)
          r.buckets[r.cached++] = b;
      }
}

// Calls fn(bucket) once per distinct bucket of a cached box; for the others, once per cell,
// and the callers keep a box from entering a bucket twice.
template <class Fn>
void TriggerGrid::ForEachBucketOf(uint32_t box, Fn fn) const {
  const CellRange& r = ranges_[box];
  if (r.cached) {
    for (int k = 0; k < r.cached; ++k) fn(r.buckets[k]);
    return;
  }
  for (int32_t z = r.lo[2]; z <= r.hi[2]; ++z)
    for (int32_t y = r.lo[1]; y <= r.hi[1]; ++y)
      for (int32_t x = r.lo[0]; x <= r.hi[0]; ++x) fn(Hash(x, y, z));
}

void TriggerGrid::Index(const std::vector<Aabb>& boxes) {
  if (no_movers_.size() < boxes.size()) no_movers_.resize(boxes.size(), 0);
  Build(boxes, no_movers_);
}

void TriggerGrid::Build(const std::vector<Aabb>& boxes, const std::vector<uint8_t>& movers) {
  const auto n = static_cast<uint32_t>(boxes.size());
  indexed_bounds_ = boxes.empty() ? Aabb{} : boxes.front();
  for (const Aabb& b : boxes) {
    indexed_bounds_.min = glm::min(indexed_bounds_.min, b.min);
    indexed_bounds_.max = glm::max(indexed_bounds_.max, b.max);
  }
  ranges_.resize(n);
  big_.clear();
  int64_t cells = 0;
  for (uint32_t i = 0; i < n; ++i) {
    CellRange& r = ranges_[i];
    int64_t count = 1;
    for (int k = 0; k < 3; ++k) {
      r.lo[k] = CellOf(boxes[i].min[k], k);
      r.hi[k] = std::max(r.lo[k], CellOf(boxes[i].max[k], k));
      count *= int64_t(r.hi[k]) - r.lo[k] + 1;
      if (count > kMaxCellsPerBox) break;
    }
    r.big = count > kMaxCellsPerBox;
    r.cached = 0;
    if (r.big)
      big_.push_back(i);
    else
      cells += count;
  }

  // The table only grows, so that the bucket arrays are allocated once for the largest scene.
  // Only the buckets in use are visited and reset afterwards: the table is mostly empty.
  const uint32_t wanted = std::bit_ceil(std::max<uint32_t>(kMinBuckets, uint32_t(cells)));
  if (wanted > mask_ + 1 || stamps_.empty()) {
    mask_ = wanted - 1;
    stamps_.assign(wanted, 0);
    buckets_.assign(wanted, Bucket{});
  }
  // Stamps carry the build number, so a stamp left by an earlier build never matches.
  ++build_;
  // Buckets the last build used would still list its entries to a Query.
  for (const uint32_t b : touched_) buckets_[b].begin = buckets_[b].end = 0;
  auto stamp = [&](uint32_t i, uint64_t pass) { return (build_ << 33) | (pass << 32) | i; };
  touched_.clear();
  auto count_in = [&](uint32_t bucket) {
    if (buckets_[bucket].count++ == 0) touched_.push_back(bucket);
  };
  for (uint32_t i = 0; i < n; ++i) {
    CellRange& r = ranges_[i];
    if (r.big) continue;
    const int64_t count =
        int64_t(r.hi[0] - r.lo[0] + 1) * (r.hi[1] - r.lo[1] + 1) * (r.hi[2] - r.lo[2] + 1);
    if (count <= kCachedBuckets) {
      CacheBuckets(r);
      for (int k = 0; k < r.cached; ++k) count_in(r.buckets[k]);
      continue;
    }
    ForEachBucketOf(i, [&](uint32_t b) {
      if (stamps_[b] == stamp(i, 0)) return;
      stamps_[b] = stamp(i, 0);
      count_in(b);
    });
  }
  uint32_t total = 0;
  for (uint32_t b : touched_) {
    Bucket& bucket = buckets_[b];
    bucket.begin = bucket.end = total;
    total += bucket.count;
    bucket.count = 0;
  }
  entries_.resize(total);
  for (int movers_pass = 1; movers_pass >= 0; --movers_pass) {
    for (uint32_t i = 0; i < n; ++i) {
      if (ranges_[i].big || (movers[i] != 0) != (movers_pass != 0)) continue;
      const CellRange& r = ranges_[i];
      if (r.cached) {
        for (int k = 0; k < r.cached; ++k) entries_[buckets_[r.buckets[k]].end++] = i;
        continue;
      }
      ForEachBucketOf(i, [&](uint32_t b) {
        if (stamps_[b] == stamp(i, 1)) return;
        stamps_[b] = stamp(i, 1);
        entries_[buckets_[b].end++] = i;
      });
    }
  }
}

}  // namespace rf::physics
