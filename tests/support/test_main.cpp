// Every test program's main: the types are registered before the first test,
// as the reach command does at start-up. The registry stays open, so tests
// may add their own types.
#include <gtest/gtest.h>

#include "engine/core/registry.h"

#include "all_types.h"

int main(int argc, char** argv) {
  reach::RegisterAllTypes(reach::Registry::Instance());
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
