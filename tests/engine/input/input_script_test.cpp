/*
 * Checks the line-based text format that scripts player input, from parsing to its effect on a
 * running world. The parse tests need no world: they hand text to ParseInputScript and compare the
 * events, or the errors with their line numbers. The player tests go further: Play parses a
 * script, hands its events to an InputScriptPlayer and, for each frame, calls Feed and then steps
 * the world. A probe component copies the input state during each Update, so a test can look back
 * at a given frame after the run. Feed has to come before Step, since an event must be in place
 * when the frame that reaches its time runs.
 */
#include "engine/input/input_script.h"

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/ui_button.h"

#include "support/world_fixture.h"

namespace reach {
namespace {

using testing::kFrame;

// The checks here are EXPECT and not ASSERT because gtest's fatal asserts return without a value
// and so need a void function. A line that yields no event therefore returns a default InputEvent,
// so the caller's comparisons still run instead of indexing an empty vector.
InputEvent ParseOne(const std::string& line) {
  InputScript s = ParseInputScript(line);
  EXPECT_TRUE(s.ok()) << line << ": " << (s.errors.empty() ? "" : s.errors[0].message);
  EXPECT_EQ(s.events.size(), 1u) << line;
  return s.events.empty() ? InputEvent{} : s.events[0];
}

TEST(InputScriptParse, ReadsEveryKindOfEvent) {
  {
    InputEvent e = ParseOne("0.5 key down H");
    EXPECT_EQ(e.kind, InputEventKind::KeyDown);
    EXPECT_DOUBLE_EQ(e.time, 0.5);
    EXPECT_EQ(e.key, KeyCode::H);
    EXPECT_EQ(e.line, 1);
  }
  {
    // Leading blanks, runs of blanks between words and a trailing comment must leave the event
    // unchanged.
    InputEvent e = ParseOne("  2   key  up  leftarrow   # names ignore case");
    EXPECT_EQ(e.kind, InputEventKind::KeyUp);
    EXPECT_EQ(e.key, KeyCode::LeftArrow);
  }
  {
    InputEvent e = ParseOne("1 pointer down 960 540.5");
    EXPECT_EQ(e.kind, InputEventKind::PointerDown);
    EXPECT_EQ(e.id, 0);
    EXPECT_EQ(e.position, Vector2(960, 540.5f));
  }
  {
    // The button number lands in id, the same field that holds the finger for touches and drags;
    // without a "button" part it is 0, as in the block above. Negative coordinates are accepted,
    // so a position may lie off the screen.
    InputEvent e = ParseOne("1 pointer up -5 7 button 2");
    EXPECT_EQ(e.kind, InputEventKind::PointerUp);
    EXPECT_EQ(e.id, 2);
    EXPECT_EQ(e.position, Vector2(-5, 7));
  }
  {
    // The position is where the drag starts and "by" is an offset, not an end point: this one runs
    // from (1400, 500) to (1200, 530). A leading plus sign is part of the number syntax.
    InputEvent e = ParseOne("3 drag 1400 500 by -200 +30 over 0.5 finger 1");
    EXPECT_EQ(e.kind, InputEventKind::Drag);
    EXPECT_EQ(e.position, Vector2(1400, 500));
    EXPECT_EQ(e.movement, Vector2(-200, 30));
    EXPECT_DOUBLE_EQ(e.duration, 0.5);
    EXPECT_EQ(e.id, 1);
  }
  {
    // A drag may take no time at all, while a joystick hold "for 0" is refused in the malformed
    // cases below.
    InputEvent e = ParseOne("0 drag 10 10 by 5 0 over 0");
    EXPECT_EQ(e.id, 0);
    EXPECT_DOUBLE_EQ(e.duration, 0);
  }
  {
    InputEvent e = ParseOne("4 joystick -1 0.5 for 2");
    EXPECT_EQ(e.kind, InputEventKind::Joystick);
    EXPECT_EQ(e.position, Vector2(-1, 0.5f));
    EXPECT_DOUBLE_EQ(e.duration, 2);
  }
  {
    // The path runs up to the comment and loses its trailing blanks, so the two spaces before the
    // '#' must not end up in the button's name.
    InputEvent e = ParseOne("5 press /Canvas/Start Button  # spaces in names are fine");
    EXPECT_EQ(e.kind, InputEventKind::Press);
    EXPECT_EQ(e.path, "/Canvas/Start Button");
  }
}

// The forms a recording of play writes: raw pointer and touch events, a held
// joystick, the screen size, an advert the player closed.
TEST(InputScriptParse, ReadsTheRawFormsOfARecording) {
  struct Case {
    const char* line;
    InputEventKind kind;
    int id;
    Vector2 position;
  };
  // For a raw joystick line the id tells held from released: 1 with a position, 0 for "off".
  // Leaving out "for" is what turns a timed Joystick into a JoystickHold. Touch lines without a
  // finger get id 0, and the large finger number must come through whole.
  const Case cases[] = {
      {"1 pointer move 10.5 20", InputEventKind::PointerMove, 0, {10.5f, 20}},
      {"1 touch down 1 2", InputEventKind::TouchDown, 0, {1, 2}},
      {"1 touch move 3 4 finger 1048576", InputEventKind::TouchMove, 1 << 20, {3, 4}},
      {"1 touch up 5 6 finger 2", InputEventKind::TouchUp, 2, {5, 6}},
      {"1 joystick 0.25 -1", InputEventKind::JoystickHold, 1, {0.25f, -1}},
      {"1 joystick off", InputEventKind::JoystickHold, 0, {0, 0}},
      {"1 screen 1280 720", InputEventKind::Screen, 0, {1280, 720}},
      {"1 advert close", InputEventKind::AdvertClose, 0, {0, 0}},
  };
  for (const Case& c : cases) {
    InputEvent e = ParseOne(c.line);
    EXPECT_EQ(e.kind, c.kind) << c.line;
    EXPECT_EQ(e.id, c.id) << c.line;
    EXPECT_EQ(e.position, c.position) << c.line;
  }
}

TEST(InputScriptParse, ReadsGamepadAndLookLines) {
  struct Case {
    const char* line;
    InputEventKind kind;
    int id;
    Vector2 value;  // stick position or look movement
  };
  // The id depends on the kind of event: the GamepadButton value for a button, 0 for the left
  // stick and 1 for the right. Button names ignore case here too, as "a" shows.
  const Case cases[] = {
      {"1 gamepad down a", InputEventKind::GamepadDown, int(GamepadButton::A), {0, 0}},
      {"1 gamepad up RightTrigger",
       InputEventKind::GamepadUp,
       int(GamepadButton::RightTrigger),
       {0, 0}},
      {"1 gamepad stick left 0.5 -1", InputEventKind::GamepadStick, 0, {0.5f, -1}},
      {"1 gamepad stick right 0 0", InputEventKind::GamepadStick, 1, {0, 0}},
      {"1 look -12.5 +3", InputEventKind::Look, 0, {-12.5f, 3}},
  };
  for (const Case& c : cases) {
    InputEvent e = ParseOne(c.line);
    EXPECT_EQ(e.kind, c.kind) << c.line;
    EXPECT_EQ(e.id, c.id) << c.line;
    // A look is a change, so it is stored in movement; a stick has a place, so it is stored in
    // position. Button lines leave position at zero, which is what their cases expect.
    EXPECT_EQ(c.kind == InputEventKind::Look ? e.movement : e.position, c.value) << c.line;
  }
  const std::pair<const char*, const char*> bad[] = {
      {"1 gamepad press A", "expected \"down\" or \"up\", got \"press\""},
      {"1 gamepad down", "missing button name"},
      {"1 gamepad down Z", "unknown gamepad button \"Z\""},
      {"1 gamepad stick middle 0 0", "expected \"left\" or \"right\""},
      {"1 gamepad stick left 2 0", "within -1..1"},
      {"1 gamepad stick left 0", "missing y"},
      {"1 look 5", "missing dy"},
      {"1 look 5 5 over", "unexpected \"over\""},
  };
  for (const auto& [line, message] : bad) {
    InputScript s = ParseInputScript(line);
    // Fatal on purpose, since the next check reads errors[0]. It also holds the parser to one
    // error for a bad line, not a chain of them.
    ASSERT_EQ(s.errors.size(), 1u) << line;
    EXPECT_NE(s.errors[0].message.find(message), std::string::npos)
        << line << " -> " << s.errors[0].message;
  }
}

// The text keeps its hashes because an edited value may contain them, but blanks at the end of the
// line are still dropped, as the first case shows. A '#' right after "edit" is different: the
// malformed cases expect "missing edit" for it.
TEST(InputScriptParse, AnEditIsTheRestOfItsLineHashesIncluded) {
  struct Case {
    const char* line;
    const char* text;
  };
  const Case cases[] = {
      {"1 edit /My Door Door.speed=2  ", "/My Door Door.speed=2"},
      {"1 edit /Sign Text.text=\"Room #4 # not a comment\"",
       "/Sign Text.text=\"Room #4 # not a comment\""},
      {"1 edit setting chapter=2", "setting chapter=2"},
  };
  for (const Case& c : cases) {
    InputEvent e = ParseOne(c.line);
    EXPECT_EQ(e.kind, InputEventKind::Edit) << c.line;
    EXPECT_EQ(e.path, c.text) << c.line;
  }
  // Other lines keep their comments.
  EXPECT_EQ(ParseOne("1 press /A # the first").path, "/A");
}

TEST(InputScriptParse, CountsCommentAndBlankLinesAndKeepsOrder) {
  InputScript s = ParseInputScript(
      "# warm up\n"
      "\n"
      "0 key down G\r\n"
      "   # indented comment\n"
      "0 key up G\n"
      "1.25 press /A");
  ASSERT_TRUE(s.ok());
  ASSERT_EQ(s.events.size(), 3u);
  EXPECT_EQ(s.events[0].line, 3);
  EXPECT_EQ(s.events[1].line, 5);
  EXPECT_EQ(s.events[2].line, 6);
  EXPECT_TRUE(ParseInputScript("").ok());
}

TEST(InputScriptParse, ReportsEachMalformedLineWithItsNumber) {
  struct Case {
    const char* line;
    const char* message;  // part of the message
  };
  // "nan" needs a case of its own: NaN compares false with every number, so a plain "less than
  // zero" or "earlier than the last event" test would let it through.
  const Case cases[] = {
      {"abc key down H", "expected a time in seconds, got \"abc\""},
      {"-1 key down H", "time must not be negative"},
      {"nan key down H", "expected a time"},
      {"1", "missing event after the time"},
      {"1 tap 3 4", "unknown event \"tap\""},
      {"1 key press H", "expected \"down\" or \"up\", got \"press\""},
      {"1 key down", "missing key name"},
      {"1 key down Hyper", "unknown key \"Hyper\""},
      {"1 key down H now", "unexpected \"now\""},
      {"1 pointer down 10", "missing y"},
      {"1 pointer down ten 10", "x must be a number, got \"ten\""},
      {"1 pointer up 1 2 button 3", "button must be 0, 1 or 2"},
      {"1 pointer up 1 2 finger 0", "expected \"button\", got \"finger\""},
      {"1 drag 1 2 3 4 over 1", "expected \"by\", got \"3\""},
      {"1 drag 1 2 by 3 4 over", "missing duration"},
      {"1 drag 1 2 by 3 4 over -1", "duration must not be negative"},
      {"1 drag 1 2 by 3 4 over 1 finger -2", "finger must be a whole number"},
      {"1 joystick 1.5 0 for 1", "within -1..1"},
      {"1 joystick 0 1 for 0", "duration must be more than 0"},
      {"1 joystick 0 1 over 1", "expected \"for\""},
      {"1 press", "missing object path"},
      {"1 press Canvas/Start", "must start with '/'"},
      {"1 pointer move 5", "missing y"},
      {"1 pointer move 5 6 button 1", "unexpected \"button\""},
      {"1 touch land 1 2", "expected \"down\", \"move\" or \"up\", got \"land\""},
      {"1 touch down 1 2 finger x", "finger must be a whole number"},
      {"1 joystick off now", "unexpected \"now\""},
      {"1 screen 0 1080", "screen size must be"},
      {"1 screen 1920", "screen size must be"},
      {"1 advert open", "expected \"close\""},
      {"1 edit", "missing edit"},
      {"1 edit # all comment", "missing edit"},
  };
  for (const Case& c : cases) {
    // A good line before the bad one, so the number is not trivially 1.
    InputScript s = ParseInputScript(std::string("0 key down A\n") + c.line + "\n");
    // Exactly one error means that the good first line adds none and that a bad line is reported
    // once, however much of it is wrong.
    ASSERT_EQ(s.errors.size(), 1u) << c.line;
    EXPECT_EQ(s.errors[0].line, 2) << c.line;
    EXPECT_NE(s.errors[0].message.find(c.message), std::string::npos)
        << c.line << " -> " << s.errors[0].message;
  }
}

TEST(InputScriptParse, ReportsEveryBadLineAtOnceAndRefusesTimeGoingBack) {
  InputScript s = ParseInputScript(
      "2 key down A\n"
      "1 key up A\n"
      "3 key sideways A\n"
      "1.5 key up A\n");
  ASSERT_EQ(s.errors.size(), 3u);
  EXPECT_EQ(s.errors[0].line, 2);
  EXPECT_EQ(s.errors[0].message, "time 1 is earlier than the event on line 1");
  EXPECT_EQ(s.errors[1].line, 3);
  // A bad line doesn't move the clock: line 4 is compared with line 1.
  EXPECT_EQ(s.errors[2].line, 4);
  EXPECT_EQ(s.errors[2].ToString("walk.input"),
            "walk.input:4: time 1.5 is earlier than the event on line 1");
  EXPECT_FALSE(s.ok());
}

TEST(InputScriptParse, TimesAndDurationsAreBoundedAndErrorsCapped) {
  // The first time is just over the limit. Because that line is refused, it doesn't move the
  // clock, and the lines at 1 and 2 seconds aren't reported as going back as well: four lines,
  // four errors.
  InputScript s = ParseInputScript(
      "1000001 key down A\n"
      "1 drag 0 0 by 1 1 over 2000000\n"
      "1 joystick 0 1 for 1e300\n"
      "2 key down \x01\n");
  ASSERT_EQ(s.errors.size(), 4u);
  EXPECT_EQ(s.errors[0].message, "time must be at most 1000000 seconds");
  EXPECT_EQ(s.errors[1].message, "duration must be at most 1000000 seconds");
  EXPECT_EQ(s.errors[2].message, "duration must be at most 1000000 seconds");
  EXPECT_EQ(s.errors[3].message, "unknown key \"?\"");  // no raw control byte in a message

  std::string many;
  // Each "x" line is one error. The list stops growing at the cap and the 7 lines beyond it are
  // only counted, so a long broken text can't fill memory with messages while the total is still
  // known.
  for (size_t i = 0; i < kMaxInputScriptErrors + 7; ++i) many += "x\n";
  s = ParseInputScript(many);
  EXPECT_EQ(s.errors.size(), kMaxInputScriptErrors);
  EXPECT_EQ(s.more_errors, 7u);
}

TEST(InputScriptFile, OnlyRegularFilesUnderTheSizeLimitAreRead) {
  testing::TempDir dir;
  const auto ok = dir.path() / "ok.input", big = dir.path() / "big.input";
  std::ofstream(ok) << "0 key down G\n";
  // One byte over the limit, the smallest size that must be refused. The content is a single
  // comment, so size is the sole reason to turn it down.
  std::ofstream(big) << std::string(kMaxInputScriptBytes + 1, '#');
  std::string text, error;
  EXPECT_TRUE(ReadInputScriptFile(ok, text, error));
  EXPECT_EQ(text, "0 key down G\n");
  // /dev/zero never ends, so a reader that went on to the end of the file would hang here; it has
  // to be turned away for not being a regular file. The directory and the missing path must fail
  // with a message too.
  for (const std::filesystem::path& bad :
       {big, dir.path(), std::filesystem::path("/dev/zero"), dir.path() / "missing"}) {
    SCOPED_TRACE(bad.string());
    // Emptied each time round, or a message left by the previous path could satisfy the check for
    // this one.
    error.clear();
    EXPECT_FALSE(ReadInputScriptFile(bad, text, error));
    EXPECT_NE(error.find("input script"), std::string::npos) << error;
  }
}

// Records what input looked like in each frame.
struct InputProbe : Component {
  // One frame's snapshot. It holds its own vector of touches, so later frames can't change what
  // was recorded.
  struct Frame {
    bool g_down = false, g_held = false;
    std::vector<Touch> touches;
    Vector2 stick{0, 0};
    bool stick_pressed = false;
    bool a_down = false, a_held = false, space_down = false, space_held = false;
    Vector2 pad_stick{0, 0}, look{0, 0};
  };
  std::vector<Frame> frames;
  void Update() override {
    const Input& in = world().input();
    // The values fill Frame by position, in the order its fields are declared. Many of them are
    // bools, so swapping two would still compile and record the wrong thing; a new field needs its
    // value at the same place here.
    frames.push_back(
        {in.GetKeyDown(KeyCode::G), in.GetKey(KeyCode::G), in.touches(), in.virtualJoystick(),
         in.virtualJoystickPressed(), in.GetGamepadButtonDown(GamepadButton::A),
         in.GetGamepadButton(GamepadButton::A), in.GetKeyDown(KeyCode::Space),
         in.GetKey(KeyCode::Space), in.gamepadStick(GamepadStick::Left), in.lookDelta()});
  }
};

class InputScriptPlayerTest : public testing::WorldTest {
 protected:
  // The probe exists before the first step, so its first record belongs to frame 1 and At can turn
  // a frame number into an index.
  InputScriptPlayerTest() { probe_ = Make("probe")->AddComponent<InputProbe>(); }

  // Plays `text` for `frames` frames; returns the first delivery error.
  std::optional<InputScriptError> Play(const std::string& text, int frames) {
    InputScript script = ParseInputScript(text);
    EXPECT_TRUE(script.ok());
    // Kept in a member, so that a test can still ask finished() after Play returns. Each call
    // replaces the previous player.
    player_ = std::make_unique<InputScriptPlayer>(std::move(script.events));
    for (int i = 0; i < frames; ++i) {
      // A delivery error ends the run before this frame's step, so the failing frame leaves no
      // record in the probe.
      if (auto error = player_->Feed(world(), kFrame)) return error;
      world().Step(kFrame);
    }
    return std::nullopt;
  }
  // Frames count from 1, the vector from 0. The checked at() throws for a frame that was not
  // played instead of reading past the end.
  const InputProbe::Frame& At(int frame) { return probe_->frames.at(frame - 1); }

  InputProbe* probe_;
  std::unique_ptr<InputScriptPlayer> player_;
};

TEST_F(InputScriptPlayerTest, EventArrivesInTheFirstFrameReachingItsTime) {
  // Frame n runs at game time n/60: 0.05 is frame 3, 0.1 frame 6, 0 frame 1.
  ASSERT_FALSE(Play("0.05 key down G\n0.1 key up G\n", 8));
  // The key counts as down in frame 3 alone and as held in frames 3, 4 and 5. Both times fall
  // exactly on a frame (3/60 and 6/60), so rounding in the summed frame times must not push an
  // event one frame later.
  for (int f = 1; f <= 8; ++f) {
    EXPECT_EQ(At(f).g_down, f == 3) << f;
    EXPECT_EQ(At(f).g_held, f >= 3 && f < 6) << f;
  }
  EXPECT_TRUE(player_->finished());
}

TEST_F(InputScriptPlayerTest, DragMovesEvenlyThenLiftsAFrameAfterArriving) {
  // Down at frame 1, moves over the next 6 frames (0.1 s), lifts at frame 8.
  ASSERT_FALSE(Play("0 drag 100 200 by 60 -30 over 0.1 finger 3\n", 9));
  ASSERT_EQ(At(1).touches.size(), 1u);
  EXPECT_EQ(At(1).touches[0].phase, TouchPhase::Began);
  EXPECT_EQ(At(1).touches[0].fingerId, 3);
  EXPECT_EQ(At(1).touches[0].position, Vector2(100, 200));
  Vector2 moved{0, 0};
  // Six frames share the offset (60, -30), so each moves by (10, -5) and frame 7 arrives at (160,
  // 170). The sum in moved checks that the steps add up to the whole offset.
  for (int f = 2; f <= 7; ++f) {
    ASSERT_EQ(At(f).touches.size(), 1u) << f;
    EXPECT_EQ(At(f).touches[0].phase, TouchPhase::Moved) << f;
    EXPECT_NEAR(At(f).touches[0].deltaPosition.x, 10, 1e-3) << f;
    moved += At(f).touches[0].deltaPosition;
  }
  EXPECT_EQ(At(7).touches[0].position, Vector2(160, 170));
  EXPECT_NEAR(moved.y, -30, 1e-3);
  ASSERT_EQ(At(8).touches.size(), 1u);
  EXPECT_EQ(At(8).touches[0].phase, TouchPhase::Ended);
  // The lift has a frame to itself: the last movement was already reported in frame 7, so none is
  // left here.
  EXPECT_EQ(At(8).touches[0].deltaPosition, Vector2(0, 0));
  EXPECT_TRUE(At(9).touches.empty());
  EXPECT_TRUE(player_->finished());
}

TEST_F(InputScriptPlayerTest, JoystickHoldsForItsDurationAndALaterHoldReplacesIt) {
  // Frames run at n/60 s. Held in frames 1-5, released at 6 (0.1); the next
  // hold lands at frame 7 and is cut short by the third, which ends at 9 (0.15).
  ASSERT_FALSE(Play(
      "0 joystick 1 0 for 0.1\n0.11 joystick 0 -1 for 0.05\n0.13 joystick 0 1 for 0.02\n", 11));
  for (int f = 1; f <= 5; ++f) {
    EXPECT_EQ(At(f).stick, Vector2(1, 0)) << f;
    EXPECT_TRUE(At(f).stick_pressed) << f;
  }
  EXPECT_FALSE(At(6).stick_pressed);
  EXPECT_EQ(At(6).stick, Vector2(0, 0));
  EXPECT_EQ(At(7).stick, Vector2(0, -1));
  EXPECT_EQ(At(8).stick, Vector2(0, 1));
  EXPECT_TRUE(At(8).stick_pressed);
  // The replaced second hold would have run to 0.16 s, which is frame 10. The stick is already
  // free at frame 9, so the third hold's end counts, not the second's.
  for (int f = 9; f <= 11; ++f) EXPECT_FALSE(At(f).stick_pressed) << f;
  EXPECT_TRUE(player_->finished());
}

TEST_F(InputScriptPlayerTest, RawTouchesHeldJoystickAndScreenApplyInTheirFrames) {
  // Frame 1 is at 0.0167 s, so 0.02 lands in frame 2, and 0.05 is frame 3. Several events may
  // share a frame, as the last three lines do.
  ASSERT_FALSE(
      Play("0 touch down 10 10 finger 4\n0.02 touch move 30 10 finger 4\n"
           "0.02 joystick 0 1\n0.05 touch up 30 10 finger 4\n0.05 joystick off\n"
           "0.05 screen 800 600\n",
           5));
  EXPECT_EQ(At(1).touches.at(0).phase, TouchPhase::Began);
  EXPECT_EQ(At(2).touches.at(0).phase, TouchPhase::Moved);
  EXPECT_EQ(At(2).touches.at(0).deltaPosition, Vector2(20, 0));
  EXPECT_EQ(At(3).touches.at(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(At(4).touches.empty());
  // A held joystick has no end of its own: it stays until "joystick off".
  EXPECT_TRUE(At(2).stick_pressed);
  EXPECT_EQ(At(2).stick, Vector2(0, 1));
  EXPECT_FALSE(At(3).stick_pressed);
  EXPECT_EQ(world().input().screenWidth(), 800);
  EXPECT_TRUE(player_->finished());
}

// A bound pad button is its key too; the stick holds until its next line;
// looks of one frame add up; losing the focus lets go of the pad's buttons.
TEST_F(InputScriptPlayerTest, GamepadButtonsPressTheirKeysAndSticksHold) {
  world().input().BindGamepadButton(GamepadButton::A, KeyCode::Space);
  // The second "gamepad down A" arrives in frame 5 (0.07 is past frame 4 at 0.0667) and has no
  // matching "up", so its release in frame 6 can come from nothing but the lost focus.
  ASSERT_FALSE(
      Play("0 gamepad down A\n0 gamepad stick left 0.5 1\n0.02 look 10 -5\n0.02 look 5 0\n"
           "0.05 gamepad up A\n0.05 gamepad stick left 0 0\n0.07 gamepad down A\n"
           "0.1 focus lost\n",
           7));
  EXPECT_TRUE(At(1).a_down);
  EXPECT_TRUE(At(1).space_down);
  EXPECT_TRUE(At(2).space_held);
  EXPECT_FALSE(At(2).space_down);
  EXPECT_FALSE(At(3).space_held);  // up at frame 3 (0.05)
  EXPECT_EQ(At(2).pad_stick, Vector2(0.5f, 1));
  EXPECT_EQ(At(3).pad_stick, Vector2(0, 0));
  EXPECT_EQ(At(1).look, Vector2(0, 0));
  // Both looks at 0.02 fall in this frame: (10, -5) plus (5, 0).
  EXPECT_EQ(At(2).look, Vector2(15, -5));
  EXPECT_EQ(At(3).look, Vector2(0, 0));  // a look lasts one frame
  EXPECT_TRUE(At(5).a_held);
  EXPECT_TRUE(At(5).space_down);
  EXPECT_FALSE(At(6).a_held);
  EXPECT_FALSE(At(6).space_held);

  // Unbound, a button is only itself.
  world().input().BindGamepadButton(GamepadButton::A, KeyCode::None);
  // Queued directly on the input, without a script, and read from the last record because this
  // step follows the frames Play ran.
  world().input().QueueGamepadButtonDown(GamepadButton::A);
  Step();
  EXPECT_TRUE(probe_->frames.back().a_down);
  EXPECT_FALSE(probe_->frames.back().space_held);
}

TEST_F(InputScriptPlayerTest, SameFingerCantStartAgainWhileDown) {
  // The lines parse without error; the clash shows up when the second drag is due. At 0.1 s the
  // first is still on its way, since it moves for 0.5 s.
  auto error = Play("0 drag 0 0 by 10 0 over 0.5\n0.1 drag 5 5 by 1 1 over 0.1\n", 10);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->line, 2);
  EXPECT_EQ(error->message,
            "finger 0 is still down from the drag on line 1; give this drag another finger");
}

TEST_F(InputScriptPlayerTest, PressClicksTheButtonInTheComingFrame) {
  GameObject* canvas = Make("Canvas");
  GameObject* start = Make("Start Button", &canvas->transform());
  auto* button = start->AddComponent<Button>();
  int clicks = 0;
  uint64_t click_frame = 0;
  button->onClick().AddListener([&] {
    ++clicks;
    click_frame = Time::frameCount();
  });
  ASSERT_FALSE(Play("0.05 press /Canvas/Start Button\n", 4));
  EXPECT_EQ(clicks, 1);
  // 0.05 s is frame 3, so the click is heard within the very frame the press was fed for, not the
  // one after.
  EXPECT_EQ(click_frame, 3u);
}

TEST_F(InputScriptPlayerTest, PressOfAPathWithoutAButtonFailsAtItsLine) {
  Make("Canvas");
  struct Case {
    const char* script;
    const char* message;
  };
  // Whether a path leads to a button depends on the world, so these scripts parse and fail at
  // delivery. The two messages keep a missing object apart from one without a Button.
  const Case cases[] = {
      {"0 key down G\n0.02 press /Canvas/Missing\n",
       "press /Canvas/Missing: no object at that path"},
      {"0 key down G\n0.02 press /Canvas\n", "press /Canvas: the object has no Button"},
  };
  for (const Case& c : cases) {
    auto error = Play(c.script, 5);
    ASSERT_TRUE(error) << c.script;
    EXPECT_EQ(error->line, 2);
    EXPECT_EQ(error->message, c.message);
  }
}

TEST_F(InputScriptPlayerTest, EditsGoToTheHandlerBeforeTheirFrameAndFailAtTheirLine) {
  const std::string script = "0 key down G\n0.02 edit /probe Thing.value=3\n";
  // Without a handler the run can't set fields.
  auto error = Play(script, 3);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->line, 2);
  EXPECT_EQ(error->message, "edit: this run can't set fields");

  std::vector<std::pair<std::string, uint64_t>> applied;
  InputScript parsed = ParseInputScript(script + "0.05 edit /gone Thing.value=1\n");
  ASSERT_TRUE(parsed.ok());
  // Built here and not through Play, which makes its own player and leaves no moment to set a
  // handler before the first Feed.
  InputScriptPlayer player(std::move(parsed.events));
  // The handler returns false to refuse an edit and puts the reason in why; the player adds the
  // edit's text in front and reports it with the script's line.
  player.SetEditHandler([&](World& w, std::string_view edit, std::string& why) {
    if (edit.starts_with("/gone")) {
      why = "no object at that path";
      return false;
    }
    applied.emplace_back(std::string(edit), w.time().frame_count);
    return true;
  });
  std::optional<InputScriptError> failed;
  // Play has already stepped this world once before its error, so the first Feed here is for frame
  // 2 and the edit at 0.02 is due at once. The loop stops on the first failure, or the next Feed
  // would overwrite it.
  for (int i = 0; i < 5 && !failed; ++i) {
    failed = player.Feed(world(), kFrame);
    world().Step(kFrame);
  }
  // Before frame 2 (its time, 0.02 s, falls in it): frame_count still 1.
  ASSERT_EQ(applied.size(), 1u);
  EXPECT_EQ(applied[0].first, "/probe Thing.value=3");
  EXPECT_EQ(applied[0].second, 1u);
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->line, 3);
  EXPECT_EQ(failed->message, "edit /gone Thing.value=1: no object at that path");
}

}  // namespace
}  // namespace reach
