#pragma once
// Broadphase of the trigger overlaps: a hashed uniform grid. FindPairs rebuilds it from scratch
// for the boxes that move every step; Index and Query keep one over still boxes between steps.
// Made for many small moving volumes against fewer static ones: building is two linear passes
// (count, then fill) with no sorting, and two volumes that are both "still" are never compared,
// so the static scenery costs only its entries. The track is flat, so cells are four times taller
// than wide. Volumes that cover too many cells (a long floor) are kept out of the grid and
// checked against every other volume. Memory is kept between steps: a warm grid does not
// allocate.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/physics/shapes.h"

namespace rf::physics {

class TriggerGrid {
 public:
  explicit TriggerGrid(float cell_size = 2.0f) { SetCellSize(cell_size); }
  void SetCellSize(float cell_size);
  float CellSize() const { return cell_size_; }

  // Calls found(i, j) once for every pair of overlapping boxes (indices into `boxes`) of which
  // at least one is a mover (movers[i] != 0) and for which wanted(i, j) holds. The order depends
  // only on the input, so it is the same on every run.
  template <class Wanted, class Found>
  void FindPairs(const std::vector<Aabb>& boxes, const std::vector<uint8_t>& movers, Wanted wanted,
                 Found found);

  // The other use: a set of still boxes indexed once (Index) and kept while it does not change,
  // which moving boxes then ask about (Query). found(j, j_big, box_big) is called once for every
  // indexed box j overlapping `box`; the flags tell which of the two were too big for the grid.
  // Query also asks the boxes of the last FindPairs (`indexed` is then its `boxes`).
  void Index(const std::vector<Aabb>& boxes);
  template <class Found>
  void Query(const std::vector<Aabb>& indexed, const Aabb& box, Found found) const;

 private:
  static constexpr int kCachedBuckets = 8;
  // A box over more cells than this is cheaper to test against every box than to enter everywhere.
  static constexpr int kMaxCellsPerBox = 64;
  struct CellRange {
    int32_t lo[3] = {0, 0, 0};
    int32_t hi[3] = {0, 0, 0};
    bool big = false;
    uint8_t cached = 0;  // distinct buckets listed below, for a box of up to kCachedBuckets cells
    uint32_t buckets[kCachedBuckets] = {};
  };

  void Build(const std::vector<Aabb>& boxes, const std::vector<uint8_t>& movers);
  int32_t CellOf(float x, int axis) const {
    // Clamped so that far-off (or broken) coordinates cannot overflow the cell index; floored by
    // hand, since std::floor is a library call on the baseline instruction set.
    const float cell = std::clamp(x * inv_cell_[axis] + offset_[axis], -1e9f, 1e9f);
    const auto truncated = static_cast<int32_t>(cell);
    return truncated - (cell < static_cast<float>(truncated));
  }
  uint32_t Hash(int32_t x, int32_t y, int32_t z) const {
    return ((uint32_t(x) * 73856093u) ^ (uint32_t(y) * 19349663u) ^ (uint32_t(z) * 83492791u)) &
           mask_;
  }
  // The bucket of the cell holding the low corner of the two boxes' overlap: the one bucket in
  // which the pair is reported, though both boxes may share several.
  uint32_t OwnerBucket(const Aabb& a, const Aabb& b) const {
    const Vec3 p = glm::max(a.min, b.min);
    return Hash(CellOf(p.x, 0), CellOf(p.y, 1), CellOf(p.z, 2));
  }
  void CacheBuckets(CellRange& r) const;
  template <class Fn>
  void ForEachBucketOf(uint32_t box, Fn fn) const;

  float cell_size_ = 2.0f;
  float inv_cell_[3] = {0.5f, 0.125f, 0.5f};
  float offset_[3] = {0.0f, 0.5f, 0.0f};  // in cells; centres a cell row on the floor
  uint32_t mask_ = 0;
  std::vector<CellRange> ranges_;
  std::vector<uint32_t> big_;
  // After a build, a bucket holds entries_[begin, end); count is zero between builds. Kept
  // together so that a box's visit to a bucket is one cache line.
  struct Bucket {
    uint32_t count = 0;
    uint32_t begin = 0;
    uint32_t end = 0;
  };
  std::vector<Bucket> buckets_;
  std::vector<uint64_t> stamps_;   // (build, pass, box): a box of many cells enters a bucket once
  std::vector<uint32_t> touched_;  // buckets in use, in the order boxes first reached them
  uint64_t build_ = 0;
  std::vector<uint32_t> entries_;
  std::vector<uint8_t> no_movers_;  // all zero: what Index() builds from
  Aabb indexed_bounds_;             // around every box of the last build: most queries stop at it
};

template <class Wanted, class Found>
void TriggerGrid::FindPairs(const std::vector<Aabb>& boxes, const std::vector<uint8_t>& movers,
                            Wanted wanted, Found found) {
  Build(boxes, movers);
  for (const uint32_t b : touched_) {
    const uint32_t begin = buckets_[b].begin, end = buckets_[b].end;
    // Movers come first in each bucket: pairs start at a mover and stop where the still ones do.
    for (uint32_t x = begin; x + 1 < end; ++x) {
      const uint32_t i = entries_[x];
      if (!movers[i]) break;
      for (uint32_t y = x + 1; y < end; ++y) {
        const uint32_t j = entries_[y];
        if (!(boxes[i].Overlaps(boxes[j]) & wanted(i, j))) continue;
        if (OwnerBucket(boxes[i], boxes[j]) == b) found(i, j);
      }
    }
  }
  for (size_t k = 0; k < big_.size(); ++k) {
    const uint32_t i = big_[k];
    for (uint32_t j = 0; j < boxes.size(); ++j) {
      if (j == i || (ranges_[j].big && j < i)) continue;  // big pairs once, from the lower index
      if (!movers[i] && !movers[j]) continue;
      if (wanted(i, j) && boxes[i].Overlaps(boxes[j])) found(i, j);
    }
  }
}

template <class Found>
void TriggerGrid::Query(const std::vector<Aabb>& indexed, const Aabb& box, Found found) const {
  // Also when nothing was ever indexed: there is no bucket table yet.
  if (indexed.empty() || !indexed_bounds_.Overlaps(box)) return;
  int32_t lo[3], hi[3];
  int64_t count = 1;
  for (int k = 0; k < 3; ++k) {
    lo[k] = CellOf(box.min[k], k);
    hi[k] = std::max(lo[k], CellOf(box.max[k], k));
    count *= int64_t(hi[k]) - lo[k] + 1;
    if (count > kMaxCellsPerBox) break;
  }
  if (count > kMaxCellsPerBox) {  // too big for the grid: against every indexed box
    for (uint32_t j = 0; j < indexed.size(); ++j)
      if (indexed[j].Overlaps(box)) found(j, ranges_[j].big, true);
    return;
  }
  // Each distinct bucket once: a pair is reported only in the bucket of its overlap's low corner.
  uint32_t seen[kMaxCellsPerBox];
  int distinct = 0;
  for (int32_t z = lo[2]; z <= hi[2]; ++z)
    for (int32_t y = lo[1]; y <= hi[1]; ++y)
      for (int32_t x = lo[0]; x <= hi[0]; ++x) {
        const uint32_t b = Hash(x, y, z);
        if (std::find(seen, seen + distinct, b) != seen + distinct) continue;
        seen[distinct++] = b;
        for (uint32_t e = buckets_[b].begin; e < buckets_[b].end; ++e) {
          const uint32_t j = entries_[e];
          if (indexed[j].Overlaps(box) && OwnerBucket(box, indexed[j]) == b) found(j, false, false);
        }
      }
  for (const uint32_t j : big_)
    if (indexed[j].Overlaps(box)) found(j, true, false);
}

}  // namespace rf::physics
