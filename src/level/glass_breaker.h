#pragma once
// Shatters a pane of glass: every active piece with a rigid body shows its
// mesh, starts falling and flies off along its own right axis with an impulse
// of 3 to 7 (a new draw per piece); the whole-pane child is hidden.

#include "engine/core/game_object.h"

namespace reach::game {

inline constexpr const char* kWholePaneName = "@Glass (single mesh)";

void BreakPane(GameObject& glass);

}  // namespace reach::game
