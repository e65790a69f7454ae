#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/command.h"
#include "app/headless_run.h"
#include "app/window_game.h"
#include "support/world_fixture.h"
#include "window_child.h"

namespace reach::app {
namespace {

namespace fs = std::filesystem;

const fs::path kContent = fs::path(__FILE__).parent_path().parent_path().parent_path() / "content";

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(Window, ScreenshotOfTheMenuShowsTheSceneAtTheWindowSize) {
  if (!fs::exists(kContent / "build.yaml")) GTEST_SKIP() << "no content at " << kContent;
  ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
  testing::TempDir dir;
  const fs::path shot = dir.path() / "menu.png";
  const ChildRun run =
      RunInChild({"play", "--content", kContent.string(), "--data-dir", dir.path().string(),
                  "--scene", "MainScene", "--seconds", "1", "--screenshot", shot.string()},
                 dir.path());
  if (run.code != kExitOk && run.err.find("needs a window") != std::string::npos)
    GTEST_SKIP() << "no GL context here: " << run.err;
  ASSERT_EQ(run.code, kExitOk) << run.err;
  EXPECT_NE(run.out.find("reach: screenshot " + shot.string() + "\n"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("s, scene MainScene\n"), std::string::npos) << run.out;

  const auto png = LoadPicture(shot);
  ASSERT_TRUE(png) << shot << " is not a PNG";
  EXPECT_EQ(png->width, 1280);
  EXPECT_EQ(png->height, 720);
  // The camera's background with the menu's panels and text over it.
  EXPECT_GT(png->Colours(16), 2u);
}

const fs::path kPlaythrough0 =
    kContent.parent_path() / "tests" / "scenarios" / "playthrough" / "chapter_0.input";

bool BlueHand(int r, int g, int b) { return b > 120 && b > 2 * r && b > g + 40; }
bool RedHand(int r, int g, int b) { return r > 120 && r > 2 * g && r > 2 * b; }
bool Bright(int r, int g, int b) { return r > 200 && g > 200 && b > 190; }
bool Gold(int r, int g, int b) { return r > 170 && g > 130 && b < 110 && r - b > 90; }

// A screenshot in fixed game time (only the last frames drawn), under the
// offscreen driver, in a fresh data directory; `extra` adds options.
std::optional<Picture> Screenshot(const std::string& scene, const char* seconds,
                                  std::vector<std::string> extra = {}, const char* api = "core") {
  ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
  ScopedEnv gl("REACH_GL", api);
  testing::TempDir dir;
  const fs::path shot = dir.path() / "shot.png";
  std::vector<std::string> args{"play",
                                "--content",
                                kContent.string(),
                                "--data-dir",
                                (dir.path() / "data").string(),
                                "--scene",
                                scene,
                                "--seconds",
                                seconds,
                                "--dt",
                                "0.0166666667",
                                "--screenshot",
                                shot.string()};
  args.insert(args.end(), extra.begin(), extra.end());
  const ChildRun run = RunInChild(args, dir.path());
  EXPECT_EQ(run.code, kExitOk) << run.err;
  EXPECT_EQ(run.err.find("shader"), std::string::npos) << run.err;
  return LoadPicture(shot);
}

// A level picture: dark overall, lit unevenly by the torch's pool.
void ExpectDarkAndTorchLit(const Picture& png) {
  const auto [mean, spread] = png.LumaStats();
  EXPECT_GT(mean, 3) << "nothing lit";
  EXPECT_LT(mean, 80) << "too bright for the mood";
  EXPECT_GT(spread, 8) << "flat, unlit picture";
  const auto top = png.LumaStats(0, 0, png.width, png.height / 6).first;
  const auto pool =
      png.LumaStats(png.width * 3 / 8, png.height * 3 / 4, png.width * 5 / 8, png.height).first;
  EXPECT_GT(pool, top + 10) << "no torch light on the ground";
}

// The level at the first spawn point, on the desktop API and on the phone's
// (OpenGL ES 3.0): the same dark, torch-lit picture from both.
TEST(Window, LevelIsDarkAndTorchLitOnBothApis) {
  if (!fs::exists(kContent / "build.yaml")) GTEST_SKIP() << "no content at " << kContent;
  std::optional<double> first;
  for (const char* api : {"core", "es3"}) {
    SCOPED_TRACE(api);
    const auto png = Screenshot("MC_maps", "0.5", {}, api);
    ASSERT_TRUE(png);
    ExpectDarkAndTorchLit(*png);
    const double mean = png->LumaStats().first;
    if (first) {
      EXPECT_NEAR(mean, *first, 2.0);
    }
    first = mean;
  }
}

// Luma steps of more than 3 between neighbours in a row: edges, grain, text.
int SharpSteps(const Picture& png) {
  int n = 0;
  for (int y = 0; y < png.height; ++y)
    for (int x = 0; x + 1 < png.width; ++x)
      if (std::abs(png.Luma(x + 1, y) - png.Luma(x, y)) > 3) ++n;
  return n;
}

// The player's graphics setting: lower steps draw the view at a lower
// resolution (and with a coarser or no shadow map), softer but as dark and
// as lit, in a picture of the window's size.
TEST(Window, GraphicsQualityTradesSharpnessNotTheMood) {
  if (!fs::exists(kContent / "build.yaml")) GTEST_SKIP() << "no content at " << kContent;
  std::vector<int> steps;
  for (const char* quality : {"graphicsQuality=0", "graphicsQuality=1", "graphicsQuality=2"}) {
    SCOPED_TRACE(quality);
    const auto png = Screenshot("MC_maps", "0.5", {"--set", quality});
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 1280);
    ExpectDarkAndTorchLit(*png);
    steps.push_back(SharpSteps(*png));
  }
  EXPECT_LT(steps[0], steps[1]);
  EXPECT_LT(steps[1], steps[2]);
  EXPECT_LT(steps[0], steps[2] * 9 / 10) << "the low setting draws at full resolution";
}

// Chapters 2 and 4 start with the blue hand out: its model and its ribbon
// show in the lower middle of the view, under the torch.
TEST(Window, LaterChaptersStartLitWithTheBlueHandInView) {
  if (!fs::exists(kContent / "build.yaml")) GTEST_SKIP() << "no content at " << kContent;
  for (const char* chapter : {"chapter=2", "chapter=4"}) {
    SCOPED_TRACE(chapter);
    const auto png = Screenshot("MC_maps", "1.5", {"--set", chapter});
    ASSERT_TRUE(png);
    EXPECT_GT(png->Count(0.2f, 0.55f, 0.6f, 1, BlueHand), 1500) << "no blue hand";
    EXPECT_GT(png->LumaStats().second, 8) << "flat, unlit picture";
    EXPECT_LT(png->LumaStats().first, 90) << "too bright for the mood";
  }
}

// The menu on a fresh install: the title and chapter names in the UI font,
// the chapter frames, and a lock on each chapter but the first.
TEST(Window, MenuShowsTextFramesAndLocks) {
  if (!fs::exists(kContent / "build.yaml")) GTEST_SKIP() << "no content at " << kContent;
  const auto png = Screenshot("Startup", "3");
  ASSERT_TRUE(png);
  EXPECT_GT(png->Count(0.35f, 0.05f, 0.65f, 0.18f, Bright), 2000) << "no title";
  // The chapter column, a quarter of the height per chapter.
  const int first_lock = png->Count(0.12f, 0.1f, 0.3f, 0.28f, Gold);
  EXPECT_LT(first_lock, 20) << "chapter 1 is open";
  for (int c = 1; c < 4; ++c) {
    SCOPED_TRACE(c);
    const float y = 0.1f + 0.204f * static_cast<float>(c);
    EXPECT_GT(png->Count(0.12f, y, 0.3f, y + 0.18f, Gold), 150) << "no lock";
    EXPECT_GT(png->Count(0.12f, y, 0.3f, y + 0.18f, Bright), 300) << "no chapter name";
  }
  // The frames' light steel rim around each item.
  EXPECT_GT(
      png->Count(0.12f, 0.1f, 0.3f, 0.9f,
                 [](int r, int, int b) { return r > 100 && r < 190 && r - b < 40 && r - b > 5; }),
      2000);
}

// The first moment of a run: the title card over the menu loading behind
// it, with the two hands' colours under the name; by 3 s it is gone (the
// menu's own picture is checked above).
TEST(Window, StartupShowsTheTitleCard) {
  if (!fs::exists(kContent / "build.yaml")) GTEST_SKIP() << "no content at " << kContent;
  const auto png = Screenshot("Startup", "0.5");
  ASSERT_TRUE(png);
  EXPECT_GT(png->Count(0.3f, 0.3f, 0.7f, 0.52f, Bright), 3000) << "no title";
  EXPECT_GT(png->Count(0.3f, 0.55f, 0.5f, 0.62f, BlueHand), 1000) << "no blue hand";
  EXPECT_GT(png->Count(0.5f, 0.55f, 0.7f, 0.62f, RedHand), 1000) << "no red hand";
  EXPECT_EQ(png->Count(0.05f, 0.1f, 0.3f, 0.9f, Gold), 0) << "the menu shows through";
  EXPECT_LT(png->LumaStats().first, 40);
}

// The loading screen as a level's mesh is half built, laid out as the title
// card: the name, and the bar between the card's lines filled by the blue
// hand to the scene's share plus half the mesh's, towards the red end.
TEST(Window, LoadingScreenShowsTheTitleAndTheBar) {
  ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
  testing::TempDir dir;
  const fs::path shot = dir.path() / "loading.png";
  const pid_t pid = fork();
  if (pid == 0) {
    std::string why;
    auto window = GameWindow::Open(1280, 720, why);
    if (!window) _exit(3);
    window->DrawLoading(LoadProgress{LoadStage::Navigation, "MC_maps", 0.5f});
    _exit(window->SaveScreenshot(shot, why) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "no GL context here";
  ASSERT_EQ(WEXITSTATUS(status), 0);
  const auto png = LoadPicture(shot);
  ASSERT_TRUE(png);
  EXPECT_GT(png->Count(0.3f, 0.3f, 0.7f, 0.52f, Bright), 3000) << "no title";
  // The bar spans 0.33..0.67 of the width at the card's lines; 0.8 of it is filled.
  const float y0 = 0.59f, y1 = 0.615f;
  EXPECT_GT(png->Count(0.34f, y0, 0.58f, y1, BlueHand), 1000) << "the filled part";
  EXPECT_EQ(png->Count(0.62f, y0, 0.66f, y1, BlueHand), 0) << "filled too far";
  EXPECT_GT(png->Count(0.66f, y0, 0.68f, y1, RedHand), 20) << "no red end";
}

// Chapter 0 played by its playthrough script: the market key's message box
// over the level with both hands out, and later the win panel.
TEST(Window, MessageBoxAndWinPanelOverTheLevel) {
  if (!fs::exists(kContent / "build.yaml")) GTEST_SKIP() << "no content at " << kContent;
  const auto box = Screenshot("Startup", "15.3", {"--input", kPlaythrough0.string()});
  ASSERT_TRUE(box);
  EXPECT_EQ(box->width, 1920) << "scripts replay at the headless screen size";
  EXPECT_GT(box->Count(0.3f, 0.75f, 0.7f, 0.98f, Bright), 500) << "no message text";
  EXPECT_GT(box->Count(0.1f, 0.6f, 0.7f, 1, BlueHand), 1000) << "no blue hand";
  EXPECT_GT(box->Count(0.3f, 0.6f, 0.9f, 1, RedHand), 1000) << "no red hand";

  const auto win = Screenshot("Startup", "47.7", {"--input", kPlaythrough0.string()});
  ASSERT_TRUE(win);
  EXPECT_GT(
      win->Count(0.3f, 0.2f, 0.7f, 0.35f,
                 [](int r, int g, int b) { return r > 180 && g > 160 && b > 110 && r > b + 20; }),
      1500)
      << "no \"Chapter complete\" title";
  EXPECT_LT(win->LumaStats().first, 80);
}

}  // namespace
}  // namespace reach::app
