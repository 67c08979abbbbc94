#pragma once
// A headless game host over the real data folder, with preferences in memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "framework/game_host.h"
#include "platform/core/log.h"

namespace rowfire::testing {

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rf::log::StartCapture();
    host = CreateGameHost({});
  }
  void TearDown() override {
    host.reset();
    rf::log::StopCapture();
  }
  // Loads the game scene; preferences set before it count.
  void LoadGame() { ASSERT_TRUE(host->LoadScene(kGameSceneIndex)); }
  rf::Scene& scene() { return host->GetScene(); }

  std::unique_ptr<rf::Host> host;
};

}  // namespace rowfire::testing
