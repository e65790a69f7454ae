// The reach command: play, run, lint (docs/reach-command.md).
#include <iostream>

#include "app/command.h"

int main(int argc, char** argv) { return reach::app::RunCommand(argc, argv, std::cout, std::cerr); }
