#pragma once
// The window's loading screen: the title and one bar for a scene's load and
// its navigation mesh after it, drawn between the load's steps.

#include "engine/core/load_progress.h"

struct ImDrawList;

namespace reach::app {

// The bar's fill, 0..1, over both stages: the scene's objects, then the mesh.
float LoadingBarFill(const LoadProgress& progress);

// Draws the whole screen of `width` x `height` pixels into `list`.
void DrawLoadingScreen(ImDrawList& list, const LoadProgress& progress, int width, int height);

}  // namespace reach::app
