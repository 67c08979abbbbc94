#include "framework/object_pool.h"

namespace rowfire {

void ObjectPool::Awake() {
  pooledObjects.clear();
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

// An inactive copy named exactly like its template.
rf::Node* ObjectPool::MakeCopy(const rf::Template& tmpl) {
  rf::Node* copy = rf::Host::Current().Instantiate(tmpl);
  copy->SetName(tmpl.Root().Name());
  copy->SetActive(false);
  return copy;
}

rf::Node* ObjectPool::Get(const rf::TemplateRef& tmpl) {
  if (!tmpl) return nullptr;
  auto it = pooledObjects.find(tmpl.asset.get());
  if (it != pooledObjects.end()) {
    auto& idle = it->second;
    while (idle.size() > 0) {
      rf::Node* copy = idle.pop_front().Get();
      if (!copy) continue;  // destroyed by someone else while idle
      copy->SetActive(true);
      return copy;
    }
  }
  for (const PooledObject& entry : objectsToPool) {
    if (entry.template_.asset != tmpl.asset) continue;
    rf::Node* copy = MakeCopy(*tmpl.asset);
    pooledObjects[tmpl.asset.get()];  // make sure a list exists
    copy->SetActive(true);
    return copy;
  }
  return nullptr;
}

rf::Node* ObjectPool::GetPooledObject(const rf::TemplateRef& tmpl, rf::Node* parent) {
  rf::Node* obj = Get(tmpl);
  if (!obj) return nullptr;
  obj->SetParent(parent);
  obj->SetLocalPosition(rf::Vec3(0.0f));
  return obj;
}

rf::Node* ObjectPool::GetPooledObject(const rf::TemplateRef& tmpl, const rf::Vec3& position,
                                      const rf::Quat& rotation, rf::Node* parent) {
  rf::Node* obj = Get(tmpl);
  if (!obj) return nullptr;
  obj->SetParent(parent);
  obj->SetPosition(position);
  obj->SetRotation(rotation);
  return obj;
}

void ObjectPool::ReturnToPool(rf::Node* obj, float delay) {
  if (!obj) return;
  if (delay <= 0.0f) return ReturnPooledObject(obj);
  rf::Ref<rf::Node> target(obj);
  rf::Host::Current().GetScene().Schedule(delay, rf::Ref<rf::Object>(this), [this, target] {
    if (rf::Node* n = target.Get()) ReturnPooledObject(n);
  });
}

const ObjectPool::PooledObject* ObjectPool::EntryNamed(const std::string& name) const {
  for (const PooledObject& entry : objectsToPool)
    if (entry.template_ && entry.template_->Root().Name() == name) return &entry;
  return nullptr;
}

void ObjectPool::ReturnPooledObject(rf::Node* obj) {
  if (!obj) return;
  const PooledObject* entry = EntryNamed(obj->Name());
  if (!entry) return;  // not one of ours: left as it is
  pooledObjects[entry->template_.asset.get()].push_back(rf::Ref<rf::Node>(obj));
  obj->SetParent(poolParent.Get());
  obj->SetPosition(rf::Vec3(0.0f));
  obj->SetRotation(rf::Quat(1, 0, 0, 0));
  obj->SetActive(false);
}

size_t ObjectPool::IdleCount(const rf::TemplateRef& tmpl) const {
  auto it = pooledObjects.find(tmpl.asset.get());
  return it == pooledObjects.end() ? 0 : it->second.size();
}

}  // namespace rowfire
