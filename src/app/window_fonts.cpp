/*
 * Picks one font file, bakes it at several sizes and hands out the baked size that suits a text
 * height. UiFont searches the atlas LoadUiFonts filled, so loading comes first.
 */
#include "app/window_fonts.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <imgui.h>

namespace reach::app {
namespace {

constexpr std::array<float, 6> kSizes{16, 24, 34, 48, 68, 96};

std::string FontFile() {
  // With an error code, exists() reports a failed lookup as false instead of throwing.
  std::error_code ec;
  if (const char* own = std::getenv("REACH_UI_FONT"); own && std::filesystem::exists(own, ec))
    return own;
  for (const char* path : {"/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf",
                           "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                           "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"})
    if (std::filesystem::exists(path, ec)) return path;
  return {};
}

}  // namespace

void LoadUiFonts() {
  ImGuiIO& io = ImGui::GetIO();
  const std::string file = FontFile();
  // ImGui asserts on a missing file, so it is only handed one that exists.
  if (file.empty()) {
    std::fprintf(stderr,
                 "reach: no UI font found (install fonts-dejavu-core); using a pixel font\n");
    io.Fonts->AddFontDefault();
    return;
  }
  ImFontConfig config;
  config.OversampleH = 2;
  config.OversampleV = 2;
  // Each size becomes its own font in the atlas, where UiFont tells them apart by FontSize.
  for (float size : kSizes) io.Fonts->AddFontFromFileTTF(file.c_str(), size, &config);
}

ImFont* UiFont(float pixels) {
  ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  ImFont* best = nullptr;
  for (ImFont* f : atlas.Fonts) {
    if (!best) best = f;
    // The smallest at or above the wanted size, else the largest there is.
    const bool fits = f->FontSize >= pixels * 0.95f;
    // The 5% slack allows slight enlarging: for 25 pixels the limit is 23.75, so 24 wins over 34.
    // For 200 none fits and 96 is returned.
    const bool best_fits = best->FontSize >= pixels * 0.95f;
    if ((fits && (!best_fits || f->FontSize < best->FontSize)) ||
        (!fits && !best_fits && f->FontSize > best->FontSize))
      best = f;
  }
  return best;
}

}  // namespace reach::app
