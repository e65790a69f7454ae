#pragma once
// Input scripts: timed input events in a small text format, for headless
// runs, scenario tests and bug reports (the format is in docs/input-scripts.md).
// Parse the text once, then let an InputScriptPlayer feed a World right
// before each frame.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/math.h"

namespace reach {

class World;

enum class InputEventKind {
  KeyDown,
  KeyUp,
  PointerDown,
  PointerUp,
  Drag,
  Joystick,
  Press,
  // The raw forms a recording of play writes (docs/input-scripts.md):
  PointerMove,
  TouchDown,
  TouchMove,
  TouchUp,
  JoystickHold,  // held until the next joystick event; position (0, 0) and id 0 release it
  Screen,        // position is the screen size in pixels
  AdvertClose,
  FocusLost,    // the window lost the focus
  GamepadDown,  // id is the GamepadButton
  GamepadUp,
  GamepadStick,  // id 0 left, 1 right; held until the stick's next event
  Look,          // position is the view's turn in pixels
  Edit,          // a field set from the inspector; `path` holds the edit's text
};

// One line of a script. Positions are screen pixels, origin bottom-left.
struct InputEvent {
  InputEventKind kind = InputEventKind::KeyDown;
  double time = 0;              // seconds since the run started (real time)
  int line = 0;                 // 1-based line in the script, for messages
  KeyCode key = KeyCode::None;  // KeyDown, KeyUp
  int id = 0;                   // pointer button (PointerDown/Up), finger (Drag, Touch*),
                                // 1 for a held joystick (JoystickHold)
  Vector2 position{0, 0};       // pointer position, drag start, joystick direction
  Vector2 movement{0, 0};       // Drag: the whole movement
  double duration = 0;          // Drag, Joystick: seconds
  std::string path;             // Press: absolute object path of the button; Edit: its text
};

struct InputScriptError {
  int line = 0;  // 1-based
  std::string message;

  // "FILE:LINE: message"
  std::string ToString(std::string_view file) const;
};

// A script larger than this is refused unread (a script is typed or recorded,
// not generated without end).
inline constexpr size_t kMaxInputScriptBytes = 4u << 20;
// Event times and durations are at most this many seconds (about 11.6 days),
// so a run that lasts until its script is done ends.
inline constexpr double kMaxInputScriptSeconds = 1e6;
// Errors kept per script; the rest are only counted.
inline constexpr size_t kMaxInputScriptErrors = 100;

struct InputScript {
  std::vector<InputEvent> events;        // in time order (the format demands it)
  std::vector<InputScriptError> errors;  // the first bad lines; unusable when any
  size_t more_errors = 0;                // bad lines beyond kMaxInputScriptErrors

  bool ok() const { return errors.empty(); }
};

// Parses a whole script, collecting an error for every bad line.
InputScript ParseInputScript(std::string_view text);

// Reads a script file's text: only a regular file (not a directory, a device
// or a pipe) of at most kMaxInputScriptBytes. Otherwise false, with `error`
// saying why in words.
bool ReadInputScriptFile(const std::filesystem::path& file, std::string& text, std::string& error);

// Delivers a parsed script to a world, frame by frame. An event at time t is
// delivered before the first frame whose real time reaches t. A drag's
// finger lands in that frame, moves evenly in the frames of the following
// `duration` seconds and lifts one frame after arriving; a joystick hold is
// released before the first frame whose time reaches t + duration.
class InputScriptPlayer {
 public:
  // Applies an edit event's text to the world; false, with `error` set,
  // when it doesn't fit. The field editor lives in the front end.
  using EditHandler = std::function<bool(World&, std::string_view edit, std::string& error)>;

  explicit InputScriptPlayer(std::vector<InputEvent> events);
  // Without one, an edit event fails the run at its line.
  void SetEditHandler(EditHandler handler) { edit_ = std::move(handler); }

  // Call right before World::Step(dt). Queues what is due in that frame; a
  // press becomes a UISystem click at step 1 of it. Returns the error when an
  // event can't be delivered (a press of a path with no Button, a finger that
  // is still down).
  std::optional<InputScriptError> Feed(World& world, float dt);

  // Every event delivered, every drag lifted and the joystick released.
  bool finished() const;

 private:
  struct ActiveDrag {
    const InputEvent* event;
    double landed;  // real time of the frame the finger came down in
    bool lift_next = false;
  };

  std::optional<InputScriptError> Deliver(World& world, const InputEvent& e, double frame_time);

  std::vector<InputEvent> events_;
  size_t next_ = 0;
  std::vector<ActiveDrag> drags_;
  std::optional<double> joystick_release_;  // real time
  EditHandler edit_;
};

}  // namespace reach
