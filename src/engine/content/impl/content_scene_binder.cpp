// Checking an assembled scene against the registry (DraftChecker), and
// building a checked one (DraftBuilder): objects and components in hierarchy
// order first, fields second (references may point forward), all before any
// Awake. Both read values through DraftReader.

#include <algorithm>
#include <cstdlib>

#include <cxxabi.h>

#include "engine/content/content_check.h"
#include "engine/content/deploy_settings.h"
#include "engine/content/impl/asset_store.h"
#include "engine/content/impl/content_scene.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace reach::content {
namespace {

// Slots as FindComponent and Target use them: zero and up index ObjectDraft::components, the
// negative values stand for what is not an index. Test the sign before indexing with one.
constexpr int kItself = -1;     // the GameObject
constexpr int kTransform = -2;  // its Transform
constexpr int kMissing = -3;

// Gives the registered name, or else the demangled C++ name without its namespace, so an
// unregistered game::Damageable reads as Damageable in a message.
std::string NameOf(std::type_index type) {
  if (const TypeInfo* info = Registry::Instance().Find(type)) return info->name;
  int status = 0;
  char* raw = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  // The text is copied before raw is freed; if demangling fails, the mangled name has to do.
  std::string name = status == 0 && raw ? raw : type.name();
  std::free(raw);
  const size_t cut = name.rfind("::");
  return cut == std::string::npos ? name : name.substr(cut + 2);
}

// First component of the object that is a `type`; kTransform for the Transform.
int FindComponent(const ObjectDraft& o, const TypeInfo& type, const TypeInfo* transform) {
  // The Transform is tested before the list, so a type that Transform derives from resolves to the
  // Transform even when a listed component would match too.
  if (transform && transform->IsA(type)) return kTransform;
  for (size_t i = 0; i < o.components.size(); ++i)
    if (o.components[i].type->IsA(type)) return static_cast<int>(i);
  return kMissing;
}

bool Found(int index) { return index != kMissing; }

// Looks at the entries before `key` alone, so the first of two equal keys passes and the second is
// reported. `key` must be a key of `map`, because the walk stops nowhere else.
bool RepeatsKey(const Document& d, NodeId map, NodeId key) {
  const std::string_view text = d.Text(key);
  // Keys and values alternate in one sibling chain, so two steps of next lead from one key to the
  // following one.
  for (NodeId k = d[map].first; k != key; k = d[d[k].next].next)
    if (d.IsScalar(k) && d.Text(k) == text) return true;
  return false;
}

}  // namespace

// The Transform and GameObject types are looked up once here, and children_ is made once from the
// draft, because resolving references needs them again and again.
DraftReader::DraftReader(const SceneDraft& draft, AssetStore& assets, const ProjectRules& rules,
                         const DeploySettings& deploy)
    : draft_(draft),
      assets_(assets),
      rules_(rules),
      deploy_(deploy),
      transform_type_(Registry::Instance().Find<Transform>()),
      game_object_type_(Registry::Instance().Find<GameObject>()),
      children_(draft) {}

DraftReader::~DraftReader() = default;

// With no error list set, messages are dropped. While a field is being read its label goes in
// front, as in "Lamp.range: expected a number"; label_field_ is read only if label_type_ is set,
// so clearing the type is enough to switch the label off.
void DraftReader::Error(const Document& doc, NodeId at, std::string message) {
  if (!errors_) return;
  if (label_type_) message = label_type_->name + "." + label_field_->name + ": " + message;
  errors_->push_back(doc.Error(at, std::move(message)));
}

// Goes through all components before deciding, so one run reports as much as it can. `since` is an
// index into `errors`: messages the caller added from there on also refuse the draft, even if this
// pass finds nothing. The result depends on the messages, not on what ReadValue returns.
std::optional<CheckedDraft> DraftChecker::Check(std::vector<ContentError>& errors, bool required,
                                                size_t since) {
  errors_ = &errors;
  for (uint32_t o = 0; o < draft_.objects.size(); ++o)
    for (const ComponentDraft& c : draft_.objects[o].components) CheckComponent(o, c, required);
  // The list belongs to the caller, so the pointer is not kept beyond the call.
  errors_ = nullptr;
  label_type_ = nullptr;
  if (errors.size() > since) return std::nullopt;
  return CheckedDraft(draft_);
}

// Reads each field with no destination, which checks it without storing, and then looks for
// required fields that were left out or left empty. holder_ and scope_ must be set before a value
// is read, as ResolvePath gets both.
void DraftChecker::CheckComponent(uint32_t object, const ComponentDraft& c, bool required) {
  holder_ = object;
  struct Required {
    const FieldInfo* field;
    const Document* doc = nullptr;
    NodeId value = kNoNode;
  };
  // Required fields of the type and of its bases, each paired with the place where its value was
  // last seen. A null doc means that no source sets it.
  std::vector<Required> wanted;
  if (required)
    for (const TypeInfo* t = c.type; t; t = t->base())
      for (const FieldInfo& f : t->fields)
        if (f.required) wanted.push_back({&f});
  // Sources are read in the order ApplyComponent applies them. A later one overwrites the recorded
  // value, so a field that an earlier source fills and a later one empties is reported as empty,
  // at the later place.
  for (const FieldSource& source : c.sources) {
    scope_ = source.scope;
    const Document& d = *source.scope.doc;
    d.ForEachEntry(source.map, [&](NodeId k, NodeId v) {
      const std::string_view key = d.Text(k);
      const FieldInfo* f = d.IsScalar(k) ? c.type->FindField(key) : nullptr;
      if (!f) {
        // "enabled" belongs to the component draft rather than to the type's fields; Build applies
        // it from ComponentDraft::enabled.
        if (key != "enabled") {
          // This message names the type itself, and the label may still be that of the field read
          // before.
          label_type_ = nullptr;
          Error(d, k, c.type->name + " has no field " + Quote(key));
        }
        return;
      }
      // Repeats count within one mapping only; the same key in another source is an override and
      // is allowed.
      if (RepeatsKey(d, source.map, k)) {
        label_type_ = nullptr;
        Error(d, k, "duplicate field " + Quote(key));
        return;
      }
      label_type_ = c.type;
      label_field_ = f;
      // The result is not needed, because Check judges by the messages.
      ReadValue(*f->type, d, v, nullptr, *this);
      for (Required& r : wanted)
        if (r.field == f) {
          // Recorded even if the value was bad, so a required field of the wrong kind is not also
          // reported as not set.
          r.doc = &d;
          r.value = v;
        }
    });
  }
  label_type_ = nullptr;
  const ObjectDraft& o = draft_.objects[object];
  for (const Required& r : wanted) {
    if (r.doc && !IsEmptyValue(*r.doc, r.value)) continue;
    const std::string what =
        "required field " + c.type->name + "." + r.field->name + " of " + draft_.PathOf(object);
    // An empty value is reported where it is written. A field nobody sets has no such place: for a
    // component from a prefab the message points at the instance, if there is one, and otherwise
    // at the component itself.
    if (r.doc) {
      Error(*r.doc, r.value, what + " is empty");
    } else if (c.from_prefab && o.instance_doc) {
      Error(*o.instance_doc, o.instance_node, what + " is not set");
    } else {
      Error(*c.doc, c.node, what + " is not set");
    }
  }
}

// Turns a path and an optional component name into an object and a slot. `want` is the field's
// type, and it decides whether the object itself, a component or nothing will do. False can come
// without a message, so callers pass it on and add none of their own.
bool DraftReader::ResolveTarget(const Document& d, NodeId path_node, NodeId component_node,
                                std::type_index want, Target& out) {
  if (!d.IsScalar(path_node)) {
    Error(d, path_node, "expected an object path such as /Root/Child");
    return false;
  }
  const PathLookup found = ResolvePath(draft_, d.Text(path_node), holder_, scope_, &children_);
  if (found.object == kNoObject) {
    // A lookup may fail with an empty error. Nothing is reported then, so this reference alone
    // does not make Check refuse the draft.
    if (!found.error.empty()) Error(d, path_node, found.error);
    return false;
  }
  out.object = found.object;
  const ObjectDraft& o = draft_.objects[found.object];
  const TypeInfo* game_object = game_object_type_;

  const TypeInfo* named = nullptr;
  // A null component counts as one that was left out.
  if (component_node != kNoNode && !d.IsNull(component_node)) {
    named = Registry::Instance().Find(d.Text(component_node));
    if (!d.IsScalar(component_node) || !named ||
        (named->kind != TypeKind::Component && named != game_object)) {
      Error(d, component_node, "unknown component type " + Quote(d.Text(component_node)));
      return false;
    }
    // Naming GameObject means the object itself, which is what a null `named` stands for below.
    if (named == game_object) named = nullptr;
  }
  // A plain Object field takes the GameObject unless a component is named; with a name it goes on
  // to the component search.
  if (want == typeid(GameObject) || (want == typeid(Object) && !named)) {
    if (named) {
      Error(d, component_node, "the field holds an object, not a " + named->name);
      return false;
    }
    out.component = kItself;
    return true;
  }
  // Null in two cases: the field takes any Object, or its type is not registered. In the second
  // case the content has to name the component.
  const TypeInfo* wanted = want == typeid(Object) ? nullptr : Registry::Instance().Find(want);
  if (wanted && wanted->kind == TypeKind::Asset) {
    Error(d, path_node, "the field holds a " + wanted->name + " asset: use {asset: path}");
    return false;
  }
  if (named && wanted && !named->IsA(*wanted)) {
    Error(d, component_node, named->name + " is not a " + wanted->name);
    return false;
  }
  // The named type is preferred to the field's own, as it may be narrower: it picks one component
  // where the field's type could match several.
  const TypeInfo* look_for = named ? named : wanted;
  // Reached only for an unregistered field type with no component named; the plain Object case has
  // returned above.
  if (!look_for) {
    Error(d, path_node,
          "a reference to " + NameOf(want) +
              " names the component that provides it (component: Type)");
    return false;
  }
  out.component = FindComponent(o, *look_for, transform_type_);
  if (!Found(out.component)) {
    // A placeholder fails without a message, so a reference to a component on it does not refuse
    // the draft. When the draft is built, such a field is left as it was.
    if (!o.placeholder)
      Error(d, path_node, draft_.PathOf(found.object) + " has no " + look_for->name + " component");
    return false;
  }
  return true;
}

// An empty handle is a valid answer, the null reference, while nullopt means failure. Unknown keys
// and a missing ref are both reported before giving up.
std::optional<ObjectHandle> DraftReader::Reference(const Document& d, NodeId node,
                                                   std::type_index want) {
  bool ok = true;
  d.ForEachEntry(node, [&](NodeId k, NodeId) {
    const std::string_view key = d.Text(k);
    if (key != "ref" && key != "component") {
      Error(d, k, "unknown key " + Quote(key) + " in a reference (ref:, component:)");
      ok = false;
    }
  });
  const NodeId path = d.Find(node, "ref");
  if (path == kNoNode) {
    Error(d, node, "expected {ref: /Path} or {asset: path}");
    return std::nullopt;
  }
  if (!ok) return std::nullopt;
  // A null ref clears the field, and the component name beside it is not looked at.
  if (d.IsNull(path)) return ObjectHandle{};
  Target t;
  if (!ResolveTarget(d, path, d.Find(node, "component"), want, t)) return std::nullopt;
  // The derived class decides what a resolved target is worth; DraftBuilder gives the handle of
  // the live object.
  return Referenced(t);
}

// Callers come here only for a mapping that has an asset key, so the Find below succeeds. A
// mapping with both asset and ref also lands here, and its ref is reported as unknown.
std::optional<ObjectHandle> DraftReader::AssetReference(const Document& d, NodeId node,
                                                        std::type_index want) {
  bool ok = true;
  d.ForEachEntry(node, [&](NodeId k, NodeId) {
    if (d.Text(k) != "asset") {
      Error(d, k, "unknown key " + Quote(d.Text(k)) + " in an asset reference (asset:)");
      ok = false;
    }
  });
  if (!ok) return std::nullopt;
  const NodeId a = d.Find(node, "asset");
  if (d.IsNull(a)) return ObjectHandle{};
  return Asset(d, a, d.Text(a), want);
}

// Checks that the asset exists in the store and fits the field, without loading it for use. The
// empty handle only says yes, as there is no destination to put it in.
std::optional<ObjectHandle> DraftChecker::Asset(const Document& d, NodeId a, std::string_view path,
                                                std::type_index want) {
  const TypeInfo* type = assets_.TypeOf(path, d, a, *errors_);
  if (!type) return std::nullopt;
  // Each path is checked once and its result kept, so ten references to one broken asset do not
  // repeat its errors. Later references skip this block and still have their type compared with
  // the field.
  if (auto it = asset_checked_.find(path); it == asset_checked_.end()) {
    it = asset_checked_.emplace(std::string(path), assets_.Check(path, *errors_)).first;
    if (!it->second) return std::nullopt;
  }
  const TypeInfo* wanted = want == typeid(Object) ? nullptr : Registry::Instance().Find(want);
  if (wanted && !type->IsA(*wanted)) {
    Error(d, a, "asset " + Quote(path) + " is a " + type->name + ", not a " + wanted->name);
    return std::nullopt;
  }
  if (!wanted && want != typeid(Object)) {
    Error(d, a, "the field holds a " + NameOf(want) + ", not an asset");
    return std::nullopt;
  }
  return ObjectHandle{};
}

// Checks a listener from the outside in: keys, target object, component, method, argument. Each
// step needs what the one before it found. Listener receives the result only if all of them pass.
bool DraftReader::EventCall(const Document& d, NodeId node, int event_arg_count,
                            PersistentCall* out) {
  if (!d.IsMap(node)) {
    Error(d, node, "expected a listener {target: /Path, component: Type, method: Name}");
    return false;
  }
  bool ok = true;
  d.ForEachEntry(node, [&](NodeId k, NodeId) {
    const std::string_view key = d.Text(k);
    if (key != "target" && key != "component" && key != "method" && key != "argument") {
      Error(d, k,
            "unknown key " + Quote(key) + " in a listener (target, component, method, argument)");
      ok = false;
    }
  });
  const NodeId target = d.Find(node, "target");
  const NodeId component = d.Find(node, "component");
  const NodeId method = d.Find(node, "method");
  const NodeId argument = d.Find(node, "argument");
  // All three are tested before returning, so a listener that lacks two of them gets two messages.
  // A missing key is reported at the listener, a bad value at the value.
  for (const auto& [key, at] : {std::pair{"target", target}, std::pair{"component", component},
                                std::pair{"method", method}})
    if (at == kNoNode || !d.IsScalar(at)) {
      Error(d, at == kNoNode ? node : at, std::string("a listener needs ") + key + ":");
      ok = false;
    }
  if (!ok) return false;

  const std::string_view type_name = d.Text(component);
  const TypeInfo* game_object = game_object_type_;
  const TypeInfo* type = Registry::Instance().Find(type_name);
  if (!type || (type->kind != TypeKind::Component && type != game_object)) {
    Error(d, component, "unknown component type " + Quote(type_name));
    return false;
  }
  Target t;
  const PathLookup found = ResolvePath(draft_, d.Text(target), holder_, scope_, &children_);
  if (found.object == kNoObject) {
    if (!found.error.empty()) Error(d, target, found.error);
    return false;
  }
  t.object = found.object;
  const ObjectDraft& o = draft_.objects[t.object];
  // Methods are looked up on the component that was found, not on the type named, so a listener
  // that names a base type can still call a method of the derived one.
  const TypeInfo* actual = type;
  if (type != game_object) {
    t.component = FindComponent(o, *type, transform_type_);
    if (!Found(t.component)) {
      if (!o.placeholder)
        Error(d, component, draft_.PathOf(t.object) + " has no " + type->name + " component");
      return false;
    }
    if (t.component >= 0) actual = o.components[static_cast<size_t>(t.component)].type;
  }
  const MethodInfo* m = actual->FindMethod(d.Text(method));
  if (!m) {
    // Lists the methods from the derived type down to its bases, to help with a misspelled name.
    std::string names;
    for (const TypeInfo* ti = actual; ti; ti = ti->base())
      for (const MethodInfo& mi : ti->methods) names += (names.empty() ? "" : ", ") + mi.name;
    Error(d, method,
          actual->name + " has no method " + Quote(d.Text(method)) +
              (names.empty() ? "" : " (it has " + names + ")"));
    return false;
  }
  MethodArg arg;
  // The argument may be left out if the method takes none or the event has arguments of its own.
  // With event_arg_count 0, a method that takes a float needs one written here.
  if (argument == kNoNode) {
    if (m->arg != ArgKind::None && event_arg_count == 0) {
      Error(d, method,
            actual->name + "." + m->name + " takes " + ArgKindName(m->arg) +
                " argument: give it with argument:");
      return false;
    }
  } else if (m->arg == ArgKind::None) {
    Error(d, argument, actual->name + "." + m->name + " takes no argument");
    return false;
  } else if (!ReadMethodArg(m->arg, m->object_arg_type, d, argument, &arg, *this)) {
    return false;
  }
  Listener(t, *m, std::move(arg), out);
  return true;
}

// Relies on Build having filled created_ and components_ for the whole draft, which is why fields
// are read in its second pass. A component that could not be added gives the null reference.
ObjectHandle DraftBuilder::Referenced(const Target& t) {
  GameObject* go = created_[t.object];
  if (t.component == kItself) return go->handle();
  if (t.component == kTransform) return go->transform().handle();
  Component* c = components_[t.object][static_cast<size_t>(t.component)];
  return c ? c->handle() : ObjectHandle{};
}

// A failed load gives the null reference rather than nullopt, so the field is cleared instead of
// keeping its default.
std::optional<ObjectHandle> DraftBuilder::Asset(const Document&, NodeId, std::string_view path,
                                                std::type_index) {
  std::vector<ContentError> ignored;  // checked already
  Object* o = assets_.Load(path, ignored);
  return o ? o->handle() : ObjectHandle{};
}

// `method` is kept by address, so the type's method table must outlive the call stored in `out`.
void DraftBuilder::Listener(const Target& t, const MethodInfo& method, MethodArg arg,
                            PersistentCall* out) {
  if (!out) return;
  GameObject* go = created_[t.object];
  Object* receiver = go;
  if (t.component == kTransform) receiver = &go->transform();
  if (t.component >= 0) receiver = components_[t.object][static_cast<size_t>(t.component)];
  out->target = Ref<Object>(receiver);
  out->method = &method;
  out->argument = std::move(arg);
}

// The message names the key and the places to set it; the value itself does not appear in it.
std::optional<std::string> DraftReader::DeploySetting(const Document& d, NodeId key) {
  const std::string_view name = d.Text(key);
  std::optional<std::string> value = deploy_.Get(name);
  if (!value)
    Error(d, key,
          "no deployment setting " + Quote(name) + " (deploy.yaml, or $" +
              DeploySettings::EnvironmentName(name) + ")");
  return value;
}

// Two passes over the same order. The first makes all objects and components, the second fills the
// fields, so a reference from the first object to the last finds its target.
void DraftBuilder::Build(World& world) {
  const size_t n = draft_.objects.size();
  // Both arrays are indexed like draft_.objects, whatever order the objects are made in.
  created_.assign(n, nullptr);
  components_.assign(n, {});
  // Hierarchy order, depth first: the order of the file.
  std::vector<uint32_t> stack(draft_.roots.rbegin(), draft_.roots.rend());
  std::vector<uint32_t> order;
  order.reserve(n);
  // Lists go onto the stack reversed so that they come off in file order. With roots A and B, and
  // C and D under A, the order is A, C, D, B.
  while (!stack.empty()) {
    const uint32_t i = stack.back();
    stack.pop_back();
    order.push_back(i);
    const ObjectDraft& o = draft_.objects[i];
    // The parent is already there: children are pushed only after their parent has been made.
    Transform* parent = o.parent == kNoObject ? nullptr : &created_[o.parent]->transform();
    GameObject* go = world.CreateGameObject(o.name, parent);
    created_[i] = go;
    go->SetTag(o.tag);
    go->SetLayer(o.layer);
    Transform& t = go->transform();
    t.SetLocalPosition(o.position);
    t.SetLocalEulerAngles(o.euler);
    t.SetLocalScale(o.scale);
    std::vector<Component*>& made = components_[i];
    made.reserve(o.components.size());
    for (const ComponentDraft& c : o.components) {
      Component* comp = go->AddComponent(*c.type);
      if (comp && !c.enabled) comp->SetEnabled(false);
      // A null is stored too. Dropping it would shift the later components away from the indices
      // that FindComponent returns.
      made.push_back(comp);
    }
    if (!o.active) go->SetActive(false);
    for (auto it = o.children.rbegin(); it != o.children.rend(); ++it) stack.push_back(*it);
  }
  for (const uint32_t i : order) {
    const ObjectDraft& o = draft_.objects[i];
    for (size_t c = 0; c < o.components.size(); ++c)
      if (components_[i][c]) ApplyComponent(i, o.components[c], *components_[i][c]);
  }
}

// Applies the sources in order, so the last one to set a field wins. Fields that no source names
// keep the value the component was constructed with.
void DraftBuilder::ApplyComponent(uint32_t object, const ComponentDraft& c, Component& component) {
  holder_ = object;
  for (const FieldSource& source : c.sources) {
    scope_ = source.scope;
    const Document& d = *source.scope.doc;
    d.ForEachEntry(source.map, [&](NodeId k, NodeId v) {
      // A key without a field, such as "enabled", is passed over; Check has reported the ones that
      // are wrong.
      if (const FieldInfo* f = c.type->FindField(d.Text(k)))
        ReadValue(*f->type, d, v, f->AddressIn(component), *this);
    });
  }
}

namespace {

// Reports a type's requirement problems at the component's place in content.
class DraftCheck final : public ContentCheck {
 public:
  // Keeps references only, so it must not outlive the draft or the error list; CheckRequirements
  // makes one for each check it runs.
  DraftCheck(const ComponentDraft& c, const TypeInfo& type, std::vector<ContentError>& errors)
      : c_(c), type_(type), errors_(errors) {}

  void Error(std::string message) override {
    errors_.push_back(c_.doc->Error(c_.node, type_.name + ": " + message));
  }
  // Points at the field's value if content sets it, and at the component otherwise. The loop runs
  // on after a match, because the last source holds the value in force.
  void FieldError(std::string_view field, std::string message) override {
    const Document* doc = c_.doc;
    NodeId at = c_.node;
    for (const FieldSource& source : c_.sources) {
      const Document& d = *source.scope.doc;
      d.ForEachEntry(source.map, [&](NodeId k, NodeId v) {
        if (d.Text(k) == field) {
          doc = &d;
          at = v;
        }
      });
    }
    errors_.push_back(doc->Error(at, type_.name + "." + std::string(field) + ": " + message));
  }

 private:
  const ComponentDraft& c_;
  const TypeInfo& type_;
  std::vector<ContentError>& errors_;
};

}  // namespace

// Needs a Build before it, since it reads created_ by draft index. The arrays are emptied but keep
// their size, so looking up an object afterwards gives null and not a dangling pointer.
void DraftBuilder::Discard(World& world) {
  std::vector<GameObject*> roots;
  roots.reserve(draft_.roots.size());
  for (const uint32_t r : draft_.roots) roots.push_back(created_[r]);
  world.DiscardBuilt(roots);
  created_.assign(created_.size(), nullptr);
  components_.assign(components_.size(), {});
}

// Requirement checks read live components with their fields filled, so the draft is built for
// real, in a world of its own that the running one does not see.
bool CheckRequirementsApart(const CheckedDraft& checked, AssetStore& assets,
                            const ProjectRules& rules, const DeploySettings& deploy,
                            std::vector<ContentError>& errors) {
  // The scratch world goes with its objects.
  World scratch{World::NoSystems{}};
  // Declared after the world, so it is destroyed first and its pointers do not outlive the
  // objects.
  DraftBuilder built(checked, assets, rules, deploy);
  scratch.BuildInert([&](World& w) { built.Build(w); });
  return CheckRequirements(built, errors);
}

// Runs the checks of a draft already built. Errors that were in the list before do not affect the
// result.
bool CheckRequirements(const DraftBuilder& built, std::vector<ContentError>& errors) {
  const size_t before = errors.size();
  const SceneDraft& draft = built.draft();
  for (size_t i = 0; i < draft.objects.size(); ++i) {
    const ObjectDraft& o = draft.objects[i];
    if (o.placeholder || !built.object(i)) continue;
    for (size_t c = 0; c < o.components.size(); ++c) {
      const Component* component = built.components(i)[c];
      if (!component) continue;
      // Base types' requirements first, as their fields come first.
      std::vector<const TypeInfo*> chain;
      // Collected from the derived type to the root base, and walked backwards below.
      for (const TypeInfo* t = o.components[c].type; t; t = t->base()) chain.push_back(t);
      for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!(*it)->check) continue;
        // Takes the component's own type rather than the base whose check runs, so messages name
        // the type that content uses.
        DraftCheck out(o.components[c], *o.components[c].type, errors);
        (*it)->check(*component, *built.object(i), out);
      }
    }
  }
  return errors.size() == before;
}

}  // namespace reach::content
