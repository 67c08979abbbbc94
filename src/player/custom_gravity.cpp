/*
 * Finds the node's body once in Start and pushes it with a constant acceleration in each physics
 * step.
 */
#include "player/custom_gravity.h"

#include "platform/physics/rigidbody.h"

namespace rowfire {

void CustomGravity::Start() {
  rb = GetNode()->GetComponent<rf::Rigidbody>();
  if (rf::Rigidbody* body = rb.Get()) body->SetUseGravity(false);
}

void CustomGravity::FixedUpdate() {
  if (rf::Rigidbody* body = rb.Get()) body->AddForce(customGravity, rf::ForceMode::Acceleration);
}

}  // namespace rowfire
