// The reach command: play, run, lint.
#include <cstdio>

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  std::puts("reach: headless runner not built yet");
  return 0;
}
