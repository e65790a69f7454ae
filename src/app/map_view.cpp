#include "app/map_view.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/number_chars.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/render_components.h"
#include "engine/ui/ui_canvas.h"

namespace reach::app {
namespace {

// Far enough above that the perspective barely leans the walls.
constexpr float kHeightAboveCeiling = 400;
constexpr float kDegPerRad = 57.2957795f;
constexpr float kFloorDepth = 6.2f;  // floors lie 6.5 m apart

}  // namespace

std::optional<MapView> ParseMapView(std::string_view text, std::string& error) {
  float v[5];
  size_t at = 0;
  for (int i = 0; i < 5; ++i) {
    const size_t end = i < 4 ? text.find(',', at) : text.size();
    if (end == std::string_view::npos) break;
    const std::string_view part = text.substr(at, end - at);
    const auto [ptr, ec] = reach::FromChars(part.data(), part.data() + part.size(), v[i]);
    if (ec != std::errc() || ptr != part.data() + part.size() || !std::isfinite(v[i])) break;
    at = end + 1;
    if (i == 4) {
      if (v[2] <= v[0] || v[3] <= v[1]) {
        error = "--map: the area's second corner must lie east and north of the first";
        return std::nullopt;
      }
      return MapView{v[0], v[1], v[2], v[3], v[4]};
    }
  }
  error = "--map takes X0,Z0,X1,Z1,CEILING (five numbers), got \"" + std::string(text) + "\"";
  return std::nullopt;
}

void SetUpMapView(World& world, const MapView& view, float aspect) {
  std::vector<Camera*> cameras = world.FindObjectsOfType<Camera>();
  for (Camera* c : cameras)
    if (!c->targetTexture()) c->SetEnabled(false);
  for (Canvas* canvas : world.FindObjectsOfType<Canvas>()) canvas->gameObject().SetActive(false);

  const float half_w = (view.x1 - view.x0) / 2, half_d = (view.z1 - view.z0) / 2;
  const float height = view.ceiling + kHeightAboveCeiling;
  // Screen up is north: the camera looks down with its top edge toward +z.
  const float half_fov =
      std::atan(std::max(half_d, half_w / std::max(aspect, 0.01f)) / kHeightAboveCeiling);
  GameObject* eye = world.CreateGameObject("MapCamera");
  eye->SetTag("MainCamera");
  eye->transform().SetPosition({view.x0 + half_w, height, view.z0 + half_d});
  eye->transform().SetEulerAngles({90, 0, 0});
  auto* camera = eye->AddComponent<Camera>();
  camera->SetFieldOfView(2 * half_fov * kDegPerRad * 1.04f);
  // The near plane sits just under the ceiling: the floor's own roof is cut away.
  // The far plane stops a floor's depth below it: the floors underneath stay out.
  camera->SetClipPlanes(kHeightAboveCeiling + 0.05f, kHeightAboveCeiling + kFloorDepth);
  camera->SetDepth(100);

  RenderSettings* mood = world.FindObjectOfType<RenderSettings>();
  if (!mood) mood = world.CreateGameObject("MapLight")->AddComponent<RenderSettings>();
  mood->SetAmbientLight({0.9f, 0.9f, 0.9f, 1});
  mood->SetFogDensity(0);
}

}  // namespace reach::app
