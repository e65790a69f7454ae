// Before the first input, as the reach command does at start-up: every type
// is registered (libFuzzer calls this; the seed replay driver does too).
#include "engine/core/registry.h"

#include "all_types.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  reach::RegisterAllTypes(reach::Registry::Instance());
  return 0;
}
