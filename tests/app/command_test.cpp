/*
 * Calls RunCommand in process with argument vectors and checks the exit code and the text left on
 * the two output streams. The plain tests cover help and refused input, while the
 * CommandWithContent fixture writes a two-scene content directory into a temporary folder and
 * runs, lints or plays it. Some tests overwrite single files there, such as scenes/Menu.yaml,
 * before the command reads them. The probe components must be registered before a scene that names
 * them is loaded, which the fixture's constructor sees to.
 */
#include "app/command.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input_script.h"

#include "app/headless_run.h"
#include "support/world_fixture.h"

namespace reach::app {
namespace {

using reach::testing::TempDir;

// Logs a deployment setting the run handed to the world (a test key, not a secret).
struct DeployProbe : Component {
  void Start() override {
    // The fallback text makes a setting that did not arrive show up in the output instead of
    // logging an empty value.
    Log::Info("deploy " + world().DeploySetting("probe.value").value_or("(none)"));
  }
};
// Holds a deployment value in a registered field, as the ad controller does.
struct SecretHolder : Component {
  std::string unit;
  // A list as well as a single string, so that a dump has to mask values inside containers too.
  std::vector<std::string> units;
  void Awake() override {
    unit = world().DeploySetting("ads.unit").value_or("");
    // The plain neighbour shows that masking replaces the matching element and leaves the rest of
    // the list readable.
    units = {"plain", unit};
  }
  static void Reflect(TypeBuilder<SecretHolder>& t) {
    t.Field("unit", &SecretHolder::unit);
    t.Field("units", &SecretHolder::units);
  }
};
// The scenes below name both.
void RegisterProbes() {
  // The static initialiser runs once per process, so each type is added once although the
  // fixture's constructor calls this for each of its tests.
  static const bool registered = [] {
    Registry::Instance().Add<DeployProbe>("DeployProbe");
    Registry::Instance().Add<SecretHolder>("SecretHolder");
    return true;
  }();
  (void)registered;
}

struct Result {
  int code;
  std::string out, err;
};

// Runs one command line with its own pair of streams, so the output of two calls in the same test
// can be compared without mixing.
Result Command(const std::vector<std::string>& args) {
  CaptureLog quiet;
  std::ostringstream out, err;
  const int code = RunCommand(args, out, err);
  return {code, out.str(), err.str()};
}

void WriteFile(const std::filesystem::path& file, const std::string& text) {
  // An ofstream does not create missing directories, so the parents have to exist first.
  std::filesystem::create_directories(file.parent_path());
  // The temporary stream is flushed and closed at the end of this statement, so a command run next
  // reads the full text. Opening it also truncates, which lets a test replace a file the fixture
  // wrote.
  std::ofstream(file) << text;
}

TEST(Command, BadCommandLinesExitTwo) {
  TempDir dir;
  const std::string script = (dir.path() / "walk.input").string();
  // The script itself is valid, so the rows that use it have to fail for the stray word or for
  // naming a file as the data directory.
  WriteFile(script, "0 key down G\n");
  // Some rows pass each range check alone and fail in combination: 1e6 seconds at 0.0001 per frame
  // is 1e10 frames, above the limit of 1e9. The last row gives the length 5 because a string built
  // from the bare literal would stop at the NUL and hold just "a".
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"fly"},
      {"run"},  // --scene is required
      {"run", "--scene", "A", "--seconds", "1", "--frames", "3"},
      {"run", "--scene", "A", "--seconds", "-1"},
      {"run", "--scene", "A", "--seconds", "inf"},
      {"run", "--scene", "A", "--frames", "two"},
      {"run", "--scene", "A", "--dt", "0"},
      {"run", "--scene", "A", "--dt", "-0.1"},
      {"run", "--scene", "A", "--bogus"},
      {"run", "--scene", "A", "--set", "chapter"},
      {"run", "--scene", "A", "--set", "=3"},
      {"run", "--scene", "A", "--set", "chapter="},
      {"run", "--scene", "A", "--set", "chapter=2.5"},
      {"run", "--scene", "A", "--set", "chapter=99999999999"},
      {"run", "--scene", "A", "--expect-setting", "chapter:3"},
      {"run", "--scene", "A", "--input", (dir.path() / "missing.input").string()},
      {"run", "--scene", "A", "--input", script, "stray"},
      {"lint", "a", "b"},
      // Runs that would never end, never start, or divide by nothing.
      {"run", "--scene", "A", "--dt", "1e6"},
      {"run", "--scene", "A", "--dt", "1e39"},
      {"run", "--scene", "A", "--dt", "1e-30"},
      {"run", "--scene", "A", "--dt", "nan"},
      {"run", "--scene", "A", "--seconds", "1e300"},
      {"run", "--scene", "A", "--frames", "-1"},
      {"run", "--scene", "A", "--frames", "10000000000"},
      {"run", "--scene", "A", "--seconds", "1e6", "--dt", "0.0001"},
      {"play", "--seconds", "inf"},
      {"play", "--seconds", "1e6", "--dt", "0.0001"},
      // Inputs that are not a script file, data directories that are not one.
      {"run", "--scene", "A", "--input", "/dev/zero"},
      {"run", "--scene", "A", "--input", dir.path().string()},
      {"run", "--scene", "A", "--data-dir", ""},
      {"run", "--scene", "A", "--data-dir", script},
      {"play", "--data-dir", ""},
      {"run", "--scene", "A", "--set", "a\nb=1"},
      {"run", "--scene", "A", "--set", std::string("a\0b=1", 5)},
  };
  for (const auto& args : cases) {
    const Result r = Command(args);
    std::string line;
    // Joins the words for the failure message, since the rows carry no names.
    for (const auto& a : args) line += a + " ";
    EXPECT_EQ(r.code, kExitUsage) << line << "\n" << r.err;
    EXPECT_FALSE(r.err.empty()) << line;
  }
}

TEST(Command, ReportsEveryBadInputScriptLineAsUsage) {
  TempDir dir;
  const std::string script = (dir.path() / "walk.input").string();
  WriteFile(script, "# walk\n0 key down G\n0.5 key sideways G\n0.6 joystick 2 0 for 1\n");
  const Result r = Command({"run", "--scene", "A", "--input", script});
  EXPECT_EQ(r.code, kExitUsage);
  // Full equality shows that parsing goes on after the first bad line, keeps file order and adds
  // nothing else.
  EXPECT_EQ(r.err, script + ":3: expected \"down\" or \"up\", got \"sideways\"\n" + script +
                       ":4: joystick axes must be within -1..1\n");
  EXPECT_EQ(r.out, "");
}

TEST(Command, UsageErrorsSayWhatIsExpectedOnOneLine) {
  TempDir dir;
  const std::string big = (dir.path() / "big.input").string();
  // One byte over the limit. The text is a single long comment, so the size is the one thing to
  // object to.
  WriteFile(big, std::string(kMaxInputScriptBytes + 1, '#'));
  const std::string many = (dir.path() / "many.input").string();
  std::string lines;
  // With 150 bad lines the report is cut short: its last line counts 50 more, which leaves 100 for
  // the lines before it.
  for (int i = 0; i < 150; ++i) lines += "0 key sideways G\n";
  WriteFile(many, lines);
  const struct {
    std::vector<std::string> args;
    std::string err;  // the last line of standard error
  } cases[] = {
      {{"run", "--scene", "A", "--dt", "1e39"},
       "reach: error: --dt \"1e39\": expected game seconds per frame from 0.0001 to 1"},
      {{"run", "--scene", "A", "--seconds", "1e300"},
       "reach: error: --seconds \"1e300\": expected game seconds from 0 to 1000000"},
      {{"run", "--scene", "A", "--frames", "-1"},
       "reach: error: --frames \"-1\": expected a whole number of frames from 0 to 1000000000"},
      {{"run", "--scene", "A", "--dt", "0.0001", "--seconds", "200000"},
       "reach: error: --seconds 200000 at --dt 0.0001 is more than 1000000000 frames; run fewer "
       "seconds or longer frames"},
      {{"run", "--scene", "A", "--input", "/dev/zero"},
       "reach: error: input script \"/dev/zero\" is not a regular file"},
      {{"run", "--scene", "A", "--input", big},
       "reach: error: input script \"" + big + "\" is larger than 4 MB"},
      {{"run", "--scene", "A", "--input", many}, "reach: error: and 50 more bad lines in " + many},
      {{"run", "--scene", "A", "--data-dir", big},
       "reach: error: --data-dir \"" + big + "\" is not a directory"},
      {{"run", "--scene", "A", "--set", "a\nb=1"},
       "reach: error: --set \"a\\x0ab=1\": a setting key can't hold control characters"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.err);
    const Result r = Command(c.args);
    EXPECT_EQ(r.code, kExitUsage);
    // Stops here on empty output, because size() - 1 below would wrap around.
    ASSERT_FALSE(r.err.empty());
    // Drops the final newline so that rfind finds the break before the last line. For a one-line
    // message rfind returns npos, and adding 1 wraps to 0, so the whole body is compared.
    const std::string body = r.err.substr(0, r.err.size() - 1);
    EXPECT_EQ(body.substr(body.rfind('\n') + 1), c.err);
  }
}

TEST(Command, HelpAndVersionSucceed) {
  // Spelling out the type of the first element lets the compiler deduce the list's element type;
  // the bare braces after it then convert. The run row also shows that --help works without the
  // otherwise required --scene.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help"}, {"run", "--help"}, {"--version"}}) {
    const Result r = Command(args);
    EXPECT_EQ(r.code, kExitOk) << args.back();
    EXPECT_FALSE(r.out.empty());
  }
  EXPECT_NE(Command({"run", "--help"}).out.find("--expect-setting"), std::string::npos);
}

// A content directory: Start switches to Menu by build index after 0.1 s.
class CommandWithContent : public ::testing::Test {
 protected:
  CommandWithContent() {
    RegisterProbes();
    // The order here sets the build indexes, Start 0 and Menu 1, which the switcher's buildIndex
    // refers to.
    WriteFile(content_ / "build.yaml", "scenes: [Start, Menu]\n");
    WriteFile(content_ / "scenes/Start.yaml",
              "objects:\n"
              "  - name: Start\n"
              "    components:\n"
              "      - DebugLogger: {onStart: Start started}\n"
              "      - SceneSwitcher: {buildIndex: 1, delay: 0.1}\n");
    WriteFile(content_ / "scenes/Menu.yaml",
              "objects:\n"
              "  - name: Menu\n"
              "    components:\n"
              "      - DebugLogger: {onStart: Menu started}\n");
  }
  // Puts the fixture's content and data directories ahead of the test's own options. Both runs of
  // a test that calls Command twice therefore share one settings store.
  std::vector<std::string> RunArgs(std::vector<std::string> extra) {
    std::vector<std::string> args = {"run", "--content", content_.string(), "--data-dir",
                                     data_.path().string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }

  TempDir dir_, data_;
  // Initialised from dir_, so it has to stay declared after it.
  std::filesystem::path content_ = dir_.path() / "content";
};

TEST_F(CommandWithContent, RunsTheSceneTheSameWayEachTime) {
  const auto args = RunArgs({"--scene", "Start", "--seconds", "0.5", "--set", "chapter=4",
                             "--print-settings", "--expect-setting", "chapter=4"});
  const Result first = Command(args);
  EXPECT_EQ(first.code, kExitOk) << first.err;
  // Half a second at the default 1/60 s per frame gives the 30 frames, and the switch at 0.1 s
  // leaves Menu as the final scene.
  EXPECT_EQ(first.out,
            "Start started\n"
            "Menu started\n"
            "reach: 30 frames, 0.500 s, scene Menu\n"
            "reach: setting chapter = 4\n");
  EXPECT_EQ(first.err, "");
  EXPECT_EQ(Command(args).out, first.out);
}

TEST_F(CommandWithContent, TheWorldGetsTheDeploymentSettings) {
  // The nested YAML keys are read back by the probe as one dotted key, probe.value.
  WriteFile(content_ / "deploy.yaml", "probe: {value: from-file}\n");
  WriteFile(content_ / "scenes/Menu.yaml",
            "objects:\n"
            "  - name: Menu\n"
            "    components: [DeployProbe]\n");
  // One frame is enough for Start to run and log; its 1/60 s is printed rounded as 0.017.
  const Result r = Command(RunArgs({"--scene", "Menu", "--frames", "1"}));
  EXPECT_EQ(r.out, "deploy from-file\nreach: 1 frames, 0.017 s, scene Menu\n") << r.err;
}

TEST_F(CommandWithContent, DumpsAndSettingsPrintDeploymentValuesMasked) {
  WriteFile(content_ / "deploy.yaml", "ads: {unit: 0a1b2c3d4e5f6a7b}\n");
  WriteFile(content_ / "scenes/Menu.yaml",
            "objects:\n"
            "  - name: Menu\n"
            "    components: [SecretHolder]\n");
  // The deployment value is also planted inside a setting key, so masking has to work on part of a
  // string and in the settings listing as well as in the dump.
  const Result r = Command(RunArgs({"--scene", "Menu", "--frames", "1", "--dump", "/Menu", "--set",
                                    "seen-0a1b2c3d4e5f6a7b=1", "--print-settings"}));
  EXPECT_EQ(r.code, kExitOk) << r.err;
  // Checked over the whole output first, so a leak in a line not matched below also fails.
  EXPECT_EQ(r.out.find("0a1b2c3d4e5f6a7b"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("reach: dump /Menu SecretHolder.unit = \"(secret)\"\n"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("SecretHolder.units = [\"plain\", \"(secret)\"]"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("reach: setting seen-(secret) = 1\n"), std::string::npos) << r.out;
}

TEST_F(CommandWithContent, BadContentExitsOne) {
  WriteFile(content_ / "scenes/Menu.yaml",
            "objects:\n"
            "  - name: Menu\n"
            "    components:\n"
            "      - Nope\n");
  // Start is fine; the run fails when Menu is asked for.
  Result r = Command(RunArgs({"--scene", "Start", "--seconds", "1"}));
  EXPECT_EQ(r.code, kExitFailed);
  EXPECT_EQ(r.err, "content/scenes/Menu.yaml:4:9: unknown component type \"Nope\"\n");
  // The summary is still printed and names the scene that was asked for, although it could not be
  // built.
  EXPECT_TRUE(r.out.ends_with("scene Menu\n")) << r.out;

  // Lint reports the same fault without running a scene, then adds a count.
  r = Command({"lint", content_.string()});
  EXPECT_EQ(r.code, kExitFailed);
  EXPECT_EQ(r.err,
            "content/scenes/Menu.yaml:4:9: unknown component type \"Nope\"\n"
            "reach: lint: 1 error in " +
                content_.string() + "\n");

  // Gone has no scene file. Unlike the broken Menu, which let Start run first, this stops the
  // command before it prints a line to standard output.
  WriteFile(content_ / "build.yaml", "scenes: [Start, Menu, Gone]\n");
  r = Command(RunArgs({"--scene", "Start"}));
  EXPECT_EQ(r.code, kExitFailed);
  EXPECT_NE(r.err.find("content/build.yaml:1:"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
}

TEST_F(CommandWithContent, LintPassesCleanContent) {
  const Result r = Command({"lint", content_.string()});
  EXPECT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(r.out, "reach: lint: " + content_.string() + " OK (2 scenes in the build list)\n");
}

TEST_F(CommandWithContent, PlayRunsTheFirstSceneHeadlessWithoutAWindow) {
  // A video driver that doesn't exist: no window, whatever display this machine has.
  const char* old = std::getenv("SDL_VIDEODRIVER");
  // Copied because a later setenv may invalidate the pointer getenv returned.
  const std::string saved = old ? old : "";
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  const Result r = Command({"play", "--content", content_.string(), "--data-dir",
                            data_.path().string(), "--seconds", "0.2"});
  // Restores the variable for later tests in this process; a variable that was unset must be
  // removed, since an empty value is not the same thing.
  if (old)
    setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
  else
    unsetenv("SDL_VIDEODRIVER");
  EXPECT_EQ(r.code, kExitOk) << r.err;
  // Matched up to the parenthesis, because the reason inside it comes from the machine's video
  // setup.
  EXPECT_NE(r.out.find("reach: no window ("), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("running scene Start headless in real time"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Start started\nMenu started\n"), std::string::npos) << r.out;
  // 0.2 s at 60 frames per second is 12 frames, past the switch at 0.1 s.
  EXPECT_TRUE(r.out.ends_with("reach: 12 frames, 0.200 s, scene Menu\n")) << r.out;
}

// A missing directory exits with kExitFailed for all three commands, as broken content does, and
// not with the usage code.
TEST(Command, MissingContentIsBadContent) {
  TempDir dir;
  const std::string content = (dir.path() / "nothing-here").string();
  EXPECT_EQ(Command({"run", "--scene", "A", "--content", content}).code, kExitFailed);
  EXPECT_EQ(Command({"lint", content}).code, kExitFailed);
  EXPECT_EQ(Command({"play", "--content", content, "--seconds", "0"}).code, kExitFailed);
}

}  // namespace
}  // namespace reach::app
