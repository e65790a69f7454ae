#include "app/play_tools.h"

#include <CLI/CLI.hpp>
#include <memory>

#include "app/content_source.h"
#include "app/recording.h"

namespace reach::app {

void AddPlayTools(CLI::App& play, PlayOptions& options) {
  auto* record = play.add_option("--record", options.record,
                                 "Write the play to FILE as a recording (docs/tools.md)");
  play.add_option("--replay", options.replay_file, "Watch a recording of play")
      ->excludes(record)
      ->excludes("--input")
      ->excludes("--scene")
      ->excludes("--seconds")
      ->excludes("--dt")
      ->excludes("--set");
  play.add_option("--dump", options.dumps, "Print the fields of /Path/To/Object at the end");
  play.add_flag("--print-settings", options.print_settings,
                "Print every stored setting at the end");
}

bool SetUpPlayReplay(PlayOptions& options, std::ostream& err) {
  auto recording = ReadRecording(*options.replay_file, err);
  if (!recording) return false;
  WarnIfChanged(*recording, *options.replay_file,
                ContentDigest(ResolveContentDir(options.content_dir)), err);
  options.scene = recording->scene;
  options.replay = std::make_shared<const Recording>(std::move(*recording));
  return true;
}

bool SetUpReplay(const std::filesystem::path& file, const std::filesystem::path& content_dir,
                 RunOptions& run, std::ostream& err) {
  auto recording = ReadRecording(file, err);
  if (!recording) return false;
  WarnIfChanged(*recording, file, ContentDigest(content_dir), err);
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
  run.finish = [shared, log, &err](World&) {
    log->SetEnabled(false);
    return CheckReplayLog(*shared, *log, err);
  };
  return true;
}

}  // namespace reach::app
