// Scene and prefab documents become one tree of ObjectDrafts. A prefab
// instance is the prefab's tree, expanded from its file once per load and
// copied for each further instance, with the instance's own keys on top: they
// rename, retag, move, merge component fields, add components and children,
// and reach deeper objects through `overrides:` by relative path.

#include <algorithm>

#include "engine/content/impl/content_scene.h"
#include "engine/core/transform.h"

namespace reach::content {
namespace {

// Turns parsed documents into a flat list of object drafts that refer to each other by index.
// AddScene and AddPrefab feed AddObject, which creates a draft itself or hands a node with a
// `prefab` key to AddInstance. AddInstance first gets the prefab's own tree, by expansion or by
// copy, and then runs ApplyKeys with the instance's keys over its root. The prefab stack, the
// instance mark and the list of pushed names are shared by nested expansions, so their order of
// setting and clearing matters. Errors go to one list and the walk carries on; component fields
// are only recorded here, not read.
const char* const kBuiltinTags[] = {"Untagged",   "Respawn", "Finish",        "EditorOnly",
                                    "MainCamera", "Player",  "GameController"};

// Values of object keys (transform, active) hold no references.
class PlainValues final : public ValueContext {
 public:
  PlainValues(const LayerTable& layers, std::vector<ContentError>& errors)
      : layers_(layers), errors_(errors) {}
  void Error(const Document& d, NodeId at, std::string message) override {
    errors_.push_back(d.Error(at, std::move(message)));
  }
  std::optional<ObjectHandle> Reference(const Document& d, NodeId n, std::type_index) override {
    Error(d, n, "no reference here");
    return std::nullopt;
  }
  std::optional<ObjectHandle> AssetReference(const Document& d, NodeId n,
                                             std::type_index) override {
    Error(d, n, "no asset here");
    return std::nullopt;
  }
  bool EventCall(const Document& d, NodeId n, int, PersistentCall*) override {
    Error(d, n, "no event list here");
    return false;
  }
  const LayerTable& layers() const override { return layers_; }

 private:
  const LayerTable& layers_;
  std::vector<ContentError>& errors_;
};

// An earlier entry of the same map has this key.
bool RepeatsKey(const Document& d, NodeId map, NodeId key) {
  const std::string_view text = d.Text(key);
  // A key's `next` is its value and the value's `next` is the following key, hence the two hops.
  // The walk ends at `key` itself, so in {name, tag, name} only the second name counts as a
  // repeat. `key` must be a key of `map`, or the loop has no end to meet.
  for (NodeId k = d[map].first; k != key; k = d[d[k].next].next)
    if (d.IsScalar(k) && d.Text(k) == text) return true;
  return false;
}

}  // namespace

SceneAssembler::SceneAssembler(SceneDraft& draft, PrefabSource& prefabs, const ProjectRules& rules,
                               std::vector<ContentError>& errors)
    : draft_(draft), prefabs_(prefabs), rules_(rules), errors_(errors) {
  // Saves early regrowth only. References into the vector still die when an object is added past
  // its capacity, which is why the code passes indices around.
  draft_.objects.reserve(256);
}

void SceneAssembler::Error(const Document& d, NodeId at, std::string message) {
  errors_.push_back(d.Error(at, std::move(message)));
}

void SceneAssembler::AddScene(const Document& d) {
  if (d.IsNull(d.root)) return;
  if (!d.IsMap(d.root)) {
    Error(d, d.root, "a scene file is a mapping with objects: (a list of objects)");
    return;
  }
  const Scope scope{&d, kNoObject, false};
  d.ForEachEntry(d.root, [&](NodeId k, NodeId v) {
    if (d.Text(k) != "objects") {
      Error(d, k, "unknown key " + Quote(d.Text(k)) + " in a scene (it holds objects:)");
    } else if (RepeatsKey(d, d.root, k)) {
      Error(d, k, "duplicate key \"objects\"");
    } else if (d.IsSequence(v)) {
      // A lower bound, since children and prefab instances add more objects than the list has
      // items.
      draft_.objects.reserve(d.Size(v));
      d.ForEachItem(v, [&](NodeId item) { AddObject(d, item, kNoObject, scope, false); });
    } else if (!d.IsNull(v)) {
      Error(d, v, "objects: is a list of objects");
    }
  });
}

// The name goes on the stack before the root is read, so a prefab that instances itself is found
// as a cycle. `standalone_` is not reset afterwards: whatever this assembler expands later also
// counts as outside a scene.
void SceneAssembler::AddPrefab(const Document& d, std::string_view name) {
  if (!d.IsMap(d.root)) {
    Error(d, d.root, "a prefab file is one object (a mapping with name:)");
    return;
  }
  PushPrefab(name);
  standalone_ = true;
  AddObject(d, d.root, kNoObject, Scope{&d, kNoObject, true, false}, true);
  PopPrefab();
}

void SceneAssembler::PushPrefab(std::string_view name) {
  prefab_stack_.emplace_back(name);
  on_stack_.emplace(name);
  // The views in `pushed_` point at the strings inside `expanded_`, whose set nodes stay put and
  // are not erased. Views into `prefab_stack_` would dangle after the pop. A name expanded twice
  // is listed twice here but stored once.
  pushed_.push_back(*expanded_.emplace(name).first);
}

void SceneAssembler::PopPrefab() {
  // Must come before pop_back, which destroys the string being looked up. Erasing the single entry
  // is enough because AddInstance refuses a name that is already on the stack.
  on_stack_.erase(on_stack_.find(prefab_stack_.back()));
  prefab_stack_.pop_back();
}

// "a -> b -> c", the middle of a long chain elided.
std::string SceneAssembler::ChainText() const {
  std::string out;
  const size_t n = prefab_stack_.size();
  for (size_t i = 0; i < n; ++i) {
    // With 10 names the loop prints 0, 1 and 2, then the dots, then jumps to 6 and prints 6 to 9.
    // Every name is followed by an arrow, so callers append the name that closes the chain.
    if (n > 8 && i == 3) {
      out += "... -> ";
      i = n - 4;
    }
    out += prefab_stack_[i] + " -> ";
  }
  return out;
}

// Returns the new object's index, or kNoObject with nothing added when a limit is hit. It also
// links the object into its parent's children or the roots, so callers must not link it again.
uint32_t SceneAssembler::NewObject(uint32_t parent, const Document& d, NodeId node) {
  if (draft_.objects.size() >= kMaxObjects) {
    // Once the draft is full every further object fails here too, so the message is given a single
    // time.
    if (!too_many_reported_)
      Error(d, node,
            "more than " + std::to_string(kMaxObjects) + " objects (prefabs expand too far?)");
    too_many_reported_ = true;
    return kNoObject;
  }
  const uint32_t depth = parent == kNoObject ? 0 : draft_.objects[parent].depth + 1;
  // Roots have depth 0, so with a limit of 256 the deepest object allowed has depth 255.
  if (depth >= kMaxObjectDepth) {
    Error(d, node, "objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    return kNoObject;
  }
  const auto id = static_cast<uint32_t>(draft_.objects.size());
  // `o` is valid only until the next object is added; linking it to the parent below touches
  // another vector.
  ObjectDraft& o = draft_.objects.emplace_back();
  o.parent = parent;
  o.depth = depth;
  o.doc = &d;
  o.node = node;
  o.instance_doc = instance_doc_;
  o.instance_node = instance_node_;
  if (parent == kNoObject) {
    draft_.roots.push_back(id);
  } else {
    draft_.objects[parent].children.push_back(id);
  }
  return id;
}

// Returns the index of the object made, or kNoObject. `prefab_root` marks the top object of a
// prefab file, whose index becomes the scope's root.
uint32_t SceneAssembler::AddObject(const Document& d, NodeId node, uint32_t parent,
                                   const Scope& scope, bool prefab_root) {
  if (!d.IsMap(node)) {
    Error(d, node, "expected an object (a mapping with name:)");
    return kNoObject;
  }
  // Decided before any draft is created, because the expansion makes the object itself; creating
  // one here would leave an extra.
  if (const NodeId prefab = d.Find(node, "prefab"); prefab != kNoNode)
    return AddInstance(d, node, prefab, parent, scope, prefab_root);
  const uint32_t id = NewObject(parent, d, node);
  if (id == kNoObject) return id;
  Scope own = scope;
  // The index is known only now. ApplyKeys passes this scope on to children and components, so all
  // of them share the root at which `../` stops.
  if (prefab_root) own.root = id;
  // Reported, but the object is kept with an empty name so that its other keys and children are
  // still checked.
  if (d.Find(node, "name") == kNoNode) Error(d, node, "an object needs a name:");
  ApplyKeys(id, d, node, own, Mode::Plain);
  return id;
}

// Keeps an object where a prefab failed, so paths to it still resolve and paths into it fail
// without a further message. The instance's remaining keys are not applied to it.
uint32_t SceneAssembler::Placeholder(const Document& d, NodeId node, NodeId prefab,
                                     uint32_t parent) {
  const uint32_t id = NewObject(parent, d, node);
  if (id == kNoObject) return id;
  ObjectDraft& o = draft_.objects[id];
  o.placeholder = true;
  const NodeId name = d.Find(node, "name");
  if (d.IsScalar(name)) {
    o.name = d.Text(name);
  } else {
    const std::string_view p = d.Text(prefab);
    // Without a usable name: the last part of the prefab name serves, so doors/door gives "door",
    // and a name without a slash is taken whole.
    o.name = p.substr(p.rfind('/') == std::string_view::npos ? 0 : p.rfind('/') + 1);
  }
  return id;
}

// The checks run from cheap to costly: name, cycle, depth, then reading the document. After that
// the prefab's tree is made, and the instance's keys go on last so that they win over the
// prefab's.
uint32_t SceneAssembler::AddInstance(const Document& d, NodeId node, NodeId prefab, uint32_t parent,
                                     const Scope& scope, bool prefab_root) {
  const std::string_view name = d.Text(prefab);
  if (!d.IsScalar(prefab) || !IsValidContentName(name)) {
    Error(d, prefab,
          "expected a prefab name such as doors/door, got " +
              (d.IsScalar(prefab) ? Quote(name) : std::string("no name")));
    return Placeholder(d, node, prefab, parent);
  }
  if (on_stack_.contains(name)) {
    // With a and b being expanded and b naming a again, this reads "a -> b -> a".
    Error(d, prefab, "prefab cycle: " + ChainText() + std::string(name));
    return Placeholder(d, node, prefab, parent);
  }
  // Checked before the prefab is read, so a long chain stops at its first
  // instance too deep, with the chain that led there.
  if (parent != kNoObject && draft_.objects[parent].depth + 1 >= kMaxObjectDepth) {
    Error(d, prefab,
          "objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels: prefab chain " +
              ChainText() + std::string(name));
    // No placeholder here: it would sit at the same depth, so NewObject would refuse it and report
    // a second error.
    return kNoObject;
  }
  // Prefabs whose roots are instances nest without deepening the objects.
  if (prefab_stack_.size() >= kMaxObjectDepth) {
    Error(d, prefab,
          "prefabs nest deeper than " + std::to_string(kMaxObjectDepth) + " levels: prefab chain " +
              ChainText() + std::string(name));
    return Placeholder(d, node, prefab, parent);
  }
  const Document* pd = prefabs_.Prefab(name, d, prefab, errors_);
  if (!pd) return Placeholder(d, node, prefab, parent);
  if (!pd->IsMap(pd->root)) {
    Error(*pd, pd->root, "a prefab file is one object (a mapping with name:)");
    return Placeholder(d, node, prefab, parent);
  }
  // Only the instance that finds the mark unset sets and clears it. Instances nested in the prefab
  // leave it alone, so their objects point to the outermost one.
  const bool outermost = instance_doc_ == nullptr;
  if (outermost) {
    instance_doc_ = &d;
    instance_node_ = node;
  }
  auto [slot, first_use] = prefabs_.templates.try_emplace(std::string(name));
  // The reference survives nested expansions that add templates, because a std::map does not move
  // its elements.
  PrefabTemplate& memo = slot->second;
  const uint32_t depth = parent == kNoObject ? 0 : draft_.objects[parent].depth + 1;
  uint32_t id = kNoObject;
  // Both limits are tested up front because a copy does not go through NewObject. At depth 250 a
  // template of depth 5 ends at 255 and is copied; one of depth 6 would reach 256, so it is
  // expanded from the document and the error lands on the exact node.
  if (memo.usable && depth + memo.depth < kMaxObjectDepth &&
      draft_.objects.size() + memo.objects.size() <= kMaxObjects) {
    id = CopyTemplate(memo, parent);
  } else {
    // Elsewhere it may not fit where a copy would: the document says where it stops.
    const size_t first_error = errors_.size(), first_prefab = pushed_.size();
    PushPrefab(name);
    // The root is still unknown, so AddObject fills it in. The scope is the prefab's own, since
    // paths written in that file resolve by its rules and not by those of the file naming it.
    id = AddObject(*pd, pd->root, parent, Scope{pd, kNoObject, true, !standalone_}, true);
    PopPrefab();
    // Runs before the instance's keys are applied, or they would leak into every later copy. Only
    // the first use may fill the template; if that one fails, later instances walk the document
    // again.
    if (first_use && id != kNoObject && errors_.size() == first_error)
      KeepTemplate(memo, id, first_prefab);
  }
  // Cleared before the instance's own keys are applied: children they add were written beside the
  // instance, not in the prefab, and a prefab among them counts as outermost again.
  if (outermost) {
    instance_doc_ = nullptr;
    instance_node_ = kNoNode;
  }
  if (id == kNoObject) return id;
  // The instance's keys keep the scope of the document that wrote them. If the instance is itself
  // the top of a prefab file, that file's root is the object just made.
  Scope own = scope;
  if (prefab_root) own.root = id;
  ApplyKeys(id, d, node, own, Mode::Instance);
  return id;
}

// The objects from `root` on are the prefab's whole expansion, in order.
void SceneAssembler::KeepTemplate(PrefabTemplate& t, uint32_t root, size_t first_prefab) {
  const auto first = draft_.objects.begin() + root;
  // The error count alone would miss these: a prefab file that can't be read is reported once, so
  // a later attempt may yield a placeholder without a new error.
  if (std::any_of(first, draft_.objects.end(), [](const ObjectDraft& o) { return o.placeholder; }))
    return;
  const uint32_t base_depth = draft_.objects[root].depth;
  // Turns draft indices into offsets from the root: with the root at 40, object 43 becomes 3.
  // kNoObject must pass through unchanged, as it is a marker and not an index.
  auto relative = [root](uint32_t i) { return i == kNoObject ? i : i - root; };
  t.objects.assign(first, draft_.objects.end());
  for (ObjectDraft& o : t.objects) {
    o.parent = relative(o.parent);
    for (uint32_t& c : o.children) c = relative(c);
    o.depth -= base_depth;
    t.depth = std::max(t.depth, o.depth);
    // Field sources hold the index of their prefab's root, which has to shift along with the
    // objects.
    for (ComponentDraft& c : o.components)
      for (FieldSource& s : c.sources) s.scope.root = relative(s.scope.root);
  }
  // The root's parent lies before the copied range, so the subtraction above wrapped around to a
  // meaningless index. CopyTemplate sets the real parent.
  t.objects[0].parent = kNoObject;
  // Copied into strings because the templates belong to the PrefabSource, while the views point
  // into this assembler's set.
  t.prefabs.assign(pushed_.begin() + static_cast<std::ptrdiff_t>(first_prefab), pushed_.end());
  t.usable = true;
}

// Undoes KeepTemplate's shift: offset 3 copied to a root at 90 becomes 93. The caller must have
// checked both limits already.
uint32_t SceneAssembler::CopyTemplate(const PrefabTemplate& t, uint32_t parent) {
  const auto root = static_cast<uint32_t>(draft_.objects.size());
  const uint32_t depth = parent == kNoObject ? 0 : draft_.objects[parent].depth + 1;
  auto placed = [root](uint32_t i) { return i == kNoObject ? i : i + root; };
  for (const ObjectDraft& from : t.objects) {
    ObjectDraft& o = draft_.objects.emplace_back(from);
    o.parent = placed(o.parent);
    for (uint32_t& c : o.children) c = placed(c);
    o.depth += depth;
    // The template still carries the marks of the instance it was first expanded for.
    o.instance_doc = instance_doc_;
    o.instance_node = instance_node_;
    for (ComponentDraft& c : o.components)
      for (FieldSource& s : c.sources) {
        s.scope.root = placed(s.scope.root);
        // Set afresh because the template may come from a prefab checked on its own and now be
        // used in a scene, or the reverse.
        s.scope.scene_known = !standalone_;
      }
  }
  draft_.objects[root].parent = parent;
  if (parent == kNoObject) {
    draft_.roots.push_back(root);
  } else {
    draft_.objects[parent].children.push_back(root);
  }
  // A copy skips PushPrefab, so the names are replayed here. Otherwise `expanded()` and the
  // template of an enclosing prefab would lack the prefabs nested in this one.
  for (const std::string& name : t.prefabs) pushed_.push_back(*expanded_.emplace(name).first);
  return root;
}

// On failure `out` keeps its value, so a bad rename leaves the prefab's name. The refused names
// are those that mean something else in a path.
bool SceneAssembler::ReadName(const Document& d, NodeId n, std::string& out) {
  const std::string_view name = d.Text(n);
  if (!d.IsScalar(n) || name.empty() || name == "." || name == ".." ||
      name.find('/') != std::string_view::npos) {
    Error(d, n,
          "an object name is a non-empty text without /, got " +
              (d.IsScalar(n) ? Quote(name) : std::string("no text")));
    return false;
  }
  out = name;
  return true;
}

// Serves plain objects, instances and overrides alike. A key that is absent leaves the draft as it
// is, which is how an instance inherits from its prefab. Keys apply in document order, except
// `overrides`, which waits until the end.
void SceneAssembler::ApplyKeys(uint32_t object, const Document& d, NodeId node, const Scope& scope,
                               Mode mode) {
  NodeId overrides = kNoNode;
  d.ForEachEntry(node, [&](NodeId k, NodeId v) {
    const std::string_view key = d.Text(k);
    if (!d.IsScalar(k)) {
      Error(d, k, "expected a key name");
      return;
    }
    if (RepeatsKey(d, node, k)) {
      Error(d, k, "duplicate key " + Quote(key));
      return;
    }
    // Fetched anew for each entry: a `children` entry adds objects and may move the whole vector.
    ObjectDraft& o = draft_.objects[object];
    if (key == "name") {
      ReadName(d, v, o.name);
    } else if (key == "tag") {
      const std::string_view tag = d.Text(v);
      if (!d.IsScalar(v) || tag.empty()) {
        Error(d, v, "a tag is a name");
      } else if (rules_.tags_declared && !rules_.tags.contains(tag) &&
                 std::find(std::begin(kBuiltinTags), std::end(kBuiltinTags), tag) ==
                     std::end(kBuiltinTags)) {
        Error(d, v, "unknown tag " + Quote(tag) + " (declare it under tags: in build.yaml)");
      } else {
        o.tag = tag;
      }
    } else if (key == "layer") {
      const int layer = d.IsScalar(v) ? ParseLayer(rules_.layers, d.Text(v)) : -1;
      if (layer < 0) {
        Error(d, v,
              "unknown layer " + Quote(d.Text(v)) +
                  " (a number 0-31 or a name under layers: in build.yaml)");
      } else {
        o.layer = layer;
      }
    } else if (key == "active") {
      // A quoted "true" is text, not a boolean, and is refused.
      const auto active = d.IsScalar(v) && !d[v].quoted ? ParseBool(d.Text(v)) : std::nullopt;
      if (!active) {
        Error(d, v, "active: is true or false");
      } else {
        o.active = *active;
      }
    } else if (key == "transform") {
      ApplyTransform(o, d, v);
    } else if (key == "components") {
      // A plain object's entries each add a component, so a type may appear twice. For instances
      // and overrides an entry first looks for a component of its type to merge into.
      ApplyComponents(object, d, v, scope, mode != Mode::Plain);
    } else if (key == "children") {
      if (d.IsSequence(v)) {
        d.ForEachItem(v, [&](NodeId item) { AddObject(d, item, object, scope, false); });
      } else if (!d.IsNull(v)) {
        Error(d, v, "children: is a list of objects");
      }
    } else if (key == "prefab" && mode == Mode::Instance) {
      // Already expanded.
    } else if (key == "overrides" && mode == Mode::Instance) {
      overrides = v;  // after the instance's own children, which it may reach too
    } else if (key == "prefab" || key == "overrides") {
      Error(d, k, std::string(key) + ": belongs on a prefab instance, not here");
    } else {
      Error(d, k,
            "unknown key " + Quote(key) +
                " of an object (name, tag, layer, active, transform, components, children" +
                (mode == Mode::Instance ? ", prefab, overrides)" : ")"));
    }
  });
  if (overrides != kNoNode) ApplyOverrides(object, d, overrides, scope);
}

// Each key writes only its own vector, so an instance that gives just a position keeps the
// prefab's rotation and scale. Nothing here adds objects, so `o` stays valid throughout.
void SceneAssembler::ApplyTransform(ObjectDraft& o, const Document& d, NodeId node) {
  if (d.IsNull(node)) return;
  if (!d.IsMap(node)) {
    Error(d, node, "transform: is a mapping of position, rotation and scale");
    return;
  }
  PlainValues values(rules_.layers, errors_);
  const TypeDesc& vec = DescribeType<Vector3>();
  d.ForEachEntry(node, [&](NodeId k, NodeId v) {
    const std::string_view key = d.Text(k);
    if (RepeatsKey(d, node, k)) {
      Error(d, k, "duplicate key " + Quote(key));
    } else if (key == "position") {
      ReadValue(vec, d, v, &o.position, values);
    } else if (key == "rotation") {
      ReadValue(vec, d, v, &o.euler, values);
    } else if (key == "scale") {
      ReadValue(vec, d, v, &o.scale, values);
    } else {
      Error(d, k, "unknown key " + Quote(key) + " of a transform (position, rotation, scale)");
    }
  });
}

// Field values are not read here. Each entry appends its mapping to the component's sources: if
// the prefab sets speed and range and the instance sets speed, there are two sources, and the
// later speed wins while range remains.
void SceneAssembler::ApplyComponents(uint32_t object, const Document& d, NodeId list,
                                     const Scope& scope, bool merge) {
  if (d.IsNull(list)) return;
  if (!d.IsSequence(list)) {
    Error(d, list, "components: is a list of entries such as - Type: {field: value}");
    return;
  }
  std::vector<const TypeInfo*> merged;  // types this list already merged into
  d.ForEachItem(list, [&](NodeId item) {
    NodeId type_node = item, fields = kNoNode;
    // Size counts keys and values, so 2 means one entry. A bare `- Type` has no fields and is
    // still valid; a mapping with two entries keeps `type_node` on the mapping itself and fails
    // the scalar test below.
    if (d.IsMap(item) && d.Size(item) == 2) {
      type_node = d[item].first;
      fields = d[type_node].next;
    }
    if (!d.IsScalar(type_node)) {
      Error(d, item, "a component entry is - Type: {field: value}");
      return;
    }
    const std::string_view name = d.Text(type_node);
    const TypeInfo* type = Registry::Instance().Find(name);
    if (!type) {
      Error(d, type_node, "unknown component type " + Quote(name));
      return;
    }
    if (type->kind != TypeKind::Component) {
      Error(d, type_node, Quote(name) + " is not a component type");
      return;
    }
    if (type->type == typeid(Transform)) {
      Error(d, type_node, "the Transform is set with transform:, not as a component");
      return;
    }
    if (!type->create) {
      Error(d, type_node, Quote(name) + " is abstract and can't be added");
      return;
    }
    if (!d.IsNull(fields) && !d.IsMap(fields)) {
      Error(d, fields, "fields of " + std::string(name) + ": expected a mapping of field values");
      return;
    }
    std::vector<ComponentDraft>& comps = draft_.objects[object].components;
    ComponentDraft* target = nullptr;
    if (merge && std::find(merged.begin(), merged.end(), type) != merged.end()) {
      // Both entries would merge into one component, each setting its fields.
      Error(d, type_node,
            Quote(name) + " is listed twice; an instance's entries merge into one component");
      return;
    }
    if (merge) merged.push_back(type);
    // Takes the first component of the type. If the prefab has two, the second can't be reached
    // this way and keeps its values.
    if (merge)
      for (ComponentDraft& c : comps)
        if (c.type == type) {
          target = &c;
          break;
        }
    if (!target) {
      target = &comps.emplace_back();
      target->type = type;
      // Set only on creation, so a merged component still points to where it was first declared.
      target->from_prefab = scope.in_prefab;
      target->doc = &d;
      target->node = type_node;
    }
    if (!d.IsMap(fields)) return;
    // A type with its own `enabled` field keeps it as an ordinary field; for other types the key
    // switches the component on or off.
    if (const NodeId enabled = d.Find(fields, "enabled");
        enabled != kNoNode && !type->FindField("enabled")) {
      const auto on =
          d.IsScalar(enabled) && !d[enabled].quoted ? ParseBool(d.Text(enabled)) : std::nullopt;
      if (!on) {
        Error(d, enabled, "enabled: is true or false");
      } else {
        target->enabled = *on;
      }
    }
    // The draft now holds node ids and a document pointer, so the documents must outlive it.
    target->sources.push_back(FieldSource{scope, fields});
  });
}

// Entries apply one by one and each path is looked up in the tree as it is then. After `Frame:
// {name: Rim}`, a later entry must say Rim/Handle, because Frame is gone.
void SceneAssembler::ApplyOverrides(uint32_t root, const Document& d, NodeId map,
                                    const Scope& scope) {
  if (d.IsNull(map)) return;
  if (!d.IsMap(map)) {
    Error(d, map, "overrides: maps paths inside the prefab (Frame/Handle) to object changes");
    return;
  }
  d.ForEachEntry(map, [&](NodeId k, NodeId v) {
    if (RepeatsKey(d, map, k)) {
      Error(d, k, "duplicate key " + Quote(d.Text(k)));
      return;
    }
    if (!d.IsScalar(k)) {
      Error(d, k, "expected a path inside the prefab, such as Frame/Handle");
      return;
    }
    const PathLookup found = FindBelow(draft_, root, d.Text(k));
    if (found.object == kNoObject) {
      if (!found.error.empty()) Error(d, k, found.error);
      return;
    }
    if (!d.IsMap(v)) {
      Error(d, v, "an override is a mapping of object keys (tag, active, components...)");
      return;
    }
    // Override mode merges components and refuses `prefab` and `overrides`, so deeper objects are
    // reached by longer paths from the instance's root, not by nesting.
    ApplyKeys(found.object, d, v, scope, Mode::Override);
  });
}

}  // namespace reach::content
