#pragma once
// A headless game host over the real data folder, with preferences in memory and numbers shown
// in the classic locale.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "common/display_locale.h"
#include "game/game_host.h"
#include "platform/core/log.h"
#include "platform/reflect/template_library.h"  // tests load templates by hand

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
  // Numbers show with "." whatever the machine's locale; put back after the test.
  DisplayLocaleScope locale_scope{std::locale::classic()};
};

}  // namespace rowfire::testing
