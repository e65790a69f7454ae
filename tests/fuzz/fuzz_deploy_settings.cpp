// Any bytes as deploy.yaml: settings or errors, and every value read back.

#include <cstddef>
#include <cstdint>

#include "engine/content/deploy_settings.h"

#include "fuzz_files.h"

// Reads the input as a settings file through one content directory kept for the whole run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace reach;
  static fuzz::ContentBox* box = new fuzz::ContentBox();
  // Put removes the file when the input is empty, so Read then meets a missing file.
  box->Put("deploy.yaml", std::string_view(reinterpret_cast<const char*>(data), size));
  content::DeploySettings settings;
  std::vector<ContentError> errors;
  settings.Read(box->dir() / "deploy.yaml", "content/deploy.yaml", errors);
  fuzz::CheckErrors(errors);
  for (const std::string& value : settings.Values()) (void)value.size();
  return 0;
}
