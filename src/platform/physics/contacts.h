#pragma once
// Trigger contact bookkeeping: compares the overlaps found in a step with the open contacts of
// the step before, and delivers enter / stay / exit to the components of each collider's node.
//
// Colliders are named by a key (registration slot + a serial unique to that registration), so a
// slot reused by another collider never inherits a contact. Contacts are ordered by the two
// serials, which follow registration order, so delivery is the same on every run. Each side of a
// contact is delivered to only after it was told of the enter; a side whose collider leaves in a
// callback gets nothing more, and its partners get their exit while it still exists.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace rf {
class Collider;
}

namespace rf::physics {

struct ColliderKey {
  uint32_t slot = 0;
  uint32_t serial = 0;
};

// The registered colliders by slot, as the physics world keeps them.
struct ColliderRecord {
  Collider* collider = nullptr;  // null for a free slot
  uint32_t serial = 0;
};

class ColliderDirectory {
 public:
  explicit ColliderDirectory(const std::vector<ColliderRecord>& records) : records_(records) {}
  // The collider registered under that key, or null once it has left.
  Collider* Find(ColliderKey key) const {
    if (key.slot >= records_.size()) return nullptr;
    const ColliderRecord& r = records_[key.slot];
    return r.serial == key.serial ? r.collider : nullptr;
  }

 private:
  const std::vector<ColliderRecord>& records_;
};

class ContactTracker {
 public:
  explicit ContactTracker(const std::vector<ColliderRecord>& records) : directory_(records) {}

  // Overlaps of this step, in any order; each pair once.
  void BeginStep() { current_.clear(); }
  void AddOverlap(ColliderKey a, ColliderKey b);
  // Turns this step's overlaps into enter / stay / exit and delivers them.
  void DiffAndDeliver();

  // The collider leaves now: its contacts end; partners that were told get OnTriggerExit.
  void Leave(ColliderKey key);
  // Forgets every contact without callbacks.
  void Clear();

  size_t OpenCount() const;

 private:
  enum class Event : uint8_t { Enter, Stay, Exit };
  struct Contact {
    uint64_t order = 0;  // serial of a << 32 | serial of b, a's serial the lower
    ColliderKey a, b;
    uint8_t told = 0;  // bit 0: a's node had the enter, bit 1: b's
    bool closed = false;
    // Both sides' components ignore stays, as of that listeners version: nothing to deliver.
    bool quiet = false;
    uint32_t quiet_version = 0;
  };
  struct Pending {
    Event event = Event::Enter;
    uint32_t index = 0;  // into open_ for Enter and Stay, into exits_ for Exit
  };

  void SortCurrent();
  void Diff();
  void Deliver(const Pending& p);
  void DeliverEnter(Contact& c);
  void DeliverStay(Contact& c);
  void DeliverExit(Contact& c);
  // One side's callbacks; false when the contact stopped during them. `listening` tells whether
  // a component there still wants stays after them.
  bool CallSide(Event event, ColliderKey self, ColliderKey other, bool* listening = nullptr);
  bool BothInPlay(const Contact& c) const;
  void Opened(const Contact& c);
  void Ended(const Contact& c);
  // Which contacts of open_ and exits_ name each slot, made when a collider first leaves after
  // they changed: a leaving collider visits its own contacts only.
  struct SlotIndex {
    // slot << 32 | index into the contacts, sorted: a slot's entries are adjacent and ascending.
    std::vector<uint64_t> items;
    void Build(const std::vector<Contact>& contacts);
    template <class Fn>
    void ForEach(uint32_t slot, Fn fn) const;
  };
  void IndexBySlot();
  void Unindexed() {
    indexed_ = false;
    ++generation_;
  }

  ColliderDirectory directory_;
  std::vector<Contact> current_;
  std::vector<Contact> scratch_;
  std::vector<Contact> open_;
  std::vector<Contact> next_;
  std::vector<Contact> exits_;
  std::vector<Pending> pending_;
  std::vector<uint32_t> open_count_;  // open contacts per slot
  uint64_t leaves_ = 0;               // counts Leave calls, so delivery knows when to look again
  SlotIndex open_by_slot_;
  SlotIndex exits_by_slot_;
  bool indexed_ = false;
  uint64_t generation_ = 0;  // counts changes of open_ and exits_ that outdate the indices
  bool delivering_ = false;
};

}  // namespace rf::physics
