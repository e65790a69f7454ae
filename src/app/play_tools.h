#pragma once
// The level builders' options of `reach play` and `reach run` (docs/tools.md):
// recording a play, replaying one, and the end-of-run report of a play.

#include <filesystem>
#include <iosfwd>

#include "app/headless_run.h"
#include "app/play_command.h"

namespace CLI {
class App;
}

namespace reach {
class World;
}

namespace reach::app {

class PlayRecorder;
class WindowTools;

// --record, --replay, --dump and --print-settings of `reach play`.
void AddPlayTools(CLI::App& play, PlayOptions& options);

// Applies --edit (and hands the edits to `recorder`, if any) and opens the
// tools --inspect, --overlay and --debug-draw ask for, once the scene has
// loaded; false (said on `err`) for a bad edit.
bool StartTools(WindowTools& tools, World& world, const PlayOptions& options,
                PlayRecorder* recorder, std::ostream& err);

// Right before each World::Step: the inspector's edits since the last frame
// are applied and handed to `recorder`, if any; one that no longer fits
// (its object went) is said on `err` and dropped.
void ApplyToolEdits(WindowTools& tools, World& world, PlayRecorder* recorder, std::ostream& err);

// Reads options.replay_file into options.replay; false (said on `err`) when
// it can't be read or has bad lines.
bool SetUpPlayReplay(PlayOptions& options, std::ostream& err);

// Makes `run` a replay of the recording `file`: its scene, input, frame delta,
// frames, seed and settings, and a check of the log at the end. False (said
// on `err`) when the recording can't be read or has bad lines.
bool SetUpReplay(const std::filesystem::path& file, const std::filesystem::path& content_dir,
                 RunOptions& run, std::ostream& err);

}  // namespace reach::app
