#include "platform/scene/object.h"

#include <algorithm>

#include "platform/core/assert.h"

namespace rf {
namespace {
// Few tables live at once (one per host, plus the fallback), so a list is the right index.
std::vector<ObjectTable*>& LiveTables() {
  static std::vector<ObjectTable*> tables;
  return tables;
}
uint32_t next_table_id = 1;

ObjectTable& FallbackTable() {
  static ObjectTable table;
  return table;
}
ObjectTable* current_table = nullptr;

uint32_t NextGeneration(uint32_t generation) {
  // Zero is kept out of issued ids so that an all-zero id stays the empty one.
  return generation == UINT32_MAX ? 1 : generation + 1;
}
}  // namespace

ObjectTable::ObjectTable(uint32_t first_generation)
    : first_generation_(first_generation ? first_generation : 1), id_(next_table_id++) {
  LiveTables().push_back(this);
}

ObjectTable::~ObjectTable() {
  std::erase(LiveTables(), this);
  if (current_table == this) current_table = nullptr;
}

ObjectTable& ObjectTable::Current() {
  return current_table ? *current_table : FallbackTable();
}

void ObjectTable::SetCurrent(ObjectTable* table) {
  current_table = table;
}

ObjectTable* ObjectTable::Find(uint32_t table_id) {
  for (ObjectTable* t : LiveTables())
    if (t->id_ == table_id) return t;
  return nullptr;
}

Object* ObjectTable::ForeignId(ObjectId id) const {
  (void)id;
  RF_ASSERT(false, "resolving a handle of another object table (kept past its host?)");
  return nullptr;
}

ObjectId ObjectTable::Register(Object* object) {
  ++live_;
  if (!free_.empty()) {
    const uint32_t index = free_.back();
    free_.pop_back();
    Slot& slot = slots_[index];
    slot.object = object;
    return {index + 1, slot.generation, id_};
  }
  slots_.push_back({object, first_generation_});
  return {static_cast<uint32_t>(slots_.size()), first_generation_, id_};
}

void ObjectTable::Unregister(ObjectId id) {
  RF_ASSERT(id.table == id_, "unregistering an object of another table");
  RF_ASSERT(Resolve(id) != nullptr, "unregistering an object that is not live");
  if (id.table != id_ || Resolve(id) == nullptr) return;
  Slot& slot = slots_[id.index - 1];
  slot.object = nullptr;
  slot.generation = NextGeneration(slot.generation);
  free_.push_back(id.index - 1);
  --live_;
}

Object::Object() : id_(ObjectTable::Current().Register(this)) {}

Object::~Object() {
  // An object kept alive past its host (a template held by a test, say) has no table to leave.
  if (ObjectTable* table = ObjectTable::Find(id_.table)) table->Unregister(id_);
}

}  // namespace rf
