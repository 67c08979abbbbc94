// The small-buffer callable: state travels with moves and is destroyed exactly once, inline or on
// the heap.
#include "platform/tween/inline_function.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace rf {
namespace {

// Padding only sets the object's size, which decides between inline and heap storage. The counter
// sits behind a shared_ptr, so its use count shows how many callables still hold it.
template <size_t Padding>
struct Counting {
  std::shared_ptr<int> calls = std::make_shared<int>(0);
  std::array<char, Padding> pad{};
  int operator()() { return ++*calls; }
};

template <class F>
void CheckMovesAndDestroysOnce() {
  F f;
  // Watches the counter without owning a share, so the counts below come from the callables alone.
  const std::weak_ptr<int> alive = f.calls;
  {
    InlineFunction<int()> a(std::move(f));
    EXPECT_EQ(a(), 1);
    InlineFunction<int()> b(std::move(a));
    EXPECT_FALSE(a);
    EXPECT_EQ(b(), 2) << "state moves with the function";
    InlineFunction<int()> c;
    c = std::move(b);
    EXPECT_EQ(c(), 3);
    f = F{};  // drop the moved-from copy's share
    EXPECT_EQ(alive.use_count(), 1) << "one live copy of the captures";
    c = nullptr;
    // a and b are still in scope here, so a share left behind in a moved-from wrapper would keep
    // the counter alive.
    EXPECT_TRUE(alive.expired());
  }
}

TEST(InlineFunctionTest, InlineAndHeapCallablesMoveAndDestroyOnce) {
  static_assert(InlineFunction<int()>::kFitsInline<Counting<16>>);
  static_assert(!InlineFunction<int()>::kFitsInline<Counting<128>>);
  CheckMovesAndDestroysOnce<Counting<16>>();
  CheckMovesAndDestroysOnce<Counting<128>>();
}

TEST(InlineFunctionTest, EmptyFunctionsAndArguments) {
  // A typed null pointer takes the path of a callable, yet the result must still test as empty.
  int (*none)(int) = nullptr;
  InlineFunction<int(int)> empty(none);
  EXPECT_FALSE(empty);
  InlineFunction<int(int)> twice([](int x) { return 2 * x; });
  EXPECT_EQ(twice(21), 42);
  auto owned = std::make_unique<int>(5);
  InlineFunction<int()> move_only([p = std::move(owned)] { return *p; });
  EXPECT_EQ(move_only(), 5);
}

}  // namespace
}  // namespace rf
