// Command-line mistakes: each names the bad word, suggests the nearest right
// one, exits 2, and touches no stored settings.

#include "app/command_words.h"

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/command.h"
#include "app/headless_run.h"
#include "support/world_fixture.h"

namespace reach::app {
namespace {

namespace fs = std::filesystem;

// Climbs from this source file through app and tests to the directory above them, then down to
// content. It relies on the path the compiler puts in __FILE__.
const fs::path kContent = fs::path(__FILE__).parent_path().parent_path().parent_path() / "content";

TEST(CommandWords, NearestWordForgivesATypoButNotAnotherWord) {
  const std::vector<std::string> commands{"run", "lint", "play"};
  EXPECT_EQ(NearestWord("plya", commands), "play");  // swapped letters: one slip
  EXPECT_EQ(NearestWord("RUN", commands), "run");
  EXPECT_EQ(NearestWord("lnt", commands), "lint");
  // Too far from each command to be a slip, so no suggestion is better than a wrong one.
  EXPECT_EQ(NearestWord("deploy", commands), std::nullopt);
  EXPECT_EQ(NearestWord("--secnds", {"--seconds", "--scene"}), "--seconds");
  EXPECT_EQ(NearestWord("x", {}), std::nullopt);
}

TEST(CommandWords, MistakesNameTheWordExitTwoAndLeaveTheDataDirAlone) {
  reach::testing::TempDir dir;
  // Named but not created, so its existence after a command would mean that the command had made
  // it.
  const std::string data = (dir.path() / "data").string();
  const std::string content = kContent.string();
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // The last row differs from a real scene only in case and reads the real content directory, so
  // its expected list has to follow changes to that build list.
  const Case cases[] = {
      {{"plya"}, "unknown command \"plya\"; did you mean \"play\"?"},
      {{"run", "--scene", "MainScene", "--secnds", "1", "--data-dir", data},
       "unknown option \"--secnds\" for reach run; did you mean \"--seconds\"?"},
      {{"play", "--screnshot=x.png", "--data-dir", data},
       "unknown option \"--screnshot\" for reach play; did you mean \"--screenshot\"?"},
      {{"run", "--scene", "mainscene", "--content", content, "--data-dir", data},
       "scene \"mainscene\" is not in the build list (Startup, MainScene, MC_maps); did you mean "
       "\"MainScene\"?"},
  };
  for (const Case& c : cases) {
    std::ostringstream out, err;
    EXPECT_EQ(RunCommand(c.args, out, err), kExitUsage) << c.args[0];
    // A substring match, since the message may have other text around it.
    EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    EXPECT_FALSE(fs::exists(data)) << c.message;
  }
}

}  // namespace
}  // namespace reach::app
