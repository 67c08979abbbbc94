#pragma once
// The seed of a test's random choices: ROWFIRE_TEST_SEED when set, to replay a run, else a fresh
// one. It is printed on every run and kept as a property of the test (so failures and the XML
// report both show it); a value that is not a 32-bit unsigned number fails the test.
#include <cstdint>

namespace rf::testing {

uint32_t TestSeed();

}  // namespace rf::testing
