/*
 * Parses one line of edit text and applies it to a live world. EditField sends "setting" lines to
 * EditSetting; for the rest, Split cuts the text into path, type, index, field and value, the
 * object and component are looked up, and SetValue converts the value according to the field's
 * registered type. Transform values, enabled flags and activeSelf go through setters, as they are
 * handled apart from registered fields. EditTarget works the other way and builds the
 * "Type[N].field" part from a component.
 */
#include "app/field_edit.h"

#include <cctype>
#include <charconv>
#include <optional>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/number_chars.h"
#include "engine/core/registry.h"
#include "engine/core/settings_store.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace reach::app {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// The number has to use up the whole trimmed text, so "12abc" and empty text are refused.
template <class T>
bool Number(std::string_view text, T& out) {
  text = Trim(text);
  if (text.starts_with('+')) text.remove_prefix(1);
  const auto [ptr, ec] = reach::FromChars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && ptr == text.data() + text.size() && !text.empty();
}

// "(1, 2, 3)", "1, 2, 3" or "1 2 3": exactly `n` numbers.
bool Tuple(std::string_view text, float* out, int n) {
  text = Trim(text);
  // Brackets come as a pair or not at all. One character can't be both, so the text is at least
  // two long when they are cut off.
  if (text.starts_with('(') != text.ends_with(')')) return false;
  if (text.starts_with('(')) text = text.substr(1, text.size() - 2);
  int count = 0;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (IsSpace(text[i]) || text[i] == ',')) ++i;
    if (i == text.size()) break;
    size_t end = i;
    while (end < text.size() && !IsSpace(text[end]) && text[end] != ',') ++end;
    // The count is tested before out[count] is written, so an extra number is refused instead of
    // running past the array.
    if (count == n || !Number(text.substr(i, end - i), out[count])) return false;
    ++count;
    i = end;
  }
  return count == n;
}

// A string as the dump quotes it ("a \"b\"\n"), or taken as it is.
std::optional<std::string> StringValue(std::string_view text) {
  // Text without both quotes is kept whole, outer blanks and backslashes included.
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') return std::string(text);
  std::string out;
  for (size_t i = 1; i + 1 < text.size(); ++i) {
    const char c = text[i];
    if (c != '\\') {
      out += c;
      continue;
    }
    // The escaped character must come before the closing quote: in "a\" the backslash would take
    // that quote itself, so the value is refused.
    if (++i + 1 > text.size() - 1) return std::nullopt;
    switch (text[i]) {
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case '"':
      case '\\':
        out += text[i];
        break;
      case 'x': {
        unsigned value = 0;
        // Needs exactly two hex digits before the closing quote: \x41 gives 'A'. The loop's own
        // step then passes the second digit.
        if (i + 3 > text.size() - 1) return std::nullopt;
        const auto [ptr, ec] = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
        if (ec != std::errc() || ptr != text.data() + i + 3) return std::nullopt;
        out += static_cast<char>(value);
        i += 2;
        break;
      }
      default:
        return std::nullopt;
    }
  }
  return out;
}

// `field` must point to an object of the C++ type that `type.kind` stands for, since the casts
// check nothing.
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
    case ValueKind::String: {
      auto value = StringValue(text);
      if (value) *static_cast<std::string*>(field) = std::move(*value);
      return value.has_value();
    }
    case ValueKind::Vector2: {
      float v[2];
      if (!Tuple(text, v, 2)) return false;
      *static_cast<Vector2*>(field) = {v[0], v[1]};
      return true;
    }
    case ValueKind::Vector3: {
      float v[3];
      if (!Tuple(text, v, 3)) return false;
      *static_cast<Vector3*>(field) = {v[0], v[1], v[2]};
      return true;
    }
    case ValueKind::Vector4: {
      float v[4];
      if (!Tuple(text, v, 4)) return false;
      *static_cast<Vector4*>(field) = {v[0], v[1], v[2], v[3]};
      return true;
    }
    // Takes three Euler angles, not the four stored components.
    case ValueKind::Quaternion: {
      float v[3];
      if (!Tuple(text, v, 3)) return false;
      *static_cast<Quaternion*>(field) = EulerToQuaternion({v[0], v[1], v[2]});
      return true;
    }
    case ValueKind::Color: {
      float v[4];
      if (!Tuple(text, v, 4)) return false;
      *static_cast<Color*>(field) = {v[0], v[1], v[2], v[3]};
      return true;
    }
    case ValueKind::Enum:
      // Enumerators match by exact name; their numbers are not accepted.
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

bool Flag(std::string_view text, bool& out) {
  if (text != "true" && text != "false") return false;
  out = text == "true";
  return true;
}

// Where "Type.field=" starts: the first '=' whose word before it (back to a
// space) is a dotted name, so paths may hold spaces and values anything.
struct Parts {
  // These are views into the edit text, so they last only as long as it does.
  std::string_view path, type, field, value;
  int index = 0;
};

// The colon lets qualified names such as "a::B" through.
bool IsName(std::string_view s) {
  if (s.empty()) return false;
  for (const char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':')) return false;
  return true;
}

std::optional<Parts> Split(std::string_view edit) {
  // In "/Big Door=1 Door.speed=2" the first '=' follows "Door", which has no dot, so the search
  // moves on; the second follows "Door.speed" and splits the text. Later '=' signs belong to the
  // value.
  for (size_t eq = edit.find('='); eq != std::string_view::npos; eq = edit.find('=', eq + 1)) {
    const std::string_view head = edit.substr(0, eq);
    const size_t space = head.rfind(' ');
    if (space == std::string_view::npos) return std::nullopt;
    const std::string_view word = head.substr(space + 1);
    const size_t dot = word.rfind('.');
    if (dot == std::string_view::npos) continue;
    Parts p;
    p.type = word.substr(0, dot);
    p.field = word.substr(dot + 1);
    if (p.type.ends_with(']')) {
      const size_t open = p.type.find('[');
      if (open == std::string_view::npos) continue;
      // The text between the brackets must be a whole number of zero or more; "Door[2]" leaves the
      // type "Door" and index 2.
      const std::string_view n = p.type.substr(open + 1, p.type.size() - open - 2);
      const auto [ptr, ec] = std::from_chars(n.data(), n.data() + n.size(), p.index);
      if (ec != std::errc() || ptr != n.data() + n.size() || p.index < 0) continue;
      p.type = p.type.substr(0, open);
    }
    if (!IsName(p.type) || !IsName(p.field)) continue;
    p.path = Trim(head.substr(0, space));
    p.value = edit.substr(eq + 1);
    return p;
  }
  return std::nullopt;
}

bool EditSetting(World& world, std::string_view edit, std::string& error) {
  // The last '=' is the divider, as an integer can't hold one: "setting a=b=3" stores 3 under
  // "a=b". The prefix "setting " is eight characters long, so any '=' lies at 8 or later and eq -
  // 8 can't wrap.
  const size_t eq = edit.rfind('=');
  const std::string_view key = eq == std::string_view::npos ? "" : Trim(edit.substr(8, eq - 8));
  int value = 0;
  if (key.empty() || !Number(edit.substr(eq + 1), value)) {
    error = "expected \"setting KEY=INTEGER\"";
    return false;
  }
  world.settings().SetInt(std::string(key), value);
  return true;
}

bool EditTransform(Transform& t, std::string_view field, std::string_view text,
                   std::string& error) {
  float v[3];
  // The field name is checked before the value, so a misspelt field is reported as such even when
  // the value is bad as well.
  const bool known =
      field == "localPosition" || field == "localEulerAngles" || field == "localScale";
  if (!known) {
    error = "Transform has no field \"" + std::string(field) +
            "\" (localPosition, localEulerAngles, localScale)";
    return false;
  }
  if (!Tuple(text, v, 3)) {
    error = std::string(text) + " does not fit Transform." + std::string(field) + " (Vector3)";
    return false;
  }
  const Vector3 value{v[0], v[1], v[2]};
  if (field == "localPosition") t.SetLocalPosition(value);
  if (field == "localEulerAngles") t.SetLocalEulerAngles(value);
  if (field == "localScale") t.SetLocalScale(value);
  return true;
}

}  // namespace

bool EditField(World& world, std::string_view edit, std::string& error) {
  // Settings have no object path, so they branch off before Split, which would demand one.
  if (edit.starts_with("setting ")) return EditSetting(world, edit, error);
  const auto parts = Split(edit);
  if (!parts || parts->path.empty()) {
    error = "expected \"/Path/To/Object Type.field=value\"";
    return false;
  }
  const std::string path(parts->path);
  const std::string type_name(parts->type), field_name(parts->field);
  const std::string_view value = parts->value;
  GameObject* go = world.FindByPath(path);
  if (!go) {
    error = path + ": no object at that path";
    return false;
  }
  // The object itself is not among its components, so its one editable flag is handled before the
  // search.
  if (type_name == "GameObject") {
    bool active = false;
    if (field_name != "activeSelf" || !Flag(value, active)) {
      error = "expected GameObject.activeSelf=true or false";
      return false;
    }
    go->SetActive(active);
    return true;
  }
  int nth = 0;
  for (const auto& component : go->components()) {
    const TypeInfo* type = component->type_info();
    // The count goes up just for components of the wanted type, because the earlier tests cut the
    // condition short. With Door, Lamp, Door and index 1, the first Door compares 0, Lamp is not
    // counted, and the second Door compares 1 and is taken.
    if (!type || type->name != type_name || nth++ != parts->index) continue;
    for (const FieldInfo* f : type->AllFields()) {
      if (f->name != field_name) continue;
      if (SetValue(*f->type, f->AddressIn(*component), value)) return true;
      error = std::string(value) + " does not fit " + type_name + "." + field_name + " (" +
              f->type->name + ")";
      return false;
    }
    // Registered fields have had their turn by now, so a registered field named "enabled" takes
    // precedence over the component's flag.
    if (auto* t = dynamic_cast<Transform*>(component.get()))
      return EditTransform(*t, field_name, value, error);
    if (field_name == "enabled") {
      bool enabled = false;
      if (!Flag(value, enabled)) {
        error = "expected " + type_name + ".enabled=true or false";
        return false;
      }
      component->SetEnabled(enabled);
      return true;
    }
    error = type_name + " has no field \"" + field_name + "\"";
    return false;
  }
  // No component matched both type and index; the index is shown just when it isn't 0.
  error = path + ": no " + type_name +
          (parts->index > 0 ? "[" + std::to_string(parts->index) + "]" : std::string()) + " on it";
  return false;
}

std::string EditTarget(const Component& component, std::string_view field) {
  const TypeInfo* type = component.type_info();
  const std::string name = type ? type->name : "?";
  int nth = 0;
  // Counts the components of the same type that come before this one, which is the index EditField
  // expects: the second Door gives "Door[1].speed", the first plain "Door.speed".
  for (const auto& c : component.gameObject().components()) {
    if (c.get() == &component) break;
    if (c->type_info() == type) ++nth;
  }
  std::string out = name;
  if (nth > 0) out += "[" + std::to_string(nth) + "]";
  out += ".";
  out += field;
  return out;
}

}  // namespace reach::app
