/*
 * Turns the command line into one of three actions: run a scene headless, check the content, or
 * play. RunCommand declares the options, lets CLI11 fill the structs they are bound to, then
 * converts and checks what CLI11 left as text before handing over. Problems found after parsing
 * are mostly thrown as UsageError and caught in one place, which prints them and returns the usage
 * exit code. Script and replay loaders are given the error stream instead and report failure
 * through a flag or return value.
 */
#include "app/command.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <fstream>
#include <ostream>
#include <sstream>

#include <fmt/format.h>

#include "engine/core/number_chars.h"

#include "app/caches.h"
#include "app/command_words.h"
#include "app/content_source.h"
#include "app/headless_run.h"
#include "app/play_command.h"
#include "app/play_tools.h"
#include "app/version.h"

namespace reach::app {
namespace {

namespace fs = std::filesystem;

// A usage problem found after CLI11 accepted the words.
struct UsageError {
  // Printed after the report prefix and "error: ", so it holds neither of them nor a line break.
  std::string message;
};

// `what` names the value and its range in words: "seconds per frame from 0.0001 to 1".
double ParseNumberIn(const char* option, const std::string& text, double min, double max,
                     const char* what) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = reach::FromChars(text.data(), end, value);
  // The whole text must be used up, so "12s" fails at the "s". The isfinite test is needed for
  // NaN, which would pass both range comparisons.
  if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value) || value < min ||
      value > max)
    throw UsageError{fmt::format("{} \"{}\": expected {}", option, Printable(text), what)};
  return value;
}

void CheckDataDir(const std::optional<fs::path>& dir) {
  if (!dir) return;
  if (dir->empty())
    throw UsageError{
        "--data-dir is empty (give a directory; without --data-dir the default is used)"};
  // A directory that doesn't exist yet is accepted; only an existing path of another kind is
  // refused. The error_code overloads keep file system errors from being thrown.
  std::error_code ec;
  if (fs::exists(*dir, ec) && !fs::is_directory(*dir, ec))
    throw UsageError{fmt::format("--data-dir \"{}\" is not a directory", Printable(dir->string()))};
}

SettingValue ParseSetting(const std::string& option, const std::string& text) {
  // Splits at the first '=': "coins=5" gives the key "coins" and 5, while "a=b=3" leaves "b=3" as
  // the number and is refused. So are an empty key, an empty number and one that doesn't fit an
  // int.
  const size_t eq = text.find('=');
  const std::string_view number =
      eq == std::string::npos ? std::string_view() : std::string_view(text).substr(eq + 1);
  int value = 0;
  const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (eq == 0 || eq == std::string::npos || number.empty() || ec != std::errc() ||
      ptr != number.data() + number.size())
    throw UsageError{fmt::format("{} \"{}\": expected KEY=INT", option, Printable(text))};
  if (HasControlCharacter(std::string_view(text).substr(0, eq)))
    throw UsageError{fmt::format("{} \"{}\": a setting key can't hold control characters", option,
                                 Printable(text))};
  return {text.substr(0, eq), value};
}

std::vector<SettingValue> ParseSettings(const std::string& option,
                                        const std::vector<std::string>& texts) {
  std::vector<SettingValue> out;
  for (const std::string& t : texts) out.push_back(ParseSetting(option, t));
  return out;
}

// Reads and parses a script; every bad line is a usage error ("FILE:LINE: message").
std::vector<InputEvent> LoadInputScript(const fs::path& file, std::ostream& err, bool& ok) {
  // Reports its own errors and sets ok on either path, so callers test ok and return without
  // printing more. Events come back even when some lines were bad and mustn't be used then.
  std::string text, error;
  if (!ReadInputScriptFile(file, text, error)) {
    err << kReportPrefix << "error: " << error << '\n';
    ok = false;
    return {};
  }
  InputScript script = ParseInputScript(text);
  const std::string label = Printable(file.string());
  for (const InputScriptError& e : script.errors) err << e.ToString(label) << '\n';
  if (script.more_errors > 0)
    err << fmt::format("{}error: and {} more bad lines in {}\n", kReportPrefix, script.more_errors,
                       label);
  ok = script.ok();
  // The explicit move is needed: a member of a local isn't moved on return by itself.
  return std::move(script.events);
}

// What CLI11 writes for the run subcommand. Numbers stay as text here so that Run can parse them
// strictly and name the allowed range in its message; an unset optional means the option wasn't
// given.
struct RunArgs {
  RunOptions options;
  std::optional<std::string> seconds, frames, dt, seed;
  std::optional<fs::path> input;
  std::optional<fs::path> data_dir;
  std::optional<fs::path> content;
  std::vector<std::string> sets, expects;
  std::optional<fs::path> replay;
};

// The options keep references into `a`, so it must outlive the parse.
void AddRun(CLI::App& app, RunArgs& a) {
  CLI::App* run = app.add_subcommand("run", "Run a scene headless and deterministically");
  run->add_option("--scene", a.options.scene, "Scene to load (a name in the build list)")
      ->required();
  auto* seconds =
      run->add_option("--seconds", a.seconds, "Game seconds to run (whole frames), 0 to 1000000");
  auto* frames = run->add_option("--frames", a.frames, "Frames to run, 0 to 1000000000");
  seconds->excludes(frames);
  run->add_option("--input", a.input, "Input script (docs/input-scripts.md)");
  run->add_option("--dt", a.dt, "Game seconds per frame, 0.0001 to 1 (default 1/60)");
  run->add_option("--data-dir", a.data_dir, "Stored settings directory");
  run->add_option("--content", a.content,
                  "Content directory (default $REACH_CONTENT_DIR, else ./content)");
  run->add_option("--set", a.sets, "Store KEY=INT before the scene loads");
  run->add_option("--seed", a.seed, "Seed of the world's random numbers (default 24301)");
  run->add_option("--dump", a.options.dumps, "Print the fields of /Path/To/Object at the end");
  run->add_flag("--print-settings", a.options.print_settings,
                "Print every stored setting at the end");
  run->add_option("--expect-setting", a.expects, "Fail unless KEY is stored as INT at the end");
  // A recording brings its own scene, input, frames and settings.
  run->get_option("--scene")->required(false);
  // CLI11 refuses any of these together with --replay. Since --scene is no longer required here,
  // Run checks for it when there is no recording.
  run->add_option("--replay", a.replay, "Play back a recording of play (docs/tools.md)")
      ->excludes("--scene")
      ->excludes("--input")
      ->excludes("--seconds")
      ->excludes("--frames")
      ->excludes("--dt")
      ->excludes("--set")
      ->excludes("--seed");
}

// Each bound alone can still ask for a run that never ends: 1e6 s at 0.0001 s
// per frame is 1e10 frames.
void CheckFrameCount(double seconds, double dt) {
  // A part frame counts as a whole one: 1 s at 0.3 s per frame is 4 frames. Comparing as doubles
  // avoids converting a huge quotient to an integer.
  if (std::ceil(seconds / dt) > static_cast<double>(kMaxFrames))
    throw UsageError{fmt::format(
        "--seconds {} at --dt {} is more than {} frames; run fewer seconds or longer frames",
        seconds, static_cast<float>(dt), kMaxFrames)};
}

// Checks the plain values first and opens the content last, so a mistyped option is reported
// before any scene is read. Throws UsageError for the caller to print.
int Run(RunArgs& a, std::ostream& out, std::ostream& err) {
  RunOptions& o = a.options;
  if (a.dt)
    o.dt = static_cast<float>(
        ParseNumberIn("--dt", *a.dt, kMinDt, kMaxDt, "game seconds per frame from 0.0001 to 1"));
  if (a.seconds)
    o.seconds =
        ParseNumberIn("--seconds", *a.seconds, 0, kMaxSeconds, "game seconds from 0 to 1000000");
  // Has to follow the --dt step, since o.dt holds either the given value or the default by now.
  if (o.seconds) CheckFrameCount(*o.seconds, o.dt);
  if (a.frames) {
    // from_chars reports overflow through ec and stops at the first character that isn't a digit,
    // so "10.5" fails on ptr.
    int64_t n = -1;
    const char* end = a.frames->data() + a.frames->size();
    const auto [ptr, ec] = std::from_chars(a.frames->data(), end, n);
    if (a.frames->empty() || ec != std::errc() || ptr != end || n < 0 || n > kMaxFrames)
      throw UsageError{
          fmt::format("--frames \"{}\": expected a whole number of frames from 0 to {}",
                      Printable(*a.frames), kMaxFrames)};
    o.frames = n;
  }
  if (a.seed) {
    // For an unsigned type from_chars takes no minus sign, so "-1" is an error instead of wrapping
    // round to a huge seed.
    uint64_t n = 0;
    const char* end = a.seed->data() + a.seed->size();
    const auto [ptr, ec] = std::from_chars(a.seed->data(), end, n);
    if (a.seed->empty() || ec != std::errc() || ptr != end)
      throw UsageError{
          fmt::format("--seed \"{}\": expected a whole number from 0 to 18446744073709551615",
                      Printable(*a.seed))};
    o.seed = n;
  }
  CheckDataDir(a.data_dir);
  o.data_dir = a.data_dir;
  o.seeds = ParseSettings("--set", a.sets);
  o.expected_settings = ParseSettings("--expect-setting", a.expects);
  if (a.input) {
    bool ok = true;
    o.input = LoadInputScript(*a.input, err, ok);
    // The messages are already printed, so this returns instead of throwing.
    if (!ok) return kExitUsage;
    o.input_label = a.input->string();
  }
  if (a.replay) {
    if (!SetUpReplay(*a.replay, ResolveContentDir(a.content), o, err)) return kExitUsage;
  } else if (o.scene.empty()) {
    throw UsageError{"--scene is required"};
  }
  // Content that can't be opened is a failed run, not a usage error. The result stays in this
  // local while RunHeadless uses its scenes.
  auto content = OpenContent(ResolveContentDir(a.content), err);
  if (!content) return kExitFailed;
  return RunHeadless(o, content->scenes, out, err);
}

}  // namespace

// Returns the process exit code and writes only to the two streams given. The option variables
// live in this function because CLI11 fills them by reference during parse.
int RunCommand(int argc, const char* const argv[], std::ostream& out, std::ostream& err) {
  CLI::App app{"Reach: the game, its headless runner and its content checker", "reach"};
  app.set_version_flag("--version", Version());
  // Exactly one subcommand is needed, which lets the dispatch below treat whatever isn't run or
  // lint as play.
  app.require_subcommand(1);

  RunArgs run;
  AddRun(app, run);

  std::optional<fs::path> lint_dir;
  CLI::App* lint = app.add_subcommand("lint", "Check every scene, prefab and asset");
  lint->add_option("dir", lint_dir,
                   "Content directory (default $REACH_CONTENT_DIR, else ./content)");

  PlayOptions play;
  CLI::App* play_cmd = app.add_subcommand("play", "Play the game");
  play_cmd->add_option("--scene", play.scene,
                       "Scene to start (default: the first in the build list)");
  play_cmd->add_option("--data-dir", play.data_dir, "Stored settings directory");
  play_cmd->add_option("--content", play.content_dir, "Content directory");
  play_cmd
      ->add_option("--seconds", play.seconds,
                   "Seconds to run (default: until the window closes; headless: 60)")
      ->check(CLI::NonNegativeNumber);
  play_cmd->add_option("--screenshot", play.screenshot,
                       "Write the last frame drawn as PNG when the run ends");
  std::optional<fs::path> play_input;
  play_cmd->add_option("--input", play_input,
                       "Input script: fixed 1/60 s frames at 1920x1080, as reach run plays it");
  play_cmd->add_option("--map", play.map,
                       "X0,Z0,X1,Z1,CEILING: the floor's area from above (level maps)");
  std::vector<std::string> play_sets;
  play_cmd->add_option("--set", play_sets, "Store KEY=INT before the scene loads");
  play_cmd
      ->add_option("--dt", play.dt,
                   "Fixed game seconds per frame instead of the clock; with --seconds and "
                   "--screenshot, only the last two frames are drawn")
      ->check(CLI::PositiveNumber);
  AddPlayTools(*play_cmd, play);

  // Looks at the raw words before CLI11 does, so its message is the one shown when both would
  // object.
  if (auto wrong = CheckCommandWords(app, argc, argv)) {
    err << kReportPrefix << "error: " << *wrong << '\n';
    return kExitUsage;
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 also throws for --help and --version; exit prints their text and returns 0, which
    // counts as success. Its various error codes all become the one usage code.
    const int code = app.exit(e, out, err);
    return code == 0 ? kExitOk : kExitUsage;
  }

  // Set before any of the three actions starts, but after parsing, so --help or a bad option never
  // gets here.
  UseCaches();
  try {
    if (app.got_subcommand("run")) return Run(run, out, err);
    if (app.got_subcommand(lint)) return LintContent(ResolveContentDir(lint_dir), out, err);
    // The negated comparison also refuses NaN, for which every ordered comparison is false.
    if (play.seconds && !(*play.seconds <= kMaxSeconds))
      throw UsageError{"--seconds: expected game seconds from 0 to 1000000"};
    // Without --dt no frame length is given to count by, so only the limit on seconds applies.
    if (play.seconds && play.dt) CheckFrameCount(*play.seconds, *play.dt);
    CheckDataDir(play.data_dir);
    play.seeds = ParseSettings("--set", play_sets);
    if (play_input) {
      bool ok = true;
      play.input = LoadInputScript(*play_input, err, ok);
      if (!ok) return kExitUsage;
      play.input_label = play_input->string();
    }
    // SetUpPlayReplay gets the error stream, so a failure returns at once with nothing added.
    if (play.replay_file && !SetUpPlayReplay(play, err)) return kExitUsage;
    return RunPlay(play, out, err);
  } catch (const UsageError& e) {
    err << kReportPrefix << "error: " << e.message << '\n';
    return kExitUsage;
  }
}

int RunCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // The program name fills argv[0], which CLI11 doesn't treat as an argument. The other pointers
  // borrow from args, which must stay unchanged until the call returns.
  std::vector<const char*> argv{"reach"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  return RunCommand(static_cast<int>(argv.size()), argv.data(), out, err);
}

}  // namespace reach::app
