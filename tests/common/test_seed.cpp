/*
 * Chooses a seed from the environment or the random device and reports it, so that a failing run
 * can be repeated.
 */
#include "common/test_seed.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <random>

namespace rf::testing {
namespace {

constexpr const char* kSeedVariable = "ROWFIRE_TEST_SEED";

}  // namespace

uint32_t TestSeed() {
  uint32_t seed = std::random_device{}();
  if (const char* given = std::getenv(kSeedVariable)) {
    const char* end = given + std::strlen(given);
    const auto [stop, error] = std::from_chars(given, end, seed);
    // Rejects "12x" because parsing stops before the end, 4294967296 because it is out of range,
    // and "-1" or an empty string because no unsigned number starts there.
    if (error != std::errc() || stop != end || stop == given) {
      ADD_FAILURE() << kSeedVariable << "=\"" << given << "\" is not a 32-bit unsigned number";
      // ADD_FAILURE doesn't end the test, so the caller still needs a seed, and a fixed one will
      // do.
      return 0;
    }
  }
  std::cout << "random seed " << seed << " (replay with " << kSeedVariable << "=" << seed << ")"
            << std::endl;
  ::testing::Test::RecordProperty("seed", std::to_string(seed));
  return seed;
}

}  // namespace rf::testing
