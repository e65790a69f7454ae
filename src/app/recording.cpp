/*
 * Writes a play to a text file that can be replayed, reads it back and checks that the replay went
 * the same way. The file is an input script whose "#!" lines hold what the play started from and,
 * at the end, its frame count and log digest. PlayRecorder is used in the order Open, Begin, Step
 * for each frame, End. ReadRecording turns the file into a Recording, PrepareReplay brings a world
 * to the recorded start, and CheckReplayLog compares the game's log lines by count and hash. A
 * changed content digest or version only leads to a warning.
 */
#include "app/recording.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <ostream>
#include <sstream>

#include <fmt/format.h>

#include "engine/ads/ad_sdk.h"
#include "engine/core/input.h"
#include "engine/core/number_chars.h"
#include "engine/core/random.h"
#include "engine/core/settings_store.h"
#include "engine/core/world.h"
#include "engine/ui/ui_system.h"

#include "app/version.h"

namespace reach::app {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kMagic = "#! reach recording 1";
constexpr std::string_view kHeaderPrefix = "#! ";
constexpr uint64_t kFnvBasis = 0xcbf29ce484222325ull;
constexpr uint64_t kFnvPrime = 0x100000001b3ull;
// Larger than any display: a recorded window of this size is not a play.
constexpr int kMaxScreenSide = 16384;

// The 64-bit FNV-1a hash, continued from `hash`, so data can be added in pieces. Pieces leave no
// trace of where they met: "ab" then "c" gives the same as "a" then "bc", so callers add a
// separator. The cast keeps bytes above 0x7f from being sign-extended where char is signed. A
// change here would make the digests in existing recordings mismatch.
uint64_t Fnv(uint64_t hash, std::string_view bytes) {
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= kFnvPrime;
  }
  return hash;
}

std::string Hex(uint64_t value) { return fmt::format("{:016x}", value); }

// The words are views into `line`, so its text must outlive them. A carriage return counts as a
// blank, so files with Windows line ends read the same.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// The whole word must be the number: "12x" is refused although it starts with one.
template <class T>
bool ParseWord(std::string_view text, T& out) {
  const auto [ptr, ec] = reach::FromChars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && ptr == text.data() + text.size();
}

}  // namespace

std::string ContentDigest(const fs::path& dir) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::end(it);
       it.increment(ec))
    if (it->is_regular_file(ec)) files.push_back(it->path());
  // Directory iteration has no set order, so the files are sorted to give the same digest each
  // time.
  std::sort(files.begin(), files.end());
  uint64_t hash = kFnvBasis;
  std::string bytes;
  for (const fs::path& file : files) {
    // The path is relative and uses forward slashes, so the digest doesn't depend on where the
    // directory lies. The zero byte after the path and after the contents keeps file "a" holding
    // "bc" apart from file "ab" holding "c"; its length is given because a string_view made from
    // the literal alone would be empty.
    hash = Fnv(hash, fs::relative(file, dir, ec).generic_string());
    hash = Fnv(hash, std::string_view("\0", 1));
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    hash = Fnv(hash, bytes);
    hash = Fnv(hash, std::string_view("\0", 1));
  }
  return Hex(hash);
}

// ---- log digest ----

LogDigest::LogDigest() : hash_(kFnvBasis) { Log::AddSink(this); }
LogDigest::~LogDigest() { Log::RemoveSink(this); }

void LogDigest::Write(const LogLine& line) {
  // Engine lines are left out, so only the game's own output decides whether a replay matches. The
  // newline keeps the lines "ab", "c" apart from "a", "bc".
  if (!enabled_ || line.origin != LogOrigin::Game) return;
  hash_ = Fnv(Fnv(hash_, line.text), "\n");
  ++lines_;
}

std::string LogDigest::digest() const { return Hex(hash_); }

// ---- recorder ----

PlayRecorder::PlayRecorder(fs::path file, std::ofstream out)
    : file_(std::move(file)), out_(std::move(out)) {
  buffer_.reserve(4096);
}

std::unique_ptr<PlayRecorder> PlayRecorder::Open(const fs::path& file, std::string& error) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) {
    error = "can't write " + Printable(file.string());
    return nullptr;
  }
  return std::unique_ptr<PlayRecorder>(new PlayRecorder(file, std::move(out)));
}

void PlayRecorder::Begin(World& world, const std::string& scene, float dt,
                         std::string content_digest, int width, int height,
                         bool player_closes_ads) {
  out_ << kMagic << '\n';
  out_ << kHeaderPrefix << "version " << Version() << '\n';
  out_ << kHeaderPrefix << "scene " << scene << '\n';
  out_ << kHeaderPrefix << "seed " << RandomSource::kDefaultSeed << '\n';
  // fmt prints the shortest text that reads back as the same float: 1/60 becomes 0.016666668, so
  // the replay steps by exactly the recorded delta.
  out_ << kHeaderPrefix << fmt::format("dt {}", dt) << '\n';
  out_ << kHeaderPrefix << "content " << content_digest << '\n';
  out_ << kHeaderPrefix << "screen " << width << ' ' << height << '\n';
  out_ << kHeaderPrefix << "adverts " << (player_closes_ads ? "player" : "auto") << '\n';
  for (const auto& [key, value] : world.settings().All())
    out_ << kHeaderPrefix << "setting " << key << ' ' << value << '\n';
  out_.flush();
}

void PlayRecorder::Line(double time) {
  // Six decimals land within the player's microsecond of slack.
  fmt::format_to(std::back_inserter(buffer_), "{:.6f}", time);
  while (buffer_.back() == '0') buffer_.pop_back();
  if (buffer_.back() == '.') buffer_.pop_back();
  buffer_ += ' ';
}

// Adds this frame's input to buffer_. Screen size, joystick and sticks are states, written only
// when they differ from the values kept from the last call; key, pointer and touch events come
// from the queue, in order. It has to run before World::Step, while the frame's events are still
// waiting.
void PlayRecorder::Capture(World& world, double time) {
  Input& input = world.input();
  if (input.screenWidth() != screen_width_ || input.screenHeight() != screen_height_) {
    screen_width_ = input.screenWidth();
    screen_height_ = input.screenHeight();
    Line(time);
    fmt::format_to(std::back_inserter(buffer_), "screen {} {}\n", screen_width_, screen_height_);
  }
  // advert_shown_ was set after the last step, so an advert that is gone now was closed between
  // the two frames. One that closes during a step clears the flag there and gets no line.
  if (auto* ads = world.GetSystem<AdSdk>()) {
    // The window closes a shown advert on the player's click, between frames.
    if (advert_shown_ && !ads->ShownFullscreen()) {
      Line(time);
      buffer_ += "advert close\n";
    }
  }
  const Vector2 stick = input.virtualJoystick();
  const bool pressed = input.virtualJoystickPressed();
  if (!joystick_ || *joystick_ != stick || joystick_pressed_ != pressed) {
    // joystick_ is empty until the first call, so a joystick that nobody has touched writes no
    // "off" line; its state is only remembered.
    if (joystick_ || pressed) {
      Line(time);
      if (pressed)
        fmt::format_to(std::back_inserter(buffer_), "joystick {} {}\n", stick.x, stick.y);
      else
        buffer_ += "joystick off\n";
    }
    joystick_ = stick;
    joystick_pressed_ = pressed;
  }

  for (int side = 0; side < 2; ++side) {
    const Vector2 stick = input.gamepadStick(side ? GamepadStick::Right : GamepadStick::Left);
    if (stick == sticks_[side]) continue;
    sticks_[side] = stick;
    Line(time);
    fmt::format_to(std::back_inserter(buffer_), "gamepad stick {} {} {}\n", side ? "right" : "left",
                   stick.x, stick.y);
  }

  using Kind = Input::EventKind;
  const auto& queued = input.queued();
  // Of the queue move, move, down, move with one pointer, only the first move is dropped; the
  // other two are not followed by a move of the same id.
  for (size_t i = 0; i < queued.size(); ++i) {
    const Input::Event& e = queued[i];
    // Moves that the next event supersedes change nothing the frame sees
    // (touch deltas add up to the same movement).
    if ((e.kind == Kind::PointerMove || e.kind == Kind::TouchMove) && i + 1 < queued.size() &&
        queued[i + 1].kind == e.kind && queued[i + 1].id == e.id)
      continue;
    Line(time);
    const Vector2 p = e.position;
    switch (e.kind) {
      case Kind::KeyDown:
        fmt::format_to(std::back_inserter(buffer_), "key down {}\n", KeyCodeName(e.key));
        break;
      case Kind::KeyUp:
        fmt::format_to(std::back_inserter(buffer_), "key up {}\n", KeyCodeName(e.key));
        break;
      case Kind::PointerDown:
        fmt::format_to(std::back_inserter(buffer_), "pointer down {} {} button {}\n", p.x, p.y,
                       e.id);
        break;
      case Kind::PointerUp:
        fmt::format_to(std::back_inserter(buffer_), "pointer up {} {} button {}\n", p.x, p.y, e.id);
        break;
      case Kind::PointerMove:
        fmt::format_to(std::back_inserter(buffer_), "pointer move {} {}\n", p.x, p.y);
        break;
      case Kind::TouchBegin:
        fmt::format_to(std::back_inserter(buffer_), "touch down {} {} finger {}\n", p.x, p.y, e.id);
        break;
      case Kind::TouchMove:
        fmt::format_to(std::back_inserter(buffer_), "touch move {} {} finger {}\n", p.x, p.y, e.id);
        break;
      case Kind::TouchEnd:
        fmt::format_to(std::back_inserter(buffer_), "touch up {} {} finger {}\n", p.x, p.y, e.id);
        break;
      case Kind::FocusLost:
        buffer_ += "focus lost\n";
        break;
      case Kind::GamepadDown:
      case Kind::GamepadUp:
        fmt::format_to(std::back_inserter(buffer_), "gamepad {} {}\n",
                       e.kind == Kind::GamepadDown ? "down" : "up",
                       GamepadButtonName(static_cast<GamepadButton>(e.id)));
        break;
      case Kind::Look:
        fmt::format_to(std::back_inserter(buffer_), "look {} {}\n", p.x, p.y);
        break;
      default:
        // A kind this recorder predates: say so rather than drop it unseen.
        buffer_ += "# (an input event this recording can't write)\n";
        break;
    }
  }
  if (auto* ui = world.GetSystem<UISystem>())
    for (const std::string& path : ui->queuedClicks()) {
      Line(time);
      buffer_ += "press ";
      buffer_ += path;
      buffer_ += '\n';
    }
  for (const std::string& edit : edits_) {
    Line(time);
    buffer_ += "edit ";
    buffer_ += edit;
    buffer_ += '\n';
  }
  edits_.clear();
}

// Takes the place of World::Step in a recorded play; stepping the world directly would leave that
// frame's input out of the file.
void PlayRecorder::Step(World& world, float dt) {
  buffer_.clear();
  // The time the input script player gives this frame's events.
  Capture(world, world.time().realtime + dt);
  // Flushed before the step, so if the game crashes in it, the input that led there has already
  // left the program's buffers.
  if (!buffer_.empty()) {
    out_ << buffer_;
    out_.flush();
  }
  world.Step(dt);
  const auto* ads = world.GetSystem<AdSdk>();
  advert_shown_ = ads && ads->ShownFullscreen();
}

// Called after the last step and before the world is torn down. A replay in the window is compared
// at the same point, so teardown lines must count in neither.
void PlayRecorder::End(const World& world) {
  out_ << fmt::format("{}end frames {} log {} {}\n", kHeaderPrefix, world.time().frame_count,
                      log_.lines(), log_.digest());
  out_.flush();
  log_.SetEnabled(false);
}

// ---- reading ----

std::optional<Recording> ReadRecording(const fs::path& file, std::ostream& err) {
  std::string text, error;
  if (!ReadInputScriptFile(file, text, error)) {
    err << kReportPrefix << "error: " << error << '\n';
    return std::nullopt;
  }
  const std::string label = Printable(file.string());
  Recording rec;
  bool ok = true, magic = false;
  size_t shown = 0, more = 0;  // a file of bad lines says so in bounded output
  // One bad line is enough to refuse the file. After kMaxInputScriptErrors messages, further ones
  // are only counted.
  auto fail = [&](int line, const std::string& message) {
    ok = false;
    if (shown == kMaxInputScriptErrors) {
      ++more;
      return;
    }
    ++shown;
    err << label << ':' << line << ": " << message << '\n';
  };
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    // Only the "#!" is compared, so a header without its space is still read. Other lines are left
    // to ParseInputScript.
    if (!line.starts_with(kHeaderPrefix.substr(0, 2))) continue;
    if (number == 1 && line.starts_with(kMagic)) {
      magic = true;
      continue;
    }
    const auto w = Words(std::string_view(line).substr(2));
    if (w.empty()) continue;
    const std::string_view key = w[0];
    // A bad value may already be stored in rec by the time it is reported; fail() clears `ok`, so
    // that rec is never returned.
    bool good = true;
    if (key == "version" && w.size() == 2) {
      rec.version = std::string(w[1]);
    } else if (key == "scene" && w.size() >= 2) {
      rec.scene = std::string(std::string_view(line).substr(line.find(w[1])));
      while (!rec.scene.empty() && (rec.scene.back() == ' ' || rec.scene.back() == '\r'))
        rec.scene.pop_back();
    } else if (key == "seed" && w.size() == 2) {
      good = ParseWord(w[1], rec.seed);
    } else if (key == "dt" && w.size() == 2) {
      // The command line's range: a 1e-30 s frame would never reach the input's end.
      double dt = 0;
      good = ParseWord(w[1], dt) && dt >= kMinDt && dt <= kMaxDt;
      rec.dt = static_cast<float>(dt);
    } else if (key == "content" && w.size() == 2) {
      rec.content = std::string(w[1]);
    } else if (key == "screen" && w.size() == 3) {
      good = ParseWord(w[1], rec.width) && ParseWord(w[2], rec.height) && rec.width > 0 &&
             rec.height > 0 && rec.width <= kMaxScreenSide && rec.height <= kMaxScreenSide;
    } else if (key == "adverts" && w.size() == 2 && (w[1] == "player" || w[1] == "auto")) {
      rec.player_closes_ads = w[1] == "player";
    } else if (key == "setting" && w.size() >= 3) {
      SettingValue s;
      // The key is everything between "setting" and the value.
      const size_t from = line.find(w[1]), to = line.rfind(w.back());
      s.key = line.substr(from, to - from);
      while (!s.key.empty() && (s.key.back() == ' ' || s.key.back() == '\t')) s.key.pop_back();
      good = ParseWord(w.back(), s.value) && !s.key.empty() && !HasControlCharacter(s.key);
      rec.settings.push_back(std::move(s));
    } else if (key == "end" && w.size() == 6 && w[1] == "frames" && w[3] == "log") {
      // PlayRecorder::End writes this line, so a play that was cut short lacks it. Then frames and
      // log_digest stay unset: the replay ends with its input and its log goes unchecked.
      int64_t frames = 0;
      uint64_t log_lines = 0;
      good = ParseWord(w[2], frames) && ParseWord(w[4], log_lines) && frames >= 0 &&
             frames <= kMaxFrames;
      rec.frames = frames;
      rec.log_lines = log_lines;
      rec.log_digest = std::string(w[5]);
    } else {
      fail(number, fmt::format("unknown recording line \"{}\"", Printable(line)));
      continue;
    }
    if (!good) fail(number, fmt::format("bad recording line \"{}\"", Printable(line)));
  }
  if (more > 0)
    err << kReportPrefix << fmt::format("error: and {} more bad lines in {}\n", more, label);
  if (!magic) {
    fail(1, fmt::format("not a recording (its first line is not \"{}\")", kMagic));
    return std::nullopt;
  }
  if (rec.scene.empty()) fail(1, "the recording names no scene (\"#! scene NAME\")");
  // Parses the whole text again, header included, so line numbers match the file. Its errors are
  // listed along with those of the header, and either kind refuses the recording.
  InputScript script = ParseInputScript(text);
  for (const InputScriptError& e : script.errors) err << e.ToString(label) << '\n';
  if (!ok || !script.ok()) return std::nullopt;
  rec.events = std::move(script.events);
  return rec;
}

// Must run before the scene loads, so the game starts from the recorded seed, settings and screen.
// Settings already in the store are deleted first: a leftover key the play never had could change
// its course.
void PrepareReplay(const Recording& recording, World& world) {
  world.random().Seed(recording.seed);
  SettingsStore& store = world.settings();
  store.DeleteAll();
  for (const SettingValue& s : recording.settings) store.SetInt(s.key, s.value);
  world.input().SetScreenSize(recording.width, recording.height);
  // Here the recording's "advert close" lines close the adverts, so the SDK is not to do it on its
  // own timing.
  if (recording.player_closes_ads)
    if (auto* ads = world.GetSystem<AdSdk>()) ads->SetAutoCloseSeconds(-1);
}

void WarnIfChanged(const Recording& recording, const fs::path& label,
                   const std::string& content_digest, std::ostream& err) {
  // A recording without a content line also gets this warning, with "unknown" as its digest; one
  // without a version gets no version warning. Neither stops the replay.
  if (recording.content != content_digest)
    err << kReportPrefix
        << fmt::format(
               "warning: the content has changed since {} was recorded (content {} then, {} "
               "now); the replay may not match the play\n",
               label.string(), recording.content.empty() ? "unknown" : recording.content,
               content_digest);
  if (!recording.version.empty() && recording.version != Version())
    err << kReportPrefix
        << fmt::format(
               "warning: {} was recorded by reach {}, this is reach {}; the replay may not match "
               "the play\n",
               label.string(), recording.version, Version());
}

bool CheckReplayLog(const Recording& recording, const LogDigest& log, std::ostream& err) {
  // Without an end line there is nothing to compare, so the replay passes. Both fields come from
  // that one line, so log_lines is set whenever log_digest is.
  if (!recording.log_digest) return true;
  if (*recording.log_digest == log.digest() && recording.log_lines == log.lines()) return true;
  err << kReportPrefix
      << fmt::format(
             "error: the replay's log differs from the play's ({} game lines recorded, {} "
             "replayed)\n",
             *recording.log_lines, log.lines());
  return false;
}

}  // namespace reach::app
