/*
 * Stores type descriptions and finds them by name or by std::type_index. Each entry is owned by
 * the name map, while the other indexes hold plain pointers to it, so an entry must outlive them.
 * A TypeInfo reaches its base through the shared Registry instance, and the field, method and IsA
 * queries follow that chain from the derived type upwards. Registrations that clash or come too
 * late are logged and refused, leaving the earlier entries as they were.
 */
#include "engine/core/registry.h"

#include <cstdlib>

#include <cxxabi.h>

#include "engine/core/log.h"

namespace reach {

namespace detail {

std::string DemangledName(std::type_index type) {
  int status = 0;
  char* raw = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  // Falls back to the undecoded name on failure; raw may then be null, which free accepts.
  std::string full = (status == 0 && raw) ? raw : type.name();
  std::free(raw);
  // Drop namespaces but keep template arguments intact.
  size_t depth = 0, cut = 0;
  // Only a separator outside angle brackets moves the cut, so a::Box<b::C> becomes Box<b::C>.
  for (size_t i = 0; i < full.size(); ++i) {
    const char c = full[i];
    if (c == '<')
      ++depth;
    else if (c == '>')
      --depth;
    else if (depth == 0 && c == ':' && i + 1 < full.size() && full[i + 1] == ':')
      cut = i + 2;
  }
  return full.substr(cut);
}

}  // namespace detail

bool MethodInfo::Invoke(Object& self, const MethodArg& given) const {
  if (given.kind == arg) {
    call(self, given);
    return true;
  }
  // Content often writes 1 for 1.0; accept the harmless numeric conversions.
  if (arg == ArgKind::Float && given.kind == ArgKind::Int) {
    call(self, MethodArg::Float(static_cast<float>(given.i)));
    return true;
  }
  // A method without a parameter can be called with any argument, which is dropped. Other
  // mismatches, such as a Float given for an Int, return false without calling anything.
  if (arg == ArgKind::None) {
    call(self, MethodArg{});
    return true;
  }
  return false;
}

const TypeInfo* TypeInfo::base() const {
  // void stands for having no base. A base that is not registered also yields null, which ends
  // every walk up the chain there.
  if (base_type == typeid(void)) return nullptr;
  return Registry::Instance().Find(base_type);
}

std::vector<const FieldInfo*> TypeInfo::AllFields() const {
  std::vector<const FieldInfo*> out;
  // Base fields come first. A name declared in both types is listed twice here, whereas FindField
  // returns the derived one.
  if (const TypeInfo* b = base()) out = b->AllFields();
  for (const FieldInfo& f : fields) out.push_back(&f);
  return out;
}

const FieldInfo* TypeInfo::FindField(std::string_view field_name) const {
  for (const TypeInfo* t = this; t; t = t->base())
    for (const FieldInfo& f : t->fields)
      if (f.name == field_name) return &f;
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view method_name) const {
  for (const TypeInfo* t = this; t; t = t->base())
    for (const MethodInfo& m : t->methods)
      if (m.name == method_name) return &m;
  return nullptr;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base())
    if (t == &other) return true;
  return false;
}

Registry& Registry::Instance() {
  static Registry registry;
  return registry;
}

const TypeInfo* Registry::Find(std::string_view name) const {
  auto it = name_index_.find(name);
  return it == name_index_.end() ? nullptr : it->second;
}

const TypeInfo* Registry::Find(std::type_index type) const {
  // A cache in front of by_type_, filled on the first successful lookup. Misses are not stored, so
  // a type registered later is still found.
  if (auto it = by_type_name_.find(type.name()); it != by_type_name_.end()) return it->second;
  auto it = by_type_.find(type);
  if (it == by_type_.end()) return nullptr;
  by_type_name_.emplace(type.name(), it->second);
  return it->second;
}

std::vector<const TypeInfo*> Registry::All() const {
  std::vector<const TypeInfo*> out;
  for (const auto& [name, info] : by_name_) out.push_back(info.get());
  return out;
}

TypeInfo* Registry::Insert(std::unique_ptr<TypeInfo> info) {
  // A type registered while its own registration ran (through a field of its
  // own type) is already present.
  if (auto it = by_type_.find(info->type); it != by_type_.end()) return it->second;
  if (auto it = by_name_.find(info->name); it != by_name_.end()) {
    // Overwriting would free the first entry while by_type_ still points at it.
    Refuse(info->name, "is already registered for another type (" +
                           detail::DemangledName(it->second->type) + "); the second is refused");
    return nullptr;
  }
  // Taken before the move below empties info; the heap object itself stays where it is, so the
  // pointer remains good.
  TypeInfo* raw = info.get();
  by_type_[raw->type] = raw;
  by_name_[raw->name] = std::move(info);
  name_index_[raw->name] = raw;  // the view is of the entry's own name, which never changes
  return raw;
}

bool Registry::SetExecutionOrder(std::type_index type, int order) {
  auto it = by_type_.find(type);
  if (it == by_type_.end()) return false;
  // The version moves only on a real change, so setting the same order again does not count as
  // one.
  if (it->second->execution_order != order) {
    it->second->execution_order = order;
    ++order_version_;
  }
  return true;
}

bool Registry::AddWorldSystem(WorldSystemFactory factory, std::string_view name) {
  if (sealed_)
    return Refuse(name, "is registered after start-up; add it to its module's register list");
  // Duplicates are judged by type, not by name, and the first registration stays.
  for (const WorldSystemFactory& f : systems_)
    if (f.type == factory.type) return Refuse(name, "is registered twice as a world system");
  systems_.push_back(std::move(factory));
  return true;
}

// The result is always false, so a caller can log and fail in one return statement.
bool Registry::Refuse(std::string_view name, std::string_view why) const {
  Log::EngineError("registry: \"" + std::string(name) + "\" " + std::string(why));
  return false;
}

}  // namespace reach
