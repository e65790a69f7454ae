/*
 * Tests scenario loading, the command line and the output checks without starting a program. The
 * loading tests write YAML to a temporary file and go through LoadScenario, so line numbers are
 * tested as a user would see them. The others build a Scenario in code and compare Check's full
 * list of failures with the fixed output in kRun, so an extra or reordered failure breaks them
 * too.
 */
#include "scenario_check.h"

#include <fstream>

#include <gtest/gtest.h>
#include <stdlib.h>

namespace reach::scenario {
namespace {

namespace fs = std::filesystem;

// Gives each test a directory of its own, removed with everything in it when the test ends.
class ScenarioFile : public ::testing::Test {
 protected:
  ScenarioFile() {
    std::string pattern = (fs::temp_directory_path() / "reach-scenario-test-XXXXXX").string();
    // mkdtemp writes the real name over the X's, so pattern must be a writable string and is only
    // copied to dir_ afterwards.
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp";
    dir_ = pattern;
  }
  ~ScenarioFile() override { fs::remove_all(dir_); }

  // Each call overwrites the same file, so one test can load many texts. The unnamed stream closes
  // at the end of its statement, which puts the text on disk before LoadScenario opens it.
  std::optional<Scenario> Load(const std::string& text, std::string& error) {
    const fs::path file = dir_ / "case.scenario";
    std::ofstream(file) << text;
    return LoadScenario(file, error);
  }

  fs::path dir_;
};

TEST_F(ScenarioFile, ReadsEveryPartAndBuildsTheCommandLine) {
  std::string error;
  const auto s = Load(R"(
description: boots into the menu
content: ../shared
scene: Boot
seconds: 1.5
seed: 7
input: |
  0 key down G
set: {chapter: 3}
dump: [/Menu]
expect_log:
  - Boot started
expect_settings: {chapter: 3, breakGlass: ~}
expect_exit: 0
)",
                      error);
  ASSERT_TRUE(s) << error;
  // Paths are joined but not normalized, so the ".." stays.
  EXPECT_EQ(s->content, dir_ / "../shared");
  // A YAML block opened with | keeps one final newline.
  EXPECT_EQ(*s->input, "0 key down G\n");
  EXPECT_EQ(s->expect_settings.at("breakGlass"), std::nullopt);
  EXPECT_EQ(s->expect_settings.at("chapter"), 3);
  // The input is inline in the scenario, yet "in.txt" appears, because the path comes from the
  // caller. No --frames or --dt is added for the values left unset, and --print-settings is there
  // because settings are expected.
  EXPECT_EQ(
      RunArguments(*s, "C", "D", fs::path("in.txt")),
      (std::vector<std::string>{"run", "--scene", "Boot", "--content", "C", "--data-dir", "D",
                                "--seconds", "1.5", "--seed", "7", "--input", "in.txt", "--set",
                                "chapter=3", "--dump", "/Menu", "--print-settings"}));
}

TEST_F(ScenarioFile, RefusesMistakesWithTheirLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Each error is only a part of the message, as the full one begins with the temporary path. The
  // leading ":2:" pins the line number.
  const Case cases[] = {
      {"scene: A\nexpect_logs: [x]\n", ":2: unknown key \"expect_logs\""},
      {"seconds: 2\n", ":1: missing \"scene\""},
      {"scene: A\nseconds: soon\n", ":2: seconds has the wrong type"},
      {"scene: A\nexpect_log: just one\n", ":2: expect_log must be a list of lines"},
      {"scene: A\nset: {chapter: three}\n", ":2: a setting has the wrong type"},
      {"scene: A\nseconds: 1\nframes: 2\n", "give seconds or frames, not both"},
      {"scene: A\nedit: [{file: x, replace: y}]\n", ":2: an edit is {file: PATH, replace: TEXT"},
      {"scene: [A\n", ":2:"},  // YAML syntax, reported by the parser
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(Load(c.text, error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
  }
}

Scenario Expecting(std::vector<std::string> log) {
  Scenario s;
  s.scene = "A";
  s.expect_log = std::move(log);
  return s;
}

// Three game lines mixed with four report lines. The key "my key" has a space and a negative
// value, to show that only " = " splits a setting.
const RunOutput kRun{0,
                     "Boot started\n"
                     "reach: dump /A GameObject.tag = \"x\"\n"
                     "Menu started\n"
                     "chapter 3\n"
                     "reach: 30 frames, 0.500 s, scene Menu\n"
                     "reach: setting chapter = 3\n"
                     "reach: setting my key = -2\n",
                     "[engine] error: scene \"Nowhere\" is not in the build list\n"};

TEST(ScenarioCheck, LogLinesAreAnOrderedSubsequenceOfGameLines) {
  EXPECT_EQ(Check(Expecting({"Boot started", "chapter 3"}), kRun), std::vector<std::string>{});
  EXPECT_EQ(Check(Expecting({}), kRun), std::vector<std::string>{});
  EXPECT_EQ(GameLines(kRun.out),
            (std::vector<std::string>{"Boot started", "Menu started", "chapter 3"}));

  // In each case the last entry is the one that fails, so exactly one failure is expected.
  struct Case {
    std::vector<std::string> log;
    std::string failure;
  };
  const Case cases[] = {
      {{"Boot started", "Game over"}, "log line \"Game over\" not found after \"Boot started\""},
      {{"chapter 3", "Menu started"},
       "log line \"Menu started\" not found after \"chapter 3\" (it appears only before that)"},
      {{"Menu"}, "log line \"Menu\" not found"},   // whole lines only
      {{"reach: 30 frames, 0.500 s, scene Menu"},  // the command's own lines aren't the game's
       "log line \"reach: 30 frames, 0.500 s, scene Menu\" not found"},
      {{"Boot started", "Boot started"},  // each expected line needs a line of its own
       "log line \"Boot started\" not found after \"Boot started\" (it appears only before that)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Check(Expecting(c.log), kRun), std::vector<std::string>{c.failure});
}

TEST(ScenarioCheck, ExitCodeOutputErrorsForbiddenLinesAndSettings) {
  Scenario s = Expecting({});
  s.expect_exit = 1;
  // "Game over" isn't in the output, so only "Menu started" is reported.
  s.forbid_log = {"Menu started", "Game over"};
  // Holds, because expect_stdout searches report lines as well as game lines.
  s.expect_stdout = {"reach: 30 frames, 0.500 s, scene Menu"};
  // "Nowhere" uses up the only error line, leaving none for "timed out".
  s.expect_stderr = {"Nowhere", "timed out"};  // parts of lines, in order
  // "my key" matches and "breakGlass" is absent as wanted, so only "chapter" and "visits" fail.
  s.expect_settings = {{"chapter", 4}, {"my key", -2}, {"visits", 1}, {"breakGlass", std::nullopt}};
  EXPECT_EQ(Check(s, kRun), (std::vector<std::string>{
                                "exit code 0, expected 1",
                                "log line \"Menu started\" must not appear",
                                "error output \"timed out\" not found after \"Nowhere\"",
                                "setting \"chapter\" is 3, expected 4",
                                "setting \"visits\" was never stored, expected 1",
                            }));

  // The reverse of "breakGlass" above: a key that must be absent but was stored.
  Scenario absent = Expecting({});
  absent.expect_settings = {{"chapter", std::nullopt}};
  EXPECT_EQ(Check(absent, kRun),
            std::vector<std::string>{"setting \"chapter\" is 3, expected it never stored"});
}

}  // namespace
}  // namespace reach::scenario
