#pragma once
// Run-time description of the C++ types that fields can have, so content can
// be read into them and shown by the inspector without per-type code.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace reach {

class EventListBase;

enum class ValueKind {
  Bool,
  Int,
  Float,
  Double,
  String,
  Vector2,
  Vector3,
  Vector4,
  Quaternion,  // written in content as Euler degrees
  Color,
  Enum,
  ObjectRef,  // Ref<T>: an object, component or asset
  List,       // std::vector<T>
  Array,      // std::array<T, N>
  Struct,     // plain data with its own Reflect
  EventList,
  LayerMask,
};

struct EnumEntry {
  const char* name;
  int value;
};

struct TypeDesc {
  ValueKind kind = ValueKind::Int;
  std::string name;  // for messages: "float", "list of Transform"

  // Enum
  std::span<const EnumEntry> enumerators;
  int (*get_enum)(const void*) = nullptr;
  void (*set_enum)(void*, int) = nullptr;

  // ObjectRef: the referenced C++ type (a component, asset or GameObject).
  std::type_index ref_target = typeid(void);
  ObjectHandle (*get_ref)(const void*) = nullptr;
  void (*set_ref)(void*, ObjectHandle) = nullptr;

  // List and Array
  const TypeDesc* element = nullptr;
  size_t fixed_size = 0;
  size_t (*size)(const void*) = nullptr;
  void (*resize)(void*, size_t) = nullptr;  // null for Array
  void* (*at)(void*, size_t) = nullptr;

  // Struct: registered under this type
  std::type_index struct_type = typeid(void);

  // EventList: number of arguments the list passes to its listeners
  EventListBase* (*as_event_list)(void*) = nullptr;
  int event_arg_count = 0;
};

// Specialise TypeDescriber<T> to teach the registry a new field type.
template <class T, class Enable = void>
struct TypeDescriber;

template <class T>
const TypeDesc& DescribeType() {
  return TypeDescriber<T>::Get();
}

// Enumerations: declare their names next to the enum with REACH_ENUM.
template <class E>
struct EnumNames;

#define REACH_ENUM(Enum, ...)                                  \
  template <>                                                  \
  struct reach::EnumNames<Enum> {                              \
    static std::span<const ::reach::EnumEntry> Get() {         \
      static const ::reach::EnumEntry entries[] = __VA_ARGS__; \
      return entries;                                          \
    }                                                          \
  }

namespace detail {
// Unqualified C++ name of a type ("Shooter" for reach::game::Shooter).
std::string DemangledName(std::type_index type);
template <class T>
void EnsureStructRegistered();  // registry.h

template <class T>
TypeDesc Primitive(ValueKind kind, const char* name) {
  TypeDesc d;
  d.kind = kind;
  d.name = name;
  return d;
}
}  // namespace detail

#define REACH_PRIMITIVE_DESC(CppType, Kind, Name)                                  \
  template <>                                                                      \
  struct TypeDescriber<CppType> {                                                  \
    static const TypeDesc& Get() {                                                 \
      static const TypeDesc d = detail::Primitive<CppType>(ValueKind::Kind, Name); \
      return d;                                                                    \
    }                                                                              \
  };

REACH_PRIMITIVE_DESC(bool, Bool, "bool")
REACH_PRIMITIVE_DESC(int, Int, "int")
REACH_PRIMITIVE_DESC(float, Float, "float")
REACH_PRIMITIVE_DESC(double, Double, "double")
REACH_PRIMITIVE_DESC(std::string, String, "string")
REACH_PRIMITIVE_DESC(Vector2, Vector2, "vector2")
REACH_PRIMITIVE_DESC(Vector3, Vector3, "vector3")
REACH_PRIMITIVE_DESC(Vector4, Vector4, "vector4")
REACH_PRIMITIVE_DESC(Quaternion, Quaternion, "rotation")
REACH_PRIMITIVE_DESC(Color, Color, "colour")
#undef REACH_PRIMITIVE_DESC

template <class E>
struct TypeDescriber<E, std::enable_if_t<std::is_enum_v<E>>> {
  static const TypeDesc& Get() {
    static const TypeDesc d = [] {
      TypeDesc t;
      t.kind = ValueKind::Enum;
      t.name = detail::DemangledName(typeid(E));
      t.enumerators = EnumNames<E>::Get();
      t.get_enum = [](const void* p) { return static_cast<int>(*static_cast<const E*>(p)); };
      t.set_enum = [](void* p, int v) { *static_cast<E*>(p) = static_cast<E>(v); };
      return t;
    }();
    return d;
  }
};

template <class T>
struct TypeDescriber<Ref<T>> {
  static const TypeDesc& Get() {
    static const TypeDesc d = [] {
      TypeDesc t;
      t.kind = ValueKind::ObjectRef;
      t.name = "reference to " + detail::DemangledName(typeid(T));
      t.ref_target = typeid(T);
      t.get_ref = [](const void* p) { return static_cast<const Ref<T>*>(p)->handle(); };
      t.set_ref = [](void* p, ObjectHandle h) { *static_cast<Ref<T>*>(p) = Ref<T>::FromHandle(h); };
      return t;
    }();
    return d;
  }
};

template <class T>
struct TypeDescriber<std::vector<T>> {
  static const TypeDesc& Get() {
    static const TypeDesc d = [] {
      TypeDesc t;
      t.kind = ValueKind::List;
      t.element = &DescribeType<T>();
      t.name = "list of " + t.element->name;
      t.size = [](const void* p) { return static_cast<const std::vector<T>*>(p)->size(); };
      t.resize = [](void* p, size_t n) { static_cast<std::vector<T>*>(p)->resize(n); };
      t.at = [](void* p, size_t i) -> void* { return &(*static_cast<std::vector<T>*>(p))[i]; };
      return t;
    }();
    return d;
  }
};

template <class T, size_t N>
struct TypeDescriber<std::array<T, N>> {
  static const TypeDesc& Get() {
    static const TypeDesc d = [] {
      TypeDesc t;
      t.kind = ValueKind::Array;
      t.element = &DescribeType<T>();
      t.fixed_size = N;
      t.name = "array of " + std::to_string(N) + " " + t.element->name;
      t.size = [](const void*) { return N; };
      t.at = [](void* p, size_t i) -> void* { return &(*static_cast<std::array<T, N>*>(p))[i]; };
      return t;
    }();
    return d;
  }
};

// Plain data with a static Reflect(TypeBuilder<T>&) (such as a hand's settings).
template <class T>
    struct TypeDescriber < T,
    std::enable_if_t < std::is_class_v<T> && !std::is_base_of_v<Object, T> && requires {
  &T::Reflect;
} >> {static const TypeDesc & Get(){static const TypeDesc d = [] {
        TypeDesc t;
        t.kind = ValueKind::Struct;
        t.struct_type = typeid(T);
        t.name = detail::DemangledName(typeid(T));
        detail::EnsureStructRegistered<T>();
        return t;
      }();
return d;
}  // namespace reach
}
;

}  // namespace reach
