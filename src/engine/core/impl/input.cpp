/*
 * Turns queued input events into state that stays steady for a frame. The Queue functions only
 * append; BeginFrame clears the last frame's down and up flags, then replays the queue in order,
 * updating what is held and flagging the changes. It must therefore run before the frame's
 * readers, and an event queued later shows up in the next frame. Touches also drive the pointer
 * and mouse button 0, and gamepad buttons can drive keys through bindings_. Sticks and the virtual
 * joystick bypass the queue and change at once.
 */
#include "engine/core/input.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace reach {
namespace {

// clang-format off
constexpr std::string_view kKeyNames[] = {
    "None",  "A",      "B",      "C",      "D",      "E",      "F",      "G",         "H",
    "I",     "J",      "K",      "L",      "M",      "N",      "O",      "P",         "Q",
    "R",     "S",      "T",      "U",      "V",      "W",      "X",      "Y",         "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7",   "Alpha8",
    "Alpha9", "Space",  "Return", "Escape", "Tab",    "Backspace", "LeftArrow", "RightArrow",
    "UpArrow", "DownArrow", "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt",
    "RightAlt", "F1",   "F2",     "F3",     "F4",     "F5",     "F6",     "F7",        "F8",
    "F9",    "F10",    "F11",    "F12"};
// clang-format on
static_assert(std::size(kKeyNames) == static_cast<size_t>(KeyCode::Count));

// Indexed by the enum's value, so the order must follow GamepadButton. The assertion below checks
// only the length and would not notice two names swapped.
constexpr std::string_view kPadNames[] = {"A",
                                          "B",
                                          "X",
                                          "Y",
                                          "Back",
                                          "Start",
                                          "LeftShoulder",
                                          "RightShoulder",
                                          "LeftTrigger",
                                          "RightTrigger",
                                          "LeftStick",
                                          "RightStick",
                                          "DPadUp",
                                          "DPadDown",
                                          "DPadLeft",
                                          "DPadRight"};
static_assert(std::size(kPadNames) == static_cast<size_t>(GamepadButton::Count));

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  // The sizes must be compared first, because std::equal reads as many characters from b as a has.
  // The casts are needed because std::tolower is undefined for negative char values.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

KeyCode KeyCodeFromName(std::string_view name) {
  for (size_t i = 1; i < std::size(kKeyNames); ++i)
    if (EqualsIgnoreCase(kKeyNames[i], name)) return static_cast<KeyCode>(i);
  // A bare digit is accepted as a short form: "7" gives Alpha0 + 7, which is Alpha7. This relies
  // on the ten digit keys being consecutive in the enum.
  if (name.size() == 1 && std::isdigit(static_cast<unsigned char>(name[0])))
    return static_cast<KeyCode>(static_cast<size_t>(KeyCode::Alpha0) + (name[0] - '0'));
  return KeyCode::None;
}

std::string_view KeyCodeName(KeyCode key) {
  const size_t i = static_cast<size_t>(key);
  return i < std::size(kKeyNames) ? kKeyNames[i] : "None";
}

GamepadButton GamepadButtonFromName(std::string_view name) {
  for (size_t i = 0; i < std::size(kPadNames); ++i)
    if (EqualsIgnoreCase(kPadNames[i], name)) return static_cast<GamepadButton>(i);
  // Count stands for an unknown name, since value 0 is a real button; callers must check for it
  // before using the result as an index.
  return GamepadButton::Count;
}

std::string_view GamepadButtonName(GamepadButton button) {
  const size_t i = static_cast<size_t>(button);
  return i < std::size(kPadNames) ? kPadNames[i] : "None";
}

// In these three getters a button number out of range reads as not pressed and never reaches the
// arrays.
bool Input::GetMouseButton(int b) const { return b >= 0 && b < kButtons && button_held_[b]; }
bool Input::GetMouseButtonDown(int b) const { return b >= 0 && b < kButtons && button_down_[b]; }
bool Input::GetMouseButtonUp(int b) const { return b >= 0 && b < kButtons && button_up_[b]; }

// Only pointer movement is reported here; motion from QueueLook is kept apart in look_. Unknown
// axis names read as 0.
float Input::GetAxis(std::string_view name) const {
  if (name == "Mouse X") return pointer_delta_.x * kMouseAxisScale;
  if (name == "Mouse Y") return pointer_delta_.y * kMouseAxisScale;
  return 0;
}

void Input::QueueKeyDown(KeyCode k) { queue_.push_back({EventKind::KeyDown, k, 0, {}}); }
void Input::QueueKeyUp(KeyCode k) { queue_.push_back({EventKind::KeyUp, k, 0, {}}); }
void Input::QueuePointerDown(int b, Vector2 p) {
  queue_.push_back({EventKind::PointerDown, KeyCode::None, b, p});
}
void Input::QueuePointerUp(int b, Vector2 p) {
  queue_.push_back({EventKind::PointerUp, KeyCode::None, b, p});
}
void Input::QueuePointerMove(Vector2 p) {
  queue_.push_back({EventKind::PointerMove, KeyCode::None, 0, p});
}
void Input::QueueTouchBegin(int f, Vector2 p) {
  queue_.push_back({EventKind::TouchBegin, KeyCode::None, f, p});
}
void Input::QueueTouchMove(int f, Vector2 p) {
  queue_.push_back({EventKind::TouchMove, KeyCode::None, f, p});
}
void Input::QueueTouchEnd(int f, Vector2 p) {
  queue_.push_back({EventKind::TouchEnd, KeyCode::None, f, p});
}

void Input::QueueFocusLost() { queue_.push_back({EventKind::FocusLost, KeyCode::None, 0, {}}); }

void Input::QueueGamepadButtonDown(GamepadButton b) {
  // The button travels in the event's id field, which holds a mouse button or a finger for other
  // kinds.
  queue_.push_back({EventKind::GamepadDown, KeyCode::None, static_cast<int>(b), {}});
}
void Input::QueueGamepadButtonUp(GamepadButton b) {
  queue_.push_back({EventKind::GamepadUp, KeyCode::None, static_cast<int>(b), {}});
}
void Input::QueueLook(Vector2 pixels) {
  queue_.push_back({EventKind::Look, KeyCode::None, 0, pixels});
}

void Input::SetGamepadStick(GamepadStick stick, Vector2 direction) {
  // Each axis is clamped on its own: (3, 0.5) becomes (1, 0.5), and a diagonal (1, 1) keeps its
  // length of about 1.41. The mask limits the index to 0 or 1.
  sticks_[static_cast<size_t>(stick) & 1] = glm::clamp(direction, Vector2(-1, -1), Vector2(1, 1));
}

void Input::SetVirtualJoystick(Vector2 direction, bool pressed) {
  joystick_ = glm::clamp(direction, Vector2(-1, -1), Vector2(1, 1));
  joystick_pressed_ = pressed;
}

void Input::BeginFrame() {
  // Only the one-frame flags are cleared; the held arrays carry over, as a key stays down until
  // its release arrives.
  down_.fill(false);
  up_.fill(false);
  button_down_.fill(false);
  button_up_.fill(false);
  focus_lost_ = false;
  pad_down_.fill(false);
  pad_up_.fill(false);
  look_ = {0, 0};
  // Touches that ended last frame are gone; the rest are stationary until moved.
  std::erase_if(touches_, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {0, 0};
  }
  // Taken before any event is applied, so that the delta at the end covers the whole frame: x
  // going from 10 to 14 and back to 11 gives 1.
  frame_start_pointer_ = pointer_;

  processing_.clear();
  // Swapping hands the emptied buffer back to the queue. Both vectors keep their capacity, so
  // steady input soon stops allocating.
  processing_.swap(queue_);
  for (const Event& e : processing_) {
    switch (e.kind) {
      case EventKind::FocusLost:
        // Keys released elsewhere never come back as key-ups: let go of them.
        focus_lost_ = true;
        // The up flags are derived from what is still held, so this loop must come before the fill
        // that clears it. The same holds for mouse and gamepad buttons below.
        for (size_t k = 0; k < kKeys; ++k)
          if (held_[k]) up_[k] = true;
        held_.fill(false);
        for (int b = 0; b < kButtons; ++b)
          if (button_held_[b]) button_up_[b] = true;
        button_held_.fill(false);
        for (size_t p = 0; p < kPadButtons; ++p)
          if (pad_held_[p]) pad_up_[p] = true;
        pad_held_.fill(false);
        break;
      case EventKind::GamepadDown:
      case EventKind::GamepadUp: {
        const size_t p = PadIndex(static_cast<GamepadButton>(e.id));
        if (p >= kPadButtons) break;
        const bool down = e.kind == EventKind::GamepadDown;
        // A flag is set only when the state really changes. A press and release within one frame
        // set both flags, though the button ends up not held.
        if (down && !pad_held_[p]) pad_down_[p] = true;
        if (!down && pad_held_[p]) pad_up_[p] = true;
        pad_held_[p] = down;
        // A bound button shares the key's state with the keyboard, so pressing it while the key is
        // already held gives no second key down.
        if (const KeyCode key = bindings_[p]; key != KeyCode::None) {
          if (down && !held_[Index(key)]) down_[Index(key)] = true;
          if (!down && held_[Index(key)]) up_[Index(key)] = true;
          held_[Index(key)] = down;
        }
        break;
      }
      case EventKind::Look:
        // Several motions can arrive in one frame and are summed: (3, 0) and (2, 1) give (5, 1).
        look_ += e.position;
        break;
      case EventKind::KeyDown:
        // Repeated key-down events for a key that is already held do not count as new presses.
        if (!held_[Index(e.key)]) down_[Index(e.key)] = true;
        held_[Index(e.key)] = true;
        break;
      case EventKind::KeyUp:
        if (held_[Index(e.key)]) up_[Index(e.key)] = true;
        held_[Index(e.key)] = false;
        break;
      case EventKind::PointerDown:
        // Checked before the pointer is moved, so an event for an unsupported button has no effect
        // at all.
        if (e.id < 0 || e.id >= kButtons) break;
        pointer_ = e.position;
        if (!button_held_[e.id]) button_down_[e.id] = true;
        button_held_[e.id] = true;
        break;
      case EventKind::PointerUp:
        if (e.id < 0 || e.id >= kButtons) break;
        pointer_ = e.position;
        if (button_held_[e.id]) button_up_[e.id] = true;
        button_held_[e.id] = false;
        break;
      case EventKind::PointerMove:
        pointer_ = e.position;
        break;
      case EventKind::TouchBegin: {
        auto it = std::find_if(touches_.begin(), touches_.end(),
                               [&](const Touch& t) { return t.fingerId == e.id; });
        if (it != touches_.end()) break;  // a finger can't land twice
        touches_.push_back(Touch{e.id, e.position, {0, 0}, TouchPhase::Began});
        // Only a finger that lands while the list is otherwise empty presses the mouse button;
        // further fingers are plain touches.
        if (touches_.size() == 1) {
          pointer_ = e.position;
          if (!button_held_[0]) button_down_[0] = true;
          button_held_[0] = true;
        }
        break;
      }
      case EventKind::TouchMove:
      case EventKind::TouchEnd: {
        auto it = std::find_if(touches_.begin(), touches_.end(),
                               [&](const Touch& t) { return t.fingerId == e.id; });
        if (it == touches_.end()) break;
        // The first touch in the list steers the pointer. After it lifts, the next finger moves to
        // the front in the following frame and steers the pointer, but with button 0 already
        // released.
        const bool primary = it == touches_.begin();
        // Needs the old position, so it comes before the assignment. Moves add up within a frame:
        // x from 5 to 8 to 12 gives 3 + 4 = 7.
        it->deltaPosition += e.position - it->position;
        it->position = e.position;
        // Began outlasts a move in the same frame, so readers still see the touch start. An end
        // replaces it, and a quick tap may therefore show only Ended.
        if (e.kind == EventKind::TouchEnd) {
          it->phase = TouchPhase::Ended;
        } else if (it->phase != TouchPhase::Began) {
          it->phase = TouchPhase::Moved;
        }
        if (primary) {
          pointer_ = e.position;
          if (e.kind == EventKind::TouchEnd) {
            // A finger that took over the pointer later never pressed the button, so its lift must
            // not report a release.
            if (button_held_[0]) button_up_[0] = true;
            button_held_[0] = false;
          }
        }
        break;
      }
    }
  }
  pointer_delta_ = pointer_ - frame_start_pointer_;
  processing_.clear();
}

}  // namespace reach
