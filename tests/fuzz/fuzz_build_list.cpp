// Any bytes as build.yaml: the library opens with errors or a build list,
// never a crash, a hang or a scene name that is a path.

#include <cstddef>
#include <cstdint>

#include "fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace reach;
  static fuzz::ContentBox* box = [] {
    auto* b = new fuzz::ContentBox();
    b->Put("scenes/A.yaml", "objects: [{name: A}]\n");
    b->Put("scenes/B.yaml", "objects:\n  - name: B\n    layer: 8\n");
    return b;
  }();
  box->Put("build.yaml", std::string_view(reinterpret_cast<const char*>(data), size));
  std::vector<ContentError> errors;
  auto library = ContentLibrary::Open(box->dir(), errors);
  fuzz::CheckErrors(errors);
  if (!library) __builtin_trap();  // the directory is there
  for (const std::string& name : library->buildList())
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
      __builtin_trap();
  if (errors.empty() && library->BuildIndexOf("A") >= 0) {
    World world;
    library->AttachTo(world);
    std::vector<ContentError> build_errors;
    library->BuildScene(world, "A", build_errors);
    fuzz::CheckErrors(build_errors);
  }
  return 0;
}
