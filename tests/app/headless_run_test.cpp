/*
 * Runs scenes built in C++ through RunHeadless and checks the exit code, the game's output and the
 * error text, with no content files involved. Scenes supplies a build list and a function that
 * fills the world by scene name, and the fixture turns a scene, a length and an optional input
 * script into RunOptions. Settings live in the fixture's temporary data directory and outlast a
 * run, so tests that need a blank store use another directory.
 */
#include "app/headless_run.h"

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/debug_components.h"
#include "engine/core/settings_store.h"
#include "engine/core/world.h"

#include "support/world_fixture.h"

namespace reach::app {
namespace {

using reach::testing::TempDir;

// Reads a stored key at Start and counts its starts in the store.
struct ChapterReader : Component {
  // The fields cover a number, a fraction, a string, a list and an object reference, and the dump
  // test expects these exact starting values.
  int level = 7;
  float speed = 1.5f;
  std::string title = "menu";
  std::vector<int> doors{2, 3};
  Ref<GameObject> exit;
  void Start() override {
    SettingsStore& s = world().settings();
    Log::Info("chapter " + std::to_string(s.GetInt("chapter")));
    // An unstored key reads as 0, so the first run in a fresh data directory stores 1 and the next
    // one there stores 2.
    s.SetInt("visits", s.GetInt("visits") + 1);
  }
  // The dump lists the fields in this order.
  static void Reflect(TypeBuilder<ChapterReader>& t) {
    t.Field("level", &ChapterReader::level);
    t.Field("speed", &ChapterReader::speed);
    t.Field("title", &ChapterReader::title);
    t.Field("doors", &ChapterReader::doors);
    t.Field("exit", &ChapterReader::exit);
  }
};

// Asks for a scene that isn't in the build list.
struct BadLoader : Component {
  // The request is refused with an engine error line; the run stays in its scene and still ends
  // with kExitOk.
  void Start() override { world().LoadScene("Nowhere"); }
};

// Boot switches to Menu (build index 1) after 0.1 s; Broken never builds.
SceneSource Scenes() {
  SceneSource s;
  // Positions are build indexes, so index 1 is Menu here. A test that swaps the list changes where
  // Boot leads.
  s.build_list = {"Boot", "Menu", "Broken", "Strays"};
  // Returns true once the scene is built. On failure it returns false and leaves its messages in
  // errors, which the run prints.
  s.build = [](World& w, const std::string& name, std::vector<std::string>& errors) {
    if (name == "Boot") {
      GameObject* go = w.CreateGameObject("Boot");
      auto* sw = go->AddComponent<SceneSwitcher>();
      sw->build_index = 1;
      sw->delay = 0.1f;
      sw->message = "Boot: to build index 1";
      auto* log = go->AddComponent<DebugLogger>();
      log->on_start = "Boot started";
      // Logged on unload, so the expected output can show that Boot goes away before Menu starts.
      log->on_destroy = "Boot unloaded";
      go->AddComponent<InputEcho>();
      return true;
    }
    if (name == "Menu") {
      GameObject* root = w.CreateGameObject("Menu");
      root->AddComponent<DebugLogger>()->on_start = "Menu started";
      root->AddComponent<InputEcho>();
      GameObject* panel = w.CreateGameObject("Panel", &root->transform());
      panel->transform().SetLocalPosition({1, 2, 3});
      panel->SetTag("UI");
      // The reference points at the parent object, which the dump prints as its path, {ref:
      // /Menu}.
      panel->AddComponent<ChapterReader>()->exit = root;
      return true;
    }
    if (name == "Strays") {
      w.CreateGameObject("Strays")->AddComponent<BadLoader>();
      return true;
    }
    // Reached by names not handled above. Two messages, so a run that printed just the first would
    // be caught.
    errors.push_back("scenes/Broken.yaml:3:7: unknown component type \"Nope\"");
    errors.push_back("scenes/Broken.yaml:9:1: unknown field \"sped\" of Door");
    return false;
  };
  return s;
}

struct Result {
  int code;
  std::string out, err;
};

class HeadlessRunTest : public ::testing::Test {
 protected:
  // The data directory is the fixture's, so two runs in one test see the same stored settings
  // unless the test replaces it.
  RunOptions Options(std::string scene, double seconds) {
    RunOptions o;
    o.scene = std::move(scene);
    o.seconds = seconds;
    o.data_dir = data_.path();
    return o;
  }
  // Has to return void because ASSERT_TRUE leaves by a plain return. That ends this helper and not
  // the calling test, which would go on without input.
  static void WithScript(RunOptions& o, const std::string& text) {
    InputScript script = ParseInputScript(text);
    ASSERT_TRUE(script.ok());
    o.input = script.events;
    // The name that script errors carry in front of the line number, as in walk.input:2.
    o.input_label = "walk.input";
  }
  // Builds a fresh SceneSource for each run, so runs share nothing but what is in the data
  // directory.
  static Result Run(const RunOptions& o) {
    std::ostringstream out, err;
    const int code = RunHeadless(o, Scenes(), out, err);
    return {code, out.str(), err.str()};
  }

  CaptureLog quiet_;  // keeps stray console output out of the test log
  TempDir data_;
};

TEST_F(HeadlessRunTest, RunsTheSceneSwitchesByBuildIndexAndSummarises) {
  const Result r = Run(Options("Boot", 0.5));
  EXPECT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(r.out,
            "Boot started\n"
            "Boot: to build index 1\n"
            "Boot unloaded\n"
            "Menu started\n"
            "chapter 0\n"
            "reach: 30 frames, 0.500 s, scene Menu\n");
  EXPECT_EQ(r.err, "");
}

TEST_F(HeadlessRunTest, SameInputsGiveTheSameOutput) {
  RunOptions o = Options("Boot", 0.4);
  // The drag starts at 100 200 and moves by 60 -30, so it ends at 160 170, at 0.15 s. The stick is
  // held from 0.05 s to 0.25 s, across the switch to Menu.
  WithScript(o,
             "0 key down G\n"
             "0.05 drag 100 200 by 60 -30 over 0.1 finger 2\n"
             "0.05 joystick 0 1 for 0.2   # held across the scene switch\n"
             "0.3 pointer down 5 6 button 1\n"
             "0.35 key up G\n");
  const Result first = Run(o);
  TempDir other;
  // The second run gets an empty store, so equal output cannot depend on what the first one saved.
  o.data_dir = other.path();
  const Result second = Run(o);
  ASSERT_EQ(first.code, kExitOk) << first.err;
  EXPECT_EQ(first.out, second.out);
  // Frame n runs at n/60 s: Start before Update, the switch at the end of frame 7.
  EXPECT_EQ(first.out,
            "Boot started\n"
            "key down G\n"
            "pointer down 0 at 100 200\n"  // the first touch drives the primary pointer
            "touch 2 began at 100 200\n"
            "joystick 0 1\n"
            "Boot: to build index 1\n"
            "Boot unloaded\n"
            "Menu started\n"
            "chapter 0\n"
            "joystick 0 1\n"  // the menu's echo sees the held stick on its first frame
            "pointer up 0 at 160 170\n"
            "touch 2 ended at 160 170\n"
            "joystick released\n"
            "pointer down 1 at 5 6\n"
            "key up G\n"
            "reach: 24 frames, 0.400 s, scene Menu\n");
}

TEST_F(HeadlessRunTest, LengthComesFromSecondsFramesOrTheScript) {
  struct Case {
    std::optional<double> seconds;
    std::optional<int64_t> frames;
    float dt;
    std::string script;
    std::string summary;
  };
  // Partial frames round up: 0.05 s at 0.02 s is 2.5 frames and runs 3. The 0.7 row must stay at
  // one frame although 0.7f is slightly below 0.7. With neither length set, the script decides,
  // including the end of a hold, so a stick held for 0.5 s at 0.05 s runs 10 frames; with no
  // script either, one frame runs.
  const Case cases[] = {
      {1.0, {}, 1.0f / 60, "", "reach: 60 frames, 1.000 s, scene Menu\n"},
      {0.7, {}, 0.7f, "", "reach: 1 frames, 0.700 s, scene Menu\n"},
      {0.05, {}, 0.02f, "", "reach: 3 frames, 0.060 s, scene Menu\n"},
      {0.0, {}, 1.0f / 60, "", "reach: 0 frames, 0.000 s, scene Menu\n"},
      {{}, 5, 0.1f, "", "reach: 5 frames, 0.500 s, scene Menu\n"},
      {{}, {}, 1.0f / 60, "", "reach: 1 frames, 0.017 s, scene Menu\n"},
      {{}, {}, 1.0f / 60, "0.2 key down G\n", "reach: 12 frames, 0.200 s, scene Menu\n"},
      {{}, {}, 0.05f, "0 joystick 1 1 for 0.5\n", "reach: 10 frames, 0.500 s, scene Menu\n"},
  };
  for (const Case& c : cases) {
    RunOptions o = Options("Menu", 0);
    // Overwrites the placeholder length from Options, since an unset value and 0 seconds mean
    // different things.
    o.seconds = c.seconds;
    o.frames = c.frames;
    o.dt = c.dt;
    WithScript(o, c.script);
    const Result r = Run(o);
    EXPECT_EQ(r.code, kExitOk);
    EXPECT_TRUE(r.out.ends_with(c.summary)) << r.out;
  }
  EXPECT_EQ(FramesFor(3.0, 1.0f / 60), 180);
  EXPECT_EQ(FramesFor(0.01, 1.0f / 60), 1);
  // Saturates instead of converting an out-of-range double (the sanitizer
  // build checks float-cast-overflow).
  EXPECT_EQ(FramesFor(1e300, 1e-30f), 9'000'000'000'000'000'000);
  // A zero frame length gives no frames rather than a division by zero.
  EXPECT_EQ(FramesFor(1.0, 0.0f), 0);
}

TEST_F(HeadlessRunTest, SeedsReachTheSceneAndStayStored) {
  RunOptions o = Options("Menu", 0.1);
  // The explicit 0 matters: it is stored and listed, unlike a key that was never set.
  o.seeds = {{"chapter", 3}, {"breakGlass", 0}};
  o.print_settings = true;
  Result r = Run(o);
  ASSERT_EQ(r.code, kExitOk) << r.err;
  EXPECT_NE(r.out.find("chapter 3\n"), std::string::npos) << r.out;
  EXPECT_TRUE(
      r.out.ends_with("reach: setting breakGlass = 0\n"
                      "reach: setting chapter = 3\n"
                      "reach: setting visits = 1\n"))
      << r.out;

  // Without seeds the second run must find chapter 3 in the store the first one left, and its
  // visit count goes on to 2.
  o.seeds.clear();
  r = Run(o);
  EXPECT_NE(r.out.find("chapter 3\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("reach: setting visits = 2\n"), std::string::npos) << r.out;
}

TEST_F(HeadlessRunTest, ExpectedSettingsDecideTheExitCode) {
  struct Case {
    std::vector<SettingValue> expected;
    int code;
    std::string err;
  };
  // The last row shows that a missing key fails even against an expected 0, although reading that
  // key would also give 0.
  const Case cases[] = {
      {{{"visits", 1}, {"chapter", 2}}, kExitOk, ""},
      {{{"visits", 2}}, kExitFailed, "reach: error: setting \"visits\" is 1, expected 2\n"},
      {{{"chapter", 2}, {"TotalPassChapter", 0}},
       kExitFailed,
       "reach: error: setting \"TotalPassChapter\" was never stored, expected 0\n"},
  };
  for (const Case& c : cases) {
    // Each case needs its own store because every run adds a visit. In a shared one the second
    // case would find 2 visits and wrongly pass.
    TempDir fresh;
    RunOptions o = Options("Menu", 0.1);
    o.data_dir = fresh.path();
    o.seeds = {{"chapter", 2}};
    o.expected_settings = c.expected;
    const Result r = Run(o);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.err, c.err);
  }
}

TEST_F(HeadlessRunTest, DumpPrintsEveryRegisteredFieldOfEveryComponent) {
  RunOptions o = Options("Menu", 0.05);
  // The child is asked for before its parent, so the output must follow the order of the requests
  // and not the tree.
  o.dumps = {"/Menu/Panel", "/Menu"};
  const Result r = Run(o);
  ASSERT_EQ(r.code, kExitOk) << r.err;
  const std::string summary = "reach: 3 frames, 0.050 s, scene Menu\n";
  // Has to stop the test when the summary is missing, because the offset below would then be
  // computed from npos.
  ASSERT_NE(r.out.find(summary), std::string::npos) << r.out;
  // Compares everything after the summary, so an extra, missing or reordered line fails.
  EXPECT_EQ(r.out.substr(r.out.find(summary) + summary.size()),
            "reach: dump /Menu/Panel GameObject.activeSelf = true\n"
            "reach: dump /Menu/Panel GameObject.tag = \"UI\"\n"
            "reach: dump /Menu/Panel GameObject.layer = 0\n"
            "reach: dump /Menu/Panel Transform.localPosition = (1, 2, 3)\n"
            "reach: dump /Menu/Panel Transform.localRotation = (0, 0, 0)\n"
            "reach: dump /Menu/Panel Transform.localScale = (1, 1, 1)\n"
            "reach: dump /Menu/Panel ChapterReader.level = 7\n"
            "reach: dump /Menu/Panel ChapterReader.speed = 1.5\n"
            "reach: dump /Menu/Panel ChapterReader.title = \"menu\"\n"
            "reach: dump /Menu/Panel ChapterReader.doors = [2, 3]\n"
            "reach: dump /Menu/Panel ChapterReader.exit = {ref: /Menu}\n"
            "reach: dump /Menu GameObject.activeSelf = true\n"
            "reach: dump /Menu GameObject.tag = \"Untagged\"\n"
            "reach: dump /Menu GameObject.layer = 0\n"
            "reach: dump /Menu Transform.localPosition = (0, 0, 0)\n"
            "reach: dump /Menu Transform.localRotation = (0, 0, 0)\n"
            "reach: dump /Menu Transform.localScale = (1, 1, 1)\n"
            "reach: dump /Menu DebugLogger.onStart = \"Menu started\"\n"
            "reach: dump /Menu DebugLogger.onDestroy = \"\"\n"
            "reach: dump /Menu InputEcho (no fields)\n");
}

TEST_F(HeadlessRunTest, BadContentAndFailedRunsExitOne) {
  struct Case {
    const char* name;
    std::string scene;
    std::string script;
    std::vector<std::string> dumps;
    std::string err;  // part of standard error
    bool summary;     // a run that got going still reports how far it came
  };
  // The first scene fails before a frame runs, so no summary is expected. The other two fail on an
  // object path in a run that did start.
  const Case cases[] = {
      {"bad scene at start",
       "Broken",
       "",
       {},
       "scenes/Broken.yaml:3:7: unknown component type \"Nope\"\n"
       "scenes/Broken.yaml:9:1: unknown field \"sped\" of Door\n",
       false},
      {"press with no object",
       "Menu",
       "0 key down G\n0.1 press /Menu/Play\n",
       {},
       "reach: error: walk.input:2: press /Menu/Play: no object at that path\n",
       true},
      {"dump of a missing object",
       "Menu",
       "",
       {"/Menu/Nope"},
       "reach: error: --dump /Menu/Nope: no object at that path\n",
       true},
  };
  for (const Case& c : cases) {
    RunOptions o = Options(c.scene, 0.5);
    WithScript(o, c.script);
    o.dumps = c.dumps;
    const Result r = Run(o);
    EXPECT_EQ(r.code, kExitFailed) << c.name;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << c.name << ": " << r.err;
    // The prefix opens the summary line, so finding it in the output stands for the run having got
    // going.
    EXPECT_EQ(r.out.find("reach: ") != std::string::npos, c.summary) << c.name << ": " << r.out;
  }
}

TEST_F(HeadlessRunTest, ASceneThatFailsMidRunEndsTheRun) {
  SceneSource s = Scenes();
  // The build function stays the same; only the list changes, so index 1 now names Broken.
  s.build_list = {"Boot", "Broken"};  // Boot's switcher now asks for Broken
  RunOptions o = Options("Boot", 1.0);
  std::ostringstream out, err;
  // Calls RunHeadless directly because the Run helper would use the unchanged scene list.
  EXPECT_EQ(RunHeadless(o, s, out, err), kExitFailed);
  EXPECT_NE(err.str().find("scenes/Broken.yaml:3:7: unknown component type \"Nope\"\n"),
            std::string::npos);
  // Asked for at frame 7 (0.1 s after Start in frame 1); the run stops there.
  EXPECT_TRUE(out.str().ends_with("reach: 7 frames, 0.117 s, scene Broken\n")) << out.str();
}

// The refused scene request appears only on the error stream, and the run still covers its full 3
// frames.
TEST_F(HeadlessRunTest, EngineLinesGoToErrorGameLinesToOutput) {
  const Result r = Run(Options("Strays", 0.05));
  EXPECT_EQ(r.code, kExitOk);
  EXPECT_EQ(r.out, "reach: 3 frames, 0.050 s, scene Strays\n");
  EXPECT_EQ(r.err, "[engine] error: scene \"Nowhere\" is not in the build list\n");
}

}  // namespace
}  // namespace reach::app
