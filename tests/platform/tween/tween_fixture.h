#pragma once
// A headless host with the tween module, stepped frame by frame (1/60 s each), with the log
// captured so tests can check that nothing was reported.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/host.h"
#include "platform/tween/tween.h"

namespace rf::testing {

inline constexpr float kFrame = 1.0f / 60.0f;

class TweenTest : public ::testing::Test {
 protected:
  TweenTest() { tweens = host.Add(std::make_unique<TweenManager>(host)); }
  void SetUp() override { log::StartCapture(); }
  void TearDown() override { log::StopCapture(); }

  Node* NewNode(const std::string& name = "n", Node* parent = nullptr) {
    return host.GetScene().CreateNode(name, parent);
  }
  void Frames(int count) { host.RunFrames(count); }
  int LoggedProblems() const {
    return log::CountCaptured(LogLevel::Warning, "") + log::CountCaptured(LogLevel::Error, "");
  }

  Host host;
  TweenManager* tweens = nullptr;
  std::vector<std::string> journal;  // callbacks note themselves here
};

}  // namespace rf::testing
