#pragma once
// What a tween animates, for matching (Complete / Kill / IsTweening by target) and for the
// destroyed-target rule: a scene object (a node for its transform tweens, or a component; given as
// a pointer or an rf::Ref) held by its handle, or a shared asset (a material) held weakly. A tween
// whose target is gone stops at its next update without a callback. An empty target matches
// nothing and never dies.
#include <memory>

#include "platform/scene/object.h"

namespace rf {

class TweenTarget {
 public:
  TweenTarget() = default;
  TweenTarget(std::nullptr_t) {}
  TweenTarget(const Object* object) {
    if (!object) return;
    kind_ = Kind::Object;
    object_ = object->Id();
  }
  template <class T>
  TweenTarget(const Ref<T>& object)
      : kind_(object.Id() ? Kind::Object : Kind::None), object_(object.Id()) {}
  template <class T>
  TweenTarget(const std::shared_ptr<T>& asset) {
    if (!asset) return;
    kind_ = Kind::Asset;
    asset_ = asset.get();
    alive_ = asset;
  }

  bool Empty() const { return kind_ == Kind::None; }
  // Same object or asset; two empty targets are not the same target.
  bool Matches(const TweenTarget& other) const {
    if (kind_ != other.kind_) return false;
    if (kind_ == Kind::Object) return object_ == other.object_;
    if (kind_ == Kind::Asset) return asset_ == other.asset_;
    return false;
  }
  // False once the object is destroyed or the last owner of the asset let it go.
  bool Alive(const ObjectTable& objects) const {
    if (kind_ == Kind::Object) return objects.Resolve(object_) != nullptr;
    if (kind_ == Kind::Asset) return !alive_.expired();
    return true;
  }
  // The scene object, or null (asset, empty, destroyed).
  Object* Resolve(const ObjectTable& objects) const {
    return kind_ == Kind::Object ? objects.Resolve(object_) : nullptr;
  }

 private:
  enum class Kind : unsigned char { None, Object, Asset };
  Kind kind_ = Kind::None;
  ObjectId object_;
  const void* asset_ = nullptr;  // identity only, never dereferenced
  std::weak_ptr<const void> alive_;
};

}  // namespace rf
