// Screenshots (offscreen driver) of the level's pause menu and its settings
// page, reached as a player reaches them: Escape, then the Settings button.

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/log.h"

#include "app/command.h"
#include "support/world_fixture.h"

namespace reach::app {
namespace {

namespace fs = std::filesystem;

const fs::path kContent = fs::path(__FILE__).parent_path().parent_path().parent_path() / "content";

struct Shot {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
  // Mean brightness (0..255) of a rectangle given in fractions of the image.
  double Mean(double x0, double y0, double x1, double y1) const {
    double sum = 0;
    int n = 0;
    for (int y = static_cast<int>(y0 * height); y < static_cast<int>(y1 * height); ++y)
      for (int x = static_cast<int>(x0 * width); x < static_cast<int>(x1 * width); ++x, ++n) {
        const unsigned char* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        sum += (p[0] + p[1] + p[2]) / 3.0;
      }
    return n ? sum / n : 0;
  }
};

// `reach play` of the level with an input script, in a forked child (the GL
// driver's state stays out of the test process); nullopt where no GL context
// can be made, which skips the test.
std::optional<Shot> PlayAndShoot(const reach::testing::TempDir& dir, const std::string& script,
                                 const std::string& name, std::string& failure) {
  const fs::path input = dir.path() / (name + ".input"), png = dir.path() / (name + ".png");
  std::ofstream(input) << script;
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  const pid_t pid = fork();
  if (pid == 0) {
    CaptureLog quiet;
    std::ostringstream out, err;
    const int code = RunCommand({"play", "--content", kContent.string(), "--data-dir",
                                 (dir.path() / "data").string(), "--scene", "MC_maps", "--input",
                                 input.string(), "--seconds", "0.4", "--screenshot", png.string()},
                                out, err);
    std::ofstream(dir.path() / "err.txt") << err.str();
    _exit(code);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  unsetenv("SDL_VIDEODRIVER");
  std::ifstream err_file(dir.path() / "err.txt");
  const std::string err((std::istreambuf_iterator<char>(err_file)), {});
  if (err.find("needs a window") != std::string::npos) return std::nullopt;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    failure = err;
    return Shot{};
  }
  Shot shot;
  int channels = 0;
  unsigned char* data = stbi_load(png.string().c_str(), &shot.width, &shot.height, &channels, 4);
  if (!data) return Shot{};
  shot.rgba.assign(data, data + static_cast<size_t>(shot.width) * shot.height * 4);
  stbi_image_free(data);
  return shot;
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
