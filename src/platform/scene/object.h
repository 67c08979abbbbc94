#pragma once
// Base of every scene object (nodes and components) and the weak handles between them.
//
// Every live object owns a slot in its host's object table. An id names the table, the slot and
// the generation the slot had when the id was issued, so a handle to a destroyed object reads as
// empty instead of dangling, however often its slot is reused afterwards. Resolving an id of
// another table is a programmer error (a handle kept past its host): it asserts.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace rf {

struct ObjectId {
  uint32_t index = 0;       // slot + 1; zero means empty
  uint32_t generation = 0;  // never zero in an issued id
  uint32_t table = 0;       // the table that issued it
  bool operator==(const ObjectId&) const = default;
  explicit operator bool() const { return index != 0; }
};

class Object;

// Slot table shared by all objects of one host. Not thread safe: the game runs on one thread.
class ObjectTable {
 public:
  // `first_generation` (never 0) is where every new slot starts counting; tests start near the
  // wrap. Each table gets an id of its own, unique for the life of the process.
  explicit ObjectTable(uint32_t first_generation = 1);
  ~ObjectTable();
  ObjectTable(const ObjectTable&) = delete;
  ObjectTable& operator=(const ObjectTable&) = delete;

  ObjectId Register(Object* object);
  void Unregister(ObjectId id);
  Object* Resolve(ObjectId id) const {
    if (id.index == 0) return nullptr;
    if (id.table != id_) return ForeignId(id);
    if (id.index > slots_.size()) return nullptr;
    const Slot& slot = slots_[id.index - 1];
    return slot.generation == id.generation ? slot.object : nullptr;
  }
  size_t LiveCount() const { return live_; }
  uint32_t TableId() const { return id_; }

  // The table of the current host; objects register there when they are built.
  static ObjectTable& Current();
  static void SetCurrent(ObjectTable* table);
  // The live table with that id, or null once it is gone.
  static ObjectTable* Find(uint32_t table_id);

 private:
  struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
  };
  Object* ForeignId(ObjectId id) const;

  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
  uint32_t first_generation_ = 1;
  uint32_t id_ = 0;
  size_t live_ = 0;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectId Id() const { return id_; }

 private:
  ObjectId id_;
};

// A weak handle to a node or component. Reads as empty once the object is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(const T* object) : id_(object ? object->Id() : ObjectId{}) {}
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
  Ref(const Ref<U>& other) : id_(other.Id()) {}

  static Ref FromId(ObjectId id) {
    Ref r;
    r.id_ = id;
    return r;
  }

  T* Get() const {
    Object* o = ObjectTable::Current().Resolve(id_);
    return o ? static_cast<T*>(o) : nullptr;
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& other) const { return id_ == other.id_; }
  bool operator==(const T* other) const { return Get() == other; }

  ObjectId Id() const { return id_; }
  void Reset() { id_ = {}; }

 private:
  ObjectId id_;
};

}  // namespace rf
