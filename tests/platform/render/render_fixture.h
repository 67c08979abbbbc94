#pragma once
// A headless host with the render modules installed (material library, overlay without a
// drawer, null haptics, silent audio), and helpers to load small scenes from a scratch data
// folder.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/data_dir.h"
#include "platform/core/log.h"
#include "platform/host.h"
#include "platform/render/render_module.h"

namespace rf::testing {

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::StartCapture();
    render::RegisterTypes();
    Fresh();
  }
  void TearDown() override {
    host.reset();
    log::StopCapture();
  }
  void Fresh(bool headless = true) {
    host.reset();
    HostOptions options;
    options.headless = headless;
    host = std::make_unique<Host>(options);
    render::Install(*host);
  }
  // Writes `nodes` (a JSON array of nodes) as a scene file and loads it.
  bool LoadNodes(const std::string& nodes) {
    data.Write("scenes/t.json", "{\"nodes\": " + nodes + "}");
    return host->LoadSceneFile("scenes/t.json");
  }
  Scene& scene() { return host->GetScene(); }
  Node* Find(const std::string& path) { return scene().FindPath(path); }
  // The problems of the last load, one per line.
  std::string Issues() const {
    std::string out;
    for (const auto& issue : host->LastLoadIssues()) out += issue.ToString() + "\n";
    return out;
  }

  DataDir data;
  std::unique_ptr<Host> host;
};

}  // namespace rf::testing
