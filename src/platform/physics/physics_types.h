#pragma once
// Registers the physics components with the field registry under the names the data files use:
// "Rigidbody" (mass, drag, angularDrag, useGravity, isKinematic, freezeRotation), "BoxCollider"
// (center, size, isTrigger) and "SphereCollider" (center, radius, isTrigger). Idempotent.
namespace rf {

void RegisterPhysicsTypes();

}  // namespace rf
