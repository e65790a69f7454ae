// The reach command: play, run, lint (docs/reach-command.md).
#include <iostream>

#include "engine/core/registry.h"

#include "all_types.h"
#include "app/command.h"

int main(int argc, char** argv) {
  reach::Registry& registry = reach::Registry::Instance();
  reach::RegisterAllTypes(registry);
  registry.Seal();
  return reach::app::RunCommand(argc, argv, std::cout, std::cerr);
}
