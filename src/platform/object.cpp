/*
 * Gives each live Object a slot index and a generation, so a handle kept past its object's death
 * resolves to null even after the slot is reused.
 */
#include "platform/object.h"

#include <cassert>
#include <vector>

namespace reach {
namespace {

struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
};

// Slot 0 is reserved so that a zero handle never resolves.
struct ObjectTable {
  std::vector<Slot> slots{Slot{}};
  std::vector<uint32_t> free_list;
};

ObjectTable& Table() {
  // Built on first use, so objects constructed during static initialisation find it ready.
  static ObjectTable table;
  return table;
}

}  // namespace

Object::Object() {
  ObjectTable& t = Table();
  uint32_t index;
  if (!t.free_list.empty()) {
    index = t.free_list.back();
    t.free_list.pop_back();
  } else {
    index = static_cast<uint32_t>(t.slots.size());
    t.slots.push_back(Slot{});
  }
  t.slots[index].object = this;
  handle_ = {index, t.slots[index].generation};
}

// When the object with handle {5, 1} dies, slot 5 moves to generation 2; the next owner gets {5,
// 2} and the old handle no longer matches.
Object::~Object() {
  ObjectTable& t = Table();
  Slot& slot = t.slots[handle_.index];
  assert(slot.object == this);
  slot.object = nullptr;
  // Generation 0 is the null handle; skip it on wrap-around.
  if (++slot.generation == 0) slot.generation = 1;
  t.free_list.push_back(handle_.index);
}

Object* Object::Resolve(ObjectHandle h) {
  if (h.generation == 0) return nullptr;
  const ObjectTable& t = Table();
  if (h.index >= t.slots.size()) return nullptr;
  const Slot& slot = t.slots[h.index];
  return slot.generation == h.generation ? slot.object : nullptr;
}

}  // namespace reach
