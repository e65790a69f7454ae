/*
 * Turns document nodes into typed values. ReadValue switches on the kind of a type, and the
 * readers for lists and structs call it again for what they hold. A null destination means check
 * only, so one path serves both to validate a draft and to fill live components. Whatever lies
 * outside the value, such as objects, assets, layers and deployment settings, is asked of the
 * ValueContext, which also takes the messages. Lists and mappings go on past a bad entry to report
 * the rest, so a list or struct that fails may be partly written.
 */
#include "engine/content/impl/content_values.h"

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <unordered_set>

#include "engine/core/number_chars.h"

namespace reach::content {
namespace {

// Describes what was found, for Expected. A quoted scalar is called a string, so that a quoted 5
// in a number field does not read "expected a number, got 5".
std::string Got(const Document& d, NodeId n) {
  switch (d.Kind(n)) {
    case NodeKind::Null:
      return "nothing";
    case NodeKind::Sequence:
      return "a list";
    case NodeKind::Map:
      return "a mapping";
    case NodeKind::Scalar:
      break;
  }
  return (d[n].quoted ? "string " : "") + Quote(d.Text(n));
}

// Returns false in all cases, so a reader can report and fail in one statement.
bool Expected(ValueContext& ctx, const Document& d, NodeId n, std::string_view what) {
  ctx.Error(d, n, "expected " + std::string(what) + ", got " + Got(d, n));
  return false;
}

// Quotes make a scalar a string: numbers and bools are read from plain scalars alone, while names
// such as enumerators and layers may be quoted.
bool IsPlain(const Document& d, NodeId n) { return d.IsScalar(n) && !d[n].quoted; }

// A text that is a deployment's secret (an ad unit id) stays out of content,
// which names it by key; reports mask the value.
bool IsDeployed(const Document& d, NodeId n) {
  // The deploy key alone decides; other keys beside it are left for ReadDeployed to report.
  return d.IsMap(n) && d.Find(n, "deploy") != kNoNode;
}

// Call it only when IsDeployed holds, as the key is then known to be there. The text comes from
// the context, so a context without deployment settings can refuse.
std::optional<std::string> ReadDeployed(const Document& d, NodeId n, ValueContext& ctx) {
  bool ok = true;
  d.ForEachEntry(n, [&](NodeId k, NodeId) {
    if (d.Text(k) != "deploy") {
      ctx.Error(d, k, "unknown key " + Quote(d.Text(k)) + " in a deployment setting (deploy:)");
      ok = false;
    }
  });
  const NodeId key = d.Find(n, "deploy");
  if (!d.IsScalar(key) || d.Text(key).empty()) {
    Expected(ctx, d, key, "a deployment setting's name (ads.unitId)");
    return std::nullopt;
  }
  // Tested after the name, so an unknown key and an empty name are both reported.
  if (!ok) return std::nullopt;
  return ctx.DeploySetting(d, key);
}

// Repeated keys in one mapping: YAML leaves them to the application.
class KeySet {
 public:
  // Returns false for a key seen before. Up to 32 keys are compared one by one; the next one moves
  // them all into the hash set, which is used from then on. Only views are kept, so the document
  // must outlive the set.
  bool Insert(std::string_view key) {
    if (set_.empty() && small_.size() < 32) {
      for (std::string_view k : small_)
        if (k == key) return false;
      small_.push_back(key);
      return true;
    }
    if (set_.empty()) set_.insert(small_.begin(), small_.end());
    return set_.insert(key).second;
  }

 private:
  std::vector<std::string_view> small_;
  std::unordered_set<std::string_view> set_;
};

// Leaves `out` alone on failure, which lets callers start from a present value.
bool ReadFloat(const Document& d, NodeId n, float& out, ValueContext& ctx) {
  const std::optional<double> v = IsPlain(d, n) ? ParseNumber(d.Text(n)) : std::nullopt;
  if (!v) return Expected(ctx, d, n, "a number");
  // Tested as a double, because converting a value beyond float's range is undefined. 1e39 is
  // refused; 1e-50 is accepted and becomes 0.
  if (std::fabs(*v) > FLT_MAX) {
    ctx.Error(d, n, "number out of range: " + Quote(d.Text(n)));
    return false;
  }
  out = static_cast<float>(*v);
  return true;
}

// [a, b, c] or {x: a, y: b, z: c}; `keys` names the components in order.
bool ReadFloats(const Document& d, NodeId n, float* out, size_t min_count, std::string_view keys,
                const TypeDesc& type, ValueContext& ctx) {
  // A list must give between min_count and keys.size() numbers. A mapping may name just some
  // components, and the others keep what `out` held.
  if (d.IsSequence(n)) {
    const size_t count = d.Size(n);
    if (count < min_count || count > keys.size()) {
      ctx.Error(d, n,
                "expected " + type.name + " as " +
                    (min_count == keys.size()
                         ? std::to_string(min_count)
                         : std::to_string(min_count) + " to " + std::to_string(keys.size())) +
                    " numbers, got " + std::to_string(count));
      return false;
    }
    bool ok = true;
    size_t i = 0;
    // The read stands to the left of && so that it runs even after an earlier failure and reports
    // its own error.
    d.ForEachItem(n, [&](NodeId item) { ok = ReadFloat(d, item, out[i++], ctx) && ok; });
    return ok;
  }
  if (d.IsMap(n)) {
    bool ok = true;
    KeySet seen;
    d.ForEachEntry(n, [&](NodeId k, NodeId v) {
      const std::string_view key = d.Text(k);
      // The length is tested because only the first character is looked up: without it "yaw" would
      // pass as y. For the keys "xyz", y gives index 1.
      const size_t at = key.size() == 1 ? keys.find(key[0]) : std::string_view::npos;
      if (at == std::string_view::npos) {
        ctx.Error(d, k, type.name + " has no component " + Quote(key));
        ok = false;
      } else if (!seen.Insert(key)) {
        ctx.Error(d, k, "duplicate key " + Quote(key));
        ok = false;
      } else {
        ok = ReadFloat(d, v, out[at], ctx) && ok;
      }
    });
    return ok;
  }
  return Expected(ctx, d, n, type.name + " (a list of numbers)");
}

// Vectors and rotations as up to four floats (a rotation as Euler degrees).
void Unpack(ValueKind kind, const void* src, float* v) {
  auto copy = [v](const auto& vec, int n) {
    for (int i = 0; i < n; ++i) v[i] = vec[i];
  };
  switch (kind) {
    case ValueKind::Vector2:
      copy(*static_cast<const Vector2*>(src), 2);
      break;
    case ValueKind::Vector3:
      copy(*static_cast<const Vector3*>(src), 3);
      break;
    case ValueKind::Vector4:
      copy(*static_cast<const Vector4*>(src), 4);
      break;
    // Quaternion arrives here. It is handled as three Euler angles, since that is how content
    // writes a rotation.
    default:
      copy(QuaternionToEuler(*static_cast<const Quaternion*>(src)), 3);
      break;
  }
}

// The reverse of Unpack. The fourth float is used by Vector4 alone.
void Pack(ValueKind kind, const float* v, void* dest) {
  switch (kind) {
    case ValueKind::Vector2:
      *static_cast<Vector2*>(dest) = Vector2(v[0], v[1]);
      break;
    case ValueKind::Vector3:
      *static_cast<Vector3*>(dest) = Vector3(v[0], v[1], v[2]);
      break;
    case ValueKind::Vector4:
      *static_cast<Vector4*>(dest) = Vector4(v[0], v[1], v[2], v[3]);
      break;
    default:
      *static_cast<Quaternion*>(dest) = EulerToQuaternion(Vector3(v[0], v[1], v[2]));
      break;
  }
}

// Gives -1 for a character that is not a hex digit, so the caller can test both digits of a pair
// at once.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Takes #RRGGBB, #RRGGBBAA, a list or a mapping. It starts from the present colour, so {a: 0.5}
// changes alpha only, and stores the result once the whole value is accepted.
bool ReadColor(const Document& d, NodeId n, Color* dest, const TypeDesc& type, ValueContext& ctx) {
  Color c = dest ? *dest : Color{};
  float v[4] = {c.r, c.g, c.b, c.a};
  if (d.IsScalar(n) && d.Text(n).starts_with('#')) {
    const std::string_view hex = d.Text(n).substr(1);
    bool ok = hex.size() == 6 || hex.size() == 8;
    // The length is 6 or 8 whenever the loop runs, so hex[i + 1] exists. The pair 80 gives 8 * 16
    // + 0 = 128, and 128 / 255 is about 0.502.
    for (size_t i = 0; ok && i < hex.size(); i += 2) {
      const int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
      ok = hi >= 0 && lo >= 0;
      if (ok) v[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    if (!ok) return Expected(ctx, d, n, "a colour as #RRGGBB or #RRGGBBAA");
    // Without an alpha pair the colour is opaque, whatever alpha the present colour had.
    if (hex.size() == 6) v[3] = 1;
  } else {
    if (d.IsSequence(n)) v[3] = 1;  // [r, g, b] is opaque
    if (!ReadFloats(d, n, v, 3, "rgba", type, ctx)) return false;
  }
  if (dest) *dest = Color{v[0], v[1], v[2], v[3]};
  return true;
}

// Names are tried before numbers. A number must equal the value of a listed enumerator, so a
// combination of flags without a name of its own is refused.
bool ReadEnum(const TypeDesc& type, const Document& d, NodeId n, void* dest, ValueContext& ctx) {
  const std::string_view text = d.Text(n);
  if (d.IsScalar(n)) {
    for (const EnumEntry& e : type.enumerators)
      if (text == e.name) {
        if (dest) type.set_enum(dest, e.value);
        return true;
      }
    if (const auto number = IsPlain(d, n) ? ParseInteger(text) : std::nullopt)
      for (const EnumEntry& e : type.enumerators)
        if (*number == e.value) {
          if (dest) type.set_enum(dest, e.value);
          return true;
        }
  }
  std::string names;
  for (const EnumEntry& e : type.enumerators)
    names += (names.empty() ? "" : ", ") + std::string(e.name);
  return Expected(ctx, d, n, "one of " + names + " (" + type.name + ")");
}

// Adds one layer to `bits` and leaves those already set: layer 5 adds 1 << 5, which is 32. The
// shift needs a layer below 32.
bool ReadLayerBit(const Document& d, NodeId n, uint32_t& bits, ValueContext& ctx) {
  const int layer = d.IsScalar(n) ? ParseLayer(ctx.layers(), d.Text(n)) : -1;
  if (layer < 0) {
    ctx.Error(d, n, "unknown layer " + (d.IsScalar(n) ? Quote(d.Text(n)) : Got(d, n)));
    return false;
  }
  bits |= 1u << layer;
  return true;
}

// A bare number is the whole mask, but a number inside a list is a layer index: 8 selects layer 3,
// while [8] selects layer 8 and gives 256. Nothing is stored unless the whole value is accepted.
bool ReadLayerMask(const Document& d, NodeId n, LayerMask* dest, ValueContext& ctx) {
  uint32_t bits = 0;
  if (d.IsSequence(n)) {
    bool ok = true;
    d.ForEachItem(n, [&](NodeId item) { ok = ReadLayerBit(d, item, bits, ctx) && ok; });
    if (!ok) return false;
  } else if (d.IsNull(n)) {
    bits = 0;
  } else if (d.IsScalar(n)) {
    const std::string_view text = d.Text(n);
    if (const auto number = IsPlain(d, n) ? ParseInteger(text) : std::nullopt) {
      // The range covers both the signed and the unsigned way to write 32 bits, so -1 and
      // 4294967295 give the same full mask.
      if (*number < INT32_MIN || *number > UINT32_MAX) {
        ctx.Error(d, n, "layer mask out of range: " + Quote(text));
        return false;
      }
      bits = static_cast<uint32_t>(*number);
    } else if (text == "Everything") {
      bits = 0xFFFFFFFFu;
    } else if (text == "Nothing") {
      // Any other text is taken as a single layer, so one name needs no list.
      bits = 0;
    } else if (!ReadLayerBit(d, n, bits, ctx)) {
      return false;
    }
  } else {
    return Expected(ctx, d, n, "a layer mask (a list of layer names, or a number)");
  }
  if (dest) dest->value = bits;
  return true;
}

// Null leaves the struct as it is, and so do fields that are not named; a mapping changes just
// what it lists.
bool ReadStruct(const TypeDesc& type, const Document& d, NodeId n, void* dest, ValueContext& ctx) {
  if (d.IsNull(n)) return true;
  if (!d.IsMap(n)) return Expected(ctx, d, n, type.name + " (a mapping of its fields)");
  const TypeInfo* info = Registry::Instance().Find(type.struct_type);
  if (!info) {
    ctx.Error(d, n, type.name + " is not registered");
    return false;
  }
  bool ok = true;
  KeySet seen;
  d.ForEachEntry(n, [&](NodeId k, NodeId v) {
    const std::string_view key = d.Text(k);
    const FieldInfo* f = d.IsScalar(k) ? info->FindField(key) : nullptr;
    if (!f) {
      ctx.Error(d, k, info->name + " has no field " + Quote(key));
      ok = false;
    } else if (!seen.Insert(key)) {
      ctx.Error(d, k, "duplicate field " + Quote(key));
      ok = false;
    } else {
      // The field's address is computed only for a real destination, and the read comes before &&
      // so that the remaining fields are still checked.
      ok = ReadValue(*f->type, d, v, dest ? f->address(dest) : nullptr, ctx) && ok;
    }
  });
  return ok;
}

bool ReadReference(const TypeDesc& type, const Document& d, NodeId n, void* dest,
                   ValueContext& ctx) {
  // Three states: nullopt for failure, an empty handle for a null reference, and a handle to
  // store.
  std::optional<ObjectHandle> h;
  if (d.IsNull(n)) {
    h = ObjectHandle{};
  } else if (d.IsMap(n)) {
    // asset is looked for first, so a mapping with both keys is treated as an asset reference and
    // its ref is reported there.
    h = d.Find(n, "asset") != kNoNode ? ctx.AssetReference(d, n, type.ref_target)
                                      : ctx.Reference(d, n, type.ref_target);
  } else {
    return Expected(ctx, d, n, type.name + " ({ref: /Path} or {asset: path})");
  }
  if (!h) return false;
  if (dest) type.set_ref(dest, *h);
  return true;
}

// Null empties a list but is an error for an array, whose size is fixed.
bool ReadSequence(const TypeDesc& type, const Document& d, NodeId n, void* dest,
                  ValueContext& ctx) {
  if (d.IsNull(n) && type.kind == ValueKind::List) {
    if (dest) type.resize(dest, 0);
    return true;
  }
  if (!d.IsSequence(n)) return Expected(ctx, d, n, type.name);
  const size_t count = d.Size(n);
  // An array takes exactly fixed_size items; a shorter list is not filled up.
  if (type.kind == ValueKind::Array && count != type.fixed_size) {
    ctx.Error(
        d, n,
        "expected " + std::to_string(type.fixed_size) + " items, got " + std::to_string(count));
    return false;
  }
  // Sized before the loop, because an item's address is valid only while the list is not resized
  // again.
  if (dest && type.kind == ValueKind::List) type.resize(dest, count);
  bool ok = true;
  size_t i = 0;
  d.ForEachItem(n, [&](NodeId item) {
    ok = ReadValue(*type.element, d, item, dest ? type.at(dest, i) : nullptr, ctx) && ok;
    ++i;
  });
  return ok;
}

// Content replaces the persistent calls and does not add to them: they are cleared first, so null
// means no listeners, and a later source drops those of an earlier one.
bool ReadEventList(const TypeDesc& type, const Document& d, NodeId n, void* dest,
                   ValueContext& ctx) {
  EventListBase* list = dest ? type.as_event_list(dest) : nullptr;
  if (list) list->persistent_calls().clear();
  if (d.IsNull(n)) return true;
  if (!d.IsSequence(n))
    return Expected(ctx, d, n, "an event list (a list of {target, component, method})");
  bool ok = true;
  d.ForEachItem(n, [&](NodeId item) {
    PersistentCall call;
    // When only checking, EventCall gets no place to store the call. A bad listener is left out
    // and the others are still added.
    if (!ctx.EventCall(d, item, type.event_arg_count, list ? &call : nullptr)) {
      ok = false;
    } else if (list) {
      list->AddPersistentCall(std::move(call));
    }
  });
  return ok;
}

}  // namespace

// Accepts these spellings only: mixed case such as tRUE, the single letters y and n, and the
// numbers 1 and 0 are refused.
std::optional<bool> ParseBool(std::string_view t) {
  if (t == "true" || t == "True" || t == "TRUE" || t == "yes" || t == "Yes" || t == "YES" ||
      t == "on" || t == "On" || t == "ON")
    return true;
  if (t == "false" || t == "False" || t == "FALSE" || t == "no" || t == "No" || t == "NO" ||
      t == "off" || t == "Off" || t == "OFF")
    return false;
  return std::nullopt;
}

// Reads decimal or 0x hex with an optional sign, so -0x10 is -16. A leading zero does not mean
// octal: 010 is 10.
std::optional<long long> ParseInteger(std::string_view t) {
  bool negative = false;
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
    negative = t[0] == '-';
    t.remove_prefix(1);
  }
  int base = 10;
  // At least one digit must follow the prefix; a bare 0x is read as decimal and fails at the x.
  if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
    base = 16;
    t.remove_prefix(2);
  }
  // The sign and the prefix are gone by now, so a sign here is a second one, as in +-5, or one
  // after the prefix, as in 0x-5.
  if (t.empty() || t[0] == '+' || t[0] == '-') return std::nullopt;
  unsigned long long v = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v, base);
  // The whole text must be used, so 12px is not read as 12.
  if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  // Keeps the negation below from overflowing. The price is that the lowest long long cannot be
  // written, as its magnitude is one above LLONG_MAX.
  if (v > static_cast<unsigned long long>(LLONG_MAX)) return std::nullopt;
  return negative ? -static_cast<long long>(v) : static_cast<long long>(v);
}

// The plus is removed by hand because from_chars does not accept one.
std::optional<double> ParseNumber(std::string_view t) {
  if (!t.empty() && t[0] == '+') t.remove_prefix(1);
  if (t.empty() || t[0] == '+') return std::nullopt;
  // from_chars would take "inf" and "nan"; content wants finite numbers.
  const char first = t[0] == '-' && t.size() > 1 ? t[1] : t[0];
  // .5 and -.5 pass, as a point may come first; a letter there ends it, which shuts out inf and
  // nan.
  if (!(first == '.' || (first >= '0' && first <= '9'))) return std::nullopt;
  double v = 0;
  const auto [end, ec] = FromChars(t.data(), t.data() + t.size(), v);
  // 1.5x fails because text is left over, and 1e400 because it does not fit a double.
  if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// A number is taken as an index before names are tried, so a layer whose name is a number cannot
// be reached by that name. An index outside the table gives -1.
int ParseLayer(const LayerTable& layers, std::string_view text) {
  if (const auto n = ParseInteger(text)) return *n >= 0 && *n < LayerTable::kCount ? int(*n) : -1;
  return layers.NameToLayer(text);
}

// Worded to fit between "takes" and "argument" in the listener messages.
const char* ArgKindName(ArgKind kind) {
  switch (kind) {
    case ArgKind::None:
      return "no";
    case ArgKind::Bool:
      return "a bool";
    case ArgKind::Int:
      return "an int";
    case ArgKind::Float:
      return "a float";
    case ArgKind::String:
      return "a string";
    case ArgKind::Object:
      return "an object reference";
  }
  // Reached only by a value that is not one of the enumerators.
  return "?";
}

// Decides whether a required field counts as filled. 0 and false do, because it is the text that
// must not be empty.
bool IsEmptyValue(const Document& d, NodeId n) {
  switch (d.Kind(n)) {
    case NodeKind::Null:
      return true;
    case NodeKind::Scalar:
      return d.Text(n).empty();
    case NodeKind::Sequence:
      return d.Size(n) == 0;
    case NodeKind::Map: {
      // A mapping with entries is empty only as a reference to nothing, such as {ref: } or {asset:
      // ""}. A struct or a deploy mapping counts as filled whatever its values are.
      if (d.Size(n) == 0) return true;
      const NodeId target = d.Find(n, "asset") != kNoNode ? d.Find(n, "asset") : d.Find(n, "ref");
      return target != kNoNode && (d.IsNull(target) || d.Text(target).empty());
    }
  }
  return false;
}

// Reads into a local and stores at the end, so `out` is unchanged on failure and may be null when
// only checking.
bool ReadMethodArg(ArgKind kind, std::type_index object_type, const Document& d, NodeId n,
                   MethodArg* out, ValueContext& ctx) {
  MethodArg arg;
  switch (kind) {
    case ArgKind::None:
      ctx.Error(d, n, "the method takes no argument");
      return false;
    case ArgKind::Bool: {
      const auto v = IsPlain(d, n) ? ParseBool(d.Text(n)) : std::nullopt;
      if (!v) return Expected(ctx, d, n, "a bool argument");
      arg = MethodArg::Bool(*v);
      break;
    }
    case ArgKind::Int: {
      const auto v = IsPlain(d, n) ? ParseInteger(d.Text(n)) : std::nullopt;
      if (!v) return Expected(ctx, d, n, "an int argument");
      // ParseInteger returns a long long, so the range has to be tested before the cast:
      // 2147483648 is refused.
      if (*v < INT_MIN || *v > INT_MAX) {
        ctx.Error(d, n, "int out of range: " + Quote(d.Text(n)));
        return false;
      }
      arg = MethodArg::Int(static_cast<int>(*v));
      break;
    }
    case ArgKind::Float: {
      float f = 0;
      if (!ReadFloat(d, n, f, ctx)) return false;
      arg = MethodArg::Float(f);
      break;
    }
    case ArgKind::String:
      if (IsDeployed(d, n)) {
        auto text = ReadDeployed(d, n, ctx);
        if (!text) return false;
        arg = MethodArg::String(std::move(*text));
        break;
      }
      if (!d.IsScalar(n) && !d.IsNull(n)) return Expected(ctx, d, n, "a string argument");
      arg = MethodArg::String(std::string(d.Text(n)));
      break;
    case ArgKind::Object: {
      // void stands for a method that gives no object type of its own, and any Object is accepted
      // then.
      const std::type_index want = object_type == typeid(void) ? typeid(Object) : object_type;
      std::optional<ObjectHandle> h;
      if (d.IsNull(n)) {
        h = ObjectHandle{};
      } else if (d.IsMap(n)) {
        h = d.Find(n, "asset") != kNoNode ? ctx.AssetReference(d, n, want)
                                          : ctx.Reference(d, n, want);
      } else {
        return Expected(ctx, d, n, "an object argument ({ref: /Path} or {asset: path})");
      }
      if (!h) return false;
      arg = MethodArg::ObjectRef(*h);
      break;
    }
  }
  if (out) *out = std::move(arg);
  return true;
}

// The default for contexts that have no deployment settings: it reports and fails. DraftReader
// overrides it with a real lookup.
std::optional<std::string> ValueContext::DeploySetting(const Document& doc, NodeId key) {
  Error(doc, key, "deployment settings are named in scenes and prefabs only");
  return std::nullopt;
}

// `dest` must be null or point to an object of exactly the type described, because the casts below
// trust type.kind. A false result does not promise a message: a reference into a placeholder fails
// silently.
bool ReadValue(const TypeDesc& type, const Document& d, NodeId n, void* dest, ValueContext& ctx) {
  switch (type.kind) {
    case ValueKind::Bool: {
      const auto v = IsPlain(d, n) ? ParseBool(d.Text(n)) : std::nullopt;
      if (!v) return Expected(ctx, d, n, "a bool (true or false)");
      if (dest) *static_cast<bool*>(dest) = *v;
      return true;
    }
    case ValueKind::Int: {
      // A fraction such as 1.0 is not an int; it fails here and is not rounded.
      const auto v = IsPlain(d, n) ? ParseInteger(d.Text(n)) : std::nullopt;
      if (!v) return Expected(ctx, d, n, "an int");
      if (*v < INT_MIN || *v > INT_MAX) {
        ctx.Error(d, n, "int out of range: " + Quote(d.Text(n)));
        return false;
      }
      if (dest) *static_cast<int*>(dest) = static_cast<int>(*v);
      return true;
    }
    case ValueKind::Float: {
      float f = 0;
      if (!ReadFloat(d, n, f, ctx)) return false;
      if (dest) *static_cast<float*>(dest) = f;
      return true;
    }
    case ValueKind::Double: {
      const auto v = IsPlain(d, n) ? ParseNumber(d.Text(n)) : std::nullopt;
      if (!v) return Expected(ctx, d, n, "a number");
      if (dest) *static_cast<double*>(dest) = *v;
      return true;
    }
    case ValueKind::String:
      // A mapping is allowed in a string field only in this form; one without a deploy key falls
      // through to the error below.
      if (IsDeployed(d, n)) {
        auto text = ReadDeployed(d, n, ctx);
        if (!text) return false;
        if (dest) *static_cast<std::string*>(dest) = std::move(*text);
        return true;
      }
      if (!d.IsScalar(n) && !d.IsNull(n)) return Expected(ctx, d, n, "a string");
      if (dest) static_cast<std::string*>(dest)->assign(d.Text(n));
      return true;
    case ValueKind::Vector2:
    case ValueKind::Vector3:
    case ValueKind::Vector4:
    case ValueKind::Quaternion: {
      // A rotation counts as three, since it is written as Euler angles and has no w in content.
      // The count also cuts "xyzw", so a Vector2 knows only x and y.
      const size_t count = type.kind == ValueKind::Vector2   ? 2
                           : type.kind == ValueKind::Vector4 ? 4
                                                             : 3;
      float v[4] = {0, 0, 0, 0};
      // With (1, 0, 3) present, {y: 2} gives (1, 2, 3). When only checking, the zeros above are
      // enough.
      if (dest) Unpack(type.kind, dest, v);
      if (!ReadFloats(d, n, v, count, std::string_view("xyzw").substr(0, count), type, ctx))
        return false;
      if (dest) Pack(type.kind, v, dest);
      return true;
    }
    case ValueKind::Color:
      return ReadColor(d, n, static_cast<Color*>(dest), type, ctx);
    case ValueKind::Enum:
      return ReadEnum(type, d, n, dest, ctx);
    case ValueKind::LayerMask:
      return ReadLayerMask(d, n, static_cast<LayerMask*>(dest), ctx);
    case ValueKind::ObjectRef:
      return ReadReference(type, d, n, dest, ctx);
    case ValueKind::List:
    case ValueKind::Array:
      return ReadSequence(type, d, n, dest, ctx);
    case ValueKind::Struct:
      return ReadStruct(type, d, n, dest, ctx);
    case ValueKind::EventList:
      return ReadEventList(type, d, n, dest, ctx);
  }
  // Reached only if kind holds a value outside the enumerators handled above.
  return false;
}

}  // namespace reach::content
