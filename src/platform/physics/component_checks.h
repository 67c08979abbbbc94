#pragma once
// Checks of editor-set physics values, run when a component comes into play: a bad value is
// logged with the node's path and the field's name, and replaced by a usable one.
#include <string>

#include "platform/scene/node.h"

namespace rf::physics {

// "Root/Child/Node", for messages.
std::string NodePath(const Node* node);

// Negative or non-finite parts are logged; negatives become positive, non-finite ones `fallback`.
void CheckSize(const Component& owner, const char* field, Vec3& value, float fallback);
void CheckSize(const Component& owner, const char* field, float& value, float fallback);
// Must be finite and above zero.
void CheckPositive(const Component& owner, const char* field, float& value, float fallback);
void CheckFinite(const Component& owner, const char* field, Vec3& value);

}  // namespace rf::physics
