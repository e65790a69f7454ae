#pragma once
// Input state of one frame. Events queued between frames (by the window, an
// input script or a test) become "this frame" state at step 1 of the frame.
// A touch also drives the primary pointer, as on a phone.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace reach {

// clang-format off
enum class KeyCode : uint16_t {
  None = 0,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Space, Return, Escape, Tab, Backspace,
  LeftArrow, RightArrow, UpArrow, DownArrow,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count
};
// clang-format on

// "H", "Space", "LeftArrow", ... (case-insensitive); KeyCode::None if unknown.
KeyCode KeyCodeFromName(std::string_view name);
std::string_view KeyCodeName(KeyCode key);

// A game controller's buttons, by their place on an Xbox-style pad (A at the
// bottom); triggers count as buttons once pressed half way.
// clang-format off
enum class GamepadButton : uint8_t {
  A, B, X, Y, Back, Start, LeftShoulder, RightShoulder, LeftTrigger, RightTrigger,
  LeftStick, RightStick, DPadUp, DPadDown, DPadLeft, DPadRight,
  Count
};
// clang-format on
enum class GamepadStick : uint8_t { Left, Right };

// "A", "Start", "LeftTrigger", ... (case-insensitive); Count if unknown.
GamepadButton GamepadButtonFromName(std::string_view name);
std::string_view GamepadButtonName(GamepadButton button);

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position{0, 0};       // pixels, origin bottom-left
  Vector2 deltaPosition{0, 0};  // movement this frame, pixels
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  // "Mouse X" / "Mouse Y": pointer movement this frame in pixels times this.
  static constexpr float kMouseAxisScale = 0.1f;

  // Room for a frame's events and fingers: the first touch of a level
  // allocates nothing.
  Input() {
    touches_.reserve(kRoom);
    queue_.reserve(kRoom);
    processing_.reserve(kRoom);
  }

  // --- queries (this frame) ---
  bool GetKey(KeyCode key) const { return held_[Index(key)]; }
  bool GetKeyDown(KeyCode key) const { return down_[Index(key)]; }
  bool GetKeyUp(KeyCode key) const { return up_[Index(key)]; }
  // Button 0 is the primary pointer (left mouse button or the first touch).
  bool GetMouseButton(int button) const;
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButtonUp(int button) const;
  Vector2 mousePosition() const { return pointer_; }
  float GetAxis(std::string_view name) const;  // "Mouse X", "Mouse Y"; else 0
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int index) const { return touches_[index]; }
  const std::vector<Touch>& touches() const { return touches_; }
  int screenWidth() const { return screen_width_; }
  int screenHeight() const { return screen_height_; }
  // Virtual joystick (the on-screen stick or an input script): direction with
  // each axis in -1..1, and whether a finger holds the stick.
  Vector2 virtualJoystick() const { return joystick_; }
  bool virtualJoystickPressed() const { return joystick_pressed_; }
  // Gamepad buttons (any pad) and sticks (-1..1 per axis, y up, the dead
  // zone already taken out). A button bound to a key (BindGamepadButton)
  // also presses and lets go of that key, so the game hears one action.
  bool GetGamepadButton(GamepadButton b) const { return pad_held_[PadIndex(b)]; }
  bool GetGamepadButtonDown(GamepadButton b) const { return pad_down_[PadIndex(b)]; }
  bool GetGamepadButtonUp(GamepadButton b) const { return pad_up_[PadIndex(b)]; }
  Vector2 gamepadStick(GamepadStick s) const { return sticks_[static_cast<size_t>(s)]; }
  KeyCode gamepadBinding(GamepadButton b) const { return bindings_[PadIndex(b)]; }
  // Turning of the view asked for this frame, in screen pixels as a touch
  // drag would move (a captured mouse's movement, a script's look).
  Vector2 lookDelta() const { return look_; }
  // The window lost the keyboard focus (or the app went to the background)
  // since the last frame. Never set headless unless a script says so.
  bool focusLost() const { return focus_lost_; }

  // --- feeding (between frames) ---
  void QueueKeyDown(KeyCode key);
  void QueueKeyUp(KeyCode key);
  void QueuePointerDown(int button, Vector2 position);
  void QueuePointerUp(int button, Vector2 position);
  void QueuePointerMove(Vector2 position);
  void QueueTouchBegin(int finger, Vector2 position);
  void QueueTouchMove(int finger, Vector2 position);
  void QueueTouchEnd(int finger, Vector2 position);
  void QueueFocusLost();
  void QueueGamepadButtonDown(GamepadButton button);
  void QueueGamepadButtonUp(GamepadButton button);
  void QueueLook(Vector2 pixels);
  // Held state, as the virtual joystick: stays until set again.
  void SetGamepadStick(GamepadStick stick, Vector2 direction);
  // KeyCode::None unbinds. Takes effect with the next press.
  void BindGamepadButton(GamepadButton button, KeyCode key) { bindings_[PadIndex(button)] = key; }
  // Held state rather than an event: applies at once and stays until set
  // again. Axes are clamped to -1..1; release with ({0, 0}, false).
  void SetVirtualJoystick(Vector2 direction, bool pressed = true);
  void SetScreenSize(int width, int height) {
    screen_width_ = width;
    screen_height_ = height;
  }

  // Step 1: turns the queued events into this frame's state.
  void BeginFrame();

 private:
  static constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);
  static constexpr int kButtons = 3;
  static size_t Index(KeyCode k) { return static_cast<size_t>(k); }
  static constexpr size_t kPadButtons = static_cast<size_t>(GamepadButton::Count);
  static size_t PadIndex(GamepadButton b) { return std::min(static_cast<size_t>(b), kPadButtons); }

 public:
  enum class EventKind : uint8_t {
    KeyDown,
    KeyUp,
    PointerDown,
    PointerUp,
    PointerMove,
    TouchBegin,
    TouchMove,
    TouchEnd,
    FocusLost,
    GamepadDown,  // id is the GamepadButton
    GamepadUp,
    Look,  // position is the movement in pixels
  };
  struct Event {
    EventKind kind;
    KeyCode key;
    int id;
    Vector2 position;
  };
  // What is queued for the next frame, in order (a recorder of play reads it).
  const std::vector<Event>& queued() const { return queue_; }

 private:
  std::array<bool, kKeys> held_{}, down_{}, up_{};
  std::array<bool, kButtons> button_held_{}, button_down_{}, button_up_{};
  Vector2 pointer_{0, 0};
  Vector2 pointer_delta_{0, 0};
  Vector2 frame_start_pointer_{0, 0};
  std::vector<Touch> touches_;
  Vector2 joystick_{0, 0};
  bool joystick_pressed_ = false;
  bool focus_lost_ = false;
  // One slot past the buttons absorbs an out-of-range index.
  std::array<bool, kPadButtons + 1> pad_held_{}, pad_down_{}, pad_up_{};
  std::array<KeyCode, kPadButtons + 1> bindings_{};
  std::array<Vector2, 2> sticks_{};
  Vector2 look_{0, 0};
  std::vector<Event> queue_, processing_;
  static constexpr size_t kRoom = 16;
  int screen_width_ = 1920;
  int screen_height_ = 1080;
};

}  // namespace reach
