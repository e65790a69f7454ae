// `reach lint` over a whole content directory made of the input: the build
// list, the deployment settings, two scenes, three prefabs and an asset, cut
// at lines of "%%". Errors or "OK", never a crash or a hang.

#include <cstddef>
#include <cstdint>
#include <sstream>

#include "app/content_source.h"
#include "fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace reach;
  static fuzz::ContentBox* box = new fuzz::ContentBox();
  static const char* const kFiles[] = {"build.yaml",     "deploy.yaml",    "scenes/A.yaml",
                                       "scenes/B.yaml",  "prefabs/p.yaml", "prefabs/q/r.yaml",
                                       "prefabs/s.yaml", "assets/a.yaml"};
  const auto parts = fuzz::SplitParts(std::string_view(reinterpret_cast<const char*>(data), size),
                                      std::size(kFiles));
  for (size_t i = 0; i < std::size(kFiles); ++i) box->Put(kFiles[i], parts[i]);
  std::ostringstream out, err;
  const int code = app::LintContent(box->dir(), out, err);
  if (code != 0 && code != 1) __builtin_trap();
  if ((code == 0) != err.str().empty()) __builtin_trap();
  size_t lines = 0;
  for (const char c : err.str()) lines += c == '\n';
  // Open's and Lint's errors, each listed up to the limit and counted, then the total.
  if (lines > 2 * (kMaxListedErrors + 1) + 1) __builtin_trap();
  return 0;
}
