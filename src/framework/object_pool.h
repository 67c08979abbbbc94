#pragma once
// Ready, inactive copies of the configured templates, handed out and taken back so that play
// only activates, moves and deactivates existing nodes. A copy is placed before it is activated,
// so its OnEnable sees where it was sent. Each copy knows its pool entry and its loan: a second
// return of the same loan is refused with a warning, and a delayed return is dropped when the
// copy came back (and was perhaps lent again) before it fell due.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/singleton.h"
#include "platform/reflect/template.h"

namespace rowfire {

class ObjectPool : public Singleton<ObjectPool> {
 public:
  struct PooledObject {
    rf::TemplateRef template_;  // "template" in the data files
    int poolSize = 10;
  };

  std::vector<PooledObject> objectsToPool;

  void Awake() override;

  // A copy under `parent` at its origin; rotation left as the pool left it.
  rf::Node* GetPooledObject(const rf::TemplateRef& tmpl, rf::Node* parent);
  // A copy under `parent` (null: the scene root) at a world position and rotation.
  rf::Node* GetPooledObject(const rf::TemplateRef& tmpl, const rf::Vec3& position,
                            const rf::Quat& rotation, rf::Node* parent = nullptr);
  // Back to the pool after `delay` seconds of game time, if still on this loan then.
  void ReturnToPool(rf::Node* obj, float delay);
  // Back to the pool now. A node the pool never lent is left as it is.
  void ReturnPooledObject(rf::Node* obj);

  // Whether the node is one of the pool's copies, out on a loan now.
  bool IsLent(const rf::Node& node) const;
  // Idle copies of a template (tests and the validate switch).
  size_t IdleCount(const rf::TemplateRef& tmpl) const;
  rf::Node* PoolParent() const { return poolParent.Get(); }

 private:
  // What the pool knows of one of its copies.
  struct Copy {
    const rf::Template* entry = nullptr;
    uint32_t loan = 0;  // counts the times it was handed out
    bool lent = false;
  };
  static uint64_t Key(const rf::Node& node);

  // An inactive copy, already counted as lent; the caller places it, then activates it.
  rf::Node* Lend(const rf::TemplateRef& tmpl);
  rf::Node* MakeCopy(const rf::Template& tmpl);
  Copy* Find(const rf::Node& node);

  // Idle copies, oldest-returned first. Taking from the front only advances an index, so the
  // list never allocates once it has grown to the level's need.
  struct IdleList {
    std::vector<rf::Ref<rf::Node>> items;
    size_t head = 0;
    size_t size() const { return items.size() - head; }
    void push_back(rf::Ref<rf::Node> n) {
      // Drop the taken front once it is the larger part: moves, but never allocates, and the
      // list stays as large as the level's need instead of growing under steady use.
      if (head > 0 && head >= items.size() / 2) {
        items.erase(items.begin(), items.begin() + static_cast<long>(head));
        head = 0;
      }
      items.push_back(n);
    }
    rf::Ref<rf::Node> pop_front() { return items[head++]; }
  };
  // Delayed returns not yet due, by slot: the routine that ends one names its slot only, small
  // enough for the routine to be stored without allocating.
  struct PendingReturn {
    rf::Ref<rf::Node> node;
    uint32_t loan = 0;
  };
  uint32_t AddPending(rf::Node& node, uint32_t loan);
  void ReturnIfStillLent(uint32_t slot);
  std::vector<PendingReturn> pending_;
  std::vector<uint32_t> free_pending_;

  std::map<const rf::Template*, IdleList> pooledObjects;
  std::unordered_map<uint64_t, Copy> copies;
  rf::Ref<rf::Node> poolParent;
};

}  // namespace rowfire
