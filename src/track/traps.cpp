/*
 * Plays the phase list as a chain of tween callbacks instead of a per-frame update. Start waits,
 * NextPhase picks a step, Run tweens it, and Pause waits before calling NextPhase again. Each
 * callback goes through a Ref, so the chain ends once the component is gone.
 */
#include "track/traps.h"

#include "platform/tween/tween.h"

namespace rowfire {

void Traps::Start() {
  rf::Node* node = GetNode();
  rf::Ref<Traps> self(this);
  // Waiting is a tween of the node onto its own scale, so it dies with the node.
  rf::Tween::Scale(node, node->LocalScale(), startDelay).OnComplete([self] {
    Traps* trap = self.Get();
    if (trap && !trap->Phases.empty()) trap->NextPhase();
  });
}

void Traps::NextPhase() {
  if (Phases.empty()) return;
  // With three phases the index runs 0, 1, 2, then 3 wraps to 0; a negative value also restarts at
  // 0.
  if (phaseCount >= static_cast<int>(Phases.size()) || phaseCount < 0) phaseCount = 0;
  const Phase phase = Phases[static_cast<size_t>(phaseCount)];
  ++phaseCount;
  Run(phase);
}

void Traps::Run(const Phase& phase) {
  rf::Node* node = GetNode();
  rf::Ref<Traps> self(this);
  const float pause = phase.delay;
  auto then = [self, pause] {
    if (Traps* trap = self.Get()) trap->Pause(pause);
  };
  switch (phase.mode) {
    case mode::rotate:
      rf::Tween::Rotate(node, phase.vector, phase.time)
          .Relative()
          .Ease(phase.easeType)
          .OnComplete(then);
      return;
    case mode::move:
      rf::Tween::Move(node, node->Position() + phase.vector, phase.time)
          .Ease(phase.easeType)
          .OnComplete(then);
      return;
    // No tween is started, so no callback continues the chain.
    case mode::explode:
      return;
  }
}

void Traps::Pause(float seconds) {
  rf::Node* node = GetNode();
  rf::Ref<Traps> self(this);
  // A move onto the node's current x changes nothing and serves as the timer.
  rf::Tween::MoveX(node, node->Position().x, seconds).OnComplete([self] {
    if (Traps* trap = self.Get()) trap->NextPhase();
  });
}

}  // namespace rowfire
