#pragma once
// Base of every manager: a component that exists once in the scene, reached through T::Instance().
// When the scene holds none, the accessor creates one on a node of its own that survives scene
// loads; while a loaded scene places its own manager, the scene's own wins. Once the
// application quits, Instance() logs a warning and returns null.
//
// No lock: the game runs on one thread, and a manager whose creation (Awake) reads its own
// Instance() must get itself back rather than wait on a lock its own caller holds.
#include <string>
#include <typeindex>
#include <vector>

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
    rf::Scene& scene = rf::Host::Current().GetScene();
    if (T* cached = m_Instance.Get(); cached && !cached->IsDestroyPending()) {
      if (cached != m_StandIn.Get()) return cached;
      // The stand-in made where a scene had none (the title screen, say) survives scene loads;
      // a later scene that places its own manager is served by that one, and the stand-in
      // rests (inactive) until a scene without one needs it again.
      T* placed = PlacedIn(scene, *cached);
      if (!placed) return cached;
      cached->GetNode()->SetActive(false);
      m_Instance = placed;
      return placed;
    }
    if (T* found = scene.FindComponent<T>()) {
      m_Instance = found;
      return found;
    }
    if (T* resting = m_StandIn.Get(); resting && !resting->IsDestroyPending()) {
      resting->GetNode()->SetActive(true);
      m_Instance = resting;
      return resting;
    }
    rf::Node* node = scene.CreateNode(TypeName() + " (Singleton)");
    scene.MarkSurvivesSceneLoad(node);
    T* created = node->AddComponent<T>();
    m_Instance = created;
    m_StandIn = created;
    return created;
  }

  void OnApplicationQuit() override { m_ShuttingDown = true; }

  static bool ShuttingDown() { return m_ShuttingDown; }

 private:
  static std::string TypeName() { return rf::reflect::NameOfType(typeid(T)); }
  // An active T of the scene other than the stand-in.
  static T* PlacedIn(const rf::Scene& scene, const T& stand_in) {
    static std::vector<T*> found;  // kept: read on every access while a stand-in serves
    scene.FindComponents(found);
    for (T* t : found)
      if (t != &stand_in) return t;
    return nullptr;
  }
  static void ResetStatics() {
    m_ShuttingDown = false;
    m_Instance.Reset();
    m_StandIn.Reset();
  }

  static inline bool m_ShuttingDown = false;
  static inline rf::Ref<T> m_Instance;
  static inline rf::Ref<T> m_StandIn;  // the one the accessor made, if any
};

}  // namespace rowfire
