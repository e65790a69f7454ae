/*
 * Adds the render types to the registry under the same names as their classes. Types that others
 * hold or refer to come first: the three keys before AnimationTrack, RenderTexture before Camera,
 * and Model, Mesh and Material before MeshRenderer.
 */
#include "engine/render/register_types.h"

#include "engine/core/registry.h"
#include "engine/render/keyframes.h"
#include "engine/render/line_renderer.h"
#include "engine/render/model.h"
#include "engine/render/render_components.h"

namespace reach::render {

void RegisterEngineTypes(Registry& registry) {
  registry.Add<PositionKey>("PositionKey");
  registry.Add<RotationKey>("RotationKey");
  registry.Add<ScaleKey>("ScaleKey");
  registry.Add<AnimationTrack>("AnimationTrack");
  registry.Add<LineRenderer>("LineRenderer");
  registry.Add<Model>("Model");
  registry.Add<RenderTexture>("RenderTexture");
  registry.Add<Camera>("Camera");
  registry.Add<Mesh>("Mesh");
  registry.Add<Material>("Material");
  registry.Add<Light>("Light");
  registry.Add<RenderSettings>("RenderSettings");
  registry.Add<MeshRenderer>("MeshRenderer");
}

}  // namespace reach::render
