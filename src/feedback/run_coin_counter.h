#pragma once
// The run's coins on the in-play interface: hidden on the start screen, shown when the run
// starts. A picked-up coin flies from where it lay on the screen into the counter's icon, and
// the count rises as it lands, so the eye follows the money to where it is kept.
#include <vector>

#include "framework/singleton.h"
#include "platform/render/text_label.h"

namespace rowfire {

class RunCoinCounter : public Singleton<RunCoinCounter> {
 public:
  // --- editor-set: overlay nodes; each flyer is a child of `counter`, centred in it
  rf::Ref<rf::Node> counter;
  rf::Ref<rf::TextLabel> amountText;
  rf::Ref<rf::Node> icon;
  std::vector<rf::Ref<rf::Node>> flyers;  // reused in turn; more than fly at once at the finish

  static constexpr float kFlightSeconds = 0.45f;

  void Start() override;
  // The run begins: the counter shows 0.
  void Show();
  // A coin worth `amount` picked up at world point `at` flies to the counter and then counts.
  void Fly(float amount, const rf::Vec3& at);
  // The coins that have landed so far.
  float Shown() const { return shown_; }

 private:
  void Land(float amount);
  // `at` as a local position under `counter`, or nothing when it is off the camera.
  std::optional<rf::Vec3> CounterLocal(const rf::Vec3& at) const;

  float shown_ = 0.0f;
  size_t next_flyer_ = 0;
};

}  // namespace rowfire
