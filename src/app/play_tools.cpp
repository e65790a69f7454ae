/*
 * Connects the recording and tool options to a play or a headless run. For a replay,
 * SetUpPlayReplay or SetUpReplay reads the file before the run starts and fills in the options. In
 * a window, StartTools applies the command line's edits once the scene is loaded, and
 * ApplyToolEdits then runs before each step. Edits that succeed also go to the recorder, so a
 * replay can repeat them.
 */
#include "app/play_tools.h"

#include <CLI/CLI.hpp>
#include <memory>

#include "app/content_source.h"
#include "app/field_edit.h"
#include "app/recording.h"
#include "app/window_tools.h"

namespace reach::app {

void AddPlayTools(CLI::App& play, PlayOptions& options) {
  auto* record = play.add_option("--record", options.record,
                                 "Write the play to FILE as a recording (docs/tools.md)");
  // A recording supplies its own scene, input, length, frame delta and settings, so options that
  // would set them are refused. CLI11 looks these names up at once and throws for an unknown one,
  // so those options must be added to `play` before this call.
  play.add_option("--replay", options.replay_file, "Watch a recording of play")
      ->excludes(record)
      ->excludes("--input")
      ->excludes("--scene")
      ->excludes("--seconds")
      ->excludes("--dt")
      ->excludes("--set");
  play.add_option("--dump", options.dumps, "Print the fields of /Path/To/Object at the end");
  play.add_option("--inspect", options.inspect, "Open the inspector (F1) on /Path/To/Object");
  play.add_flag("--overlay", options.overlay, "Open the frame overlay (F3)");
  play.add_flag("--debug-draw", options.debug_draw, "Draw colliders and agents' paths (F4)");
  play.add_option("--edit", options.edits,
                  "\"/Path Type.field=VALUE\": set a field once the scene has loaded");
  play.add_flag("--print-settings", options.print_settings,
                "Print every stored setting at the end");
}

bool StartTools(WindowTools& tools, World& world, const PlayOptions& options,
                PlayRecorder* recorder, std::ostream& err) {
  for (const std::string& edit : options.edits) {
    std::string error;
    // Stops at the first bad edit; the edits before it stay applied.
    if (!EditField(world, edit, error)) {
      err << kReportPrefix << "error: --edit \"" << edit << "\": " << error << '\n';
      return false;
    }
    if (recorder) recorder->Edit(edit);
  }
  if (options.inspect) {
    tools.SetInspectorOpen(true);
    tools.Select(world, options.inspect->c_str());
  }
  if (options.overlay) tools.SetOverlayOpen(true);
  if (options.debug_draw) tools.SetDebugDrawOpen(true);
  return true;
}

void ApplyToolEdits(WindowTools& tools, World& world, PlayRecorder* recorder, std::ostream& err) {
  for (std::string& edit : tools.TakeEdits()) {
    std::string error;
    if (!EditField(world, edit, error)) {
      err << kReportPrefix << "warning: the inspector's edit \"" << edit << "\": " << error << '\n';
      continue;
    }
    if (recorder) recorder->Edit(std::move(edit));
  }
}

bool SetUpPlayReplay(PlayOptions& options, std::ostream& err) {
  auto recording = ReadRecording(*options.replay_file, err);
  if (!recording) return false;
  WarnIfChanged(*recording, *options.replay_file,
                ContentDigest(ResolveContentDir(options.content_dir)), err);
  // Copied before the recording is moved from on the next line.
  options.scene = recording->scene;
  options.replay = std::make_shared<const Recording>(std::move(*recording));
  return true;
}

bool SetUpReplay(const std::filesystem::path& file, const std::filesystem::path& content_dir,
                 RunOptions& run, std::ostream& err) {
  auto recording = ReadRecording(file, err);
  if (!recording) return false;
  WarnIfChanged(*recording, file, ContentDigest(content_dir), err);
  // Shared, because the callbacks stored in `run` use the recording after this function has
  // returned.
  auto shared = std::make_shared<const Recording>(std::move(*recording));
  run.scene = shared->scene;
  run.input = shared->events;
  run.input_label = file.string();
  run.dt = shared->dt;
  run.frames = shared->frames;
  run.memory_settings = true;
  run.prepare = [shared](World& world) { PrepareReplay(*shared, world); };
  // Counts from here; no game line is written before the scene loads.
  auto log = std::make_shared<LogDigest>();
  // Holds `err` by reference, so the stream must outlive the run.
  run.finish = [shared, log, &err](World&) {
    log->SetEnabled(false);
    return CheckReplayLog(*shared, *log, err);
  };
  return true;
}

}  // namespace reach::app
