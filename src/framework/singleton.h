#pragma once
// Base of every manager: a component that exists once in the scene, reached through T::Instance().
// When the scene holds none, the accessor creates one on a node of its own that survives scene
// loads. Once the application quits, Instance() logs a warning and returns null.
//
// No lock: the game runs on one thread, and a manager whose creation (Awake) reads its own
// Instance() must get itself back rather than wait on a lock its own caller holds.
#include <string>
#include <typeindex>

#include "platform/core/log.h"
#include "platform/core/static_reset.h"
#include "platform/host.h"
#include "platform/reflect/type_name.h"

namespace rowfire {

template <class T>
class Singleton : public rf::Component {
 public:
  Singleton() { rf::RegisterStaticReset(&ResetStatics); }

  static T* Instance() {
    if (m_ShuttingDown) {
      rf::log::Warning("[Singleton] Instance '" + TypeName() +
                       "' already destroyed. Returning null.");
      return nullptr;
    }
    if (T* cached = m_Instance.Get(); cached && !cached->IsDestroyPending()) return cached;
    rf::Scene& scene = rf::Host::Current().GetScene();
    if (T* found = scene.FindComponent<T>()) {
      m_Instance = found;
      return found;
    }
    rf::Node* node = scene.CreateNode(TypeName() + " (Singleton)");
    scene.MarkSurvivesSceneLoad(node);
    T* created = node->AddComponent<T>();
    m_Instance = created;
    return created;
  }

  void OnApplicationQuit() override { m_ShuttingDown = true; }

  static bool ShuttingDown() { return m_ShuttingDown; }

 private:
  static std::string TypeName() { return rf::reflect::NameOfType(typeid(T)); }
  static void ResetStatics() {
    m_ShuttingDown = false;
    m_Instance.Reset();
  }

  static inline bool m_ShuttingDown = false;
  static inline rf::Ref<T> m_Instance;
};

}  // namespace rowfire
