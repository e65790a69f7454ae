// Screenshots of the level builders' tools under SDL's offscreen driver: the
// inspector open on the player rig with a field edited, and the frame overlay.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/command.h"
#include "app/headless_run.h"
#include "support/world_fixture.h"
#include "window_child.h"

namespace reach::app {
namespace {

namespace fs = std::filesystem;

const fs::path kContent = fs::path(__FILE__).parent_path().parent_path().parent_path() / "content";

// A run and the picture it left (empty when it wrote none).
struct Shot : ChildRun, Picture {};

bool Bright(int r, int g, int b) { return r > 200 && g > 200 && b > 190; }
// The navigation mesh's lines (fog darkens the far ones).
bool MeshBlue(int r, int g, int b) { return b > 120 && b > r + 70 && b > g + 40; }
// ImGui's frames and title bars.
bool ToolBlue(int r, int g, int b) { return b > 45 && b > r + 25 && g > r + 5; }

// `reach play` of MC_maps for half a second (or `seconds`) of fixed frames,
// in a forked child (the GL driver's state stays out of the test process).
Shot Play(const std::vector<std::string>& extra, const char* seconds = "0.5") {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  testing::TempDir dir;
  const fs::path shot = dir.path() / "shot.png";
  std::vector<std::string> args{"play",
                                "--content",
                                kContent.string(),
                                "--data-dir",
                                (dir.path() / "data").string(),
                                "--scene",
                                "MC_maps",
                                "--seconds",
                                seconds,
                                "--dt",
                                "0.0166666667",
                                "--screenshot",
                                shot.string()};
  args.insert(args.end(), extra.begin(), extra.end());
  Shot s;
  static_cast<ChildRun&>(s) = RunInChild(args, dir.path());
  if (auto picture = LoadPicture(shot)) static_cast<Picture&>(s) = std::move(*picture);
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

TEST(WindowTools, InspectorListsWhatIsPendingOnTheObject) {
  if (!fs::exists(kContent / "build.yaml")) GTEST_SKIP() << "no content at " << kContent;
  // The story card types with a routine and waits on a timed call; the game
  // manager has nothing pending.
  const Shot busy = Play({"--inspect", "/Chapters/Chapter0/IntroCanvas/Card"});
  if (busy.code != kExitOk && busy.err.find("needs a window") != std::string::npos)
    GTEST_SKIP() << "no GL context here: " << busy.err;
  ASSERT_EQ(busy.code, kExitOk) << busy.err;
  const Shot idle = Play({"--inspect", "/GameManager"});
  ASSERT_EQ(idle.code, kExitOk) << idle.err;
  ASSERT_FALSE(busy.rgba.empty() || idle.rgba.empty());
  // The pending lines under the object's header: white text for each item,
  // only the grey "no routines" line without.
  const int listed = busy.Count(0.6f, 0.5f, 0.9f, 0.555f, Bright);
  const int none = idle.Count(0.6f, 0.5f, 0.9f, 0.555f, Bright);
  EXPECT_GT(listed, 300);
  EXPECT_GT(listed, 4 * (none + 1));
}

TEST(WindowTools, DebugDrawingShowsTheNavigationMesh) {
  if (!fs::exists(kContent / "build.yaml")) GTEST_SKIP() << "no content at " << kContent;
  // Chapter 4's hunter walks the mesh once it sets off, a few seconds in
  // (F4 draws the mesh the game built; it builds none of its own).
  const std::vector<std::string> hunt = {"--set", "chapter=4"};
  const Shot plain = Play(hunt, "4");
  if (plain.code != kExitOk && plain.err.find("needs a window") != std::string::npos)
    GTEST_SKIP() << "no GL context here: " << plain.err;
  std::vector<std::string> drawn = hunt;
  drawn.push_back("--debug-draw");
  const Shot shown = Play(drawn, "4");
  ASSERT_EQ(shown.code, kExitOk) << shown.err;
  ASSERT_FALSE(shown.rgba.empty() || plain.rgba.empty());
  // Over the floor on the left, clear of the blue hand's arm.
  const int mesh = shown.Count(0, 0.5f, 0.35f, 0.8f, MeshBlue);
  EXPECT_GT(mesh, 400);
  EXPECT_GT(mesh, 5 * (plain.Count(0, 0.5f, 0.35f, 0.8f, MeshBlue) + 1));
}

}  // namespace
}  // namespace reach::app
