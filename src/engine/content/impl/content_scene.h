#pragma once
// A scene as the loader sees it before anything exists: the tree of objects
// with prefabs expanded and overrides applied, each component remembering
// where its field values come from. Checked whole, then built; internal to the
// content loader.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/content/content_document.h"
#include "engine/content/impl/content_values.h"
#include "engine/core/layers.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace reach {
class Component;
class GameObject;
class World;
}  // namespace reach

namespace reach::content {

class AssetStore;
class DeploySettings;

inline constexpr uint32_t kNoObject = UINT32_MAX;
// Objects one scene or prefab may expand to, and how deep they may nest
// (the loader, the world and its tools walk hierarchies recursively).
inline constexpr size_t kMaxObjects = 200'000;
inline constexpr uint32_t kMaxObjectDepth = 256;

// Where a piece of content was written, which decides how its paths resolve.
struct Scope {
  const Document* doc = nullptr;
  uint32_t root = kNoObject;  // in a prefab: its instance root, which "../" can't leave
  bool in_prefab = false;     // "../" stops at the prefab's root
  // False while a prefab is checked on its own: its absolute paths ("/UI")
  // name objects of the scenes that instance it, so they are checked there.
  bool scene_known = true;
};

struct FieldSource {
  Scope scope;
  NodeId map = kNoNode;  // mapping of field names to values
};

struct ComponentDraft {
  const TypeInfo* type = nullptr;
  bool enabled = true;
  bool from_prefab = false;       // declared in a prefab file
  const Document* doc = nullptr;  // where it was declared
  NodeId node = kNoNode;
  std::vector<FieldSource> sources;  // applied in order, later ones win
};

struct ObjectDraft {
  std::string name;
  std::string tag = "Untagged";
  int layer = 0;
  bool active = true;
  Vector3 position{0, 0, 0};
  Vector3 euler{0, 0, 0};
  Vector3 scale{1, 1, 1};
  uint32_t parent = kNoObject;
  uint32_t depth = 0;  // 0 for a root
  std::vector<uint32_t> children;
  std::vector<ComponentDraft> components;
  const Document* doc = nullptr;  // where it was declared
  NodeId node = kNoNode;
  // The outermost prefab instance this object came from, where a scene
  // writer fixes what the prefab leaves open.
  const Document* instance_doc = nullptr;
  NodeId instance_node = kNoNode;
  bool placeholder = false;  // stands in for a prefab that could not be read
};

struct SceneDraft {
  std::vector<ObjectDraft> objects;
  std::vector<uint32_t> roots;

  // "/Root/Child" for messages.
  std::string PathOf(uint32_t object) const;
};

// A prefab as its first instance expanded it, before that instance's own
// keys: later instances copy it instead of walking the document again. Kept
// only when that expansion found nothing wrong, so it holds no error that
// another place would word differently (a path, a chain, a limit).
struct PrefabTemplate {
  bool usable = false;               // false: expanded from the document at every instance
  uint32_t depth = 0;                // of its deepest object below its root
  std::vector<ObjectDraft> objects;  // [0] is the root; indices relative to it
  std::vector<std::string> prefabs;  // every prefab it expands, itself first
};

// Prefab documents by name ("doors/door"); reports missing or broken files
// once, at the node that names them.
class PrefabSource {
 public:
  virtual ~PrefabSource() = default;
  virtual const Document* Prefab(std::string_view name, const Document& from, NodeId at,
                                 std::vector<ContentError>& errors) = 0;

  // By prefab name; they point into the documents, so they live as long.
  std::map<std::string, PrefabTemplate, std::less<>> templates;
};

// What build.yaml declares for every scene.
struct ProjectRules {
  LayerTable layers;
  bool tags_declared = false;  // when false any tag goes
  std::set<std::string, std::less<>> tags;
};

// Expands scene and prefab documents into a SceneDraft.
class SceneAssembler {
 public:
  SceneAssembler(SceneDraft& draft, PrefabSource& prefabs, const ProjectRules& rules,
                 std::vector<ContentError>& errors);

  // A scene file: a mapping with `objects:` (an empty file is an empty scene).
  void AddScene(const Document& doc);
  // A prefab file on its own, as one instance at the root.
  void AddPrefab(const Document& doc, std::string_view name);

  // Every prefab expanded so far (lint checks each prefab inside its users).
  const std::set<std::string, std::less<>>& expanded() const { return expanded_; }

 private:
  enum class Mode { Plain, Instance, Override };
  uint32_t AddObject(const Document& d, NodeId node, uint32_t parent, const Scope& scope,
                     bool prefab_root);
  uint32_t AddInstance(const Document& d, NodeId node, NodeId prefab, uint32_t parent,
                       const Scope& scope, bool prefab_root);
  uint32_t NewObject(uint32_t parent, const Document& d, NodeId node);
  uint32_t Placeholder(const Document& d, NodeId node, NodeId prefab, uint32_t parent);
  void KeepTemplate(PrefabTemplate& t, uint32_t root, size_t first_prefab);
  uint32_t CopyTemplate(const PrefabTemplate& t, uint32_t parent);
  void ApplyKeys(uint32_t object, const Document& d, NodeId node, const Scope& scope, Mode mode);
  void ApplyTransform(ObjectDraft& o, const Document& d, NodeId node);
  void ApplyComponents(uint32_t object, const Document& d, NodeId list, const Scope& scope,
                       bool merge);
  void ApplyOverrides(uint32_t root, const Document& d, NodeId map, const Scope& scope);
  bool ReadName(const Document& d, NodeId n, std::string& out);
  void Error(const Document& d, NodeId at, std::string message);

  SceneDraft& draft_;
  PrefabSource& prefabs_;
  const ProjectRules& rules_;
  std::vector<ContentError>& errors_;
  void PushPrefab(std::string_view name);
  void PopPrefab();
  std::string ChainText() const;

  std::vector<std::string> prefab_stack_;        // instances being expanded, for messages
  std::set<std::string, std::less<>> on_stack_;  // the same, for cycles at any depth
  std::set<std::string, std::less<>> expanded_;
  std::vector<std::string_view> pushed_;  // every prefab expanded, in order, for templates
  bool standalone_ = false;               // checking one prefab file, outside any scene
  const Document* instance_doc_ = nullptr;
  NodeId instance_node_ = kNoNode;
  bool too_many_reported_ = false;
};

// --- paths (content_references.cpp) ---

struct PathLookup {
  uint32_t object = kNoObject;
  std::string error;  // empty with no object: a placeholder was in the way, stay quiet
};

// Children by name of a finished draft, for lists long enough that scanning
// them on every path made a scene's paths quadratic (20,000 roots naming
// `/Target` each took minutes).
class ChildIndex {
 public:
  explicit ChildIndex(const SceneDraft& draft);
  struct Entry {
    uint32_t first = kNoObject;
    uint32_t count = 0;
  };
  // Null when `parent`'s list (kNoObject: the roots) is short enough to scan.
  const std::unordered_map<std::string_view, Entry>* Of(uint32_t parent) const;

 private:
  std::unordered_map<uint32_t, std::unordered_map<std::string_view, Entry>> lists_;
};

// `/A/B` (scenes only), `./B`, `../B`, `.`, `..` from `holder` under `scope`;
// by `index` where it covers a list.
PathLookup ResolvePath(const SceneDraft& draft, std::string_view path, uint32_t holder,
                       const Scope& scope, const ChildIndex* index = nullptr);
// "B/C" below `from`, by child names.
PathLookup FindBelow(const SceneDraft& draft, uint32_t from, std::string_view names);

// A content name: "doors/door", no empty, "." or ".." parts, no backslash.
bool IsValidContentName(std::string_view name);

// --- checking and building (content_scene_binder.cpp) ---

// What checking and building share: field values read against the draft,
// references resolved to the draft's objects. Errors go to `errors_` (none
// while building: a built draft was checked first).
class DraftReader : public ValueContext {
 public:
  DraftReader(const SceneDraft& draft, AssetStore& assets, const ProjectRules& rules,
              const DeploySettings& deploy);
  ~DraftReader() override;

  void Error(const Document& doc, NodeId at, std::string message) override;
  std::optional<ObjectHandle> Reference(const Document& doc, NodeId node,
                                        std::type_index want) override;
  std::optional<ObjectHandle> AssetReference(const Document& doc, NodeId node,
                                             std::type_index want) override;
  bool EventCall(const Document& doc, NodeId node, int event_arg_count,
                 PersistentCall* out) override;
  std::optional<std::string> DeploySetting(const Document& doc, NodeId key) override;
  const LayerTable& layers() const override { return rules_.layers; }

 protected:
  struct Target {
    uint32_t object = kNoObject;
    int component = -1;  // kItself
  };
  // The handle a resolved reference stands for: empty while checking.
  virtual ObjectHandle Referenced(const Target& target) = 0;
  // An asset reference that names `path`: checks it, or loads it.
  virtual std::optional<ObjectHandle> Asset(const Document& doc, NodeId at, std::string_view path,
                                            std::type_index want) = 0;
  // A checked listener: filled in when building.
  virtual void Listener(const Target& target, const MethodInfo& method, MethodArg arg,
                        PersistentCall* out) = 0;
  bool ResolveTarget(const Document& doc, NodeId path_node, NodeId component_node,
                     std::type_index want, Target& out);

  const SceneDraft& draft_;
  AssetStore& assets_;
  const ProjectRules& rules_;
  const DeploySettings& deploy_;
  const TypeInfo* transform_type_;  // looked up once: a lookup by type compares names
  const TypeInfo* game_object_type_;
  std::vector<ContentError>* errors_ = nullptr;
  const TypeInfo* label_type_ = nullptr;  // messages name the field being read
  const FieldInfo* label_field_ = nullptr;
  uint32_t holder_ = kNoObject;  // object whose component is read
  Scope scope_;
  ChildIndex children_;
};

// A draft that passed every check; only DraftChecker makes one, and only a
// checked draft becomes objects.
class CheckedDraft {
 public:
  const SceneDraft& draft() const { return draft_; }

 private:
  friend class DraftChecker;
  explicit CheckedDraft(const SceneDraft& draft) : draft_(draft) {}
  const SceneDraft& draft_;
};

// Checks every field value of a SceneDraft against the registry.
class DraftChecker final : public DraftReader {
 public:
  using DraftReader::DraftReader;

  // Every value against its field; `required`: also required fields left
  // empty. The checked draft, or nullopt when anything was reported since
  // `errors[since]` (the draft's own assembly included). The components'
  // scene requirements are checked on the draft built: CheckRequirements.
  std::optional<CheckedDraft> Check(std::vector<ContentError>& errors, bool required, size_t since);

 private:
  ObjectHandle Referenced(const Target&) override { return {}; }
  std::optional<ObjectHandle> Asset(const Document& doc, NodeId at, std::string_view path,
                                    std::type_index want) override;
  void Listener(const Target&, const MethodInfo&, MethodArg, PersistentCall*) override {}
  void CheckComponent(uint32_t object, const ComponentDraft& c, bool required);

  std::map<std::string, bool, std::less<>> asset_checked_;
};

// Builds a checked draft into a World: objects and components in hierarchy
// order first, then every field (references may point forward).
class DraftBuilder final : public DraftReader {
 public:
  DraftBuilder(const CheckedDraft& checked, AssetStore& assets, const ProjectRules& rules,
               const DeploySettings& deploy)
      : DraftReader(checked.draft(), assets, rules, deploy) {}

  // Call inside World::Build (or BuildInert).
  void Build(World& world);
  // Inside the same World::Build, before its Awakes: removes everything Build made.
  void Discard(World& world);
  // After Build: object i of the draft, and its components (null where one
  // could not be added).
  const SceneDraft& draft() const { return draft_; }
  GameObject* object(size_t i) const { return created_[i]; }
  const std::vector<Component*>& components(size_t i) const { return components_[i]; }

 private:
  ObjectHandle Referenced(const Target& target) override;
  std::optional<ObjectHandle> Asset(const Document& doc, NodeId at, std::string_view path,
                                    std::type_index want) override;
  void Listener(const Target& target, const MethodInfo& method, MethodArg arg,
                PersistentCall* out) override;
  void ApplyComponent(uint32_t object, const ComponentDraft& c, Component& component);

  std::vector<GameObject*> created_;
  std::vector<std::vector<Component*>> components_;
};

// Every component type's scene requirements (content_check.h) on a checked
// draft as built, before any Awake, each reported at the component's place.
// False when any was reported.
bool CheckRequirements(const DraftBuilder& built, std::vector<ContentError>& errors);
// The same where nothing is to be built (lint): on the draft built inert in a
// scratch world.
bool CheckRequirementsApart(const CheckedDraft& checked, AssetStore& assets,
                            const ProjectRules& rules, const DeploySettings& deploy,
                            std::vector<ContentError>& errors);

}  // namespace reach::content
