#pragma once
// Frame time, game clock, time scale and target frame rate of the current host.
namespace rf {

struct TimeState {
  float delta_time = 0.0f;  // scaled; the fixed step while physics steps run
  float unscaled_delta_time = 0.0f;
  double time = 0.0;  // scaled game clock, seconds
  double unscaled_time = 0.0;
  float time_scale = 1.0f;
  float fixed_delta_time = 1.0f / 60.0f;
  int target_frame_rate = 60;
  long frame_count = 0;
  bool in_fixed_step = false;
};

namespace Time {
float DeltaTime();
float UnscaledDeltaTime();
float FixedDeltaTime();
double GameTime();
float TimeScale();
void SetTimeScale(float scale);
long FrameCount();
}  // namespace Time

namespace Application {
void SetTargetFrameRate(int fps);
int TargetFrameRate();
bool IsQuitting();
}  // namespace Application

}  // namespace rf
