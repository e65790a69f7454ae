/*
 * Loads typed assets from YAML files and hands out one shared Object per path. Read parses a file
 * once into an Entry and judges only its header; Check then examines the field values of that
 * asset and of those it references; Load runs Check before it creates the object and has Fill
 * write the fields. CheckFields and Fill both pass field values to ReadValue through Values, the
 * first with no target, to collect errors and references, the second writing into the object.
 * Entries are never dropped, so results, including a missing file, last as long as the store.
 */
#include "engine/content/impl/asset_store.h"

#include <algorithm>
#include <set>

#include "engine/content/impl/content_scene.h"
#include "engine/content/impl/content_values.h"

namespace reach::content {

struct AssetStore::Entry {
  std::string path;   // "items/market_key"
  std::string label;  // "content/assets/items/market_key.yaml"
  bool exists = false;
  Document doc;
  // Set only when the header is usable: a registered, creatable asset type, with fields: a mapping
  // or null. An unknown key leaves an error yet still lets this be set, so Check tests both the
  // type and the errors.
  const TypeInfo* type = nullptr;
  NodeId type_node = kNoNode;
  NodeId fields = kNoNode;
  std::vector<ContentError> errors;  // of this file alone
  bool checked = false;
  std::vector<std::string> refs;  // assets its fields name
  std::unique_ptr<Object> object;
};

// Values inside an asset: other assets, never scene objects.
class AssetStore::Values final : public ValueContext {
 public:
  // With `apply` false the values are only checked: errors and references go into the entry. With
  // `apply` true they are written for real and errors are dropped, because Load runs the checking
  // pass first.
  Values(AssetStore& store, Entry& entry, bool apply)
      : store_(store), entry_(entry), apply_(apply) {}

  // Prefix of each message, such as "Type.field: ", which CheckFields renews before it reads a
  // field.
  std::string label;

  void Error(const Document& d, NodeId at, std::string message) override {
    if (!apply_) entry_.errors.push_back(d.Error(at, label + message));
  }
  std::optional<ObjectHandle> Reference(const Document& d, NodeId n, std::type_index) override {
    Error(d, n, "an asset can't refer to scene objects, only to other assets ({asset: path})");
    return std::nullopt;
  }
  std::optional<ObjectHandle> AssetReference(const Document& d, NodeId n,
                                             std::type_index want) override {
    // Stray keys are all reported before giving up, so one pass shows every mistake in the
    // reference.
    bool ok = true;
    d.ForEachEntry(n, [&](NodeId k, NodeId) {
      if (d.Text(k) != "asset") {
        Error(d, k, "unknown key " + Quote(d.Text(k)) + " in an asset reference (asset:)");
        ok = false;
      }
    });
    const NodeId a = d.Find(n, "asset");
    if (!ok) return std::nullopt;
    if (d.IsNull(a)) return ObjectHandle{};
    const std::string_view path = d.Text(a);
    // When applying, the target is loaded through the store, so two fields that name one path end
    // up with the same object. This recurses when the target has references of its own.
    if (apply_) {
      std::vector<ContentError> ignored;
      Object* o = store_.Load(path, ignored);
      return o ? o->handle() : ObjectHandle{};
    }
    const TypeInfo* type = store_.TypeOf(path, d, a, entry_.errors);
    if (!type) return std::nullopt;
    // A field that wants plain Object accepts an asset of any type, so no type is looked up for
    // it.
    const TypeInfo* wanted = want == typeid(Object) ? nullptr : Registry::Instance().Find(want);
    if (wanted && !type->IsA(*wanted)) {
      Error(d, a, "asset " + Quote(path) + " is a " + type->name + ", not a " + wanted->name);
      return std::nullopt;
    }
    // Recorded for Check to follow. The handle returned is empty because the checking pass has no
    // object to write to.
    entry_.refs.emplace_back(path);
    return ObjectHandle{};
  }
  bool EventCall(const Document& d, NodeId n, int, PersistentCall*) override {
    Error(d, n, "an asset's event list can't name scene objects");
    return false;
  }
  const LayerTable& layers() const override { return store_.layers_; }

 private:
  AssetStore& store_;
  Entry& entry_;
  bool apply_;
};

// `layers` is kept by reference and has to outlive the store.
AssetStore::AssetStore(std::filesystem::path dir, std::string label_dir, const LayerTable& layers)
    : dir_(std::move(dir)), label_dir_(std::move(label_dir)), layers_(layers) {}

// Defined here because destroying the map's unique_ptrs needs Entry to be complete, and the header
// only declares it.
AssetStore::~AssetStore() = default;

// Never returns null; a missing file gives an entry with exists false. The path is joined to the
// directory as it stands, so callers first pass it through IsValidContentName.
AssetStore::Entry* AssetStore::Read(std::string_view path) {
  if (auto it = entries_.find(path); it != entries_.end()) return it->second.get();
  auto owned = std::make_unique<Entry>();
  Entry& e = *owned;
  // Stored before the file is read, so a broken or missing file is also remembered and not read
  // again.
  entries_.emplace(std::string(path), std::move(owned));
  e.path = path;
  e.label = label_dir_ + "/" + e.path + ".yaml";
  const std::filesystem::path file = dir_ / (e.path + ".yaml");
  std::error_code ec;
  e.exists = std::filesystem::is_regular_file(file, ec);
  if (!e.exists || !ReadDocument(file, e.label, e.doc, e.errors)) return &e;
  const Document& d = e.doc;
  if (!d.IsMap(d.root)) {
    e.errors.push_back(d.Error(d.root, "an asset file is a mapping with type: and fields:"));
    return &e;
  }
  // The first type: and fields: win; a repeat is reported as a duplicate and leaves the first in
  // place.
  d.ForEachEntry(d.root, [&](NodeId k, NodeId v) {
    const std::string_view key = d.Text(k);
    if (key == "type" && e.type_node == kNoNode) {
      e.type_node = v;
    } else if (key == "fields" && e.fields == kNoNode) {
      e.fields = v;
    } else {
      e.errors.push_back(
          d.Error(k, (key == "type" || key == "fields" ? "duplicate key " : "unknown key ") +
                         Quote(key) + " in an asset (type:, fields:)"));
    }
  });
  if (e.type_node == kNoNode) {
    e.errors.push_back(d.Error(d.root, "an asset needs type: (its registered asset type)"));
    return &e;
  }
  const TypeInfo* type = Registry::Instance().Find(d.Text(e.type_node));
  if (!d.IsScalar(e.type_node) || !type) {
    e.errors.push_back(d.Error(e.type_node, "unknown asset type " + Quote(d.Text(e.type_node))));
  } else if (type->kind != TypeKind::Asset) {
    e.errors.push_back(d.Error(e.type_node, Quote(type->name) + " is not an asset type"));
  } else if (!type->create) {
    e.errors.push_back(d.Error(e.type_node, Quote(type->name) + " is abstract"));
  } else if (!d.IsNull(e.fields) && !d.IsMap(e.fields)) {
    e.errors.push_back(d.Error(e.fields, "fields: is a mapping of field values"));
  } else {
    e.type = type;
  }
  return &e;
}

const TypeInfo* AssetStore::TypeOf(std::string_view path, const Document& from, NodeId at,
                                   std::vector<ContentError>& errors) {
  if (!IsValidContentName(path)) {
    errors.push_back(
        from.Error(at, "expected an asset path such as items/market_key, got " + Quote(path)));
    return nullptr;
  }
  Entry* e = Read(path);
  if (!e->exists) {
    errors.push_back(from.Error(at, "no asset " + Quote(path) + " (" + e->label + ")"));
    return nullptr;
  }
  // A broken header is reported at its own places in the asset's file, not at the reference.
  // CheckFields runs only once a type is set, so an asset that names itself never copies its error
  // list into itself here.
  if (!e->type) errors.insert(errors.end(), e->errors.begin(), e->errors.end());
  return e->type;
}

// Needs e.type. Runs once per entry; its findings stay in e.errors and e.refs for later calls of
// Check.
void AssetStore::CheckFields(Entry& e) {
  e.checked = true;
  const Document& d = e.doc;
  Values values(*this, e, false);
  // Holds the fields found, not the key texts, so duplicates are judged by the field. A field
  // present but empty is in here too, so it is reported as empty and not also as unset.
  std::vector<const FieldInfo*> set;
  d.ForEachEntry(e.fields, [&](NodeId k, NodeId v) {
    const std::string_view key = d.Text(k);
    const FieldInfo* f = d.IsScalar(k) ? e.type->FindField(key) : nullptr;
    if (!f) {
      e.errors.push_back(d.Error(k, e.type->name + " has no field " + Quote(key)));
      return;
    }
    if (std::find(set.begin(), set.end(), f) != set.end()) {
      e.errors.push_back(d.Error(k, "duplicate field " + Quote(key)));
      return;
    }
    set.push_back(f);
    values.label = e.type->name + "." + f->name + ": ";
    ReadValue(*f->type, d, v, nullptr, values);
    if (f->required && IsEmptyValue(d, v))
      e.errors.push_back(
          d.Error(v, "required field " + e.type->name + "." + f->name + " is empty"));
  });
  for (const FieldInfo* f : e.type->AllFields())
    if (f->required && std::find(set.begin(), set.end(), f) == set.end())
      e.errors.push_back(
          d.Error(e.type_node, "required field " + e.type->name + "." + f->name + " is not set"));
}

// An invalid path or a missing file gives false with no error added; Load reports both itself
// before it gets here.
bool AssetStore::Check(std::string_view path, std::vector<ContentError>& errors) {
  if (!IsValidContentName(path)) return false;
  Entry* first = Read(path);
  if (!first->exists) return false;
  bool ok = true;
  std::vector<Entry*> todo{first};
  std::set<Entry*> seen;
  while (!todo.empty()) {
    Entry* e = todo.back();
    todo.pop_back();
    // Ends cycles: with A naming B and B naming A, A is pushed again while B is handled, then
    // skipped here.
    if (!seen.insert(e).second) continue;
    if (e->type && !e->checked) CheckFields(*e);
    errors.insert(errors.end(), e->errors.begin(), e->errors.end());
    ok = ok && e->type && e->errors.empty();
    for (const std::string& r : e->refs)
      if (Entry* next = Read(r); next->exists) todo.push_back(next);
  }
  return ok;
}

// Runs after a clean Check, so the keys are known to match fields and no error is expected from
// the values.
void AssetStore::Fill(Entry& e) {
  const Document& d = e.doc;
  Values values(*this, e, true);
  d.ForEachEntry(e.fields, [&](NodeId k, NodeId v) {
    if (const FieldInfo* f = e.type->FindField(d.Text(k)))
      ReadValue(*f->type, d, v, f->AddressIn(*e.object), values);
  });
}

Object* AssetStore::Load(std::string_view path, std::vector<ContentError>& errors) {
  if (!IsValidContentName(path)) {
    errors.push_back(ContentError{label_dir_, 1, 1, "not an asset path: " + Quote(path)});
    return nullptr;
  }
  Entry* e = Read(path);
  if (e->object) return e->object.get();
  if (!e->exists) {
    errors.push_back(ContentError{e->label, 1, 1, "no such asset"});
    return nullptr;
  }
  if (!Check(path, errors)) return nullptr;
  e->object = e->type->create();
  Registry::SetTypeOf(*e->object, e->type);
  // The name is the last path segment: "items/market_key" has its slash at 5, so substr(6) gives
  // "market_key". A path without a slash is used whole.
  e->object->SetName(
      e->path.substr(e->path.rfind('/') == std::string::npos ? 0 : e->path.rfind('/') + 1));
  // Stored before its fields are set, so assets that refer to each other resolve.
  Fill(*e);
  // A failing hook adds an error but the object is kept and returned, and later calls return it
  // without repeating the error. In a cycle the inner asset's hook runs while the outer one is
  // still being filled.
  if (e->type->after_load) {
    std::string error;
    if (!e->type->after_load(*e->object, dir_, error)) {
      // "field: why" points at that field's value.
      const size_t colon = error.find(": ");
      // For "icon: can't read", the colon is at 4 and the place becomes that of the value of
      // "icon"; without such a field the error points at the start of the file.
      const NodeId at =
          colon == std::string::npos ? kNoNode : e->doc.Find(e->fields, error.substr(0, colon));
      errors.push_back(at != kNoNode ? e->doc.Error(at, error)
                                     : ContentError{e->label, 1, 1, error});
    }
  }
  return e->object.get();
}

std::vector<std::string> AssetStore::ListAll() const {
  std::vector<std::string> out;
  // Filesystem failures end the walk instead of throwing, so a missing directory gives an empty
  // list.
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(dir_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec) || it->path().extension() != ".yaml") continue;
    std::filesystem::path rel = it->path().lexically_relative(dir_);
    rel.replace_extension();
    out.push_back(rel.generic_string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace reach::content
