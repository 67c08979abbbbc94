#pragma once
// A move-only callable with a small inline buffer: callables whose captures fit `Capacity` bytes
// (and move without throwing) are stored in place and never touch the heap; larger ones fall back
// to one heap block. Tween callbacks, getters and setters use it so starting a tween allocates
// nothing in steady state.
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace rf {

template <class Signature, size_t Capacity = 48>
class InlineFunction;

template <class R, class... Args, size_t Capacity>
class InlineFunction<R(Args...), Capacity> {
 public:
  InlineFunction() = default;
  InlineFunction(std::nullptr_t) {}

  template <class F, class D = std::decay_t<F>,
            class = std::enable_if_t<!std::is_same_v<D, InlineFunction> &&
                                     std::is_invocable_r_v<R, D&, Args...>>>
  InlineFunction(F&& f) {
    if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D>) {
      if (!f) return;  // a null function pointer makes an empty function, as with std::function
    }
    if constexpr (kFitsInline<D>) {
      ::new (static_cast<void*>(storage_)) D(std::forward<F>(f));
      ops_ = &kInlineOps<D>;
    } else {
      ::new (static_cast<void*>(storage_)) D*(new D(std::forward<F>(f)));
      ops_ = &kHeapOps<D>;
    }
  }

  InlineFunction(InlineFunction&& other) noexcept { TakeFrom(other); }
  InlineFunction& operator=(InlineFunction&& other) noexcept {
    if (this != &other) {
      Reset();
      TakeFrom(other);
    }
    return *this;
  }
  InlineFunction& operator=(std::nullptr_t) {
    Reset();
    return *this;
  }
  InlineFunction(const InlineFunction&) = delete;
  InlineFunction& operator=(const InlineFunction&) = delete;
  ~InlineFunction() { Reset(); }

  // Calling an empty function is a programmer error; it returns R{} in release builds.
  R operator()(Args... args) const {
    if (!ops_) {
      if constexpr (std::is_void_v<R>)
        return;
      else
        return R{};
    }
    return ops_->invoke(storage_, std::forward<Args>(args)...);
  }
  explicit operator bool() const { return ops_ != nullptr; }

  void Reset() {
    if (!ops_) return;
    ops_->destroy(storage_);
    ops_ = nullptr;
  }

  // Whether a callable of type F would be stored without a heap block.
  template <class F>
  static constexpr bool kFitsInline =
      sizeof(F) <= Capacity &&
      alignof(F) <= alignof(std::max_align_t) && std::is_nothrow_move_constructible_v<F>;

 private:
  struct Ops {
    R (*invoke)(void* storage, Args&&... args);
    void (*move)(void* dst, void* src) noexcept;  // leaves src destroyed
    void (*destroy)(void* storage) noexcept;
  };

  template <class F>
  static constexpr Ops kInlineOps = {
      [](void* s, Args&&... args) -> R {
        return static_cast<R>((*static_cast<F*>(s))(std::forward<Args>(args)...));
      },
      [](void* dst, void* src) noexcept {
        ::new (dst) F(std::move(*static_cast<F*>(src)));
        static_cast<F*>(src)->~F();
      },
      [](void* s) noexcept { static_cast<F*>(s)->~F(); },
  };

  template <class F>
  static constexpr Ops kHeapOps = {
      [](void* s, Args&&... args) -> R {
        return static_cast<R>((**static_cast<F**>(s))(std::forward<Args>(args)...));
      },
      [](void* dst, void* src) noexcept { ::new (dst) F*(*static_cast<F**>(src)); },
      [](void* s) noexcept { delete *static_cast<F**>(s); },
  };

  void TakeFrom(InlineFunction& other) noexcept {
    if (!other.ops_) return;
    other.ops_->move(storage_, other.storage_);
    ops_ = other.ops_;
    other.ops_ = nullptr;
  }

  alignas(std::max_align_t) mutable unsigned char storage_[Capacity] = {};
  const Ops* ops_ = nullptr;
};

}  // namespace rf
