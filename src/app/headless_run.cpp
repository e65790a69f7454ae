/*
 * Runs a scene without a window and reports the outcome as text and an exit code. RunHeadless
 * checks the scene name, prepares settings and random seed, connects the content through
 * AttachSource, then alternates feeding scripted input and stepping the world until a limit, the
 * script's end, a stop request, a quit or an error. Afterwards the dumps and expected settings are
 * checked against the world while it still exists. Scene builders append their errors to one list,
 * which the loop inspects after each step.
 */
#include "app/headless_run.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <ostream>
#include <thread>

#include <fmt/format.h>

#include "engine/core/data_dir.h"
#include "engine/core/field_format.h"
#include "engine/core/game_object.h"
#include "engine/core/settings_store.h"
#include "engine/core/world.h"

#include "app/command_words.h"
#include "app/controls.h"
#include "app/field_edit.h"
#include "app/log_streams.h"

namespace reach::app {
namespace {

void ReportError(std::ostream& err, std::string_view message) {
  err << kReportPrefix << "error: " << message << '\n';
}

// Registered fields of every component, one line each:
//   reach: dump /Door Door.speed = 2.5
void Dump(std::ostream& out, const GameObject& go, const std::string& path,
          const std::vector<std::string>& secrets) {
  const std::string head = fmt::format("{}dump {} ", kReportPrefix, path);
  out << head << "GameObject.activeSelf = " << (go.activeSelf() ? "true" : "false") << '\n';
  out << head << "GameObject.tag = " << FormatField(DescribeType<std::string>(), &go.tag()) << '\n';
  out << head << "GameObject.layer = " << go.layer() << '\n';

  std::map<std::string, int> seen;  // type name -> count so far, to tell twins apart
  for (const auto& component : go.components()) {
    const TypeInfo* type = component->type_info();
    const std::string type_name = type ? type->name : "?";
    // Counts from 1, so the second Door is labelled "Door#2", where an edit names it "Door[1]".
    const int nth = ++seen[type_name];
    const std::string label = nth == 1 ? type_name : fmt::format("{}#{}", type_name, nth);
    const auto fields = type ? type->AllFields() : std::vector<const FieldInfo*>{};
    if (auto* t = dynamic_cast<const Transform*>(component.get()); t && fields.empty()) {
      // The Transform keeps its values in accessors rather than registered fields.
      const Vector3 position = t->localPosition(), scale = t->localScale();
      const Quaternion rotation = t->localRotation();
      out << head << label << ".localPosition = " << FormatField(DescribeType<Vector3>(), &position)
          << '\n';
      out << head << label
          << ".localRotation = " << FormatField(DescribeType<Quaternion>(), &rotation) << '\n';
      out << head << label << ".localScale = " << FormatField(DescribeType<Vector3>(), &scale)
          << '\n';
      continue;
    }
    // A component with nothing registered still gets a line, so the dump shows that it is there.
    if (fields.empty()) out << head << label << " (no fields)\n";
    for (const FieldInfo* f : fields)
      out << head << label << "." << f->name << " = "
          << MaskSecrets(FormatField(*f->type, f->AddressIn(*component)), secrets) << '\n';
  }
}

bool CheckSettings(const RunOptions& options, const SettingsStore& store, std::ostream& err) {
  bool ok = true;
  for (const SettingValue& want : options.expected_settings) {
    // Asking for the key first keeps a missing setting apart from one that holds the wrong number.
    if (!store.HasKey(want.key)) {
      ReportError(
          err, fmt::format("setting \"{}\" was never stored, expected {}", want.key, want.value));
      ok = false;
    } else if (const int got = store.GetInt(want.key); got != want.value) {
      ReportError(err, fmt::format("setting \"{}\" is {}, expected {}", want.key, got, want.value));
      ok = false;
    }
  }
  return ok;
}

}  // namespace

std::string Printable(std::string_view text) {
  std::string out;
  for (const char c : text.substr(0, 200)) {
    const auto u = static_cast<unsigned char>(c);
    // A newline comes out as \x0a, which keeps the text on one line. Bytes from 0x80 up pass
    // unchanged, so UTF-8 letters stay readable.
    if (u < 0x20 || u == 0x7F) {
      out += fmt::format("\\x{:02x}", u);
    } else {
      out += c;
    }
  }
  if (text.size() > 200) out += "...";
  return out;
}

bool HasControlCharacter(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  return false;
}

std::string MaskSecrets(std::string text, const std::vector<std::string>& secrets) {
  constexpr std::string_view kMask = "(secret)";
  for (const std::string& secret : secrets) {
    // This also keeps out an empty entry, which would match at every position and keep the loop
    // below running forever.
    if (secret.size() < 6) continue;
    // The search resumes after the inserted mask, so replaced text is not scanned again.
    for (size_t at = text.find(secret); at != std::string::npos;
         at = text.find(secret, at + kMask.size()))
      text.replace(at, secret.size(), kMask);
  }
  return text;
}

bool ReportState(World& world, const std::vector<std::string>& dumps, bool print_settings,
                 const std::vector<std::string>& secrets, std::ostream& out, std::ostream& err) {
  // A missing path is noted and the rest is still printed, so one run shows every wrong path.
  bool ok = true;
  for (const std::string& path : dumps) {
    if (const GameObject* go = world.FindByPath(path)) {
      Dump(out, *go, path, secrets);
    } else {
      ReportError(err, fmt::format("--dump {}: no object at that path", Printable(path)));
      ok = false;
    }
  }
  if (print_settings)
    for (const auto& [key, value] : world.settings().All())
      out << fmt::format("{}setting {} = {}\n", kReportPrefix, MaskSecrets(Printable(key), secrets),
                         value);
  return ok;
}

int64_t FramesFor(double seconds, float dt) {
  // Written as negated comparisons so that NaN also gives 0 frames. Otherwise a part frame counts
  // as a whole one: 1.1 s at 0.25 s a frame is 4.4, so 5 frames.
  if (!(seconds > 0) || !(dt > 0)) return 0;
  // Slack for float deltas that land a hair short of the mark.
  const double frames = std::ceil(seconds / static_cast<double>(dt) - 1e-6);
  // Saturates: a count past int64's range would be undefined to convert.
  constexpr double kMost = 9.0e18;
  // Infinite seconds end up here too and give the largest count.
  return frames >= kMost ? static_cast<int64_t>(kMost) : static_cast<int64_t>(frames);
}

bool CheckInBuildList(const SceneSource& source, const std::string& scene, std::ostream& err) {
  const auto& list = source.build_list;
  // The match is exact, while the suggestion ignores case: "menu" is refused when the list has
  // "Menu", and "Menu" is offered.
  if (std::find(list.begin(), list.end(), scene) != list.end()) return true;
  const auto nearest = NearestWord(scene, list);
  ReportError(
      err, fmt::format("scene \"{}\" is not in the build list ({}){}", Printable(scene),
                       list.empty() ? "which is empty" : fmt::format("{}", fmt::join(list, ", ")),
                       nearest ? fmt::format("; did you mean \"{}\"?", *nearest) : ""));
  return false;
}

void AttachSource(World& world, const SceneSource& source,
                  std::vector<std::string>& content_errors) {
  // Runs first, so the scene builder set below replaces one that `attach` may have put in.
  if (source.attach) source.attach(world);
  BindGameControls(world.input());
  world.SetBuildList(source.build_list);
  // The builder refers to `source` and `content_errors`, so both must stay alive for as long as
  // the world may build scenes.
  world.SetSceneBuilder([&source, &content_errors](World& w, const std::string& name) {
    // The list is shared by all scenes of the run, so only its growth during this build counts as
    // failure.
    const size_t before = content_errors.size();
    const bool built = source.build(w, name, content_errors);
    return built && content_errors.size() == before;
  });
}

void ReportContentErrors(const std::vector<std::string>& content_errors, const World& world,
                         std::ostream& err) {
  // Content errors are printed without the report prefix; the general line below appears just when
  // there are none to show.
  for (const std::string& e : content_errors) err << e << '\n';
  if (content_errors.empty())
    ReportError(err, fmt::format("scene \"{}\" could not be built", world.activeSceneName()));
}

int RunHeadless(const RunOptions& options, const SceneSource& source, std::ostream& out,
                std::ostream& err) {
  // A scene name is a usage error, found before any stored setting is touched.
  if (!CheckInBuildList(source, options.scene, err)) return kExitUsage;
  LogToStreams log(out, err);
  auto world = std::make_unique<World>();
  // A given data directory wins over the request for in-memory settings.
  world->SetSettings(options.memory_settings && !options.data_dir
                         ? SettingsStore::OpenInMemory()
                         : SettingsStore::Open(ResolveDataDir(options.data_dir)));
  // Seeds overwrite stored values, and do so before the scene loads, so its objects start with
  // them.
  for (const SettingValue& seed : options.seeds) world->settings().SetInt(seed.key, seed.value);
  world->random().Seed(options.seed);
  if (options.prepare) options.prepare(*world);

  std::vector<std::string> content_errors;
  AttachSource(*world, source, content_errors);
  auto report_content_errors = [&] { ReportContentErrors(content_errors, *world, err); };

  if (!world->LoadSceneNow(options.scene)) {
    report_content_errors();
    // Silences the log before the return destroys the world.
    log.SetEnabled(false);
    return kExitFailed;
  }

  InputScriptPlayer player(options.input);
  player.SetEditHandler(EditField);
  std::optional<int64_t> frame_limit = options.frames;
  // A length in seconds overrides a frame count.
  if (options.seconds) frame_limit = FramesFor(*options.seconds, options.dt);

  bool failed = false;
  const auto wall_start = std::chrono::steady_clock::now();
  for (int64_t frame = 0;; ++frame) {
    // With a limit the run goes on to it even after the script has ended, and a limit of 0 steps
    // nothing. Without one, at least one frame runs before the end of the script can stop it.
    if (frame_limit ? frame >= *frame_limit : frame > 0 && player.finished()) break;
    if (options.stop && options.stop->load()) break;
    // Each frame is due at a time measured from the start, so late wake-ups don't add up: at 0.02
    // s a frame, frame 120 is due 2.4 s in.
    if (options.realtime)
      std::this_thread::sleep_until(
          wall_start + std::chrono::duration<double>(static_cast<double>(frame) * options.dt));
    // Input goes in before the step so that this frame sees it; a script error ends the run with
    // the frame unstepped.
    if (auto error = player.Feed(*world, options.dt)) {
      ReportError(err, error->ToString(options.input_label));
      failed = true;
      break;
    }
    world->Step(options.dt);
    if (world->quitRequested()) break;  // the game's Quit ends the run as it ends the window
    // The game may load another scene while stepping, so content errors can turn up long after the
    // first load.
    if (!content_errors.empty()) {
      report_content_errors();
      failed = true;
      break;
    }
  }

  // Called after a failed loop as well, and while the world is still whole; returning false fails
  // the run.
  if (options.finish && !options.finish(*world)) failed = true;
  const TimeState& time = world->time();
  const std::string& scene = world->activeSceneName();
  out << fmt::format("{}{} frames, {:.3f} s, scene {}\n", kReportPrefix, time.frame_count,
                     time.time, scene.empty() ? "(none)" : scene);
  if (!ReportState(*world, options.dumps, options.print_settings, source.secrets, out, err))
    failed = true;
  // Checked even if something failed earlier, so the report is complete.
  if (!CheckSettings(options, world->settings(), err)) failed = true;
  out << std::flush;

  // The run ended with its last frame; the teardown's log lines are not part of it.
  log.SetEnabled(false);
  // Destroys the world while `content_errors`, which its scene builder refers to, still exists;
  // left to the end of the function, the list would go first.
  world.reset();
  return failed ? kExitFailed : kExitOk;
}

}  // namespace reach::app
