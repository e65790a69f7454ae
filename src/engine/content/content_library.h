#pragma once
// The content library: scenes, prefabs, assets, the build list and the
// deployment settings of one content directory (formats: docs/content-format.md).
//
//   content/build.yaml          scenes in build order, layer names, tags
//   content/deploy.yaml         deployment settings (REACH_DEPLOY_<KEY> overrides)
//   content/scenes/NAME.yaml    a tree of objects
//   content/prefabs/PATH.yaml   one object tree, instanced with `prefab: PATH`
//   content/assets/PATH.yaml    a typed asset, referenced as `{asset: PATH}`
//
// Bad content is refused with every error at once, each `file:line:column:
// message`; a scene with errors builds nothing.
//
// Ownership: assets are Objects owned by the library's asset store. The
// library must outlive every World that uses its scenes or assets.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.h"

namespace reach {

struct ContentError {
  std::string file;  // e.g. "content/scenes/MainScene.yaml"
  int line = 0;      // 1-based
  int column = 0;    // 1-based
  std::string message;
  // Non-zero for the one entry that stands for the errors not listed (at the
  // first of them): a report lists at most kMaxListedErrors.
  size_t more = 0;

  // "file:line:column: message", or "file:line:column: and N more errors"
  std::string ToString() const;
  friend bool operator==(const ContentError&, const ContentError&) = default;
};

// Errors a load or a lint lists; the rest are counted in one last entry.
inline constexpr size_t kMaxListedErrors = 100;

class ContentLibrary {
 public:
  // Reads build.yaml and deploy.yaml and indexes scenes, prefabs and assets.
  // Problems go to `errors`; null only when the directory is unusable.
  static std::unique_ptr<ContentLibrary> Open(const std::filesystem::path& content_dir,
                                              std::vector<ContentError>& errors);
  ~ContentLibrary();
  ContentLibrary(const ContentLibrary&) = delete;
  ContentLibrary& operator=(const ContentLibrary&) = delete;

  const std::filesystem::path& contentDir() const;
  // Scene names in build order (the build index is the position).
  const std::vector<std::string>& buildList() const;
  // Build index of a scene, or -1 when it is not in the build list.
  int BuildIndexOf(std::string_view scene_name) const;

  // A deployment setting: $REACH_DEPLOY_<KEY> (key upper-cased, other
  // characters as '_') wins over deploy.yaml. Never log the values.
  std::optional<std::string> Deploy(std::string_view key) const;
  // Every deployment value (file and environment), so reports can mask them.
  std::vector<std::string> DeployValues() const;

  // Every check of every scene, prefab and asset file, all errors at once,
  // sorted by file and position. Open's own errors are not repeated.
  std::vector<ContentError> Lint();

  // Names the world's layers from build.yaml (also done by every build).
  void ApplyLayers(World& world) const;
  // Gives the world the build list and MakeSceneBuilder(): then
  // world.LoadSceneNow(name) / LoadScene(index) load from this library.
  void AttachTo(World& world);
  // A World scene builder over BuildScene that logs each error with
  // Log::EngineError and builds nothing when there are errors.
  SceneBuilder MakeSceneBuilder();

  // Builds the named scene (it must be in the build list) into `world`. Run
  // inside World::Build it adds to that build; otherwise it wraps itself in
  // one, so every Awake runs after the whole scene exists. On errors nothing
  // is built, they are appended to `errors` (not logged) and it returns false.
  bool BuildScene(World& world, const std::string& scene_name, std::vector<ContentError>& errors);
  // Scene text not in a file (tests, scenarios); `label` names it in errors.
  bool BuildSceneFromText(World& world, std::string_view yaml, std::string_view label,
                          std::vector<ContentError>& errors);

  // The asset at `path` ("items/market_key" for assets/items/market_key.yaml),
  // loaded once and shared by identity; null (errors logged) when missing or bad.
  Object* Asset(std::string_view path);
  template <class T>
  T* Asset(std::string_view path) {
    return dynamic_cast<T*>(Asset(path));
  }

 private:
  struct Impl;
  explicit ContentLibrary(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace reach
