#pragma once
// The headless runner behind `reach run` (and, until the window exists,
// `reach play`): loads one scene, steps frames with a fixed delta while an
// input script feeds input, and reports. A run is a pure function of its
// scene, script, options and stored settings. Output (docs/reach-command.md):
//
//   stdout  the game's log lines as written, then lines starting "reach: ":
//           the summary, --dump fields, --print-settings values
//   stderr  engine diagnostics ("[engine] ..."), content errors
//           (file:line:col: message) and run errors ("reach: error: ...")

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/random.h"
#include "engine/input/input_script.h"

namespace reach {
class World;
}

namespace reach::app {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // bad content or a failed run
inline constexpr int kExitUsage = 2;   // bad command line (input scripts included)

// Prefix of every line the command itself writes, so it can't pass for a game line.
inline constexpr std::string_view kReportPrefix = "reach: ";

struct SettingValue {
  std::string key;
  int value = 0;
};

// Where a run's scenes come from: the content library, or code in tests.
struct SceneSource {
  std::vector<std::string> build_list;
  // Prepares a new world for these scenes (layers, deployment settings); optional.
  std::function<void(World&)> attach;
  // Builds `scene` into the world; appends a "file:line:col: message" per
  // content error. False (or any error) means the scene can't be used.
  std::function<bool(World&, const std::string& scene, std::vector<std::string>& errors)> build;
  // Deployment values (the SDK key, ad unit ids): --dump and --print-settings
  // print "(secret)" in their place.
  std::vector<std::string> secrets;
};

// Whether `scene` is in the source's build list; if not, says so on `err`.
bool CheckInBuildList(const SceneSource& source, const std::string& scene, std::ostream& err);
// Gives the world the source's scenes. Every scene load, the first and any the
// game asks for, appends its content errors to `content_errors`.
void AttachSource(World& world, const SceneSource& source,
                  std::vector<std::string>& content_errors);
// Prints the collected content errors, or that the active scene failed to build.
void ReportContentErrors(const std::vector<std::string>& content_errors, const World& world,
                         std::ostream& err);

struct RunOptions {
  std::string scene;                              // must be in the build list
  std::optional<double> seconds;                  // run whole frames until this much game time
  std::optional<int64_t> frames;                  // or exactly this many frames
  float dt = 1.0f / 60.0f;                        // game seconds per frame
  std::vector<InputEvent> input;                  // a parsed input script
  std::string input_label = "input";              // its file name, for messages
  std::optional<std::filesystem::path> data_dir;  // else ResolveDataDir's choice
  std::vector<SettingValue> seeds;                // stored before the scene loads
  uint64_t seed = RandomSource::kDefaultSeed;     // the world's random numbers
  std::vector<std::string> dumps;                 // object paths reported at the end
  bool print_settings = false;
  std::vector<SettingValue> expected_settings;  // the run fails unless stored so at the end
  bool realtime = false;                        // pace frames with the wall clock
  const std::atomic<bool>* stop = nullptr;      // ends the run early once true
  // A replay: settings held in memory unless a data directory is given;
  // `prepare` runs once the settings are open, before the scene loads;
  // `finish` after the last frame, and the run fails when it returns false.
  bool memory_settings = false;
  std::function<void(World&)> prepare;
  std::function<bool(World&)> finish;
};

// Ranges of a run's numbers, from the command line or a recording: beyond
// them a run is a mistake, not a test (a frame of 1e-30 s, or 1e300 s of game
// time, never ends or never starts).
inline constexpr double kMinDt = 1e-4;
inline constexpr double kMaxDt = 1.0;
inline constexpr double kMaxSeconds = 1e6;
inline constexpr int64_t kMaxFrames = 1'000'000'000;

// A byte below 0x20, or DEL: refused in setting keys, which reports print one a line.
bool HasControlCharacter(std::string_view text);

// Text from outside (an argument, a stored key) made safe for one output
// line: control bytes as \xNN, cut after 200 characters.
std::string Printable(std::string_view text);

// `text` with every secret of at least 6 characters in it replaced by
// "(secret)" (shorter values would mask ordinary numbers and words).
std::string MaskSecrets(std::string text, const std::vector<std::string>& secrets);

// The --dump and --print-settings report of the end of a run; false (said on
// `err`) when a dump path names nothing. Secrets print as "(secret)".
bool ReportState(World& world, const std::vector<std::string>& dumps, bool print_settings,
                 const std::vector<std::string>& secrets, std::ostream& out, std::ostream& err);

// Frames a run of `seconds` takes at `dt`: the fewest whose game time reaches it.
int64_t FramesFor(double seconds, float dt);

// Without --seconds or --frames a run lasts until its input script is done
// (at least one frame). Returns an exit code.
int RunHeadless(const RunOptions& options, const SceneSource& source, std::ostream& out,
                std::ostream& err);

}  // namespace reach::app
