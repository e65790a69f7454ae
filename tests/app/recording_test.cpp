/*
 * Plays a small scripted scene through PlayRecorder, then checks that a headless run set up from
 * the written file goes the same way. RecordPlay drives 90 frames of queued input and leaves the
 * recording in file_ and the final settings in play_settings_; SetUpReplay turns that file into
 * RunOptions, and RunHeadless plays it on the same Scenes(). Agreement is judged on the game's log
 * lines and settings. Further tests replay inspector edits, alter a recording so that its replay
 * must fail, and feed ReadRecording malformed files.
 */
#include "app/recording.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/debug_components.h"
#include "engine/core/settings_store.h"
#include "engine/core/world.h"

#include "app/field_edit.h"
#include "app/headless_run.h"
#include "app/play_tools.h"
#include "support/world_fixture.h"

namespace reach::app {
namespace {

namespace fs = std::filesystem;
using reach::testing::TempDir;

// Logs the stored chapter at Start; each G stores one more "g" and logs the screen.
struct GCounter : Component {
  void Start() override {
    Log::Info("chapter " + std::to_string(world().settings().GetInt("chapter")));
  }
  void Update() override {
    const Input& in = world().input();
    // True only on the frame G goes down, so a held key counts once and must be let go before it
    // counts again.
    if (!in.GetKeyDown(KeyCode::G)) return;
    world().settings().SetInt("g", world().settings().GetInt("g") + 1);
    // Size and roll put hidden state into the log: the press at frame 3 logs 1280x720, the one at
    // 61 logs 800x600, and a replay whose random numbers run differently logs another roll.
    Log::Info("g at " + std::to_string(in.screenWidth()) + "x" + std::to_string(in.screenHeight()) +
              " roll " + std::to_string(world().random().Range(0, 1000)));
  }
};

// Both the recorded play and its replay build from here, so a difference in their logs can't come
// from the scene. The builder ignores the scene name and makes the same object whatever it is
// asked for.
SceneSource Scenes() {
  SceneSource s;
  s.build_list = {"Echo"};
  s.build = [](World& w, const std::string&, std::vector<std::string>&) {
    GameObject* go = w.CreateGameObject("Echo");
    go->AddComponent<InputEcho>();
    go->AddComponent<GCounter>();
    return true;
  };
  return s;
}

// The headless run mixes its own reports, marked "reach: ", with the game's log. Dropping those
// leaves lines that can be compared one for one with what RecordPlay returned.
std::vector<std::string> GameLines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (!line.starts_with("reach: ")) lines.push_back(line);
  return lines;
}

std::string ReadText(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class RecordingTest : public ::testing::Test {
 protected:
  // Plays the Echo scene as the window does: input queued between frames,
  // every frame through the recorder. Returns the game's log lines.
  std::vector<std::string> RecordPlay(bool with_edits = false) {
    CaptureLog log;
    std::string error;
    auto recorder = PlayRecorder::Open(file_, error);
    EXPECT_TRUE(recorder) << error;
    World world;
    world.SetSettings(SettingsStore::Open(data_.path()));
    // Stored before Begin and before the load: the recording has to carry it as a starting
    // setting, and GCounter logs it in Start.
    world.settings().SetInt("chapter", 3);
    SceneSource source = Scenes();
    std::vector<std::string> errors;
    AttachSource(world, source, errors);
    world.input().SetScreenSize(1280, 720);
    // Begin runs ahead of the load, so it sees the settings the scene starts from and not ones the
    // game has since changed.
    recorder->Begin(world, "Echo", kDt, "digest", 1280, 720, true);
    EXPECT_TRUE(world.LoadSceneNow("Echo"));
    Input& in = world.input();
    for (int frame = 1; frame <= 90; ++frame) {
      if (frame == 3) in.QueueKeyDown(KeyCode::G);
      if (frame == 4) in.QueueKeyUp(KeyCode::G);
      if (frame >= 10 && frame < 40) {
        // A mouse sends several moves a frame; the last one is what counts.
        in.QueuePointerMove({100.0f + frame, 200});
        in.QueuePointerMove({101.5f + frame, 201});
      }
      if (frame == 20) in.QueueTouchBegin(1, {1500, 400});
      if (frame > 20 && frame < 30) in.QueueTouchMove(1, {1500.0f + 10 * frame, 400});
      if (frame == 30) in.QueueTouchEnd(1, {1800, 400});
      if (frame == 35) in.SetVirtualJoystick({0.5f, -1}, true);
      if (frame == 50) in.SetVirtualJoystick({0, 0}, false);
      if (frame == 60) in.SetScreenSize(800, 600);
      if (frame == 61) in.QueueKeyDown(KeyCode::G);
      // The game's gamepad binding fires G too; a replay must see it again.
      if (frame == 70) in.QueueGamepadButtonDown(GamepadButton::RightTrigger);
      if (frame == 72) in.QueueGamepadButtonUp(GamepadButton::RightTrigger);
      if (frame == 74) in.QueueLook({3, -4});
      if (frame == 75) in.SetGamepadStick(GamepadStick::Left, {0.25f, 1});
      if (frame == 80) in.SetGamepadStick(GamepadStick::Left, {0, 0});
      // As the window applies the inspector's edits: right before the frame.
      auto edit = [&](const std::string& text) {
        std::string error;
        EXPECT_TRUE(EditField(world, text, error)) << error;
        // Noted before Step, so that the edit belongs to the frame about to run.
        recorder->Edit(text);
      };
      if (with_edits && frame == 2) edit("setting g=10");
      if (with_edits && frame == 15) edit("/Echo InputEcho.enabled=false");
      recorder->Step(world, kDt);
    }
    recorder->End(world);
    play_settings_ = world.settings().All();
    return log.GameTexts();
  }

  static constexpr float kDt = 1.0f / 60;
  TempDir dir_, data_;
  // Built from dir_, so it has to be declared after it. Each RecordPlay writes this same path, so
  // a test's last play is the one on disk.
  fs::path file_ = dir_.path() / "play.recording";
  std::vector<std::pair<std::string, int>> play_settings_;
};

TEST_F(RecordingTest, ARecordedPlayReplaysToTheSameLogAndSettings) {
  const std::vector<std::string> played = RecordPlay();
  ASSERT_GT(played.size(), 10u);

  // Events, not frames: 90 frames make far fewer lines, moves one a frame.
  const std::string text = ReadText(file_);
  EXPECT_TRUE(text.starts_with("#! reach recording 1\n"));
  EXPECT_NE(text.find("#! setting chapter 3\n"), std::string::npos);
  EXPECT_NE(text.find("#! end frames 90 log "), std::string::npos);
  EXPECT_NE(text.find(" pointer move 111.5 201\n"), std::string::npos);
  EXPECT_EQ(text.find(" pointer move 110 200\n"), std::string::npos);
  EXPECT_NE(text.find(" touch down 1500 400 finger 1\n"), std::string::npos);
  EXPECT_NE(text.find(" joystick 0.5 -1\n"), std::string::npos);
  EXPECT_NE(text.find(" joystick off\n"), std::string::npos);
  EXPECT_NE(text.find(" screen 800 600\n"), std::string::npos);
  EXPECT_NE(text.find(" gamepad down RightTrigger\n"), std::string::npos);
  EXPECT_NE(text.find(" look 3 -4\n"), std::string::npos);
  EXPECT_NE(text.find(" gamepad stick left 0.25 1\n"), std::string::npos);
  EXPECT_NE(text.find(" gamepad stick left 0 0\n"), std::string::npos);
  // The script gives 30 pointer moves, 11 touch lines and 11 others, 52 in all, which leaves room
  // for the "#!" lines. Writing both moves of each frame would add 30 and break the limit.
  EXPECT_LT(std::count(text.begin(), text.end(), '\n'), 70);

  RunOptions run;
  // Has to live until RunHeadless returns, because the replay writes its verdict here when the run
  // ends.
  std::ostringstream setup_err;
  ASSERT_TRUE(SetUpReplay(file_, dir_.path(), run, setup_err)) << setup_err.str();
  // RecordPlay passed the bare word "digest" as the content's digest, which the content here
  // doesn't match. That earns a warning only; the setup still succeeds.
  EXPECT_NE(setup_err.str().find("the content has changed"), std::string::npos);
  run.print_settings = true;
  std::ostringstream out, err;
  {
    CaptureLog quiet;
    EXPECT_EQ(RunHeadless(run, Scenes(), out, err), kExitOk) << err.str();
  }
  EXPECT_EQ(GameLines(out.str()), played);
  EXPECT_NE(out.str().find("reach: 90 frames, 1.500 s, scene Echo\n"), std::string::npos);
  std::string settings;
  for (const auto& [key, value] : play_settings_)
    settings += "reach: setting " + key + " = " + std::to_string(value) + "\n";
  EXPECT_NE(out.str().find(settings), std::string::npos) << out.str();
}

TEST_F(RecordingTest, InspectorEditsAreRecordedAndReplayed) {
  const std::vector<std::string> plain = RecordPlay();
  const std::vector<std::string> played = RecordPlay(/*with_edits=*/true);
  // The edits changed the play: the echo went quiet, and G counted on from 10.
  EXPECT_LT(played.size(), plain.size());
  // The edit sets g to 10 outright, whatever the first play stored; the presses at frames 3 and 61
  // then make 12. G is still down from 61 when the trigger fires at 70, and no third count is
  // expected.
  EXPECT_EQ(std::count(play_settings_.begin(), play_settings_.end(),
                       std::pair<std::string, int>("g", 12)),
            1);
  const std::string text = ReadText(file_);
  EXPECT_NE(text.find(" edit setting g=10\n"), std::string::npos) << text;
  // The edit made before frame 15 carries that frame's end time, 15/60 = 0.25.
  EXPECT_NE(text.find("0.25 edit /Echo InputEcho.enabled=false\n"), std::string::npos) << text;

  RunOptions run;
  std::ostringstream setup_err;
  ASSERT_TRUE(SetUpReplay(file_, dir_.path(), run, setup_err)) << setup_err.str();
  run.print_settings = true;
  std::ostringstream out, err;
  {
    CaptureLog quiet;
    EXPECT_EQ(RunHeadless(run, Scenes(), out, err), kExitOk) << err.str() << setup_err.str();
  }
  EXPECT_EQ(GameLines(out.str()), played);
  EXPECT_NE(out.str().find("reach: setting g = 12\n"), std::string::npos) << out.str();
}

TEST_F(RecordingTest, AReplayThatGoesAnotherWaySaysSo) {
  RecordPlay();
  // The play started at chapter 3; a replay from chapter 4 logs another line.
  std::string text = ReadText(file_);
  // 17 is the length of the text replaced. The file's closing log mark still describes a play from
  // chapter 3, so the changed setting makes the two logs disagree.
  text.replace(text.find("setting chapter 3"), 17, "setting chapter 4");
  std::ofstream(file_) << text;
  RunOptions run;
  std::ostringstream setup_err, out, err;
  ASSERT_TRUE(SetUpReplay(file_, dir_.path(), run, setup_err));
  {
    CaptureLog quiet;
    EXPECT_EQ(RunHeadless(run, Scenes(), out, err), kExitFailed);
  }
  // SetUpReplay's stream hears the end of the run too.
  EXPECT_NE(setup_err.str().find("the replay's log differs from the play's"), std::string::npos)
      << setup_err.str();
}

TEST_F(RecordingTest, BadRecordingsAreRefusedWithTheirLines) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"0 key down G\n", "not a recording"},
      {"#! reach recording 1\n#! scene A\n#! dt fast\n", ":3: bad recording line"},
      {"#! reach recording 1\n#! scene A\n#! colour red\n", ":3: unknown recording line"},
      {"#! reach recording 1\n#! dt 0.02\n", "names no scene"},
      {"#! reach recording 1\n#! scene A\n0 key sideways G\n", ":3: expected \"down\" or \"up\""},
      // Once these replayed for ever: frames too short to reach the input's end, or too many.
      {"#! reach recording 1\n#! scene A\n#! dt 1e-30\n", ":3: bad recording line"},
      {"#! reach recording 1\n#! scene A\n#! end frames 9000000000000000000 log 0 0\n",
       ":3: bad recording line"},
      {"#! reach recording 1\n#! scene A\n#! screen 2000000000 1080\n", ":3: bad recording line"},
      {"#! reach recording 1\n#! scene A\n#! setting a\x1b[2Jb 3\n",
       ":3: bad recording line \"#! setting a\\x1b[2Jb 3\""},
      {"#! reach recording 1\n#! scene A\n#! bogus \x01\n",
       ":3: unknown recording line \"#! bogus \\x01\""},
  };
  for (const Case& c : cases) {
    std::ofstream(file_) << c.text;
    std::ostringstream err;
    EXPECT_FALSE(ReadRecording(file_, err)) << c.text;
    EXPECT_NE(err.str().find(c.message), std::string::npos) << c.text << "\n" << err.str();
  }

  // A million bad lines: the first hundred, then a count.
  std::string flood = "#! reach recording 1\n#! scene A\n";
  for (int i = 0; i < 1'000'000; ++i) flood += "#!x\n";
  std::ofstream(file_, std::ios::trunc) << flood;
  std::ostringstream err;
  EXPECT_FALSE(ReadRecording(file_, err));
  const std::string text = err.str();
  // 100 reported lines plus the one that sums up the rest: 1,000,000 - 100 = 999,900.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 101);
  EXPECT_NE(text.find("reach: error: and 999900 more bad lines in "), std::string::npos)
      << text.substr(text.size() - 200);
}

}  // namespace
}  // namespace reach::app
