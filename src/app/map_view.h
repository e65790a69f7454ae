#pragma once
// A level designer's top-down view for `reach play --map`: the scene seen
// from straight above an area of one floor, lit evenly, without fog, the UI
// or anything above the floor's ceiling. docs/chapters.md's pictures are made
// with it (scripts/chapter-maps).

#include <optional>
#include <string>
#include <string_view>

namespace reach {
class World;
}

namespace reach::app {

struct MapView {
  float x0 = 0, z0 = 0, x1 = 0, z1 = 0;  // the area, world units
  float ceiling = 0;                     // nothing at or above this height is drawn
};

// "X0,Z0,X1,Z1,CEILING"; nullopt with `error` set when it isn't that.
std::optional<MapView> ParseMapView(std::string_view text, std::string& error);

// Adds the view's camera (and switches the others off), evens out the light
// and hides every canvas. Call once the scene has run its first frame.
void SetUpMapView(World& world, const MapView& view, float aspect);

}  // namespace reach::app
