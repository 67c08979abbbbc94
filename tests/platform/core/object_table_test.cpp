// Object ids: slot reuse, generation wrap, ids of other tables and objects that outlive theirs.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "platform/core/assert.h"
#include "platform/host.h"
#include "platform/scene/object.h"

namespace rf {
namespace {

// Creates and destroys small objects under chosen tables and checks what their ids resolve to
// afterwards. An object takes its id from the table that is current when it is built, and a Ref
// looks its id up in the table current at the time of Get. An id matches only if slot, generation
// and table all agree; an old generation gives null, while another table's id asserts. UseTable
// switches the current table for a scope, and ThrowOnAssert turns a failed assert into an
// exception that a test can expect.
struct Thing : Object {};

// Makes `table` current for the test and restores the previous one after it.
class UseTable {
 public:
  // Must be declared after its table, so that the previous table is current again before this one
  // is destroyed.
  explicit UseTable(ObjectTable& table) : previous_(&ObjectTable::Current()) {
    ObjectTable::SetCurrent(&table);
  }
  ~UseTable() { ObjectTable::SetCurrent(previous_); }

 private:
  ObjectTable* previous_;
};

// Throws from inside the handler, so the failing call is left at once. Keep its scope small: an
// assert failing in a destructor would end the process, as destructors are noexcept by default.
struct ThrowOnAssert {
  ThrowOnAssert() {
    previous = SetAssertHandler([](const char*, const char* message, const char*, int) {
      throw std::logic_error(message);
    });
  }
  ~ThrowOnAssert() { SetAssertHandler(std::move(previous)); }
  AssertHandler previous;
};

TEST(ObjectTable, OneSlotReusedPastAMillionTimesNeverResolvesAnOldHandle) {
  ObjectTable table;
  UseTable use(table);
  auto first = std::make_unique<Thing>();
  // A copy of the id, kept after the object is gone; it stands for any stale handle.
  const ObjectId old = first->Id();
  first.reset();
  // More reuses than the 2^20 generations a table once had to itself.
  constexpr int kReuses = (1 << 20) + 3;
  // Each Thing dies at the end of its iteration and frees the slot for the next, so a single slot
  // goes through all 1048579 reuses.
  for (int i = 0; i < kReuses; ++i) Thing passing;
  auto now = std::make_unique<Thing>();
  EXPECT_EQ(now->Id().index, old.index) << "the one slot is reused";
  EXPECT_EQ(table.Resolve(old), nullptr);
  EXPECT_EQ(table.Resolve(now->Id()), now.get());
  EXPECT_EQ(table.LiveCount(), 1u);
  now.reset();
  EXPECT_EQ(table.LiveCount(), 0u) << "the last object left its slot";
  EXPECT_EQ(Ref<Thing>::FromId(old).Get(), nullptr);
}

TEST(ObjectTable, GenerationWrapsAndSkipsZero) {
  // The argument is the first generation to be issued. Starting two short of the wrap gives
  // UINT32_MAX - 1, UINT32_MAX, 1 and 2 for the four objects, without billions of reuses.
  ObjectTable table(UINT32_MAX - 1);
  UseTable use(table);
  std::vector<ObjectId> issued;
  for (int i = 0; i < 4; ++i) {
    Thing t;
    issued.push_back(t.Id());
    EXPECT_NE(t.Id().generation, 0u);
    EXPECT_EQ(table.Resolve(t.Id()), &t);
  }
  EXPECT_EQ(issued[0].generation, UINT32_MAX - 1);
  EXPECT_EQ(issued[1].generation, UINT32_MAX);
  EXPECT_EQ(issued[2].generation, 1u);
  // All four used the same table and are dead, so even the ids issued before the wrap must not
  // match.
  for (const ObjectId& id : issued) EXPECT_EQ(table.Resolve(id), nullptr);
}

TEST(ObjectTable, AnIdOfAnotherTableAssertsInsteadOfResolving) {
  ObjectTable a;
  ObjectTable b;
  // Declared outside both scopes, so the object is still alive while table b is current.
  std::unique_ptr<Thing> in_a;
  {
    UseTable use(a);
    in_a = std::make_unique<Thing>();
  }
  {
    UseTable use(b);
    Thing in_b;  // same slot and generation as in_a, another table
    ASSERT_EQ(in_b.Id().index, in_a->Id().index);
    ASSERT_EQ(in_b.Id().generation, in_a->Id().generation);
    ThrowOnAssert guard;
    EXPECT_THROW(b.Resolve(in_a->Id()), std::logic_error);
    // The Ref takes its id from the object but resolves it in the current table b, so even a live
    // object is refused.
    EXPECT_THROW(Ref<Thing>(in_a.get()).Get(), std::logic_error);
  }
  // Table a is current again when its object dies, and the count below shows the slot was given
  // back.
  UseTable use(a);
  in_a.reset();
  EXPECT_EQ(a.LiveCount(), 0u);
}

TEST(ObjectTable, HandleKeptPastItsHostAssertsInTheNextHost) {
  Ref<Node> kept;
  {
    Host first;
    kept = first.GetScene().CreateNode("n");
  }
  Host second;
  // Built the same way as the first node, so a check of slot and generation alone could take it
  // for the kept one.
  second.GetScene().CreateNode("n");
  ThrowOnAssert guard;
  EXPECT_THROW(kept.Get(), std::logic_error);
}

TEST(ObjectTable, AnObjectOutlivingItsTableLeavesTheCurrentOneAlone) {
  std::unique_ptr<Thing> survivor;
  {
    ObjectTable gone;
    UseTable use(gone);
    survivor = std::make_unique<Thing>();
  }
  ObjectTable next;
  UseTable use(next);
  Thing live;
  // The survivor's table no longer exists. Its destructor must not free a slot in `next`, where
  // `live` was the first object created and could have the same slot and generation.
  survivor.reset();
  EXPECT_EQ(next.LiveCount(), 1u);
  EXPECT_EQ(next.Resolve(live.Id()), &live);
}

}  // namespace
}  // namespace rf
