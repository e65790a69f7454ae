#pragma once
// The UI's typeface: a TrueType font baked into ImGui's atlas at a few pixel
// sizes, so text is drawn from the size nearest above what it asks for and
// only ever scaled down a little. Call LoadUiFonts after ImGui's context
// exists and before its renderer builds the atlas.

struct ImFont;

namespace reach::app {

// The first of `REACH_UI_FONT` and Debian's DejaVu Sans (fonts-dejavu-core)
// that exists; ImGui's own pixel font when neither does (one line says so).
void LoadUiFonts();

// The baked font for text `pixels` high.
ImFont* UiFont(float pixels);

}  // namespace reach::app
