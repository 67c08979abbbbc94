/*
 * Lends out copies of templates and takes them back for reuse. Awake fills an idle list per
 * template; Lend takes a copy from it or makes one more, and GetPooledObject places and activates
 * it. A return, at once or after a delay, deactivates the copy and puts it back on its list. The
 * copies map records whether a copy is lent and in which loan, and returns are checked against it.
 */
#include "framework/object_pool.h"

#include "platform/core/log.h"

namespace rowfire {

void ObjectPool::Awake() {
  pooledObjects.clear();
  copies.clear();
  pending_.clear();
  free_pending_.clear();
  poolParent = rf::Host::Current().GetScene().CreateNode("Object Pool");
  for (const PooledObject& entry : objectsToPool) {
    if (!entry.template_) continue;
    IdleList idle;
    for (int i = 0; i < entry.poolSize; ++i) {
      rf::Node* copy = MakeCopy(*entry.template_.asset);
      copy->SetParent(poolParent.Get());
      idle.push_back(rf::Ref<rf::Node>(copy));
    }
    pooledObjects[entry.template_.asset.get()] = std::move(idle);
  }
}

uint64_t ObjectPool::Key(const rf::Node& node) {
  const rf::ObjectId id = node.Id();
  return (uint64_t(id.generation) << 32) | id.index;
}

ObjectPool::Copy* ObjectPool::Find(const rf::Node& node) {
  auto it = copies.find(Key(node));
  return it == copies.end() ? nullptr : &it->second;
}

// An inactive copy named exactly like its template.
rf::Node* ObjectPool::MakeCopy(const rf::Template& tmpl) {
  rf::Node* copy = rf::Host::Current().Instantiate(tmpl);
  copy->SetName(tmpl.Root().Name());
  copy->SetActive(false);
  // The template's address is also the key of its idle list, so a return can find the right list
  // from this record.
  copies[Key(*copy)] = Copy{&tmpl};
  return copy;
}

rf::Node* ObjectPool::Lend(const rf::TemplateRef& tmpl) {
  if (!tmpl) return nullptr;
  rf::Node* copy = nullptr;
  if (auto it = pooledObjects.find(tmpl.asset.get()); it != pooledObjects.end()) {
    // Copies leave at the front and come back at the end, so the longest idle one is reused first.
    IdleList& idle = it->second;
    while (!copy && idle.size() > 0) copy = idle.pop_front().Get();  // skips destroyed ones
  }
  // An exhausted list grows by one copy, but only for templates named in objectsToPool; others
  // give null.
  if (!copy) {
    for (const PooledObject& entry : objectsToPool) {
      if (entry.template_.asset != tmpl.asset) continue;
      copy = MakeCopy(*tmpl.asset);
      pooledObjects[tmpl.asset.get()];  // make sure a list exists
      break;
    }
  }
  if (!copy) return nullptr;
  Copy& record = *Find(*copy);
  record.lent = true;
  ++record.loan;
  return copy;
}

rf::Node* ObjectPool::GetPooledObject(const rf::TemplateRef& tmpl, rf::Node* parent) {
  rf::Node* obj = Lend(tmpl);
  if (!obj) return nullptr;
  obj->SetParent(parent);
  obj->SetLocalPosition(rf::Vec3(0.0f));
  obj->SetActive(true);
  return obj;
}

rf::Node* ObjectPool::GetPooledObject(const rf::TemplateRef& tmpl, const rf::Vec3& position,
                                      const rf::Quat& rotation, rf::Node* parent) {
  rf::Node* obj = Lend(tmpl);
  if (!obj) return nullptr;
  obj->SetParent(parent);
  obj->SetPosition(position);
  obj->SetRotation(rotation);
  // Activation comes last, so whatever reacts to it finds the copy already under its parent and in
  // place.
  obj->SetActive(true);
  return obj;
}

void ObjectPool::ReturnToPool(rf::Node* obj, float delay) {
  if (!obj) return;
  if (delay <= 0.0f) return ReturnPooledObject(obj);
  const Copy* record = Find(*obj);
  if (!record || !record->lent) return ReturnPooledObject(obj);  // refused there, with its log
  const uint32_t slot = AddPending(*obj, record->loan);
  rf::Host::Current().GetScene().Schedule(delay, rf::Ref<rf::Object>(this),
                                          [this, slot] { ReturnIfStillLent(slot); });
}

uint32_t ObjectPool::AddPending(rf::Node& node, uint32_t loan) {
  // Freed slots are used before the list grows, which keeps its length near the largest number of
  // returns waiting at once.
  if (free_pending_.empty()) {
    pending_.push_back({rf::Ref<rf::Node>(&node), loan});
    return static_cast<uint32_t>(pending_.size() - 1);
  }
  const uint32_t slot = free_pending_.back();
  free_pending_.pop_back();
  pending_[slot] = {rf::Ref<rf::Node>(&node), loan};
  return slot;
}

void ObjectPool::ReturnIfStillLent(uint32_t slot) {
  const PendingReturn due = pending_[slot];
  // The slot is freed on every path, even when the node is gone or the return turns out to be
  // stale.
  pending_[slot] = {};
  free_pending_.push_back(slot);
  rf::Node* n = due.node.Get();
  if (!n) return;
  const Copy* now = Find(*n);
  // A copy returned early and lent again has a newer loan number: a return scheduled in loan 1
  // finds loan 2 and leaves the copy with its new user.
  if (now && now->lent && now->loan == due.loan) ReturnPooledObject(n);
}

void ObjectPool::ReturnPooledObject(rf::Node* obj) {
  if (!obj) return;
  Copy* record = Find(*obj);
  if (!record) return;  // not one of ours: left as it is
  if (!record->lent) {
    rf::log::Warning("ObjectPool: '" + obj->Name() +
                     "' is already in the pool; the second return is refused");
    return;
  }
  // Cleared before the copy is deactivated, so a second return made during that step is refused
  // instead of listing the copy twice.
  record->lent = false;
  pooledObjects[record->entry].push_back(rf::Ref<rf::Node>(obj));
  obj->SetParent(poolParent.Get());
  obj->SetPosition(rf::Vec3(0.0f));
  obj->SetRotation(rf::Quat(1, 0, 0, 0));
  obj->SetActive(false);
}

bool ObjectPool::IsLent(const rf::Node& node) const {
  auto it = copies.find(Key(node));
  return it != copies.end() && it->second.lent;
}

size_t ObjectPool::IdleCount(const rf::TemplateRef& tmpl) const {
  auto it = pooledObjects.find(tmpl.asset.get());
  return it == pooledObjects.end() ? 0 : it->second.size();
}

}  // namespace rowfire
