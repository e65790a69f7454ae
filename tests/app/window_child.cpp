/*
 * Runs a command in a forked process and hands back its exit code and output, and measures the
 * pictures such runs write. The output travels through two files in the caller's directory, which
 * the parent reads only after the child has ended. LoadPicture decodes an image to four bytes a
 * pixel, and the Picture methods walk those bytes for brightness, spread and colour counts.
 */
#include "window_child.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include <stb/stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/log.h"

#include "app/command.h"

namespace reach::app {

namespace fs = std::filesystem;

ChildRun RunInChild(const std::vector<std::string>& args, const fs::path& dir) {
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
    // _exit runs no destructors and flushes no buffers, so both files are written and closed in
    // the block above.
    _exit(code);
  }
  ChildRun run;
  int status = 0;
  // pid < 0 is tested first, since waitpid(-1) would wait for any child. Either failure leaves
  // code at -1 and both texts empty.
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return run;
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  auto slurp = [](const fs::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  run.out = slurp(out_file);
  run.err = slurp(err_file);
  return run;
}

double Picture::Luma(int x, int y) const {
  const unsigned char* p = At(x, y);
  return 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
}

std::pair<double, double> Picture::LumaStats(int x0, int y0, int x1, int y1) const {
  if (x1 < 0) x1 = width;
  if (y1 < 0) y1 = height;
  double sum = 0, sq = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const double l = Luma(x, y);
      sum += l;
      sq += l * l;
    }
  const double n = static_cast<double>(x1 - x0) * (y1 - y0);
  const double mean = sum / n;
  // Rounding can push a flat region's variance just below 0, and its root would be NaN. Lumas 0
  // and 100 give 5000 - 50 * 50 = 2500, so a deviation of 50.
  return {mean, std::sqrt(std::max(sq / n - mean * mean, 0.0))};
}

double Picture::Mean(double x0, double y0, double x1, double y1) const {
  double sum = 0;
  int n = 0;
  for (int y = static_cast<int>(y0 * height); y < static_cast<int>(y1 * height); ++y)
    for (int x = static_cast<int>(x0 * width); x < static_cast<int>(x1 * width); ++x, ++n) {
      const unsigned char* p = At(x, y);
      sum += (p[0] + p[1] + p[2]) / 3.0;
    }
  return n ? sum / n : 0;
}

size_t Picture::Colours(size_t most) const {
  std::set<uint32_t> seen;
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  // Stops once `most` values are seen, so a result equal to `most` means that many or more.
  for (size_t i = 0; i < count && seen.size() < most; ++i) {
    uint32_t value = 0;
    std::memcpy(&value, &rgba[i * 4], 4);
    seen.insert(value);
  }
  return seen.size();
}

std::optional<Picture> LoadPicture(const fs::path& file) {
  Picture picture;
  int channels = 0;
  unsigned char* data =
      stbi_load(file.string().c_str(), &picture.width, &picture.height, &channels, 4);
  if (!data) return std::nullopt;
  picture.rgba.assign(data, data + static_cast<size_t>(picture.width) * picture.height * 4);
  stbi_image_free(data);
  return picture;
}

}  // namespace reach::app
