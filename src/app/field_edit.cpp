#include "app/field_edit.h"

#include <charconv>

#include "engine/core/game_object.h"
#include "engine/core/number_chars.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace reach::app {
namespace {

template <class T>
bool Number(std::string_view text, T& out) {
  const auto [ptr, ec] = reach::FromChars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && ptr == text.data() + text.size();
}

bool SetValue(const TypeDesc& type, void* field, std::string_view text) {
  switch (type.kind) {
    case ValueKind::Bool:
      if (text != "true" && text != "false") return false;
      *static_cast<bool*>(field) = text == "true";
      return true;
    case ValueKind::Int:
      return Number(text, *static_cast<int*>(field));
    case ValueKind::Float:
      return Number(text, *static_cast<float*>(field));
    case ValueKind::Double:
      return Number(text, *static_cast<double*>(field));
    case ValueKind::String:
      *static_cast<std::string*>(field) = std::string(text);
      return true;
    case ValueKind::Enum:
      for (const EnumEntry& e : type.enumerators)
        if (text == e.name) {
          type.set_enum(field, e.value);
          return true;
        }
      return false;
    default:
      return false;
  }
}

}  // namespace

bool EditField(World& world, std::string_view edit, std::string& error) {
  // The path may hold spaces: the field is after the last one.
  const size_t space = edit.rfind(' '), dot = edit.find('.', space), eq = edit.find('=', space);
  if (space == std::string_view::npos || dot == std::string_view::npos ||
      eq == std::string_view::npos || dot > eq) {
    error = "expected \"/Path/To/Object Type.field=value\"";
    return false;
  }
  const std::string path(edit.substr(0, space));
  const std::string_view type_name = edit.substr(space + 1, dot - space - 1);
  const std::string_view field_name = edit.substr(dot + 1, eq - dot - 1);
  const std::string_view value = edit.substr(eq + 1);
  GameObject* go = world.FindByPath(path);
  if (!go) {
    error = path + ": no object at that path";
    return false;
  }
  for (const auto& component : go->components()) {
    const TypeInfo* type = component->type_info();
    if (!type || type->name != type_name) continue;
    for (const FieldInfo* f : type->AllFields()) {
      if (f->name != field_name) continue;
      if (SetValue(*f->type, f->AddressIn(*component), value)) return true;
      error = std::string(value) + " does not fit " + std::string(type_name) + "." +
              std::string(field_name) + " (" + f->type->name + ")";
      return false;
    }
    error = std::string(type_name) + " has no field \"" + std::string(field_name) + "\"";
    return false;
  }
  error = path + ": no " + std::string(type_name) + " on it";
  return false;
}

}  // namespace reach::app
