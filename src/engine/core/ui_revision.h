#pragma once
// A count of changes to anything a UI layout reads: rectangles, the
// Transforms of UI objects, canvases, groups, graphics, buttons, and the
// activity of UI components. The UI system lays out again only when it moved
// (or the screen changed size). Process-wide: a change in one world costs
// another world at most one extra layout.

#include <cstdint>

namespace reach::ui_detail {

inline uint64_t g_layout_revision = 1;
inline int g_layout_quiet = 0;  // > 0 while the UI system itself lays out

inline void LayoutInputChanged() {
  if (g_layout_quiet == 0) ++g_layout_revision;
}

}  // namespace reach::ui_detail
