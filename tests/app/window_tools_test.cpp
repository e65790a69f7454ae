// Screenshots of the level builders' tools under SDL's offscreen driver: the
// inspector open on the player rig with a field edited, and the frame overlay.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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
#include "app/headless_run.h"
#include "support/world_fixture.h"

namespace reach::app {
namespace {

namespace fs = std::filesystem;

const fs::path kContent = fs::path(__FILE__).parent_path().parent_path().parent_path() / "content";

struct Shot {
  int code = -1;
  std::string out, err;
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;

  // Pixels matching `test` inside a region given in fractions of the picture.
  template <class Test>
  int Count(float x0, float y0, float x1, float y1, Test test) const {
    int n = 0;
    for (int y = static_cast<int>(y0 * height); y < static_cast<int>(y1 * height); ++y)
      for (int x = static_cast<int>(x0 * width); x < static_cast<int>(x1 * width); ++x) {
        const unsigned char* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        if (test(p[0], p[1], p[2])) ++n;
      }
    return n;
  }
};

bool Bright(int r, int g, int b) { return r > 200 && g > 200 && b > 190; }
// ImGui's frames and title bars.
bool ToolBlue(int r, int g, int b) { return b > 45 && b > r + 25 && g > r + 5; }

// `reach play` of MC_maps for half a second of fixed frames, in a forked
// child (the GL driver's state stays out of the test process).
Shot Play(const std::vector<std::string>& extra) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  testing::TempDir dir;
  const fs::path shot = dir.path() / "shot.png", out_file = dir.path() / "out.txt",
                 err_file = dir.path() / "err.txt";
  std::vector<std::string> args{"play",
                                "--content",
                                kContent.string(),
                                "--data-dir",
                                (dir.path() / "data").string(),
                                "--scene",
                                "MC_maps",
                                "--seconds",
                                "0.5",
                                "--dt",
                                "0.0166666667",
                                "--screenshot",
                                shot.string()};
  args.insert(args.end(), extra.begin(), extra.end());
  const pid_t pid = fork();
  if (pid == 0) {
    int code = 0;
    {
      CaptureLog quiet;
      std::ostringstream out, err;
      code = RunCommand(args, out, err);
      std::ofstream(out_file) << out.str();
      std::ofstream(err_file) << err.str();
    }
    _exit(code);
  }
  Shot s;
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return s;
  s.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  auto slurp = [](const fs::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  s.out = slurp(out_file);
  s.err = slurp(err_file);
  int channels = 0;
  if (unsigned char* data = stbi_load(shot.string().c_str(), &s.width, &s.height, &channels, 4)) {
    s.rgba.assign(data, data + static_cast<size_t>(s.width) * s.height * 4);
    stbi_image_free(data);
  }
  return s;
}

TEST(WindowTools, InspectorOnThePlayerRigWithAFieldEdited) {
  if (!fs::exists(kContent / "build.yaml")) GTEST_SKIP() << "no content at " << kContent;
  const std::vector<std::string> edit = {"--edit",
                                         "/PlayerRig/Player FirstPersonController.m_JumpSpeed=9",
                                         "--dump", "/PlayerRig/Player"};
  const Shot plain = Play(edit);
  if (plain.code != kExitOk && plain.err.find("needs a window") != std::string::npos)
    GTEST_SKIP() << "no GL context here: " << plain.err;
  ASSERT_EQ(plain.code, kExitOk) << plain.err;
  EXPECT_NE(plain.out.find("FirstPersonController.m_JumpSpeed = 9\n"), std::string::npos)
      << plain.out;
  std::vector<std::string> inspect = edit;
  inspect.insert(inspect.end(), {"--inspect", "/PlayerRig/Player"});
  const Shot shown = Play(inspect);
  ASSERT_EQ(shown.code, kExitOk) << shown.err;
  ASSERT_FALSE(shown.rgba.empty() || plain.rgba.empty());
  // The inspector's window on the right: its blue frames and white text over
  // the dark level, where the plain picture has neither.
  const int frames_shown = shown.Count(0.6f, 0.05f, 0.98f, 0.95f, ToolBlue);
  const int frames_plain = plain.Count(0.6f, 0.05f, 0.98f, 0.95f, ToolBlue);
  EXPECT_GT(frames_shown, 2000);
  EXPECT_GT(frames_shown, 10 * (frames_plain + 1));
  EXPECT_GT(shown.Count(0.6f, 0.05f, 0.98f, 0.95f, Bright),
            plain.Count(0.6f, 0.05f, 0.98f, 0.95f, Bright) + 500);
}

TEST(WindowTools, FrameOverlayInTheTopLeftCorner) {
  if (!fs::exists(kContent / "build.yaml")) GTEST_SKIP() << "no content at " << kContent;
  const Shot plain = Play({});
  if (plain.code != kExitOk && plain.err.find("needs a window") != std::string::npos)
    GTEST_SKIP() << "no GL context here: " << plain.err;
  const Shot shown = Play({"--overlay"});
  ASSERT_EQ(shown.code, kExitOk) << shown.err;
  ASSERT_FALSE(shown.rgba.empty() || plain.rgba.empty());
  // Its text and graph, light on the overlay's dark box.
  EXPECT_GT(shown.Count(0, 0, 0.25f, 0.2f, Bright), plain.Count(0, 0, 0.25f, 0.2f, Bright) + 300);
}

}  // namespace
}  // namespace reach::app
