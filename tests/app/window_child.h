#pragma once
// What the window tests share: `reach` run in a forked child, so the GL
// driver's state (and what it never frees) stays out of the test process,
// and the PNG the run wrote, read back for checks.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace reach::app {

struct ChildRun {
  int code = -1;  // the command's exit code; -1 when the child didn't exit
  std::string out, err;
};

// `reach ARGS` in a child; its output passes through files in `dir`. The
// child leaves by _exit, which skips its leak check.
ChildRun RunInChild(const std::vector<std::string>& args, const std::filesystem::path& dir);

// An RGBA picture, rows from the top. Regions in fractions are of the picture.
struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;

  const unsigned char* At(int x, int y) const {
    return &rgba[(static_cast<size_t>(y) * width + x) * 4];
  }
  // Rec. 709 luma of a pixel, 0..255.
  double Luma(int x, int y) const;
  // Mean and standard deviation of the luma over a region in pixels (the
  // whole picture by default).
  std::pair<double, double> LumaStats(int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) const;
  // Mean brightness (0..255) of a region in fractions.
  double Mean(double x0, double y0, double x1, double y1) const;
  // Distinct RGBA values, counted up to `most`.
  size_t Colours(size_t most) const;
  // Pixels matching `test(r, g, b)` inside a region in fractions.
  template <class Test>
  int Count(float x0, float y0, float x1, float y1, Test test) const {
    int n = 0;
    for (int y = static_cast<int>(y0 * height); y < static_cast<int>(y1 * height); ++y)
      for (int x = static_cast<int>(x0 * width); x < static_cast<int>(x1 * width); ++x) {
        const unsigned char* p = At(x, y);
        if (test(p[0], p[1], p[2])) ++n;
      }
    return n;
  }
};

// The PNG at `file`, or nullopt when there is none or it can't be read.
std::optional<Picture> LoadPicture(const std::filesystem::path& file);

}  // namespace reach::app
