// Any bytes as an input script: bad lines reported (at most the listed
// limit), good scripts played into a world for a few seconds.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace reach;
  static World* world = [] {
    Log::SetConsoleEnabled(false);
    return new World();  // one world for every input: building one costs more than a script
  }();
  if (size > kMaxInputScriptBytes) return 0;
  InputScript script =
      ParseInputScript(std::string_view(reinterpret_cast<const char*>(data), size));
  if (script.errors.size() > kMaxInputScriptErrors) __builtin_trap();
  if (script.more_errors > 0 && script.errors.size() != kMaxInputScriptErrors) __builtin_trap();
  for (const InputScriptError& e : script.errors) {
    if (e.line < 1 || e.message.empty()) __builtin_trap();
    for (const char c : e.message)
      if (static_cast<unsigned char>(c) < 0x20) __builtin_trap();
  }
  double last = 0;
  for (const InputEvent& e : script.events) {
    if (e.time < last || e.time > kMaxInputScriptSeconds || e.duration < 0) __builtin_trap();
    last = e.time;
  }
  if (!script.ok()) return 0;
  InputScriptPlayer player(std::move(script.events));
  constexpr float kDt = 0.1f;
  for (int frame = 0; frame < 50 && !player.finished(); ++frame) {
    if (player.Feed(*world, kDt)) break;
    world->Step(kDt);
  }
  return 0;
}
