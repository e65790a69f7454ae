// Screenshots (offscreen driver) of the level's pause menu and its settings
// page, reached as a player reaches them: Escape, then the Settings button.

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/world_fixture.h"
#include "window_child.h"

namespace reach::app {
namespace {

namespace fs = std::filesystem;

const fs::path kContent = fs::path(__FILE__).parent_path().parent_path().parent_path() / "content";

// `reach play` of the level with an input script, in a forked child (the GL
// driver's state stays out of the test process); nullopt where no GL context
// can be made, which skips the test.
std::optional<Picture> PlayAndShoot(const reach::testing::TempDir& dir, const std::string& script,
                                    const std::string& name, std::string& failure) {
  const fs::path input = dir.path() / (name + ".input"), png = dir.path() / (name + ".png");
  std::ofstream(input) << script;
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  const ChildRun run =
      RunInChild({"play", "--content", kContent.string(), "--data-dir",
                  (dir.path() / "data").string(), "--scene", "MC_maps", "--input", input.string(),
                  "--seconds", "0.4", "--screenshot", png.string()},
                 dir.path());
  unsetenv("SDL_VIDEODRIVER");
  if (run.err.find("needs a window") != std::string::npos) return std::nullopt;
  if (run.code != 0) {
    failure = run.err;
    return Picture{};
  }
  return LoadPicture(png).value_or(Picture{});
}

TEST(WindowShell, PauseMenuAndSettingsPageCoverTheLevel) {
  if (!fs::exists(kContent / "build.yaml")) GTEST_SKIP() << "no content at " << kContent;
  reach::testing::TempDir dir;
  std::string failure;
  // Every scripted frame is drawn at full size, and the software renderer is
  // slow: a few frames only.
  const auto paused =
      PlayAndShoot(dir, "0.02 key down Escape\n0.05 key up Escape\n", "paused", failure);
  if (!paused) GTEST_SKIP() << "no GL context here";
  ASSERT_GT(paused->width, 0) << failure;
  const auto settings = PlayAndShoot(
      dir,
      "0.02 key down Escape\n0.05 key up Escape\n0.1 press /UI/PauseMenu/Menu/SettingsButton\n",
      "settings", failure);
  ASSERT_TRUE(settings && settings->width > 0) << failure;

  // The menu's dark veil with a column of buttons down the middle; the
  // settings page is nearly opaque, with its rows of - / + on the right.
  const double veil = paused->Mean(0.02, 0.3, 0.2, 0.7);
  EXPECT_LT(veil, 30);
  EXPECT_GT(paused->Mean(0.42, 0.25, 0.58, 0.75), veil);
  EXPECT_LT(settings->Mean(0.02, 0.3, 0.2, 0.7), 15);
  EXPECT_GT(settings->Mean(0.55, 0.2, 0.78, 0.8), settings->Mean(0.02, 0.3, 0.2, 0.7));
}

}  // namespace
}  // namespace reach::app
