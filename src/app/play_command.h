#pragma once
// `reach play`. Until the window exists it runs the scene headless in real
// time; the window replaces play_command.cpp alone.

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

namespace reach::app {

struct PlayOptions {
  std::optional<std::string> scene;  // else the first scene of the build list
  std::optional<std::filesystem::path> data_dir;
  std::optional<std::filesystem::path> content_dir;
  double seconds = 60;  // headless stand-in only: how long it runs unless interrupted
};

int RunPlay(const PlayOptions& options, std::ostream& out, std::ostream& err);

}  // namespace reach::app
