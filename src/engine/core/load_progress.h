#pragma once
// Steps of a long synchronous load, reported as it goes so a front end can
// draw a loading screen between them (World::SetLoadProgressCallback). A
// scene's load reports Scene from 0 to 1; the navigation mesh, built at the
// first need after it, reports Navigation from 0 to 1.

#include <cstdint>
#include <functional>
#include <string_view>

namespace reach {

enum class LoadStage : uint8_t { Scene, Navigation };

struct LoadProgress {
  LoadStage stage = LoadStage::Scene;
  std::string_view scene;  // the scene being loaded or built for; valid during the call
  float fraction = 0;      // of this stage, 0..1, never going down within it
};

// Runs inside the load, with the world half built: it must not touch the
// world, only draw.
using LoadProgressCallback = std::function<void(const LoadProgress&)>;

}  // namespace reach
