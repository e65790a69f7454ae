#pragma once
// Recordings of play (docs/tools.md): `reach play --record FILE` writes what
// the player did as an input script under a header of "#!" lines; `reach run
// --replay FILE` and `reach play --replay FILE` play it back frame for frame.
//
//   #! reach recording 1
//   #! scene MainScene          the seed, the frame delta, the content's
//   #! seed 24301               digest, the screen and the stored settings
//   #! setting chapter 3        the play started from
//   0.516667 key down G         the input, as it was queued, frame by frame
//   0.6 edit /Door Door.speed=2 a field edited in the inspector
//   #! end frames 600 log 12 1f0c9a2b44e1d3a7
//
// The body is events, not frames: a line only where something happened.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/input/input_script.h"

#include "app/headless_run.h"

namespace reach {
class World;
}

namespace reach::app {

struct Recording {
  std::string version;  // of the reach that recorded it
  std::string scene;
  uint64_t seed = 0;
  float dt = 1.0f / 60;
  std::string content;  // ContentDigest of the content played
  int width = 1920, height = 1080;
  std::vector<SettingValue> settings;  // stored when the play started
  // Full-screen adverts stay until the player closes them ("advert close"
  // lines); else they closed by themselves, as in headless runs.
  bool player_closes_ads = true;
  std::vector<InputEvent> events;
  // From the "#! end" line; absent when the play did not end cleanly (then a
  // replay lasts until its input is done).
  std::optional<int64_t> frames;
  std::optional<uint64_t> log_lines;
  std::optional<std::string> log_digest;
};

// A short digest of every file under a content directory (names and bytes).
std::string ContentDigest(const std::filesystem::path& dir);

// Counts and digests the game's own log lines (the ones on standard output)
// while it is alive and enabled.
class LogDigest : public LogSink {
 public:
  LogDigest();
  ~LogDigest() override;
  LogDigest(const LogDigest&) = delete;
  LogDigest& operator=(const LogDigest&) = delete;

  void Write(const LogLine& line) override;
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  uint64_t lines() const { return lines_; }
  std::string digest() const;

 private:
  uint64_t hash_;
  uint64_t lines_ = 0;
  bool enabled_ = true;
};

// Writes a recording as the play goes, flushed every frame that has input,
// so a play that crashes still leaves what led to it.
class PlayRecorder {
 public:
  // Null, with the reason in `error`, when the file can't be written.
  static std::unique_ptr<PlayRecorder> Open(const std::filesystem::path& file, std::string& error);
  PlayRecorder(const PlayRecorder&) = delete;
  PlayRecorder& operator=(const PlayRecorder&) = delete;

  // Call once the world has its settings and before the scene loads.
  void Begin(World& world, const std::string& scene, float dt, std::string content_digest,
             int width, int height, bool player_closes_ads);
  // World::Step(dt), after writing the input queued for the frame (keys,
  // pointer, touches, the joystick, UI presses, the screen size, an advert
  // the player closed since the last frame).
  void Step(World& world, float dt);
  // A field edit applied right before the coming Step (the inspector's or
  // --edit): written with that frame's input, after it, as an edit line.
  void Edit(std::string edit) { edits_.push_back(std::move(edit)); }
  // Writes the end line: frames run and the game's log so far.
  void End(const World& world);
  const std::filesystem::path& file() const { return file_; }

 private:
  PlayRecorder(std::filesystem::path file, std::ofstream out);
  void Line(double time);  // starts a body line in buffer_
  void Capture(World& world, double time);

  std::filesystem::path file_;
  std::ofstream out_;
  std::string buffer_;
  std::vector<std::string> edits_;
  LogDigest log_;
  std::optional<Vector2> joystick_;
  bool joystick_pressed_ = false;
  Vector2 sticks_[2] = {{0, 0}, {0, 0}};  // the gamepad's, as last written
  int screen_width_ = 0, screen_height_ = 0;
  bool advert_shown_ = false;  // after the last frame
};

// Reads a recording; every bad line goes to `err` as "FILE:LINE: message".
std::optional<Recording> ReadRecording(const std::filesystem::path& file, std::ostream& err);

// The world as the recorded play started it: the seed, exactly the recorded
// settings (replacing whatever the store held), adverts that close as they
// did in the play.
void PrepareReplay(const Recording& recording, World& world);

// Says on `err` when the content or the program differs from the recording's.
void WarnIfChanged(const Recording& recording, const std::filesystem::path& label,
                   const std::string& content_digest, std::ostream& err);

// After the last frame: false (said on `err`) when the game's log differs
// from the recorded one.
bool CheckReplayLog(const Recording& recording, const LogDigest& log, std::ostream& err);

}  // namespace reach::app
