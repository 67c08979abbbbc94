/*
 * Picks one shape, places it at one side and hands its motion to an endless yoyo tween, so no
 * per-frame code is needed here.
 */
#include "track/obstacle_rl.h"

#include "platform/core/random.h"
#include "platform/tween/tween.h"
#include "track/track_util.h"

namespace rowfire {
namespace {
constexpr float kDelayMin = 0.2f, kDelayMax = 1.0f;
}  // namespace

void ObstacleRL::Start() {
  SelectedObstacle = Wall ? WallObs : (Spike ? SpikeObs : SawObs);
  SetActive(WallObs, Wall);
  SetActive(SpikeObs, Spike);
  SetActive(SawObs, Saw);
  rf::Random& random = rf::Random::Current();
  const int side = random.Range(0, 2);
  // Both random draws come before the null check, so a missing shape still advances the shared
  // generator. The random delay keeps neighbouring obstacles from swinging in step.
  const float delay = random.Range(kDelayMin, kDelayMax);
  rf::Node* shape = SelectedObstacle.Get();
  if (!shape) return;
  const float from = side == 0 ? kSide : -kSide;
  shape->SetLocalPosition(rf::Vec3(from, 0.0f, 0.0f));
  rf::Tween::MoveLocalX(shape, -from, kCrossTime)
      .Ease(rf::Ease::InOutQuad)
      .Loops(-1, rf::Loop::Yoyo)
      .Delay(delay);
}

}  // namespace rowfire
