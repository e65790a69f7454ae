/*
 * Parses a text script of timed input lines and replays it into a World's Input. ParseInputScript
 * cuts the text into lines and words and has a LineParser fill one InputEvent per line; a bad line
 * becomes an error with its line number and parsing goes on. InputScriptPlayer then keeps the
 * events in time order, and one Feed per frame delivers those that are due through Deliver. Drags
 * and timed joystick holds outlive their event, so the player carries their state from one Feed to
 * the next. Feed adds the frame's dt to the world's real time itself, so it belongs before the
 * step that advances that clock.
 */
#include "engine/input/input_script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>

#include "engine/ads/ad_sdk.h"
#include "engine/core/number_chars.h"
#include "engine/core/world.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_system.h"

namespace reach {
namespace {

// Frame times are sums of float deltas; an event a rounding error late is on time.
constexpr double kTimeSlack = 1e-6;

// Pointer buttons are numbered from 0, so a script may name 0, 1 or 2.
constexpr int kPointerButtons = 3;
// Larger than any screen, small enough that layout arithmetic stays exact.
constexpr double kMaxScreenPixels = 16384;

// '\n' is absent because lines are split on it first; '\r' is present so that files with CRLF line
// ends parse the same.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// A word of a line. The text is a view into the line, so the script text must outlive it; the
// offset lets Press and Edit take everything from a word to the end of the line.
struct Token {
  std::string_view text;
  size_t offset;  // in the line
};

// Splits on runs of blanks: "1.5 key down A" gives words at offsets 0, 4, 8 and 13. A blank line
// gives an empty vector.
std::vector<Token> Tokenize(std::string_view line) {
  std::vector<Token> tokens;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsSpace(line[i])) ++i;
    const size_t start = i;
    while (i < line.size() && !IsSpace(line[i])) ++i;
    // Blanks at the end of the line leave start at line.size() with nothing after it, which must
    // not become an empty word.
    if (i > start) tokens.push_back({line.substr(start, i - start), start});
  }
  return tokens;
}

// The whole word has to be a number: "1.5s" fails because parsing stops before the end, and
// infinities and NaN are refused so that later range checks and comparisons hold.
std::optional<double> ParseNumber(std::string_view text) {
  double value = 0;
  const char* end = text.data() + text.size();
  // from_chars refuses a leading '+'; people write it for movements.
  const char* begin = text.data() + (text.starts_with('+') ? 1 : 0);
  auto [ptr, ec] = FromChars(begin, end, value);
  if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Reads a whole number from 0. An empty word, a fraction such as "1.5", a leading '+', a negative
// value and an overflowing one give nullopt, so callers can pass At(i) without first checking that
// the word exists.
std::optional<int> ParseIndex(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || value < 0) return std::nullopt;
  return value;
}

// Control bytes would break the one-line form of a message; long words are cut.
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text.substr(0, 120)) {
    const auto u = static_cast<unsigned char>(c);
    // The test is on the unsigned value: where char is signed, bytes from 0x80 up (non-ASCII
    // UTF-8) would be negative, count as below 0x20 and turn into '?'.
    out += u < 0x20 || u == 0x7F ? '?' : c;
  }
  if (text.size() > 120) out += "...";
  return out + "\"";
}

// Parses the words after the time into `e`; returns an error message or "".
class LineParser {
 public:
  // Keeps a view of the line and a reference to the tokens, so both must outlive the parser. The
  // tokens must have been cut from this same line, as their offsets are used to index it.
  LineParser(std::string_view line, const std::vector<Token>& tokens)
      : line_(line), tokens_(tokens) {}

  // Needs at least two tokens, the time and the verb, which ParseInputScript checks first. On an
  // error `e` may be half filled and is to be dropped. A new verb needs a branch here, a place in
  // the message below and a case in Deliver.
  std::string Parse(InputEvent& e) {
    const std::string_view verb = tokens_[1].text;
    if (verb == "key") return Key(e);
    if (verb == "pointer") return Pointer(e);
    if (verb == "drag") return Drag(e);
    if (verb == "joystick") return Joystick(e);
    if (verb == "press") return Press(e);
    if (verb == "touch") return TouchEvent(e);
    if (verb == "screen") return Screen(e);
    if (verb == "advert") return Advert(e);
    if (verb == "focus") return Focus(e);
    if (verb == "gamepad") return Gamepad(e);
    if (verb == "look") return Look(e);
    if (verb == "edit") return Edit(e);
    return "unknown event " + Quoted(verb) +
           " (expected key, pointer, drag, joystick, press, touch, screen, advert, focus, "
           "gamepad, look or edit)";
  }

 private:
  // The accepted form of each event, quoted in its error messages; keep them in step with the
  // parsing methods below.
  static constexpr const char* kKeyForm = "key down|up KEY";
  static constexpr const char* kPointerForm = "pointer down|up|move X Y [button N]";
  static constexpr const char* kDragForm = "drag X Y by DX DY over SECONDS [finger N]";
  static constexpr const char* kJoystickForm = "joystick X Y [for SECONDS] or joystick off";
  static constexpr const char* kTouchForm = "touch down|move|up X Y [finger N]";
  static constexpr const char* kScreenForm = "screen WIDTH HEIGHT";
  static constexpr const char* kFocusForm = "focus lost";
  static constexpr const char* kGamepadForm =
      "gamepad down|up BUTTON or gamepad stick left|right X Y";
  static constexpr const char* kLookForm = "look DX DY";

  // The word at i, or "" past the end. Tokens are not empty, so "" can only mean a missing word.
  std::string_view At(size_t i) const { return i < tokens_.size() ? tokens_[i].text : ""; }

  static std::string DurationTooLong() {
    return "duration must be at most " + std::to_string(int64_t(kMaxInputScriptSeconds)) +
           " seconds";
  }

  std::string Expect(const char* form) const { return std::string("expected ") + form; }

  // Closing check of an event: `from` is the first index it did not use. Any word left there is an
  // error, so a misspelt or misplaced option isn't silently ignored.
  std::string Trailing(size_t from, const char* form) const {
    if (from >= tokens_.size()) return "";
    return "unexpected " + Quoted(tokens_[from].text) + " (" + Expect(form) + ")";
  }

  // Reads a number at token i into out; returns an error message or "".
  std::string Number(size_t i, const char* what, const char* form, double& out) const {
    if (i >= tokens_.size()) return "missing " + std::string(what) + " (" + Expect(form) + ")";
    const auto v = ParseNumber(tokens_[i].text);
    if (!v) return std::string(what) + " must be a number, got " + Quoted(tokens_[i].text);
    // Written on success alone; after an error `out` keeps its earlier value.
    out = *v;
    return "";
  }

  // Requires a fixed word of the form, matched exactly and with case, and tells a missing word
  // from a wrong one.
  std::string Word(size_t i, std::string_view word, const char* form) const {
    if (At(i) == word) return "";
    if (i >= tokens_.size()) return "missing " + Quoted(word) + " (" + Expect(form) + ")";
    return "expected " + Quoted(word) + ", got " + Quoted(tokens_[i].text) + " (" + Expect(form) +
           ")";
  }

  // Reads the word after the verb; `down` is set just when that word is valid.
  std::string DownOrUp(const char* form, bool& down) const {
    const std::string_view w = At(2);
    if (w == "down" || w == "up") {
      down = w == "down";
      return "";
    }
    if (w.empty()) return "missing \"down\" or \"up\" (" + Expect(form) + ")";
    return "expected \"down\" or \"up\", got " + Quoted(w);
  }

  std::string Key(InputEvent& e) const {
    bool down = true;
    if (auto err = DownOrUp(kKeyForm, down); !err.empty()) return err;
    if (tokens_.size() < 4) return "missing key name (" + Expect(kKeyForm) + ")";
    e.kind = down ? InputEventKind::KeyDown : InputEventKind::KeyUp;
    e.key = KeyCodeFromName(tokens_[3].text);
    if (e.key == KeyCode::None) return "unknown key " + Quoted(tokens_[3].text);
    return Trailing(4, kKeyForm);
  }

  // "move" takes no button, so "pointer move 5 5 button 1" fails at "button". For down and up the
  // button is optional, and without it `id` stays as InputEvent initialises it.
  std::string Pointer(InputEvent& e) const {
    double x = 0, y = 0;
    if (At(2) == "move") {
      e.kind = InputEventKind::PointerMove;
      if (auto err = Number(3, "x", kPointerForm, x); !err.empty()) return err;
      if (auto err = Number(4, "y", kPointerForm, y); !err.empty()) return err;
      e.position = {static_cast<float>(x), static_cast<float>(y)};
      return Trailing(5, kPointerForm);
    }
    bool down = true;
    if (auto err = DownOrUp(kPointerForm, down); !err.empty()) return err;
    e.kind = down ? InputEventKind::PointerDown : InputEventKind::PointerUp;
    if (auto err = Number(3, "x", kPointerForm, x); !err.empty()) return err;
    if (auto err = Number(4, "y", kPointerForm, y); !err.empty()) return err;
    e.position = {static_cast<float>(x), static_cast<float>(y)};
    if (tokens_.size() == 5) return "";
    if (auto err = Word(5, "button", kPointerForm); !err.empty()) return err;
    const auto button = ParseIndex(At(6));
    // ParseIndex has already turned a missing, negative or fractional button into nullopt, so the
    // upper bound is all that is left to test.
    if (!button || *button >= kPointerButtons)
      return "button must be 0, 1 or 2, got " + Quoted(At(6));
    e.id = *button;
    return Trailing(7, kPointerForm);
  }

  // "2 drag 100 200 by 50 0 over 0.5 finger 1" puts the start (100, 200) in position, the offset
  // (50, 0) in movement, 0.5 in duration and 1 in id. The end point is not stored; the player
  // computes it as position + movement.
  std::string Drag(InputEvent& e) const {
    e.kind = InputEventKind::Drag;
    double x = 0, y = 0, dx = 0, dy = 0;
    if (auto err = Number(2, "x", kDragForm, x); !err.empty()) return err;
    if (auto err = Number(3, "y", kDragForm, y); !err.empty()) return err;
    if (auto err = Word(4, "by", kDragForm); !err.empty()) return err;
    if (auto err = Number(5, "dx", kDragForm, dx); !err.empty()) return err;
    if (auto err = Number(6, "dy", kDragForm, dy); !err.empty()) return err;
    if (auto err = Word(7, "over", kDragForm); !err.empty()) return err;
    if (auto err = Number(8, "duration", kDragForm, e.duration); !err.empty()) return err;
    // Zero is allowed: the player then moves the finger straight to its end on the next frame.
    if (e.duration < 0) return "duration must not be negative";
    if (e.duration > kMaxInputScriptSeconds) return DurationTooLong();
    e.position = {static_cast<float>(x), static_cast<float>(y)};
    e.movement = {static_cast<float>(dx), static_cast<float>(dy)};
    if (tokens_.size() == 9) return "";
    if (auto err = Word(9, "finger", kDragForm); !err.empty()) return err;
    const auto finger = ParseIndex(At(10));
    if (!finger) return "finger must be a whole number from 0, got " + Quoted(At(10));
    e.id = *finger;
    return Trailing(11, kDragForm);
  }

  // Two event kinds come out of this verb. "joystick X Y for SECONDS" gives Joystick, which the
  // player releases by itself; "joystick X Y" and "joystick off" give JoystickHold, where a
  // non-zero id means held. "off" doesn't write the id, so it depends on InputEvent starting it at
  // 0.
  std::string Joystick(InputEvent& e) const {
    e.kind = InputEventKind::Joystick;
    if (At(2) == "off") {
      e.kind = InputEventKind::JoystickHold;
      return Trailing(3, kJoystickForm);
    }
    double x = 0, y = 0;
    if (auto err = Number(2, "x", kJoystickForm, x); !err.empty()) return err;
    if (auto err = Number(3, "y", kJoystickForm, y); !err.empty()) return err;
    if (std::abs(x) > 1 || std::abs(y) > 1) return "joystick axes must be within -1..1";
    // No "for" part: the stick stays where it is put until a later joystick line changes it.
    if (tokens_.size() == 4) {
      e.kind = InputEventKind::JoystickHold;
      e.id = 1;
      e.position = {static_cast<float>(x), static_cast<float>(y)};
      return "";
    }
    if (auto err = Word(4, "for", kJoystickForm); !err.empty()) return err;
    if (auto err = Number(5, "duration", kJoystickForm, e.duration); !err.empty()) return err;
    // Unlike a drag, a timed hold must last some time; zero is refused.
    if (e.duration <= 0) return "duration must be more than 0";
    if (e.duration > kMaxInputScriptSeconds) return DurationTooLong();
    e.position = {static_cast<float>(x), static_cast<float>(y)};
    return Trailing(6, kJoystickForm);
  }

  // One phase of a touch per line, for gestures that a straight drag can't express; the script
  // itself has to lift the finger with "touch up".
  std::string TouchEvent(InputEvent& e) const {
    const std::string_view phase = At(2);
    if (phase == "down") {
      e.kind = InputEventKind::TouchDown;
    } else if (phase == "move") {
      e.kind = InputEventKind::TouchMove;
    } else if (phase == "up") {
      e.kind = InputEventKind::TouchUp;
    } else {
      return phase.empty() ? "missing \"down\", \"move\" or \"up\" (" + Expect(kTouchForm) + ")"
                           : "expected \"down\", \"move\" or \"up\", got " + Quoted(phase);
    }
    double x = 0, y = 0;
    if (auto err = Number(3, "x", kTouchForm, x); !err.empty()) return err;
    if (auto err = Number(4, "y", kTouchForm, y); !err.empty()) return err;
    e.position = {static_cast<float>(x), static_cast<float>(y)};
    if (tokens_.size() == 5) return "";
    if (auto err = Word(5, "finger", kTouchForm); !err.empty()) return err;
    const auto finger = ParseIndex(At(6));
    if (!finger) return "finger must be a whole number from 0, got " + Quoted(At(6));
    e.id = *finger;
    return Trailing(7, kTouchForm);
  }

  // The size travels in `position`. Whole numbers up to 16384 are exact in a float, so Deliver's
  // cast back to int gives the same pixels.
  std::string Screen(InputEvent& e) const {
    e.kind = InputEventKind::Screen;
    const auto w = ParseIndex(At(2)), h = ParseIndex(At(3));
    if (!w || !h || *w < 1 || *h < 1 || *w > kMaxScreenPixels || *h > kMaxScreenPixels)
      return "screen size must be two whole numbers of pixels from 1 to 16384 (" +
             Expect(kScreenForm) + ")";
    e.position = {static_cast<float>(*w), static_cast<float>(*h)};
    return Trailing(4, kScreenForm);
  }

  std::string Advert(InputEvent& e) const {
    e.kind = InputEventKind::AdvertClose;
    if (auto err = Word(2, "close", "advert close"); !err.empty()) return err;
    return Trailing(3, "advert close");
  }

  std::string Focus(InputEvent& e) const {
    e.kind = InputEventKind::FocusLost;
    if (auto err = Word(2, "lost", kFocusForm); !err.empty()) return err;
    return Trailing(3, kFocusForm);
  }

  // "stick" is handled first because DownOrUp would refuse it. The button forms store the
  // GamepadButton as a number in `id`, and Deliver casts it back.
  std::string Gamepad(InputEvent& e) const {
    if (At(2) == "stick") {
      e.kind = InputEventKind::GamepadStick;
      const std::string_view side = At(3);
      if (side != "left" && side != "right")
        return side.empty() ? "missing \"left\" or \"right\" (" + Expect(kGamepadForm) + ")"
                            : "expected \"left\" or \"right\", got " + Quoted(side);
      // 0 for the left stick, 1 for the right; Deliver reads it the same way.
      e.id = side == "right";
      double x = 0, y = 0;
      if (auto err = Number(4, "x", kGamepadForm, x); !err.empty()) return err;
      if (auto err = Number(5, "y", kGamepadForm, y); !err.empty()) return err;
      if (std::abs(x) > 1 || std::abs(y) > 1) return "stick axes must be within -1..1";
      e.position = {static_cast<float>(x), static_cast<float>(y)};
      return Trailing(6, kGamepadForm);
    }
    bool down = true;
    if (auto err = DownOrUp(kGamepadForm, down); !err.empty()) return err;
    if (tokens_.size() < 4) return "missing button name (" + Expect(kGamepadForm) + ")";
    e.kind = down ? InputEventKind::GamepadDown : InputEventKind::GamepadUp;
    const GamepadButton button = GamepadButtonFromName(tokens_[3].text);
    // Count stands for "no such button" here, so it must not reach the event as an id.
    if (button == GamepadButton::Count)
      return "unknown gamepad button " + Quoted(tokens_[3].text) +
             " (A, B, X, Y, Back, Start, LeftShoulder, RightShoulder, LeftTrigger, "
             "RightTrigger, LeftStick, RightStick, DPadUp, DPadDown, DPadLeft, DPadRight)";
    e.id = static_cast<int>(button);
    return Trailing(4, kGamepadForm);
  }

  std::string Look(InputEvent& e) const {
    e.kind = InputEventKind::Look;
    double dx = 0, dy = 0;
    if (auto err = Number(2, "dx", kLookForm, dx); !err.empty()) return err;
    if (auto err = Number(3, "dy", kLookForm, dy); !err.empty()) return err;
    e.movement = {static_cast<float>(dx), static_cast<float>(dy)};
    return Trailing(4, kLookForm);
  }

  // The path is the rest of the line, so object names may hold spaces.
  std::string Press(InputEvent& e) const {
    e.kind = InputEventKind::Press;
    if (tokens_.size() < 3) return "missing object path (expected press /Path/To/Button)";
    // In "3 press /Menu/Play Again" the third word starts at offset 8, so the path is "/Menu/Play
    // Again", with its inner spaces as written.
    std::string_view path = line_.substr(tokens_[2].offset);
    while (!path.empty() && IsSpace(path.back())) path.remove_suffix(1);
    // front() needs a non-empty path: the third word holds at least one non-blank character, so
    // the trimming above stops there at the latest.
    if (path.front() != '/') return "object path must start with '/', got " + Quoted(path);
    e.path = std::string(path);
    return "";
  }

  // The edit's text is the rest of the line; the front end reads it.
  std::string Edit(InputEvent& e) const {
    // Only the presence of some text is checked here. It is kept whole in `path`, and a malformed
    // edit shows up when Deliver passes it to the edit function.
    e.kind = InputEventKind::Edit;
    if (tokens_.size() < 3)
      return "missing edit (expected edit /Path/To/Object Type.field=VALUE or edit setting "
             "KEY=VALUE)";
    std::string_view text = line_.substr(tokens_[2].offset);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    e.path = std::string(text);
    return "";
  }

  // Both refer to data owned by ParseInputScript's loop, where the parser lives for a single
  // expression.
  std::string_view line_;
  const std::vector<Token>& tokens_;
};

}  // namespace

// Gives "file:line: message", as in "run.txt:12: missing event after the time".
std::string InputScriptError::ToString(std::string_view file) const {
  return std::string(file) + ":" + std::to_string(line) + ": " + message;
}

// Parses the whole text even after errors, so one run can report several. `events` then still
// holds the lines that parsed, so a caller has to look at `errors` before playing them.
InputScript ParseInputScript(std::string_view text) {
  InputScript script;
  double last_time = 0;
  int last_line = 0;
  int line_number = 0;
  size_t pos = 0;
  // With <=, empty text and the piece after a final newline also pass through as blank lines. The
  // last piece sets pos to text.size() + 1, which ends the loop.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++line_number;
    // An edit's value may hold a '#' (a string): its line has no comment.
    if (const size_t hash = line.find('#'); hash != std::string_view::npos) {
      // The words before the '#' decide. "2 key down A # jump" is cut, while "1 edit /A
      // T.tint=#f00" has a third word before the '#' and is kept whole. "5 edit # note" has just
      // two, so it is cut and then reported as lacking its edit.
      const std::vector<Token> head = Tokenize(line.substr(0, hash));
      if (head.size() < 3 || head[1].text != "edit") line = line.substr(0, hash);
    }
    const std::vector<Token> tokens = Tokenize(line);
    if (tokens.empty()) continue;

    // Keeps the first kMaxInputScriptErrors messages and merely counts the rest, which bounds the
    // report for a file that isn't a script at all.
    auto fail = [&](std::string message) {
      if (script.errors.size() < kMaxInputScriptErrors) {
        script.errors.push_back({line_number, std::move(message)});
      } else {
        ++script.more_errors;
      }
    };
    const auto time = ParseNumber(tokens[0].text);
    if (!time) {
      fail("expected a time in seconds, got " + Quoted(tokens[0].text));
      continue;
    }
    if (*time < 0) {
      fail("time must not be negative");
      continue;
    }
    if (*time > kMaxInputScriptSeconds) {
      fail("time must be at most " + std::to_string(int64_t(kMaxInputScriptSeconds)) + " seconds");
      continue;
    }
    if (tokens.size() < 2) {
      fail("missing event after the time");
      continue;
    }
    InputEvent e;
    e.time = *time;
    e.line = line_number;
    if (std::string err = LineParser(line, tokens).Parse(e); !err.empty()) {
      fail(std::move(err));
      continue;
    }
    // The player walks the events with one index and stops at the first that isn't due, so times
    // must not go back; equal times are fine and play in line order. The comparison is with the
    // last accepted line: after an event at 2, a line at 1.5 fails and a following line at 2 still
    // passes.
    if (last_line > 0 && e.time < last_time) {
      fail("time " + std::string(tokens[0].text) + " is earlier than the event on line " +
           std::to_string(last_line));
      continue;
    }
    last_time = e.time;
    last_line = line_number;
    script.events.push_back(std::move(e));
  }
  return script;
}

// On false, `error` holds a one-line message and `text` is not to be used; it may be untouched, or
// hold filler or part of the file.
bool ReadInputScriptFile(const std::filesystem::path& file, std::string& text, std::string& error) {
  const std::string name = Quoted(file.string());
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  if (ec || !std::filesystem::exists(status)) {
    error = "input script " + name + " does not exist";
    return false;
  }
  // Refuses directories, and also pipes and devices, where a read could block or go on without
  // end.
  if (!std::filesystem::is_regular_file(status)) {
    error = "input script " + name + " is not a regular file";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  // Read one byte past the limit, so a file that grows meanwhile is caught too.
  text.assign(kMaxInputScriptBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A file below the limit ends the read early, which sets failbit together with eofbit. That is
  // the normal case, so a failed stream is an error only without eof.
  if (in.bad() || (!in && !in.eof())) {
    error = "can't read input script " + name;
    return false;
  }
  // Drops the zero filler behind the bytes actually read.
  text.resize(static_cast<size_t>(in.gcount()));
  if (text.size() > kMaxInputScriptBytes) {
    error = "input script " + name + " is larger than " +
            std::to_string(kMaxInputScriptBytes >> 20) + " MB";
    return false;
  }
  return true;
}

// ---- player ----

InputScriptPlayer::InputScriptPlayer(std::vector<InputEvent> events) : events_(std::move(events)) {
  // Room for every drag of the script, so starting one during play doesn't reallocate. Active
  // drags point into events_, which therefore must not be changed while the player runs.
  drags_.reserve(std::count_if(events_.begin(), events_.end(),
                               [](const InputEvent& e) { return e.kind == InputEventKind::Drag; }));
}

// Delivering the last event isn't enough: a drag must still arrive and lift, and a timed joystick
// hold must still be released. A hold without a time doesn't keep the script going.
bool InputScriptPlayer::finished() const {
  return next_ == events_.size() && drags_.empty() && !joystick_release_;
}

// Queues the input of the coming frame of `dt` seconds. The order matters: first an expired
// joystick hold ends, then running drags move on, then new events are delivered, so a drag begun
// now makes its first move in the next call. An error ends the call at once and leaves later
// events waiting.
std::optional<InputScriptError> InputScriptPlayer::Feed(World& world, float dt) {
  Input& input = world.input();
  // Real time, not game time: a script must be able to press Resume while paused.
  const double frame_time = world.time().realtime + dt;
  const double due = frame_time + kTimeSlack;

  // Done before the new events, so a joystick line that falls due in this same frame has the last
  // word.
  if (joystick_release_ && *joystick_release_ <= due) {
    input.SetVirtualJoystick({0, 0}, false);
    joystick_release_.reset();
  }

  // Drags begun in an earlier frame move, or lift once they have arrived.
  std::erase_if(drags_, [&](ActiveDrag& d) {
    const InputEvent& e = *d.event;
    const Vector2 end = e.position + e.movement;
    // The move to the end point went out in the previous call; the lift gets a frame of its own,
    // at the same point.
    if (d.lift_next) {
      input.QueueTouchEnd(e.id, end);
      return true;
    }
    // Measured from the frame in which the finger landed, not from the script's time, so a late
    // start doesn't shorten the drag. Landing at 2.0 at x = 100 with a movement of 50 over 0.5 s,
    // a frame at 2.2 gives f = 0.4 and x = 120.
    const double elapsed = frame_time - d.landed;
    // A zero duration would divide by zero; it counts as arrived.
    const double f = e.duration <= 0 ? 1.0 : std::clamp(elapsed / e.duration, 0.0, 1.0);
    // On arrival the exact end is sent instead of the interpolated point, so rounding can't leave
    // the finger short of it.
    const bool arrived = elapsed + kTimeSlack >= e.duration;
    input.QueueTouchMove(e.id, arrived ? end : e.position + e.movement * static_cast<float>(f));
    d.lift_next = arrived;
    return false;
  });

  // A long frame may cover several events; they are all delivered in this one call, in script
  // order.
  for (; next_ < events_.size() && events_[next_].time <= due; ++next_) {
    if (auto error = Deliver(world, events_[next_], frame_time)) {
      // Steps past the failed event, so that calling Feed again would not report it a second time.
      ++next_;
      return error;
    }
  }
  return std::nullopt;
}

// Hands one event to the input or to the system that takes it. The error cases are those where the
// run doesn't match the script, such as a missing button; they carry the event's script line.
std::optional<InputScriptError> InputScriptPlayer::Deliver(World& world, const InputEvent& e,
                                                           double frame_time) {
  Input& input = world.input();
  switch (e.kind) {
    case InputEventKind::KeyDown:
      input.QueueKeyDown(e.key);
      break;
    case InputEventKind::KeyUp:
      input.QueueKeyUp(e.key);
      break;
    case InputEventKind::PointerDown:
      input.QueuePointerDown(e.id, e.position);
      break;
    case InputEventKind::PointerUp:
      input.QueuePointerUp(e.id, e.position);
      break;
    case InputEventKind::Drag: {
      // A finger is taken until its drag has lifted. Feed removes lifted drags before it delivers,
      // so a new drag may use the finger in the very frame in which the old one lifts. Fingers put
      // down by touch lines are not looked at.
      for (const ActiveDrag& d : drags_)
        if (d.event->id == e.id)
          return InputScriptError{
              e.line, "finger " + std::to_string(e.id) + " is still down from the drag on line " +
                          std::to_string(d.event->line) + "; give this drag another finger"};
      input.QueueTouchBegin(e.id, e.position);
      // Stores the address of the event inside events_, not a copy, and the frame time as the
      // start of the movement.
      drags_.push_back({&e, frame_time});
      break;
    }
    case InputEventKind::Joystick:
      // A new hold replaces the one before it.
      input.SetVirtualJoystick(e.position, true);
      // Counted from the script's time: "1 joystick 1 0 for 0.5" is released at 1.5 even if its
      // frame came at 1.01. Feed tests this before delivering, so a hold lasts until the next call
      // at least.
      joystick_release_ = e.time + e.duration;
      break;
    case InputEventKind::FocusLost:
      input.QueueFocusLost();
      break;
    case InputEventKind::Press: {
      // Checked now so a wrong path fails the run at its line; the click
      // itself happens at step 1 of the coming frame, like a tap.
      auto* ui = world.GetSystem<UISystem>();
      if (!ui)
        return InputScriptError{
            e.line, "press " + e.path + ": nothing handles UI button presses in this build"};
      // The object found serves just for these checks; the click is queued by path.
      GameObject* target = world.FindByPath(e.path);
      if (!target) return InputScriptError{e.line, "press " + e.path + ": no object at that path"};
      if (!target->GetComponent<Button>())
        return InputScriptError{e.line, "press " + e.path + ": the object has no Button"};
      ui->QueueClick(e.path);
      break;
    }
    case InputEventKind::PointerMove:
      input.QueuePointerMove(e.position);
      break;
    case InputEventKind::TouchDown:
      input.QueueTouchBegin(e.id, e.position);
      break;
    case InputEventKind::TouchMove:
      input.QueueTouchMove(e.id, e.position);
      break;
    case InputEventKind::TouchUp:
      input.QueueTouchEnd(e.id, e.position);
      break;
    case InputEventKind::JoystickHold:
      // Clears the pending release too. After "1 joystick 1 0 for 2" and "2 joystick 0 1", the old
      // release at 3 would otherwise end the new, open-ended hold.
      input.SetVirtualJoystick(e.position, e.id != 0);
      joystick_release_.reset();
      break;
    case InputEventKind::GamepadDown:
      input.QueueGamepadButtonDown(static_cast<GamepadButton>(e.id));
      break;
    case InputEventKind::GamepadUp:
      input.QueueGamepadButtonUp(static_cast<GamepadButton>(e.id));
      break;
    case InputEventKind::GamepadStick:
      input.SetGamepadStick(e.id ? GamepadStick::Right : GamepadStick::Left, e.position);
      break;
    case InputEventKind::Look:
      input.QueueLook(e.movement);
      break;
    case InputEventKind::Screen:
      input.SetScreenSize(static_cast<int>(e.position.x), static_cast<int>(e.position.y));
      break;
    case InputEventKind::Edit: {
      std::string error;
      // The edit function is optional; a run without one fails at the first edit line instead of
      // skipping it.
      if (!edit_) return InputScriptError{e.line, "edit: this run can't set fields"};
      if (!edit_(world, e.path, error))
        return InputScriptError{e.line, "edit " + e.path + ": " + error};
      break;
    }
    case InputEventKind::AdvertClose: {
      // Recorded when the player closed a shown advert; none shown means the
      // replay has gone another way than the play.
      auto* ads = world.GetSystem<AdSdk>();
      // The call does the closing and also tells whether there was an advert to close, so it must
      // run once per event.
      if (!ads || !ads->CloseShownAd())
        return InputScriptError{e.line, "advert close: no full-screen advert is shown"};
      break;
    }
  }
  return std::nullopt;
}

}  // namespace reach
