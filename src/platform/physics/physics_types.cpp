/*
 * Ties the string names of the physics components and their fields to C++ members, one chain per
 * type. Renaming a member leaves those names as they are; changing a string changes the name data
 * has to use.
 */
#include "platform/physics/physics_types.h"

#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/reflect/registry.h"

namespace rf {

void RegisterPhysicsTypes() {
  using reflect::Registry;
  Registry::Component<Rigidbody>("Rigidbody")
      .Field("mass", &Rigidbody::mass)
      .Field("drag", &Rigidbody::drag)
      .Field("angularDrag", &Rigidbody::angularDrag)
      .Field("useGravity", &Rigidbody::useGravity)
      .Field("isKinematic", &Rigidbody::isKinematic)
      .Field("freezeRotation", &Rigidbody::freezeRotation);
  // The center, isTrigger and layer members belong to the Collider base, so both collider chains
  // bind them through it.
  Registry::Component<BoxCollider>("BoxCollider")
      .Field("center", &Collider::center)
      .Field("size", &BoxCollider::size)
      .AtLeast(0)
      .Field("isTrigger", &Collider::isTrigger)
      .Field("layer", &Collider::layer);
  Registry::Component<SphereCollider>("SphereCollider")
      .Field("center", &Collider::center)
      .Field("radius", &SphereCollider::radius)
      .AtLeast(0)
      .Field("isTrigger", &Collider::isTrigger)
      .Field("layer", &Collider::layer);
}

}  // namespace rf
