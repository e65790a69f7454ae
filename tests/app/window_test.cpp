#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/log.h"

#include "app/command.h"
#include "app/headless_run.h"
#include "support/world_fixture.h"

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

struct Image {
  int width = 0, height = 0;
  std::set<uint32_t> colours;  // distinct RGBA values
};

std::optional<Image> LoadPng(const fs::path& file) {
  Image image;
  int channels = 0;
  unsigned char* data = stbi_load(file.string().c_str(), &image.width, &image.height, &channels, 4);
  if (!data) return std::nullopt;
  const size_t count = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
  for (size_t i = 0; i < count && image.colours.size() < 16; ++i) {
    uint32_t rgba = 0;
    std::memcpy(&rgba, data + i * 4, 4);
    image.colours.insert(rgba);
  }
  stbi_image_free(data);
  return image;
}

struct Child {
  int code = -1;
  std::string out, err;
};

// The command in a forked child, so the GL driver's state (and what it never
// frees) stays out of the test process; _exit skips the child's leak check.
Child RunInChild(const std::vector<std::string>& args, const fs::path& dir) {
  const fs::path out_file = dir / "out.txt", err_file = dir / "err.txt";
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
  Child child;
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return child;
  child.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  auto slurp = [](const fs::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  child.out = slurp(out_file);
  child.err = slurp(err_file);
  return child;
}

TEST(Window, ScreenshotOfTheMenuShowsTheSceneAtTheWindowSize) {
  if (!fs::exists(kContent / "build.yaml")) GTEST_SKIP() << "no content at " << kContent;
  ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
  testing::TempDir dir;
  const fs::path shot = dir.path() / "menu.png";
  const Child run =
      RunInChild({"play", "--content", kContent.string(), "--data-dir", dir.path().string(),
                  "--scene", "MainScene", "--seconds", "1", "--screenshot", shot.string()},
                 dir.path());
  if (run.code != kExitOk && run.err.find("needs a window") != std::string::npos)
    GTEST_SKIP() << "no GL context here: " << run.err;
  ASSERT_EQ(run.code, kExitOk) << run.err;
  EXPECT_NE(run.out.find("reach: screenshot " + shot.string() + "\n"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("s, scene MainScene\n"), std::string::npos) << run.out;

  const auto png = LoadPng(shot);
  ASSERT_TRUE(png) << shot << " is not a PNG";
  EXPECT_EQ(png->width, 1280);
  EXPECT_EQ(png->height, 720);
  // The camera's background with the menu's panels and text over it.
  EXPECT_GT(png->colours.size(), 2u);
}

}  // namespace
}  // namespace reach::app
