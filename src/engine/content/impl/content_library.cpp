/*
 * Turns a content directory into checked scenes. Open reads build.yaml and deploy.yaml and sets up
 * the asset store; later calls parse a scene document and hand it to Impl::Prepare, which
 * assembles a draft, checks it and, when given a World, builds it. Lint passes no World, so there
 * the same path only checks. Impl holds what these calls share: the rules, deploy settings, build
 * list and assets. Assets stay cached for the library's lifetime, prefab files only as long as one
 * PrefabFiles. Errors gather in the caller's vector, and its size at the start of a step marks
 * which of them Normalize may reorder.
 */
#include "engine/content/content_library.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "engine/content/content_document.h"
#include "engine/content/deploy_settings.h"
#include "engine/content/impl/asset_store.h"
#include "engine/content/impl/content_scene.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace reach {

using namespace content;

namespace {

namespace fs = std::filesystem;

// Prefab files read once per load, so a prefab used many times parses once
// while an edited prefab reaches the next load.
class PrefabFiles final : public PrefabSource {
 public:
  PrefabFiles(fs::path dir, std::string label_dir)
      : dir_(std::move(dir)), label_dir_(std::move(label_dir)) {}

  const Document* Prefab(std::string_view name, const Document& from, NodeId at,
                         std::vector<ContentError>& errors) override {
    // A missing prefab is reported at each place that uses it, while a broken one reported its
    // errors when it was first read and now just gives null.
    if (auto it = docs_.find(name); it != docs_.end()) {
      if (it->second.missing) errors.push_back(from.Error(at, Missing(name)));
      return it->second.doc.get();
    }
    // The slot exists before the file is read, so a failure is cached as well and the file isn't
    // tried again.
    Slot& slot = docs_[std::string(name)];
    const fs::path file = dir_ / (std::string(name) + ".yaml");
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
      slot.missing = true;
      errors.push_back(from.Error(at, Missing(name)));
      return nullptr;
    }
    auto doc = std::make_unique<Document>();
    if (ReadDocument(file, Label(name), *doc, errors)) slot.doc = std::move(doc);
    return slot.doc.get();
  }

  std::string Label(std::string_view name) const {
    return label_dir_ + "/" + std::string(name) + ".yaml";
  }

  // A prefab by its file's name, known to exist; null when it is broken.
  const Document* Read(std::string_view name, std::vector<ContentError>& errors) {
    // Adds no errors on a repeat call: a broken prefab that a scene already read gives null here
    // without reporting again.
    if (auto it = docs_.find(name); it != docs_.end()) return it->second.doc.get();
    Slot& slot = docs_[std::string(name)];
    auto doc = std::make_unique<Document>();
    if (ReadDocument(dir_ / (std::string(name) + ".yaml"), Label(name), *doc, errors))
      slot.doc = std::move(doc);
    return slot.doc.get();
  }

 private:
  // A null doc with missing false means the file was there but could not be read or parsed.
  struct Slot {
    std::unique_ptr<Document> doc;
    bool missing = false;
  };
  std::string Missing(std::string_view name) const {
    return "no prefab " + Quote(name) + " (" + Label(name) + ")";
  }

  fs::path dir_;
  std::string label_dir_;
  std::map<std::string, Slot, std::less<>> docs_;
};

bool BeforeInPlace(const ContentError& a, const ContentError& b) {
  // The message takes no part, so errors at one place compare equal and the stable sort keeps them
  // in the order they arrived.
  return std::tie(a.file, a.line, a.column) < std::tie(b.file, b.line, b.column);
}

// Sorted by place, each error once (a prefab used many times reports once),
// at most kMaxListedErrors and then one entry counting the rest, so hostile
// content costs bounded memory and output.
void Normalize(std::vector<ContentError>& errors, size_t from) {
  // Entries before `from` belong to earlier work and are left alone.
  auto first = errors.begin() + static_cast<std::ptrdiff_t>(from);
  // Takes over the counts of earlier cuts: summaries standing for 4 and 6 errors merge into one
  // that starts at 10.
  size_t more = 0;
  std::optional<ContentError> summary;  // the earliest place of an earlier cut
  for (auto it = first; it != errors.end(); ++it) {
    if (it->more == 0) continue;
    more += it->more;
    if (!summary || BeforeInPlace(*it, *summary)) summary = *it;
  }
  if (summary)
    errors.erase(
        std::remove_if(first, errors.end(), [](const ContentError& e) { return e.more > 0; }),
        errors.end());
  // Taken again because the erase above may have invalidated it.
  first = errors.begin() + static_cast<std::ptrdiff_t>(from);
  std::stable_sort(first, errors.end(), BeforeInPlace);
  // Equal errors share a place, so each run of one place is deduplicated alone.
  std::vector<ContentError> unique;
  size_t run = 0;
  for (auto it = first; it != errors.end(); ++it) {
    if (run < unique.size() && (unique[run].file != it->file || unique[run].line != it->line ||
                                unique[run].column != it->column))
      run = unique.size();
    if (std::find(unique.begin() + static_cast<std::ptrdiff_t>(run), unique.end(), *it) ==
        unique.end())
      unique.push_back(std::move(*it));
  }
  errors.erase(first, errors.end());
  if (unique.size() > kMaxListedErrors) {
    // Three errors over the limit add 3 to whatever earlier summaries counted.
    more += unique.size() - kMaxListedErrors;
    const ContentError& cut = unique[kMaxListedErrors];
    // The summary takes the earliest place that was cut. `cut` refers into `unique`, so it has to
    // be copied before the resize below destroys it.
    if (!summary || BeforeInPlace(cut, *summary)) summary = cut;
    unique.resize(kMaxListedErrors);
  }
  for (ContentError& e : unique) errors.push_back(std::move(e));
  // A count above zero means one of the two steps above set `summary`, so it can be dereferenced.
  // Storing the count in it lets a later Normalize recognise and merge it.
  if (more > 0) {
    summary->message = "and " + std::to_string(more) + " more errors";
    summary->more = more;
    errors.push_back(std::move(*summary));
  }
}

// Names come back relative to `dir`, with forward slashes and no extension. A missing directory
// gives an empty list, not an error.
std::vector<std::string> YamlFilesUnder(const fs::path& dir, bool recursive) {
  std::vector<std::string> out;
  std::error_code ec;
  auto add = [&](const fs::directory_entry& e) {
    if (!e.is_regular_file(ec) || e.path().extension() != ".yaml") return;
    fs::path rel = e.path().lexically_relative(dir);
    rel.replace_extension();
    out.push_back(rel.generic_string());
  };
  if (recursive) {
    for (auto it = fs::recursive_directory_iterator(dir, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
      add(*it);
  } else {
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator();
         it.increment(ec))
      add(*it);
  }
  // Directory order is unspecified; sorting makes reports come out the same on each run.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

std::string ContentError::ToString() const {
  // Gives "file:line:column: message"; for a summary entry the text is made from the count,
  // whatever its message says.
  return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " +
         (more > 0 ? "and " + std::to_string(more) + " more errors" : message);
}

struct ContentLibrary::Impl {
  fs::path dir;
  std::string label;  // the directory as messages name it: "content"
  ProjectRules rules;
  DeploySettings deploy;
  std::vector<std::string> build_list;
  std::string build_label;
  int build_line = 1, build_column = 1;  // of `scenes:`, for scenes that aren't listed
  // Refers to rules.layers, so it is declared after `rules` and is destroyed before it.
  std::unique_ptr<AssetStore> assets;

  std::string Label(std::string_view rel) const { return label + "/" + std::string(rel); }
  // Each call starts an empty cache. Lint keeps one for its whole run, while a scene load gets a
  // new one and so sees edited prefabs.
  PrefabFiles Prefabs() const { return PrefabFiles(dir / "prefabs", Label("prefabs")); }
  void ReadBuildFile(std::vector<ContentError>& errors);
  bool Prepare(const Document& doc, std::vector<ContentError>& errors, World* world,
               PrefabSource& prefabs);
  bool Prepare(const Document& doc, std::vector<ContentError>& errors, World* world) {
    PrefabFiles prefabs = Prefabs();
    return Prepare(doc, errors, world, prefabs);
  }
  void LintPrefabs(PrefabFiles& prefabs, std::vector<ContentError>& errors);
};

void ContentLibrary::Impl::ReadBuildFile(std::vector<ContentError>& errors) {
  // Set before any return, since BuildScene names this file in its error even when it couldn't be
  // read.
  build_label = Label("build.yaml");
  Document d;
  if (!ReadDocument(dir / "build.yaml", build_label, d, errors)) return;
  if (!d.IsMap(d.root)) {
    errors.push_back(d.Error(d.root, "build.yaml is a mapping with scenes: (the build list)"));
    return;
  }
  bool listed = false;
  d.ForEachEntry(d.root, [&](NodeId k, NodeId v) {
    const std::string_view key = d.Text(k);
    // A second scenes: key fails this test and falls to the last branch, which reports it as a
    // duplicate.
    if (key == "scenes" && !listed) {
      listed = true;
      build_line = d[k].line;
      build_column = d[k].column;
      if (!d.IsSequence(v) && !d.IsNull(v)) {
        errors.push_back(d.Error(v, "scenes: is a list of scene names"));
        return;
      }
      d.ForEachItem(v, [&](NodeId item) {
        const std::string_view name = d.Text(item);
        if (!d.IsScalar(item) || !IsValidContentName(name) ||
            name.find('/') != std::string_view::npos) {
          errors.push_back(d.Error(item, "expected a scene name, got " + Quote(name)));
        } else if (std::find(build_list.begin(), build_list.end(), name) != build_list.end()) {
          errors.push_back(d.Error(item, "scene " + Quote(name) + " is listed twice"));
        } else {
          // A scene without a file is reported but still listed, so later scenes keep their index:
          // in [title, gone, market], market stays at 2. Invalid and repeated names are left out.
          std::error_code ec;
          if (!fs::is_regular_file(dir / "scenes" / (std::string(name) + ".yaml"), ec))
            errors.push_back(
                d.Error(item, "no scene file " + Label("scenes/" + std::string(name) + ".yaml")));
          build_list.emplace_back(name);
        }
      });
    } else if (key == "layers") {
      if (!d.IsMap(v) && !d.IsNull(v)) {
        errors.push_back(d.Error(v, "layers: maps layer numbers to names ({8: Interactable})"));
        return;
      }
      // A fresh table tells which numbers are built in, apart from names this file has already
      // defined in rules.layers.
      const LayerTable builtin;
      d.ForEachEntry(v, [&](NodeId lk, NodeId lv) {
        const auto index = ParseInteger(d.Text(lk));
        const std::string_view name = d.Text(lv);
        // The range is tested before the number is narrowed to int below, so a huge value can't
        // turn into a valid layer.
        if (!index || *index < 0 || *index >= LayerTable::kCount) {
          errors.push_back(d.Error(lk, "expected a layer number 0-31, got " + Quote(d.Text(lk))));
        } else if (!builtin.LayerToName(int(*index)).empty()) {
          errors.push_back(d.Error(lk, "layer " + std::to_string(*index) + " is the built-in " +
                                           Quote(builtin.LayerToName(int(*index)))));
        } else if (!d.IsScalar(lv) || name.empty()) {
          errors.push_back(d.Error(lv, "expected a layer name"));
        } else if (rules.layers.NameToLayer(name) >= 0) {
          errors.push_back(d.Error(lv, "layer name " + Quote(name) + " is used twice"));
        } else {
          rules.layers.Define(int(*index), std::string(name));
        }
      });
    } else if (key == "tags") {
      // Set as soon as the key appears, so an empty tags: list differs from having no tags: at
      // all.
      rules.tags_declared = true;
      if (!d.IsSequence(v) && !d.IsNull(v)) {
        errors.push_back(d.Error(v, "tags: is a list of tag names"));
        return;
      }
      d.ForEachItem(v, [&](NodeId item) {
        if (!d.IsScalar(item) || d.Text(item).empty()) {
          errors.push_back(d.Error(item, "expected a tag name"));
        } else {
          rules.tags.emplace(d.Text(item));
        }
      });
    } else {
      errors.push_back(d.Error(k, (key == "scenes" ? "duplicate key " : "unknown key ") +
                                      Quote(key) + " in build.yaml (scenes, layers, tags)"));
    }
  });
  if (!listed) errors.push_back(d.Error(d.root, "build.yaml needs scenes: (the build list)"));
}

// Assembles and checks one scene; with a world, builds it when it is clean.
bool ContentLibrary::Impl::Prepare(const Document& doc, std::vector<ContentError>& errors,
                                   World* world, PrefabSource& prefabs) {
  // Errors from here on belong to this document; those already in the vector keep their order.
  const size_t before = errors.size();
  // Rough shares of a load's time: assembling, checking, making the objects;
  // their Awakes come last.
  auto step = [world](float fraction) {
    if (world) world->ReportLoadProgress(LoadStage::Scene, fraction);
  };
  SceneDraft draft;
  // Assembly errors don't stop here: the checker still runs on the draft, so one pass reports both
  // kinds.
  SceneAssembler(draft, prefabs, rules, errors).AddScene(doc);
  step(0.3f);
  // `true` asks for required fields too, which LintPrefabs leaves out with `false`.
  const std::optional<CheckedDraft> checked =
      DraftChecker(draft, *assets, rules, deploy).Check(errors, true, before);
  step(0.55f);
  if (!checked) {
    Normalize(errors, before);
    return false;
  }
  // Without a world there are no built objects to test, so the requirements are checked apart from
  // one.
  if (!world) {
    if (CheckRequirementsApart(*checked, *assets, rules, deploy, errors)) return true;
    Normalize(errors, before);
    return false;
  }
  // The world gets its layer names before any object is built. They stay in place even if the
  // scene is then refused.
  for (int i = 0; i < LayerTable::kCount; ++i)
    world->layers().Define(i, rules.layers.LayerToName(i));
  // The scene's requirements are checked on its objects as built, before
  // their Awakes; a refused scene is taken back out, so it built nothing.
  bool ok = true;
  // The builder lives inside the callback because the requirement check and Discard both need the
  // objects it has just built. Failure is carried out through `ok`.
  auto build = [&](World& w) {
    DraftBuilder builder(*checked, *assets, rules, deploy);
    builder.Build(w);
    if (!CheckRequirements(builder, errors)) {
      builder.Discard(w);
      ok = false;
      return;
    }
    step(0.8f);
  };
  // A world already under construction gets the objects directly; otherwise world->Build opens a
  // construction step around the same callback.
  if (world->constructing()) {
    build(*world);
  } else {
    world->Build(build);
  }
  if (!ok) Normalize(errors, before);
  return ok;
}

ContentLibrary::ContentLibrary(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ContentLibrary::~ContentLibrary() = default;

// Null only when the directory is missing. Errors in build.yaml or deploy.yaml are reported but
// still give a library, so callers have to look at `errors` as well as the result.
std::unique_ptr<ContentLibrary> ContentLibrary::Open(const fs::path& content_dir,
                                                     std::vector<ContentError>& errors) {
  std::error_code ec;
  if (!fs::is_directory(content_dir, ec)) {
    errors.push_back(ContentError{content_dir.generic_string(), 1, 1, "no content directory"});
    return nullptr;
  }
  // Types references resolve against, known before any world exists.
  Registry::Instance().Ensure<GameObject>();
  Registry::Instance().Ensure<Transform>();

  auto impl = std::make_unique<Impl>();
  impl->dir = content_dir;
  // Resolving the path first lets "." or a path with ".." show the directory's real name in
  // messages.
  fs::path named = fs::weakly_canonical(content_dir, ec);
  if (ec || named.filename().empty()) named = content_dir.lexically_normal();
  // The fallback may end in a slash: "content/" has an empty filename, and its parent_path is
  // "content".
  if (named.filename().empty()) named = named.parent_path();
  impl->label = named.filename().generic_string();
  // A root directory has no name of its own, so messages use the path as it was given.
  if (impl->label.empty() || impl->label == ".") impl->label = content_dir.generic_string();

  const size_t before = errors.size();
  impl->ReadBuildFile(errors);
  impl->deploy.Read(content_dir / "deploy.yaml", impl->Label("deploy.yaml"), errors);
  // The store keeps a reference to the layer table inside Impl. Impl is on the heap, so handing
  // the unique_ptr to the library doesn't move the table.
  impl->assets = std::make_unique<AssetStore>(content_dir / "assets", impl->Label("assets"),
                                              impl->rules.layers);
  Normalize(errors, before);
  return std::unique_ptr<ContentLibrary>(new ContentLibrary(std::move(impl)));
}

const fs::path& ContentLibrary::contentDir() const { return impl_->dir; }
const std::vector<std::string>& ContentLibrary::buildList() const { return impl_->build_list; }

int ContentLibrary::BuildIndexOf(std::string_view scene_name) const {
  const auto& list = impl_->build_list;
  const auto it = std::find(list.begin(), list.end(), scene_name);
  // The index is the position in build.yaml's accepted scenes; -1 means the scene isn't listed.
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

std::optional<std::string> ContentLibrary::Deploy(std::string_view key) const {
  return impl_->deploy.Get(key);
}

std::vector<std::string> ContentLibrary::DeployValues() const { return impl_->deploy.Values(); }

std::vector<ContentError> ContentLibrary::Lint() {
  std::vector<ContentError> errors;
  Impl& m = *impl_;
  PrefabFiles prefabs = m.Prefabs();  // each prefab file read once for the whole lint
  // Takes the scene files on disk, not the build list, so unlisted scenes are checked too.
  // Subdirectories are not searched.
  for (const std::string& name : YamlFilesUnder(m.dir / "scenes", false)) {
    const size_t before = errors.size();
    Document doc;
    if (ReadDocument(m.dir / "scenes" / (name + ".yaml"), m.Label("scenes/" + name + ".yaml"), doc,
                     errors))
      m.Prepare(doc, errors, nullptr, prefabs);
    // Trimming after each scene keeps the vector small while many files are checked.
    Normalize(errors, before);
  }
  m.LintPrefabs(prefabs, errors);
  // Loaded, not only checked: loading reads the files assets name (images,
  // sounds, models), so a missing or broken one is found here too.
  for (const std::string& path : YamlFilesUnder(m.dir / "assets", true)) {
    const size_t before = errors.size();
    // A passing Check has added no errors, so the one Load makes again repeats nothing.
    if (m.assets->Check(path, errors)) m.assets->Load(path, errors);
    Normalize(errors, before);
  }
  // Merges the per-file lists: an error in a prefab that several scenes use is left once, and the
  // per-file summaries become one.
  Normalize(errors, 0);
  return errors;
}

// Each prefab is checked once, inside the first prefab that uses it: users
// come before what they use, so a chain of N prefabs expands N objects, not
// N * N / 2. Prefabs no check reached (cycles, past the nesting limit) are
// checked on their own.
void ContentLibrary::Impl::LintPrefabs(PrefabFiles& prefabs, std::vector<ContentError>& errors) {
  const std::vector<std::string> names = YamlFilesUnder(dir / "prefabs", true);
  // One entry per mention, not per distinct prefab. `users` counts the same way, so a prefab named
  // twice by one user is counted up twice and down twice.
  std::map<std::string, std::vector<std::string>, std::less<>> uses;
  std::map<std::string, int, std::less<>> users;
  for (const std::string& name : names) {
    const size_t before = errors.size();
    const Document* doc = prefabs.Read(name, errors);
    Normalize(errors, before);
    if (!doc) continue;
    std::vector<std::string>& out = uses[name];
    for (const DocNode& n : doc->nodes) {
      if (n.kind != NodeKind::Map) continue;
      // Keys and values alternate in one sibling chain: a key's next is its value, and the value's
      // next is the following key.
      for (NodeId k = n.first; k != kNoNode; k = (*doc)[(*doc)[k].next].next) {
        const NodeId v = (*doc)[k].next;
        // Any mapping with a scalar `prefab` value counts, at whatever depth. A mention that isn't
        // a real use only affects the order, since each readable prefab still ends up in the list.
        if (doc->Text(k) == "prefab" && doc->IsScalar(v)) out.emplace_back(doc->Text(v));
      }
    }
    for (const std::string& used : out) ++users[used];
  }
  // Kahn's order: a prefab once every user of it is placed.
  std::vector<std::string> order;
  for (const std::string& name : names)
    if (users[name] == 0) order.push_back(name);
  // Indexed because `order` grows during the loop. If A uses B and C, and B uses C, the counts are
  // 0, 1 and 2: A comes first, placing it frees B and lowers C to 1, and placing B frees C. A used
  // prefab with no readable file is not in `uses` and isn't added.
  for (size_t i = 0; i < order.size(); ++i)
    for (const std::string& used : uses[order[i]])
      if (--users[used] == 0 && uses.contains(used)) order.push_back(used);
  for (const std::string& name : names)
    if (users[name] > 0) order.push_back(name);  // in a cycle

  std::set<std::string, std::less<>> checked;
  for (const std::string& name : order) {
    // If checking A expanded B and C, both are skipped when their turn comes.
    if (checked.contains(name)) continue;
    std::vector<ContentError> ignored;  // read above, with its errors
    const Document* doc = prefabs.Read(name, ignored);
    if (!doc) continue;
    const size_t before = errors.size();
    // A new draft for each prefab keeps its objects apart from those of the one before.
    SceneDraft draft;
    SceneAssembler assembler(draft, prefabs, rules, errors);
    assembler.AddPrefab(*doc, name);
    // What a prefab leaves open, its instances may fill: required fields are
    // checked where it is used.
    (void)DraftChecker(draft, *assets, rules, deploy).Check(errors, false, before);
    // Recorded even when the check found errors, so a prefab's faults aren't worked through again
    // from its own file.
    checked.insert(assembler.expanded().begin(), assembler.expanded().end());
    Normalize(errors, before);
  }
}

void ContentLibrary::ApplyLayers(World& world) const {
  // Covers the whole table, not just the layers build.yaml names.
  for (int i = 0; i < LayerTable::kCount; ++i)
    world.layers().Define(i, impl_->rules.layers.LayerToName(i));
}

void ContentLibrary::AttachTo(World& world) {
  world.SetBuildList(impl_->build_list);
  // The world keeps a callback into this library, so the library has to outlive its use there.
  world.SetSceneBuilder(MakeSceneBuilder());
  ApplyLayers(world);
}

SceneBuilder ContentLibrary::MakeSceneBuilder() {
  // Captures `this`, and a world's scene builder can only answer true or false, so the details go
  // to the log here.
  return [this](World& world, const std::string& scene_name) {
    std::vector<ContentError> errors;
    if (BuildScene(world, scene_name, errors)) return true;
    for (const ContentError& e : errors) Log::EngineError(e.ToString());
    return false;
  };
}

bool ContentLibrary::BuildScene(World& world, const std::string& scene_name,
                                std::vector<ContentError>& errors) {
  Impl& m = *impl_;
  // The error points at the scenes: key in build.yaml, where the name would have to be added.
  if (BuildIndexOf(scene_name) < 0) {
    errors.push_back(ContentError{m.build_label, m.build_line, m.build_column,
                                  "scene " + Quote(scene_name) + " is not in the build list"});
    return false;
  }
  Document doc;
  // Parsed anew on each call, so edits to the scene file show on its next load.
  if (!ReadDocument(m.dir / "scenes" / (scene_name + ".yaml"),
                    m.Label("scenes/" + scene_name + ".yaml"), doc, errors))
    return false;
  return m.Prepare(doc, errors, &world);
}

bool ContentLibrary::BuildSceneFromText(World& world, std::string_view yaml, std::string_view label,
                                        std::vector<ContentError>& errors) {
  Document doc;
  // The text skips the build list, and `label` takes the place of a file name in errors. Prefabs
  // and assets it names still come from the content directory.
  if (!ParseDocument(yaml, std::string(label), doc, errors)) return false;
  return impl_->Prepare(doc, errors, &world);
}

Object* ContentLibrary::Asset(std::string_view path) {
  std::vector<ContentError> errors;
  // The store owns the object, so the pointer is good only while the library lives. An asset that
  // fails its checks is logged on each call, a loaded one only on the call that loaded it.
  Object* o = impl_->assets->Load(path, errors);
  // Also when it loaded: a file the asset names may have been unreadable.
  for (const ContentError& e : errors) Log::EngineError(e.ToString());
  return o;
}

}  // namespace reach
