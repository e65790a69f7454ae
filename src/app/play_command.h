#pragma once
// `reach play`: the game in a desktop window; without a display, the scene
// headless in real time.

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/input_script.h"

#include "app/headless_run.h"

namespace reach::app {

struct Recording;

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
  // A scripted play (--input): frames of a fixed 1/60 s (or --dt) in a
  // 1920x1080 window, so the run is the headless one, drawn.
  std::optional<std::vector<InputEvent>> input;
  std::string input_label = "input";
  // Stored before the scene loads.
  std::vector<SettingValue> seeds;
  // A fixed frame time instead of the real clock: the run is then the same
  // as `reach run`'s. With fixed frames (this or a script), `seconds` and
  // `screenshot`, only the last two frames are drawn.
  std::optional<double> dt;
  // Tools (docs/tools.md): write the play as a recording, or watch one
  // (replay_file, read into replay); report as `reach run` does at the end.
  std::optional<std::filesystem::path> record;
  std::optional<std::filesystem::path> replay_file;
  std::shared_ptr<const Recording> replay;
  std::vector<std::string> dumps;
  bool print_settings = false;
  // Opened from the start: the inspector on this object (F1), the frame
  // overlay (F3), the physics and navigation lines (F4).
  std::optional<std::string> inspect;
  bool overlay = false, debug_draw = false;
  // "/Path Type.field=value": set once the scene has loaded.
  std::vector<std::string> edits;
};

int RunPlay(const PlayOptions& options, std::ostream& out, std::ostream& err);

}  // namespace reach::app
