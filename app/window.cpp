#include "app/window.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "framework/hot_reload.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/overlay/overlay.h"
#include "platform/physics/physics_world.h"
#include "platform/render/display.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/render_module.h"

namespace rowfire::app {
namespace {

using Clock = std::chrono::steady_clock;

bool WriteScreenshot(const rf::Display& display, const std::string& file) {
  rf::Image image;
  std::string error;
  if (!display.ReadPixels(image) || !rf::WritePng(file, image, error)) {
    rf::log::Error("screenshot: " + (error.empty() ? file + ": nothing to read" : error));
    return false;
  }
  rf::log::Info("screenshot: " + file + " (" + std::to_string(image.width) + " x " +
                std::to_string(image.height) + ")");
  return true;
}

// Sleeps what is left of this frame's share of the target frame rate (vsync usually does it).
void Pace(Clock::time_point frame_start) {
  const int fps = rf::Application::TargetFrameRate();
  if (fps <= 0) return;
  const auto budget = std::chrono::duration<double>(1.0 / fps);
  const auto spent = Clock::now() - frame_start;
  if (spent < budget) std::this_thread::sleep_for(budget - spent);
}

bool LoadScene(rf::Host& host, const WindowOptions& o) {
  return o.scene.empty() ? host.LoadScene(o.scene_index) : host.LoadSceneFile(o.scene);
}

// The data path of the running scene: the file given on the command line unless the game has
// since moved to a scene of its list.
std::string RunningSceneFile(const rf::Host& host, const WindowOptions& o) {
  const auto& scenes = host.Options().scenes;
  const bool listed = std::find(scenes.begin(), scenes.end(), o.scene) != scenes.end();
  if (!o.scene.empty() && !listed) return o.scene;
  const int index = host.ActiveSceneIndex();
  return index >= 0 && index < static_cast<int>(scenes.size()) ? scenes[index] : o.scene;
}

// A save under the data folder reloads the running scene once everything it names loads; a
// broken save leaves the scene running and its problem on screen until a good save.
void ReloadOnSave(rf::Host& host, rowfire::HotReload& reload, const WindowOptions& o) {
  const std::string scene = RunningSceneFile(host, o);
  const auto result = reload.Poll(host, scene);
  if (result == rowfire::HotReload::Result::Nothing) return;
  if (auto* overlay = host.Get<rf::Overlay>()) overlay->SetNotice(reload.Notice());
  if (result == rowfire::HotReload::Result::Reload && !host.LoadSceneFile(scene))
    if (auto* overlay = host.Get<rf::Overlay>())
      overlay->SetNotice(scene + ": the scene could not be reloaded (see the log)");
}

// The work time of the last frames (game frame, render and swap; not the pacing sleep) and what
// the renderer submitted in them, logged when the window closes: what the F1 panel shows, in a
// form a script (tools/frame-profile) can read.
class FrameTimes {
 public:
  static constexpr size_t kKept = 300;
  // `frame_ms`: the game frame alone (render submit included); `swap_ms`: the buffer swap.
  void Add(double ms, double frame_ms, double swap_ms, const rf::RenderStats* render) {
    if (ms_.size() == kKept) {
      ms_.erase(ms_.begin());
      frame_ms_.erase(frame_ms_.begin());
      swap_ms_.erase(swap_ms_.begin());
      if (!render_.empty()) render_.erase(render_.begin());
    }
    ms_.push_back(ms);
    frame_ms_.push_back(frame_ms);
    swap_ms_.push_back(swap_ms);
    if (render) render_.push_back(*render);
  }
  void Log() const {
    if (ms_.empty()) return;
    std::vector<double> sorted = ms_;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0.0;
    for (double v : sorted) sum += v;
    const double p95 = sorted[std::min(sorted.size() - 1, sorted.size() * 95 / 100)];
    rf::log::Info(
        fmt::format("window: frame time over the last {} frames: mean {:.2f} ms, p95 "
                    "{:.2f} ms, max {:.2f} ms",
                    sorted.size(), sum / sorted.size(), p95, sorted.back()));
    LogRender();
  }

 private:
  void LogRender() const {
    if (render_.empty()) return;
    double calls = 0, instances = 0, triangles = 0, bytes = 0, culled = 0, list = 0, cpu = 0;
    double frame = 0, swap = 0;
    for (double v : frame_ms_) frame += v;
    for (double v : swap_ms_) swap += v;
    int max_calls = 0;
    int64_t max_triangles = 0, max_bytes = 0;
    for (const rf::RenderStats& s : render_) {
      const rf::FrameCounters& c = s.counters;
      calls += c.draw_calls;
      instances += c.instances;
      triangles += static_cast<double>(c.triangles);
      bytes += static_cast<double>(c.bytes_uploaded);
      culled += c.culled;
      list += s.build_ms;
      cpu += s.cpu_ms;
      max_calls = std::max(max_calls, c.draw_calls);
      max_triangles = std::max(max_triangles, c.triangles);
      max_bytes = std::max(max_bytes, c.bytes_uploaded);
    }
    const double n = static_cast<double>(render_.size());
    rf::log::Info(fmt::format(
        "window: render per frame over the last {} frames: draw calls {:.1f} (max {}), "
        "instances {:.0f}, triangles {:.0f} (max {}), uploaded {:.1f} KB (max {:.1f}), culled "
        "{:.0f}",
        render_.size(), calls / n, max_calls, instances / n, triangles / n, max_triangles,
        bytes / n / 1024.0, static_cast<double>(max_bytes) / 1024.0, culled / n));
    // The frame less the 3D pass's GL calls (the draw list stays in); the overlay's GL calls
    // are not timed apart and stay in too. Wall time: on a busy machine it runs above the CPU.
    const double submit = (cpu - list) / n;
    rf::log::Info(fmt::format(
        "window: frame split over the last {} frames: game {:.3f} ms (draw list {:.3f} ms), "
        "3d gl submit {:.3f} ms, swap {:.3f} ms",
        render_.size(), frame / n - submit, list / n, submit, swap / n));
  }

  std::vector<double> ms_, frame_ms_, swap_ms_;
  std::vector<rf::RenderStats> render_;
};

int Loop(rf::Host& host, rf::Display& display, const WindowOptions& o) {
  const bool screenshot = !o.screenshot.empty();
  auto next_shot = o.shots.begin();
  const int frames = screenshot && o.frames <= 0 ? 1 : o.frames;
  // Screenshot runs are over before anyone could save a file.
  std::unique_ptr<rowfire::HotReload> reload;
  if (!screenshot) reload = std::make_unique<rowfire::HotReload>(rf::resources::DataRoot());
  FrameTimes times;
  auto last = Clock::now();
  for (int frame = 1; !host.QuitRequested(); ++frame) {
    const auto start = Clock::now();
    const double elapsed = std::chrono::duration<double>(start - last).count();
    last = start;
    host.Frame(screenshot || o.fixed_step ? 1.0 / 60.0 : elapsed);
    const auto framed = Clock::now();
    const bool last_frame = frames > 0 && frame >= frames;
    for (; next_shot != o.shots.end() && next_shot->first == frame; ++next_shot)
      if (!WriteScreenshot(display, next_shot->second)) return 2;
    if (screenshot && last_frame) {
      times.Log();
      return WriteScreenshot(display, o.screenshot) ? 0 : 2;
    }
    display.Swap();
    const auto swapped = Clock::now();
    using Ms = std::chrono::duration<double, std::milli>;
    const rf::GlRenderer* renderer = host.Get<rf::GlRenderer>();
    times.Add(Ms(swapped - start).count(), Ms(framed - start).count(), Ms(swapped - framed).count(),
              renderer ? &renderer->Stats() : nullptr);
    if (last_frame) break;
    if (reload) ReloadOnSave(host, *reload, o);
    if (!screenshot) Pace(start);
  }
  times.Log();
  return 0;
}

}  // namespace

int RunWindow(std::unique_ptr<rf::Host> host, const WindowOptions& o) {
  rf::DisplayOptions d;
  d.width = o.width;
  d.height = o.height;
  d.hidden = o.hidden;
  d.vsync = o.vsync && o.screenshot.empty();
  std::string error;
  std::unique_ptr<rf::Display> display = rf::Display::Open(d, error);
  if (!display) {
    rf::log::Error("window: " + error);
    return 1;
  }
  rf::log::Info("window: OpenGL " + display->GlVersion());
  rf::render::Install(*host, {display.get()});
  // F1 shows the collider wireframes of the physics world.
  if (auto* overlay = host->Get<rf::Overlay>())
    if (auto* physics = host->Get<rf::PhysicsWorld>())
      overlay->SetColliderLines(
          [physics](std::vector<rf::Vec3>& pairs) { physics->DebugLines(pairs); });
  int status = 1;
  if (LoadScene(*host, o))
    status = Loop(*host, *display, o);
  else
    rf::log::Error("window: the scene could not be loaded");
  if (!host->QuitRequested()) host->Quit();
  host.reset();  // GL objects go while the context still exists
  display.reset();
  return status;
}

}  // namespace rowfire::app
