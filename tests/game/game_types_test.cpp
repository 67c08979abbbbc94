// The game's registered types, as the data files see them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/game_host.h"
#include "platform/reflect/registry_lookup.h"

namespace rowfire {
namespace {

// An enum field without a registered range would take any number the data gives it.
TEST(GameTypes, EveryEnumReadAsANumberKnowsItsRange) {
  RegisterAllTypes();
  EXPECT_THAT(rf::reflect::UncountedEnumFields(), ::testing::IsEmpty());
}

}  // namespace
}  // namespace rowfire
