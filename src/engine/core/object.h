#pragma once
// Base of everything the engine owns and content can reference: game objects,
// components and assets. Each object gets a small value handle (index +
// generation) that can be checked for validity; `Ref<T>` is a weak handle over
// it that reads empty once the object is destroyed.

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace reach {

struct TypeInfo;
class Object;

namespace detail {
struct ObjectSlot {
  Object* object = nullptr;
  uint32_t generation = 1;
};
// Every live object by index. Constant-initialised, so usable from static
// initialisers; only object.cpp writes it.
inline std::vector<ObjectSlot> object_slots;
inline std::vector<uint32_t> free_object_slots;
}  // namespace detail

struct ObjectHandle {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 never names a live object

  bool IsNull() const { return generation == 0; }
  friend bool operator==(const ObjectHandle&, const ObjectHandle&) = default;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectHandle handle() const { return handle_; }
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // Registered type of this object, or null for unregistered types.
  const TypeInfo* type_info() const { return type_info_; }

  // The live object a handle names, or null. O(1), inline: used per frame.
  static Object* Resolve(ObjectHandle handle) {
    if (handle.generation == 0 || handle.index >= detail::object_slots.size()) return nullptr;
    const detail::ObjectSlot& slot = detail::object_slots[handle.index];
    return slot.generation == handle.generation ? slot.object : nullptr;
  }

 private:
  friend class Registry;
  friend class World;
  ObjectHandle handle_;
  std::string name_;
  const TypeInfo* type_info_ = nullptr;
};

// Weak handle: never keeps its target alive and reads empty once it is gone.
// Copying is a plain value copy; dereferencing costs one table look-up.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : handle_(object ? AsObject(object)->handle() : ObjectHandle{}) {}
  Ref(T& object) : handle_(AsObject(&object)->handle()) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

  // Wraps a raw handle whose object is known to be a T (content loader).
  static Ref FromHandle(ObjectHandle handle) {
    Ref r;
    r.handle_ = handle;
    return r;
  }

  T* get() const {
    Object* o = Object::Resolve(handle_);
    if constexpr (std::is_base_of_v<Object, T>) {
      return static_cast<T*>(o);
    } else {
      return dynamic_cast<T*>(o);
    }
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool IsAlive() const { return get() != nullptr; }
  void Reset() { handle_ = {}; }

  ObjectHandle handle() const { return handle_; }
  friend bool operator==(const Ref& a, const Ref& b) { return a.handle_ == b.handle_; }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  static const Object* AsObject(const T* p) {
    if constexpr (std::is_base_of_v<Object, T>) {
      return p;
    } else {
      return dynamic_cast<const Object*>(p);
    }
  }
  ObjectHandle handle_;
};

// Downcast of a weak handle; empty when the target is not a T.
template <class T, class U>
Ref<T> RefCast(const Ref<U>& ref) {
  return Ref<T>(dynamic_cast<T*>(ref.get()));
}

}  // namespace reach
