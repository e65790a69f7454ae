#pragma once
// The type registry: every component, asset and plain-data type describes its
// fields and callable methods once, next to its class:
//
//   void GameManager::Reflect(TypeBuilder<GameManager>& t) {
//     t.Field("index", &GameManager::index);
//     t.Method("ContinueLevel", &GameManager::ContinueLevel);
//   }
//
// and its folder's register list adds it under its name at start-up
// (`registry.Add<GameManager>("GameManager")` in level/register_types.cpp).
// The app calls every list in a fixed order, then seals the registry. One
// registration feeds the content loader, event lists, Invoke by name, the
// linter and the inspector.

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/type_desc.h"
#include "engine/core/world_system.h"

namespace reach {

class Component;
class ContentCheck;
class GameObject;

enum class TypeKind { Component, Asset, Struct };

// Hooks a component type overrides; a type is only put on the dispatch lists
// of the hooks it overrides.
enum Hook : uint32_t {
  kHookAwake = 1u << 0,
  kHookOnEnable = 1u << 1,
  kHookStart = 1u << 2,
  kHookFixedUpdate = 1u << 3,
  kHookUpdate = 1u << 4,
  kHookLateUpdate = 1u << 5,
  kHookOnDisable = 1u << 6,
  kHookOnDestroy = 1u << 7,
  kHookOnTriggerEnter = 1u << 8,
  kHookOnCollisionEnter = 1u << 9,
};

struct FieldInfo {
  std::string name;
  const TypeDesc* type = nullptr;
  bool required = false;  // the linter refuses content that leaves it empty
  std::string declaring_type;
  // Address of the field inside an object of the declaring type (or a type
  // derived from it). `self` is the object itself, as an Object or raw struct.
  std::function<void*(void* self)> address;
  void* (*from_object)(Object*) = nullptr;  // Object* -> declaring type, for components/assets

  void* AddressIn(Object& o) const { return address(from_object(&o)); }
};

// Argument of a method callable by name: none, or one bool/int/float/string/object.
enum class ArgKind { None, Bool, Int, Float, String, Object };

struct MethodArg {
  ArgKind kind = ArgKind::None;
  bool b = false;
  int i = 0;
  float f = 0;
  std::string s;
  ObjectHandle object;

  static MethodArg Bool(bool v) {
    MethodArg a;
    a.kind = ArgKind::Bool;
    a.b = v;
    return a;
  }
  static MethodArg Int(int v) {
    MethodArg a;
    a.kind = ArgKind::Int;
    a.i = v;
    return a;
  }
  static MethodArg Float(float v) {
    MethodArg a;
    a.kind = ArgKind::Float;
    a.f = v;
    return a;
  }
  static MethodArg String(std::string v) {
    MethodArg a;
    a.kind = ArgKind::String;
    a.s = std::move(v);
    return a;
  }
  static MethodArg ObjectRef(ObjectHandle h) {
    MethodArg a;
    a.kind = ArgKind::Object;
    a.object = h;
    return a;
  }
};

struct MethodInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::type_index object_arg_type = typeid(void);  // for ArgKind::Object
  std::function<void(Object& self, const MethodArg& arg)> call;

  // Checks the argument kind (converting int/float where harmless) and calls.
  // Returns false when the argument does not fit.
  bool Invoke(Object& self, const MethodArg& arg) const;
};

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  TypeKind kind = TypeKind::Struct;
  std::type_index base_type = typeid(void);
  int execution_order = 0;                          // lower runs first within a hook
  uint32_t hooks = 0;                               // Hook bits
  std::vector<FieldInfo> fields;                    // own fields, declaration order
  std::vector<MethodInfo> methods;                  // own methods
  std::function<std::unique_ptr<Object>()> create;  // null for abstract types
  // Assets: runs after the asset's fields are set (reading a file they name,
  // relative to the assets directory); false with a message on failure.
  std::function<bool(Object&, const std::filesystem::path& assets_dir, std::string& error)>
      after_load;
  std::function<bool(const Object&)> is_instance;  // dynamic check for reference fields
  // What the type needs from the scene around `host` (its object; for an
  // animator state behaviour, the animator's object). See content_check.h.
  std::function<void(const Object& self, const GameObject& host, ContentCheck& out)> check;

  const TypeInfo* base() const;
  // Own and inherited fields, base first.
  std::vector<const FieldInfo*> AllFields() const;
  const FieldInfo* FindField(std::string_view field_name) const;
  const MethodInfo* FindMethod(std::string_view method_name) const;
  bool IsA(const TypeInfo& other) const;
};

class Registry {
 public:
  static Registry& Instance();

  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index type) const;
  template <class T>
  const TypeInfo* Find() const {
    return Find(std::type_index(typeid(T)));
  }
  std::vector<const TypeInfo*> All() const;

  // Registers T under `name`. Refused with an engine error, returning null:
  // a name another type holds, a type already registered under another
  // name, or any call once the registry is sealed. T again under its own
  // name returns the first entry (plain-data types are added through the
  // fields that use them, possibly before their own line).
  template <class T>
  TypeInfo* Add(std::string_view name);

  // The registered entry of T. A type nobody registered (test-local types)
  // is added under its C++ name; once sealed, a component or asset added so
  // is reported as missing from its folder's register list.
  template <class T>
  const TypeInfo& Ensure();

  // A world service every World makes one of, lower priority first; refused
  // like Add for a second registration or once sealed.
  template <class S>
  bool AddWorldSystem(int priority) {
    return AddWorldSystem({typeid(S), priority, [] { return std::make_unique<S>(); }},
                          detail::DemangledName(typeid(S)));
  }
  bool AddWorldSystem(WorldSystemFactory factory, std::string_view name);
  const std::vector<WorldSystemFactory>& worldSystems() const { return systems_; }

  // Changes a registered type's execution order; every world re-sorts its
  // dispatch lists before their next walk. False for an unregistered type.
  bool SetExecutionOrder(std::type_index type, int order);
  // Counts those changes, so worlds can tell their lists are out of order.
  uint64_t orderVersion() const { return order_version_; }

  // Ends start-up: later registrations are refused.
  void Seal() { sealed_ = true; }
  bool sealed() const { return sealed_; }

  // Stamps the type of a freshly created object.
  static void SetTypeOf(Object& o, const TypeInfo* info) { o.type_info_ = info; }

 private:
  template <class T>
  TypeInfo* Create(std::string_view name);
  TypeInfo* Insert(std::unique_ptr<TypeInfo> info);
  bool Refuse(std::string_view name, std::string_view why) const;
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> by_name_;  // owns, in name order
  // Look-ups hash: an ordered map of type_index compares mangled names, a
  // string compare per step, and a load looks types up hundreds of times.
  std::unordered_map<std::string_view, TypeInfo*> name_index_;  // views of the names owned above
  std::unordered_map<std::type_index, TypeInfo*> by_type_;
  // By the address of the type's name, one per type in this program: a
  // pointer hash. A type seen through another copy of its type_info is found
  // through by_type_ and remembered here too.
  mutable std::unordered_map<const char*, TypeInfo*> by_type_name_;
  std::vector<WorldSystemFactory> systems_;
  uint64_t order_version_ = 0;
  bool sealed_ = false;
};

namespace detail {

template <class Arg>
ArgKind ArgKindOf() {
  using A = std::remove_cvref_t<Arg>;
  if constexpr (std::is_same_v<A, bool>)
    return ArgKind::Bool;
  else if constexpr (std::is_same_v<A, int>)
    return ArgKind::Int;
  else if constexpr (std::is_same_v<A, float>)
    return ArgKind::Float;
  else if constexpr (std::is_same_v<A, std::string>)
    return ArgKind::String;
  else
    return ArgKind::Object;
}

template <class T>
struct RefTarget {
  using type = void;
};
template <class T>
struct RefTarget<Ref<T>> {
  using type = T;
};
template <class T>
struct RefTarget<T*> {
  using type = T;
};

template <class Arg>
Arg ArgFrom(const MethodArg& a) {
  using A = std::remove_cvref_t<Arg>;
  if constexpr (std::is_same_v<A, bool>)
    return a.b;
  else if constexpr (std::is_same_v<A, int>)
    return a.i;
  else if constexpr (std::is_same_v<A, float>)
    return a.f;
  else if constexpr (std::is_same_v<A, std::string>)
    return a.s;
  else if constexpr (std::is_pointer_v<A>) {
    using Target = std::remove_pointer_t<A>;
    return dynamic_cast<Target*>(Object::Resolve(a.object));
  } else {
    using Target = typename RefTarget<A>::type;
    return A(dynamic_cast<Target*>(Object::Resolve(a.object)));
  }
}

template <class Arg>
std::type_index ObjectArgType() {
  using A = std::remove_cvref_t<Arg>;
  if constexpr (std::is_pointer_v<A>) {
    return typeid(std::remove_pointer_t<A>);
  } else if constexpr (!std::is_same_v<typename RefTarget<A>::type, void>) {
    return typeid(typename RefTarget<A>::type);
  } else {
    return typeid(void);
  }
}

}  // namespace detail

// Declarative registration of one type; handed to T::Reflect.
template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  // A field stored in content; `required` fields must be set by the scene.
  // The member may be a base class's (a mixin's state the type stores).
  template <class M, class C>
  TypeBuilder& Field(std::string name, M C::*member, bool required = false) {
    static_assert(std::is_base_of_v<C, T>);
    FieldInfo f;
    f.name = std::move(name);
    f.type = &DescribeType<M>();
    f.required = required;
    f.declaring_type = info_.name;
    f.address = [member](void* self) -> void* { return &(static_cast<T*>(self)->*member); };
    if constexpr (std::is_base_of_v<Object, T>) {
      f.from_object = [](Object* o) -> void* { return static_cast<T*>(o); };
    }
    info_.fields.push_back(std::move(f));
    return *this;
  }
  template <class M, class C>
  TypeBuilder& RequiredField(std::string name, M C::*member) {
    return Field(std::move(name), member, true);
  }

  // A method callable by name: no argument or one bool/int/float/string/object.
  // Return values are dropped.
  template <class R, class C>
  TypeBuilder& Method(std::string name, R (C::*fn)()) {
    MethodInfo m;
    m.name = std::move(name);
    m.call = [fn](Object& self, const MethodArg&) { (static_cast<T&>(self).*fn)(); };
    info_.methods.push_back(std::move(m));
    return *this;
  }
  template <class R, class C, class A>
  TypeBuilder& Method(std::string name, R (C::*fn)(A)) {
    MethodInfo m;
    m.name = std::move(name);
    m.arg = detail::ArgKindOf<A>();
    m.object_arg_type = detail::ObjectArgType<A>();
    m.call = [fn](Object& self, const MethodArg& a) {
      (static_cast<T&>(self).*fn)(detail::ArgFrom<A>(a));
    };
    info_.methods.push_back(std::move(m));
    return *this;
  }

  // Inherit fields and methods of a registered base type.
  template <class B>
  TypeBuilder& Base() {
    static_assert(std::is_base_of_v<B, T>);
    info_.base_type = typeid(B);
    return *this;
  }

  // An asset's step after its fields are set by the content loader.
  TypeBuilder& AfterLoad(bool (T::*fn)(const std::filesystem::path&, std::string&)) {
    info_.after_load = [fn](Object& o, const std::filesystem::path& dir, std::string& error) {
      return (static_cast<T&>(o).*fn)(dir, error);
    };
    return *this;
  }

  // The type's scene requirements, checked on every scene that holds it.
  TypeBuilder& Check(void (*fn)(const T& self, const GameObject& host, ContentCheck& out)) {
    info_.check = [fn](const Object& self, const GameObject& host, ContentCheck& out) {
      fn(static_cast<const T&>(self), host, out);
    };
    return *this;
  }

  TypeBuilder& ExecutionOrder(int order) {
    info_.execution_order = order;
    return *this;
  }

 private:
  TypeInfo& info_;
};

namespace detail {

template <class T>
uint32_t HookMaskOf();  // defined in component.h for component types

template <class T>
void FillTypeInfo(TypeInfo& info) {
  if constexpr (std::is_base_of_v<Component, T>) {
    info.kind = TypeKind::Component;
    info.hooks = HookMaskOf<T>();
  } else if constexpr (std::is_base_of_v<Object, T>) {
    info.kind = TypeKind::Asset;
  } else {
    info.kind = TypeKind::Struct;
  }
  if constexpr (std::is_base_of_v<Object, T>) {
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
      info.create = [] { return std::unique_ptr<Object>(new T()); };
    }
    info.is_instance = [](const Object& o) { return dynamic_cast<const T*>(&o) != nullptr; };
  }
  if constexpr (requires(TypeBuilder<T> & b) { T::Reflect(b); }) {
    TypeBuilder<T> builder(info);
    T::Reflect(builder);
  }
}

}  // namespace detail

template <class T>
TypeInfo* Registry::Create(std::string_view name) {
  auto info = std::make_unique<TypeInfo>();
  info->name = std::string(name);
  info->type = typeid(T);
  detail::FillTypeInfo<T>(*info);
  return Insert(std::move(info));
}

template <class T>
TypeInfo* Registry::Add(std::string_view name) {
  if (sealed_) {
    Refuse(name, "is registered after start-up; add it to its folder's register list");
    return nullptr;
  }
  if (auto it = by_type_.find(typeid(T)); it != by_type_.end()) {
    if (it->second->name == name) return it->second;
    Refuse(name, "names a type already registered as \"" + it->second->name + "\"");
    return nullptr;
  }
  return Create<T>(name);
}

template <class T>
const TypeInfo& Registry::Ensure() {
  if (const TypeInfo* found = Find<T>()) return *found;
  std::string name = detail::DemangledName(typeid(T));
  // Test-local types often share short names; fall back to the unique one.
  if (Find(name)) name = typeid(T).name();
  while (Find(name)) name += '\'';
  if (sealed_ && std::is_base_of_v<Object, T>)
    Refuse(name, "is used but was never registered; add it to its folder's register list");
  // Callers hold a reference; the type still gets an entry so they go on safely.
  return *Create<T>(name);
}

template <class T>
void detail::EnsureStructRegistered() {
  Registry::Instance().Ensure<T>();
}

}  // namespace reach
