// Any bytes as a prefab file and an asset file (the input split at a line of
// "%%"), used by a scene: lint and a build answer with errors or a scene.

#include <cstddef>
#include <cstdint>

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
  World world;
  library->AttachTo(world);
  std::vector<ContentError> build_errors;
  const bool built = library->BuildScene(world, "A", build_errors);
  fuzz::CheckErrors(build_errors);
  if (built != build_errors.empty()) __builtin_trap();
  library->Asset("fuzz");
  return 0;
}
