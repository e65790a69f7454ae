/*
 * Turns a field into text by switching on its descriptor's kind. Lists, arrays and plain data call
 * FormatField again for their parts, so nested values need no extra code. References are printed
 * from handles, which are resolved first, so a destroyed target becomes text and is never
 * followed. The helpers return finished strings and share no state.
 */
#include "engine/core/field_format.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/core/event_list.h"
#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/number_chars.h"
#include "engine/core/registry.h"

namespace reach {
namespace {

// A template so that a float is not widened to double first: 0.1f as a double is
// 0.10000000149011612, and the shortest text of that would show all those digits.
template <class T>
std::string Shortest(T value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  // Negative zero compares equal to zero, so it ends here too and its sign is dropped.
  if (value == 0) return "0";
  char buffer[64];
  auto [end, ec] = ToChars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::string("?");
}

std::string Tuple(std::initializer_list<float> parts) {
  std::string out = "(";
  bool first = true;
  for (float p : parts) {
    if (!first) out += ", ";
    first = false;
    out += Shortest(p);
  }
  return out + ")";
}

std::string QuotedString(const std::string& s) {
  std::string out = "\"";
  for (const char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        // Where char is signed, the bytes of a multi-byte UTF-8 character are negative and would
        // pass as below 0x20 without the cast. With it they are copied unchanged, and only control
        // characters are escaped: byte 1 becomes \x01.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(c));
          out += hex;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

// Euler angles read back with float noise (359.99998); round it away.
float RoundedDegrees(float degrees) {
  float r = std::round(degrees * 1000.0f) / 1000.0f;
  // Rounding can land on a full turn: 359.99998 becomes 360, which wraps to 0 and so prints like
  // no rotation.
  return r >= 360.0f ? r - 360.0f : r;
}

// An object without type info still gets a name, taken from its dynamic C++ type.
std::string TypeNameOf(const Object& o) {
  return o.type_info() ? o.type_info()->name : detail::DemangledName(typeid(o));
}

std::string FormatReference(ObjectHandle handle) {
  // A handle that refers to nothing is told apart from one whose object has gone; only the second
  // gets as far as Resolve and fails there.
  if (handle.IsNull()) return "null";
  Object* target = Object::Resolve(handle);
  if (!target) return "null (destroyed)";
  if (auto* go = dynamic_cast<GameObject*>(target)) return "{ref: " + PathOf(*go) + "}";
  if (auto* c = dynamic_cast<Component*>(target))
    return "{ref: " + PathOf(c->gameObject()) + ", component: " + TypeNameOf(*c) + "}";
  // Whatever is neither a GameObject nor a Component is taken to be an asset and shown by its name
  // alone.
  return "{asset: " + target->name() + "}";
}

std::string FormatArgument(const MethodArg& a) {
  switch (a.kind) {
    case ArgKind::None:
      return "";
    case ArgKind::Bool:
      return a.b ? "true" : "false";
    case ArgKind::Int:
      return std::to_string(a.i);
    case ArgKind::Float:
      return Shortest(a.f);
    case ArgKind::String:
      return QuotedString(a.s);
    case ArgKind::Object:
      return FormatReference(a.object);
  }
  return "";
}

std::string FormatEventList(const EventListBase& list) {
  std::string out = "[";
  bool first = true;
  for (const PersistentCall& call : list.persistent_calls()) {
    if (!first) out += ", ";
    first = false;
    // Calls that InvokePersistent would skip are still listed: a lost target prints as "null
    // (destroyed)" and a missing method as "?", so dead entries can be seen in a dump.
    out += FormatReference(call.target.handle());
    out += ".";
    out += call.method ? call.method->name : "?";
    out += "(" + FormatArgument(call.argument) + ")";
  }
  out += "]";
  if (const int runtime = list.RuntimeListenerCount(); runtime > 0)
    out += " + " + std::to_string(runtime) + " runtime";
  return out;
}

std::string FormatLayerMask(const LayerMask& mask) {
  if (mask == LayerMask::Everything()) return "everything";
  if (mask == LayerMask::Nothing()) return "nothing";
  std::string out = "layers [";
  bool first = true;
  // A mask with bits 0 and 4 set passes the two tests above and gives "layers [0, 4]".
  for (int layer = 0; layer < 32; ++layer) {
    if (!mask.Contains(layer)) continue;
    if (!first) out += ", ";
    first = false;
    out += std::to_string(layer);
  }
  return out + "]";
}

}  // namespace

std::string FormatFloat(float value) { return Shortest(value); }

std::string PathOf(const GameObject& object) {
  std::vector<const Transform*> chain;
  // Walks from the object up to its root, then joins the names in reverse: Child, Root becomes
  // "/Root/Child". A root object gives just "/Root".
  for (const Transform* t = &object.transform(); t; t = t->parent()) chain.push_back(t);
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) path += "/" + (*it)->gameObject().name();
  return path;
}

std::string FormatField(const TypeDesc& type, const void* value) {
  // The descriptors' element accessors take non-const pointers; nothing is written.
  void* mutable_value = const_cast<void*>(value);
  switch (type.kind) {
    case ValueKind::Bool:
      return *static_cast<const bool*>(value) ? "true" : "false";
    case ValueKind::Int:
      return std::to_string(*static_cast<const int*>(value));
    case ValueKind::Float:
      return Shortest(*static_cast<const float*>(value));
    case ValueKind::Double:
      return Shortest(*static_cast<const double*>(value));
    case ValueKind::String:
      return QuotedString(*static_cast<const std::string*>(value));
    case ValueKind::Vector2: {
      const auto& v = *static_cast<const Vector2*>(value);
      return Tuple({v.x, v.y});
    }
    case ValueKind::Vector3: {
      const auto& v = *static_cast<const Vector3*>(value);
      return Tuple({v.x, v.y, v.z});
    }
    case ValueKind::Vector4: {
      const auto& v = *static_cast<const Vector4*>(value);
      return Tuple({v.x, v.y, v.z, v.w});
    }
    case ValueKind::Quaternion: {
      const Vector3 e = QuaternionToEuler(*static_cast<const Quaternion*>(value));
      return Tuple({RoundedDegrees(e.x), RoundedDegrees(e.y), RoundedDegrees(e.z)});
    }
    case ValueKind::Color: {
      const auto& c = *static_cast<const Color*>(value);
      return Tuple({c.r, c.g, c.b, c.a});
    }
    case ValueKind::Enum: {
      // Read through the descriptor and not by a cast to int, since an enum's underlying type may
      // have another size. If two enumerators share a value, the first one listed is printed.
      const int v = type.get_enum(value);
      for (const EnumEntry& entry : type.enumerators)
        if (entry.value == v) return entry.name;
      return std::to_string(v);
    }
    case ValueKind::ObjectRef:
      return FormatReference(type.get_ref(value));
    case ValueKind::List:
    case ValueKind::Array: {
      std::string out = "[";
      const size_t n = type.size(value);
      for (size_t i = 0; i < n; ++i) {
        if (i > 0) out += ", ";
        // Each element is formatted by its own descriptor, so a list of lists prints as [[1, 2],
        // [3]].
        out += FormatField(*type.element, type.at(mutable_value, i));
      }
      return out + "]";
    }
    case ValueKind::Struct: {
      // Fields are known only through the registry; a struct type it can't find prints as empty
      // braces.
      const TypeInfo* info = Registry::Instance().Find(type.struct_type);
      if (!info) return "{}";
      std::string out = "{";
      bool first = true;
      for (const FieldInfo* f : info->AllFields()) {
        if (!first) out += ", ";
        first = false;
        out += f->name + ": " + FormatField(*f->type, f->address(mutable_value));
      }
      return out + "}";
    }
    case ValueKind::EventList:
      return FormatEventList(*type.as_event_list(mutable_value));
    case ValueKind::LayerMask:
      return FormatLayerMask(*static_cast<const LayerMask*>(value));
  }
  return "?";
}

}  // namespace reach
