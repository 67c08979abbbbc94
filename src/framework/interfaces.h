#pragma once
// How guns and bullets act on whatever they touch. Track objects implement the ones they need;
// callers find them with GetComponent<IDamageable>() and the like.
#include <string>

#include "platform/scene/node.h"

namespace rowfire {

class WeaponController;

class ICollectable {
 public:
  virtual ~ICollectable() = default;
  // `other`: the node of the gun that touched it.
  virtual void Collect(rf::Node* other) = 0;
};

class IDamageable {
 public:
  virtual ~IDamageable() = default;
  virtual void Hit(float damage) = 0;
  // A bullet that touches it flies on, untouched and without hitting it.
  virtual bool PassesBullets() const { return false; }
};

// A short text that rises over the row (what a gate or an upgrade gave), found in a pooled popup.
class IPopupText {
 public:
  virtual ~IPopupText() = default;
  virtual void SetText(const std::string& text) = 0;
  virtual void SetText(const std::string& text, const rf::Color& color) = 0;
};

class IInteractable {
 public:
  virtual ~IInteractable() = default;
  virtual void Interact() = 0;
  // The touching gun; objects that do not care about it do what Interact() does.
  virtual void Interact(WeaponController* /*weapon*/) { Interact(); }
};

}  // namespace rowfire
