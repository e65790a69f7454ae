#pragma once
// `reach play`: the game in a desktop window; without a display, the scene
// headless in real time.

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

namespace reach::app {

struct PlayOptions {
  std::optional<std::string> scene;  // else the first scene of the build list
  std::optional<std::filesystem::path> data_dir;
  std::optional<std::filesystem::path> content_dir;
  // Game seconds to run; else until the window closes (headless: 60, or Ctrl-C).
  std::optional<double> seconds;
  // Once the run ends, the last frame drawn is written here as PNG.
  std::optional<std::filesystem::path> screenshot;
  // "X0,Z0,X1,Z1,CEILING": draw that area of a floor from straight above.
  std::optional<std::string> map;
};

int RunPlay(const PlayOptions& options, std::ostream& out, std::ostream& err);

}  // namespace reach::app
