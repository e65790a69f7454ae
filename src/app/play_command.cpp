/*
 * Plays one scene in a desktop window, or headless in real time when no window opens. RunPlay
 * opens the content, picks the scene and the window size, and hands over to PlayInWindow or
 * PlayHeadless. PlayInWindow sets up the world, its settings, the recording's header, the scene,
 * the tools and the script, in an order the later steps rely on. Its loop gathers window events,
 * script input and tool edits, then steps the world once; the screenshot, the recording's end and
 * the report follow when the loop is over. Both ways of playing watch one interrupt flag, set by a
 * signal handler.
 */
#include "app/play_command.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <memory>
#include <ostream>

#include <fmt/format.h>

#include "engine/core/data_dir.h"
#include "engine/core/settings_store.h"
#include "engine/core/world.h"

#include "app/content_source.h"
#include "app/field_edit.h"
#include "app/headless_run.h"
#include "app/log_streams.h"
#include "app/map_view.h"
#include "app/play_tools.h"
#include "app/recording.h"
#include "app/window_game.h"
#include "app/window_tools.h"

namespace reach::app {
namespace {

constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 720;
// A scripted play matches reach run: its screen and its frame.
constexpr int kScriptedWidth = 1920;
constexpr int kScriptedHeight = 1080;
constexpr float kScriptedDelta = 1.0f / 60;
constexpr double kHeadlessSeconds = 60;

// Atomic because the handler may interrupt the program anywhere; setting this flag is all it does,
// and PlayInWindow reads it between frames.
std::atomic<bool> g_interrupted{false};

extern "C" void OnInterrupt(int) { g_interrupted.store(true); }

// Ctrl-C ends the run after the frame under way.
class InterruptScope {
 public:
  // std::signal returns the handler it replaces, which the destructor puts back. The flag is
  // cleared here, so an interrupt left from an earlier scope can't end this run at once.
  InterruptScope() : previous_(std::signal(SIGINT, OnInterrupt)) { g_interrupted.store(false); }
  ~InterruptScope() { std::signal(SIGINT, previous_); }
  InterruptScope(const InterruptScope&) = delete;
  InterruptScope& operator=(const InterruptScope&) = delete;

 private:
  void (*previous_)(int);
};

void ReportError(std::ostream& err, std::string_view message) {
  err << kReportPrefix << "error: " << message << '\n';
}

// Without a display: the scene headless in real time, its log on `out`.
int PlayHeadless(const PlayOptions& options, const std::string& scene, const SceneSource& source,
                 std::ostream& out, std::ostream& err) {
  RunOptions run;
  run.scene = scene;
  run.data_dir = options.data_dir;
  // Without a length RunHeadless would stop once its input script is done, and no script is passed
  // here, so a default must be given.
  run.seconds = options.seconds.value_or(kHeadlessSeconds);
  run.realtime = true;
  run.stop = &g_interrupted;
  InterruptScope interrupt;
  return RunHeadless(run, source, out, err);
}

// The game in the window, frames paced by the real clock.
int PlayInWindow(GameWindow& window, const PlayOptions& options, const std::string& scene,
                 const SceneSource& source, std::ostream& out, std::ostream& err) {
  if (!CheckInBuildList(source, scene, err)) return kExitUsage;
  // Declared before the world, so it is destroyed after it and would still take lines while the
  // world is torn down. That is why the returns below, once the world exists, mute it first.
  LogToStreams log(out, err);
  const Recording* replay = options.replay.get();
  std::unique_ptr<PlayRecorder> recorder;
  if (options.record) {
    std::string error;
    recorder = PlayRecorder::Open(*options.record, error);
    if (!recorder) {
      ReportError(err, "--record: " + error);
      return kExitFailed;
    }
  }
  std::optional<LogDigest> replay_log;
  if (replay) replay_log.emplace();
  auto world = std::make_unique<World>();
  // A replay starts from the recorded settings, kept in memory unless --data-dir.
  world->SetSettings(replay && !options.data_dir
                         ? SettingsStore::OpenInMemory()
                         : SettingsStore::Open(ResolveDataDir(options.data_dir)));
  // Seeds go in before the recorder writes its header, so a recorded play carries them as
  // settings.
  for (const SettingValue& seed : options.seeds) world->settings().SetInt(seed.key, seed.value);
  std::vector<std::string> content_errors;
  AttachSource(*world, source, content_errors);
  auto report_content_errors = [&] { ReportContentErrors(content_errors, *world, err); };
  // A replay follows the recording, whichever way its adverts closed. Otherwise a scripted play
  // has nobody to click, so only an unscripted one leaves adverts to the player.
  const bool player_closes_ads = replay ? replay->player_closes_ads : !options.input;
  window.Attach(*world, player_closes_ads);
  window.LoadContentSounds(ResolveContentDir(options.content_dir));
  if (replay) PrepareReplay(*replay, *world);
  // Recorded and replayed plays step fixed frames, as scripted ones do.
  const bool fixed_frames = options.dt || options.input || replay || recorder;
  // One delta for the whole run: the recording's own, else --dt, else 1/60 s. The recorder stores
  // a single delta in its header, so a recorded play can't follow the clock.
  const float fixed_delta = replay       ? replay->dt
                            : options.dt ? static_cast<float>(*options.dt)
                                         : kScriptedDelta;
  if (recorder) {
    window.PumpEvents(*world);  // the screen size the play starts with
    // The header is written before the scene loads, so it holds the settings the game starts from,
    // not ones it changes while loading.
    recorder->Begin(*world, scene, fixed_delta,
                    ContentDigest(ResolveContentDir(options.content_dir)),
                    world->input().screenWidth(), world->input().screenHeight(), player_closes_ads);
  }
  if (!world->LoadSceneNow(scene)) {
    report_content_errors();
    log.SetEnabled(false);
    return kExitFailed;
  }

  window.tools().SetSecrets(source.secrets);
  if (!StartTools(window.tools(), *world, options, recorder.get(), err)) {
    log.SetEnabled(false);
    return kExitUsage;
  }

  std::optional<MapView> map;
  if (options.map) {
    std::string error;
    map = ParseMapView(*options.map, error);
    if (!map) {
      ReportError(err, error);
      log.SetEnabled(false);
      return kExitUsage;
    }
  }

  std::optional<InputScriptPlayer> script;
  if (options.input) script.emplace(*options.input);
  if (replay) script.emplace(replay->events);
  // A scripted edit is recorded as the inspector's are.
  if (script)
    script->SetEditHandler([&recorder](World& w, std::string_view edit, std::string& error) {
      if (!EditField(w, edit, error)) return false;
      if (recorder) recorder->Edit(std::string(edit));
      return true;
    });

  InterruptScope interrupt;
  // Stepping ahead undrawn: only a fixed-time run towards a screenshot.
  const bool fast = (options.dt || options.input) && options.seconds && options.screenshot;
  bool failed = false, drawn = false, stepped = false;
  while (!g_interrupted.load()) {
    if (!window.PumpEvents(*world)) break;
    const float dt = fixed_frames ? fixed_delta : window.NextDelta();
    // Tested before the frame is stepped, so a recording of 300 frames replays exactly 300. One
    // without an end line has no count and stops once its events are used up, after at least one
    // frame.
    if (replay &&
        (replay->frames ? static_cast<int64_t>(world->time().frame_count) >= *replay->frames
                        : world->time().frame_count > 0 && script->finished()))
      break;
    // The last two frames: a render texture shown in the shot has been drawn once.
    const bool draw = !fast || world->time().realtime + 2.5 * dt >= *options.seconds;
    // With dt 0.5 and seconds 10, a frame starting at 8.5 gives 9.75 and goes undrawn, while those
    // starting at 9 and 9.5 give 10.25 and 10.75 and are drawn. The extra half frame leaves room
    // for rounding in the summed time.
    window.SetDrawing(draw);
    if (script) {
      if (auto error = script->Feed(*world, dt)) {
        ReportError(err,
                    error->ToString(replay ? options.replay_file->string() : options.input_label));
        failed = true;
        break;
      }
    }
    // Tool edits are applied before the step, so the recorder writes them with the frame they
    // first affect.
    ApplyToolEdits(window.tools(), *world, recorder.get(), err);
    window.tools().BeginFrame(*world);
    // PlayRecorder::Step writes the frame's input and then steps the world itself, so just one of
    // the two calls may run.
    if (recorder)
      recorder->Step(*world, dt);
    else
      world->Step(dt);
    // Waits for the first step, so cameras and canvases made during it are switched off as well.
    if (map && !stepped)
      SetUpMapView(*world, *map, static_cast<float>(kWindowWidth) / kWindowHeight);
    stepped = true;
    drawn = draw;
    if (world->quitRequested()) break;
    if (!content_errors.empty()) {
      report_content_errors();
      failed = true;
      break;
    }
    if (options.seconds && world->time().realtime >= *options.seconds) break;
    if (draw) window.Present();
  }
  if (options.screenshot) {
    // Closed or interrupted between frames: draw the world as it stands.
    window.SetDrawing(true);
    // A run that reached its time with the last frame drawn keeps that picture. One that ended
    // early, has no set time or skipped drawing is rendered again.
    if (!drawn || !options.seconds || world->time().realtime < *options.seconds)
      window.Render(*world);
    std::string error;
    if (window.SaveScreenshot(*options.screenshot, error))
      out << kReportPrefix << "screenshot " << options.screenshot->string() << '\n';
    else {
      ReportError(err, "--screenshot: " + error);
      failed = true;
    }
  }

  if (recorder) {
    recorder->End(*world);
    out << kReportPrefix << "recording " << recorder->file().string() << '\n';
  }
  if (replay_log) {
    replay_log->SetEnabled(false);
    if (!CheckReplayLog(*replay, *replay_log, err)) failed = true;
  }
  const TimeState& time = world->time();
  const std::string& active = world->activeSceneName();
  out << fmt::format("{}{} frames, {:.3f} s, scene {}\n", kReportPrefix, time.frame_count,
                     time.time, active.empty() ? "(none)" : active);
  if (!ReportState(*world, options.dumps, options.print_settings, source.secrets, out, err))
    failed = true;
  out << std::flush;
  log.SetEnabled(false);
  world.reset();
  return failed ? kExitFailed : kExitOk;
}

}  // namespace

int RunPlay(const PlayOptions& options, std::ostream& out, std::ostream& err) {
  auto content = OpenContent(ResolveContentDir(options.content_dir), err);
  if (!content) return kExitFailed;
  std::string scene;
  if (options.scene) {
    scene = *options.scene;
  } else if (!content->scenes.build_list.empty()) {
    scene = content->scenes.build_list.front();
  } else {
    ReportError(err, "the build list is empty; nothing to play");
    return kExitFailed;
  }

  std::string why;
  // A replay needs the recorded screen size, since its pointer positions were taken on that
  // screen. A script gets the size `reach run` uses, and plain play the default window.
  auto window = options.replay
                    ? GameWindow::Open(options.replay->width, options.replay->height, why)
                : options.input ? GameWindow::Open(kScriptedWidth, kScriptedHeight, why)
                                : GameWindow::Open(kWindowWidth, kWindowHeight, why);
  if (!window) {
    if (options.screenshot) {
      ReportError(err, "--screenshot needs a window, and none could be opened: " + why);
      return kExitFailed;
    }
    if (options.record || options.replay) {
      ReportError(err, std::string(options.record ? "--record" : "--replay") +
                           " needs a window, and none could be opened (reach run --replay "
                           "plays a recording headless): " +
                           why);
      return kExitFailed;
    }
    out << kReportPrefix << "no window (" << why << "); running scene " << scene
        << " headless in real time for " << options.seconds.value_or(kHeadlessSeconds)
        << " s (Ctrl-C stops)\n";
    return PlayHeadless(options, scene, content->scenes, out, err);
  }
  return PlayInWindow(*window, options, scene, content->scenes, out, err);
}

}  // namespace reach::app
