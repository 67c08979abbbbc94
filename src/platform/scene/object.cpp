#include "platform/scene/object.h"

#include "platform/core/assert.h"

namespace rf {
namespace {
ObjectTable fallback_table;
ObjectTable* current_table = &fallback_table;
}  // namespace

ObjectTable& ObjectTable::Current() {
  return *current_table;
}
void ObjectTable::SetCurrent(ObjectTable* table) {
  current_table = table ? table : &fallback_table;
}

ObjectId ObjectTable::Register(Object* object) {
  ++live_;
  if (!free_.empty()) {
    uint32_t index = free_.back();
    free_.pop_back();
    Slot& slot = slots_[index];
    slot.object = object;
    return {index + 1, slot.generation};
  }
  slots_.push_back({object, first_generation_});
  return {static_cast<uint32_t>(slots_.size()), first_generation_};
}

void ObjectTable::Unregister(ObjectId id) {
  // An object kept alive past its host (a template held by a test, say) belongs to a table
  // that is gone; its generation lies outside this table's range, and there is nothing to undo.
  if (id.generation - first_generation_ >= kGenerationRange) return;
  RF_ASSERT(Resolve(id) != nullptr, "unregistering an object that is not live");
  Slot& slot = slots_[id.index - 1];
  slot.object = nullptr;
  ++slot.generation;
  free_.push_back(id.index - 1);
  --live_;
}

Object::Object() : id_(ObjectTable::Current().Register(this)) {}
Object::~Object() {
  ObjectTable::Current().Unregister(id_);
}

}  // namespace rf
