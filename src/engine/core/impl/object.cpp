#include "engine/core/object.h"

#include "engine/core/log.h"

namespace reach {

Object::Object() {
  auto& slots = detail::object_slots;
  auto& free_list = detail::free_object_slots;
  uint32_t index;
  if (!free_list.empty()) {
    index = free_list.back();
    free_list.pop_back();
  } else {
    index = static_cast<uint32_t>(slots.size());
    slots.push_back(detail::ObjectSlot{});
  }
  slots[index].object = this;
  handle_ = {index, slots[index].generation};
}

Object::~Object() {
  detail::ObjectSlot& slot = detail::object_slots[handle_.index];
  if (slot.object != this) {
    // Freeing a slot another object holds would let its handles reach a stranger.
    Log::EngineError("object: a destroyed object's slot holds another; the slot is kept");
    return;
  }
  slot.object = nullptr;
  // Generation 0 is the null handle; skip it on wrap-around.
  if (++slot.generation == 0) slot.generation = 1;
  detail::free_object_slots.push_back(handle_.index);
}

}  // namespace reach
