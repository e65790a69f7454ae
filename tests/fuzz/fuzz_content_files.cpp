// Any bytes as a prefab file and an asset file (the input split at a line of
// "%%"), used by a scene: lint and a build answer with errors or a scene.
// One world serves the inputs, as in the scene target: a fresh one built a
// physics world per input, most of the run.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/world.h"

#include "fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace reach;
  static fuzz::ContentBox* box = [] {
    auto* b = new fuzz::ContentBox();
    b->Put("build.yaml", "scenes: [A]\nlayers: {8: Interactable}\n");
    b->Put("scenes/A.yaml",
           "objects:\n  - prefab: fuzz\n  - prefab: fuzz\n    name: Second\n"
           "  - name: Holder\n    components:\n      - DebugLogger: {onStart: x}\n");
    b->Put("prefabs/user.yaml", "name: User\nchildren:\n  - prefab: fuzz\n");
    return b;
  }();
  const auto parts =
      fuzz::SplitParts(std::string_view(reinterpret_cast<const char*>(data), size), 2);
  box->Put("prefabs/fuzz.yaml", parts[0]);
  box->Put("assets/fuzz.yaml", parts[1]);
  std::vector<ContentError> errors;
  auto library = ContentLibrary::Open(box->dir(), errors);
  if (!library || !errors.empty()) __builtin_trap();
  fuzz::CheckErrors(library->Lint());
  static auto& shared = *new std::unique_ptr<World>(std::make_unique<World>());
  World& world = *shared;
  library->AttachTo(world);
  std::vector<ContentError> build_errors;
  const bool built = library->BuildScene(world, "A", build_errors);
  fuzz::CheckErrors(build_errors);
  if (built != build_errors.empty()) __builtin_trap();
  library->Asset("fuzz");
  // This input's objects go before its library does; a scene its components
  // load on the way goes too, and one that keeps loading takes the world along.
  for (int i = 0; i < 2 && !world.roots().empty(); ++i) {
    const std::vector<GameObject*> roots = world.roots();
    for (GameObject* root : roots) world.Destroy(root);
    world.Step(1.0f / 60.0f);
  }
  if (!world.roots().empty()) shared = std::make_unique<World>();
  return 0;
}
