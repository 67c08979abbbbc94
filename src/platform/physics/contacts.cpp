#include "platform/physics/contacts.h"

#include <algorithm>

#include "platform/physics/collider.h"

namespace rf::physics {
namespace {
// A registered collider is enabled on an active node (it leaves on OnDisable), so only a pending
// destruction, which has no callback before the end of the frame, is left to check.
bool InPlay(const Collider* c) {
  return c && !c->IsDestroyPending();
}
bool Involves(const ColliderKey& a, const ColliderKey& b, const ColliderKey& key) {
  return a.serial == key.serial || b.serial == key.serial;
}
}  // namespace

void ContactTracker::AddOverlap(ColliderKey a, ColliderKey b) {
  if (a.serial > b.serial) std::swap(a, b);
  current_.push_back(Contact{(uint64_t(a.serial) << 32) | b.serial, a, b});
}

void ContactTracker::Opened(const Contact& c) {
  const uint32_t top = std::max(c.a.slot, c.b.slot);
  if (top >= open_count_.size()) open_count_.resize(top + 1, 0);
  ++open_count_[c.a.slot];
  ++open_count_[c.b.slot];
}

void ContactTracker::Ended(const Contact& c) {
  if (open_count_[c.a.slot] > 0) --open_count_[c.a.slot];
  if (open_count_[c.b.slot] > 0) --open_count_[c.b.slot];
}

// Least-significant-digit radix sort on the order, a byte at a time, skipping the bytes that all
// keys share (the serials' high bytes): a few linear passes instead of a comparison sort.
void ContactTracker::SortCurrent() {
  if (current_.size() < 64) {
    std::sort(current_.begin(), current_.end(),
              [](const Contact& x, const Contact& y) { return x.order < y.order; });
    return;
  }
  uint64_t any = 0, all = ~uint64_t(0);
  for (const Contact& c : current_) {
    any |= c.order;
    all &= c.order;
  }
  const uint64_t varying = any ^ all;
  scratch_.resize(current_.size());
  for (int shift = 0; shift < 64; shift += 8) {
    if (((varying >> shift) & 0xff) == 0) continue;
    uint32_t start[257] = {};
    for (const Contact& c : current_) ++start[((c.order >> shift) & 0xff) + 1];
    for (int d = 1; d < 257; ++d) start[d] += start[d - 1];
    for (const Contact& c : current_) scratch_[start[(c.order >> shift) & 0xff]++] = c;
    current_.swap(scratch_);
  }
}

// Merges the sorted overlaps of this step with the sorted open contacts of the last one.
void ContactTracker::Diff() {
  SortCurrent();
  next_.clear();
  exits_.clear();
  pending_.clear();
  size_t i = 0, j = 0;
  while (i < open_.size() || j < current_.size()) {
    if (i < open_.size() && open_[i].closed) {
      ++i;
      continue;
    }
    const bool ended =
        j == current_.size() || (i < open_.size() && open_[i].order < current_[j].order);
    if (ended) {
      Ended(open_[i]);
      exits_.push_back(open_[i++]);
      pending_.push_back({Event::Exit, uint32_t(exits_.size() - 1)});
      continue;
    }
    Contact c = current_[j++];
    if (i < open_.size() && open_[i].order == c.order) {
      c.told = open_[i].told;
      c.quiet = open_[i].quiet;
      c.quiet_version = open_[i++].quiet_version;
      pending_.push_back({Event::Stay, uint32_t(next_.size())});
    } else {
      Opened(c);
      pending_.push_back({Event::Enter, uint32_t(next_.size())});
    }
    next_.push_back(c);
  }
  open_.swap(next_);
  Unindexed();
}

void ContactTracker::DiffAndDeliver() {
  Diff();
  delivering_ = true;
  for (size_t k = 0; k < pending_.size(); ++k) Deliver(pending_[k]);
  delivering_ = false;
  exits_.clear();
  Unindexed();
}

void ContactTracker::Deliver(const Pending& p) {
  switch (p.event) {
    case Event::Enter:
      return DeliverEnter(open_[p.index]);
    case Event::Stay:
      return DeliverStay(open_[p.index]);
    case Event::Exit:
      return DeliverExit(exits_[p.index]);
  }
}

void ContactTracker::DeliverEnter(Contact& c) {
  // The told bit goes up before the call, so that a partner leaving in it sends the exit.
  if (c.closed || !BothInPlay(c)) return;
  c.told |= 1;
  if (!CallSide(Event::Enter, c.a, c.b) || c.closed || !BothInPlay(c)) return;
  c.told |= 2;
  CallSide(Event::Enter, c.b, c.a);
}

void ContactTracker::DeliverStay(Contact& c) {
  if (c.closed) return;
  if (c.quiet && c.quiet_version == Component::ListenersVersion()) return;
  if (!BothInPlay(c)) return;
  bool heard_a = false, heard_b = false;
  if ((c.told & 1) && !CallSide(Event::Stay, c.a, c.b, &heard_a)) return;
  if ((c.told & 2) && !c.closed && BothInPlay(c) && !CallSide(Event::Stay, c.b, c.a, &heard_b))
    return;
  // A side not told of the enter hears no stays either.
  c.quiet = !heard_a && !heard_b;
  c.quiet_version = Component::ListenersVersion();
}

void ContactTracker::DeliverExit(Contact& c) {
  // The other side only has to exist: it may be the one that is being destroyed.
  if (c.told & 1) {
    c.told &= ~1;
    if (InPlay(directory_.Find(c.a)) && directory_.Find(c.b)) CallSide(Event::Exit, c.a, c.b);
  }
  if (c.told & 2) {
    c.told &= ~2;
    if (InPlay(directory_.Find(c.b)) && directory_.Find(c.a)) CallSide(Event::Exit, c.b, c.a);
  }
}

bool ContactTracker::BothInPlay(const Contact& c) const {
  return InPlay(directory_.Find(c.a)) && InPlay(directory_.Find(c.b));
}

bool ContactTracker::CallSide(Event event, ColliderKey self_key, ColliderKey other_key,
                              bool* listening) {
  Collider* self = directory_.Find(self_key);
  Collider* other = directory_.Find(other_key);
  if (!self || !other) return false;
  Node* node = self->GetNode();
  uint64_t seen = leaves_;
  // Index-based: a callback may add components to the node.
  for (size_t i = 0; i < node->Components().size(); ++i) {
    Component* c = node->Components()[i].get();
    // The collider itself has no handlers (its class is final); every other component may.
    if (c == self || !c->Enabled() || c->IsDestroyPending()) continue;
    switch (event) {
      case Event::Enter:
        c->OnTriggerEnter(*other);
        break;
      case Event::Stay:
        if (!c->WantsTriggerStay()) continue;
        c->OnTriggerStay(*other);
        if (listening && c->WantsTriggerStay()) *listening = true;
        break;
      case Event::Exit:
        c->OnTriggerExit(*other);
        break;
    }
    // Colliders go away only through Leave, so their memory is safe to touch until it runs;
    // after one, look them up again.
    if (leaves_ != seen) {
      self = directory_.Find(self_key);
      other = directory_.Find(other_key);
      if (!self || !other) return false;
      seen = leaves_;
    }
    if (self->IsDestroyPending()) return false;
    if (event != Event::Exit && other->IsDestroyPending()) return false;
  }
  return true;
}

// Sorting costs the contacts, not the slots: most steps have far fewer of them.
void ContactTracker::SlotIndex::Build(const std::vector<Contact>& contacts) {
  items.clear();
  for (size_t k = 0; k < contacts.size(); ++k) {
    items.push_back(uint64_t(contacts[k].a.slot) << 32 | k);
    items.push_back(uint64_t(contacts[k].b.slot) << 32 | k);
  }
  std::sort(items.begin(), items.end());
}

template <class Fn>
void ContactTracker::SlotIndex::ForEach(uint32_t slot, Fn fn) const {
  auto it = std::lower_bound(items.begin(), items.end(), uint64_t(slot) << 32);
  for (; it != items.end() && (*it >> 32) == slot; ++it)
    if (!fn(uint32_t(*it))) return;
}

void ContactTracker::IndexBySlot() {
  if (indexed_) return;
  open_by_slot_.Build(open_);
  exits_by_slot_.Build(exits_);
  indexed_ = true;
}

void ContactTracker::Leave(ColliderKey key) {
  ++leaves_;
  auto tell_partner = [&](size_t index, bool in_open) {
    Contact& c = in_open ? open_[index] : exits_[index];
    const bool leaving_is_a = c.a.serial == key.serial;
    const uint8_t partner_bit = leaving_is_a ? 2 : 1;
    const ColliderKey partner = leaving_is_a ? c.b : c.a;
    const bool told = c.told & partner_bit;
    c.told = 0;
    if (told && InPlay(directory_.Find(partner))) CallSide(Event::Exit, partner, key);
  };
  const bool has_open = key.slot < open_count_.size() && open_count_[key.slot] > 0;
  if (!has_open && !(delivering_ && !exits_.empty())) return;
  IndexBySlot();
  // A callback that clears the contacts ends the walk: the lists no longer describe them.
  const uint64_t generation = generation_;
  if (has_open) {
    open_by_slot_.ForEach(key.slot, [&](uint32_t k) {
      if (open_[k].closed || !Involves(open_[k].a, open_[k].b, key)) return true;
      open_[k].closed = true;
      Ended(open_[k]);
      tell_partner(k, true);
      return generation == generation_;
    });
    if (generation != generation_) return;
    open_count_[key.slot] = 0;
  }
  if (!delivering_) return;
  exits_by_slot_.ForEach(key.slot, [&](uint32_t k) {
    if (exits_[k].told && Involves(exits_[k].a, exits_[k].b, key)) tell_partner(k, false);
    return generation == generation_;
  });
}

void ContactTracker::Clear() {
  if (delivering_) {  // a scene load from inside a callback: the loop over pending_ is running
    for (Contact& c : open_) c = Contact{c.order, c.a, c.b, 0, true};
    for (Contact& c : exits_) c.told = 0;
    std::fill(open_count_.begin(), open_count_.end(), 0u);
    return;
  }
  current_.clear();
  open_.clear();
  next_.clear();
  exits_.clear();
  pending_.clear();
  std::fill(open_count_.begin(), open_count_.end(), 0u);
  Unindexed();
}

size_t ContactTracker::OpenCount() const {
  return static_cast<size_t>(
      std::count_if(open_.begin(), open_.end(), [](const Contact& c) { return !c.closed; }));
}

}  // namespace rf::physics
