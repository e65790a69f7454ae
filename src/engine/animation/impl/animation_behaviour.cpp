// Per-animator copies of state behaviours, made through the registry so a
// behaviour type needs nothing beyond its Reflect.

#include "engine/animation/animation.h"
#include "engine/core/layers.h"

namespace reach {
namespace {

// Assigns onto an existing T, so both pointers must already address live objects of exactly that
// type; nothing is constructed here.
template <class T>
void CopyAs(const void* from, void* to) {
  *static_cast<T*>(to) = *static_cast<const T*>(from);
}

// Recurses through lists, arrays and structs until it reaches kinds it can assign directly. `to`
// must be a live value described by the same `type` as `from`. A kind without a case leaves `to`
// untouched.
void CopyValue(const TypeDesc& type, const void* from, void* to) {
  // The descriptors' accessors take mutable pointers; `from` is only read.
  void* source = const_cast<void*>(from);
  switch (type.kind) {
    case ValueKind::Bool:
      CopyAs<bool>(from, to);
      break;
    case ValueKind::Int:
      CopyAs<int>(from, to);
      break;
    case ValueKind::Float:
      CopyAs<float>(from, to);
      break;
    case ValueKind::Double:
      CopyAs<double>(from, to);
      break;
    case ValueKind::String:
      CopyAs<std::string>(from, to);
      break;
    case ValueKind::Vector2:
      CopyAs<Vector2>(from, to);
      break;
    case ValueKind::Vector3:
      CopyAs<Vector3>(from, to);
      break;
    case ValueKind::Vector4:
      CopyAs<Vector4>(from, to);
      break;
    case ValueKind::Quaternion:
      CopyAs<Quaternion>(from, to);
      break;
    case ValueKind::Color:
      CopyAs<Color>(from, to);
      break;
    case ValueKind::LayerMask:
      CopyAs<LayerMask>(from, to);
      break;
    case ValueKind::Enum:
      type.set_enum(to, type.get_enum(from));
      break;
    case ValueKind::ObjectRef:
      // Copies the reference only, so original and copy refer to the same object.
      type.set_ref(to, type.get_ref(from));
      break;
    case ValueKind::List: {
      const size_t n = type.size(from);
      // Resizing first gives every index below n an element to write into, and drops extra ones a
      // default-made copy may hold.
      type.resize(to, n);
      for (size_t i = 0; i < n; ++i) CopyValue(*type.element, type.at(source, i), type.at(to, i));
      break;
    }
    case ValueKind::Array:
      for (size_t i = 0; i < type.fixed_size; ++i)
        CopyValue(*type.element, type.at(source, i), type.at(to, i));
      break;
    case ValueKind::Struct:
      // A struct type the registry doesn't know is skipped, leaving the destination's own values.
      if (const TypeInfo* info = Registry::Instance().Find(type.struct_type))
        for (const FieldInfo* f : info->AllFields())
          CopyValue(*f->type, f->address(source), f->address(to));
      break;
    case ValueKind::EventList:
      break;  // listeners name their targets; a copy starts without them
  }
}

}  // namespace

// Makes a fresh object through the registry, then copies its reflected fields one by one; state
// outside Reflect, the name aside, keeps what creation gave it. Returns null when the type is
// unregistered, has no `create`, or creates something else.
std::unique_ptr<StateMachineBehaviour> StateMachineBehaviour::Clone() const {
  const TypeInfo* info = type_info();
  if (!info) info = Registry::Instance().Find(typeid(*this));
  if (!info || !info->create) return nullptr;
  std::unique_ptr<Object> made = info->create();
  auto* copy = dynamic_cast<StateMachineBehaviour*>(made.get());
  if (!copy) return nullptr;
  // Ownership moves only after the cast succeeded; on the null return above, `made` still destroys
  // the object.
  made.release();
  std::unique_ptr<StateMachineBehaviour> out(copy);
  Registry::SetTypeOf(*out, info);
  out->SetName(name());
  Object& self = const_cast<StateMachineBehaviour&>(*this);
  for (const FieldInfo* f : info->AllFields())
    CopyValue(*f->type, f->AddressIn(self), f->AddressIn(*out));
  return out;
}

}  // namespace reach
