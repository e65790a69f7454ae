#pragma once
// The window's 3D view from the main camera: every enabled MeshRenderer lit
// by the scene's Lights (the first shadow-casting spot light through a
// shadow map), over a dark ambient, in distance fog, gamma-correct; then
// line renderers as ribbons and the physics debug lines. Cameras with a
// target texture draw the same scene into an off-screen GL texture per
// RenderTexture instead, for RawImages to show. Needs a current GL 3.3 core
// or ES 3.0 context for its lifetime.

#include <memory>
#include <span>
#include <vector>

#include "engine/core/object.h"

namespace reach {
class World;
struct DebugLine;
}  // namespace reach

namespace reach::app {

class TextureCache;
struct HandAccent;

class SceneRenderer {
 public:
  SceneRenderer();  // compiles shaders and uploads the shapes
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Draws every enabled camera that has a target texture into that texture,
  // then clears to the main camera's background and draws the world into the
  // current framebuffer of `width` x `height` pixels.
  void Draw(const World& world, int width, int height);
  // Lines drawn with the physics debug lines from the next Draw on, without
  // their cap (the tools' lines); the span must stay valid until replaced.
  void SetToolLines(std::span<const DebugLine> lines);

  // The GL texture a RenderTexture was last drawn into; 0 when no camera has
  // drawn into it yet.
  unsigned TextureOf(ObjectHandle render_texture) const;

  // The hands' reactions to add to what Draw draws; null for none. Kept
  // until changed, so the vector must outlive the draws.
  void SetAccents(const std::vector<HandAccent>* accents);

  // The player's graphicsQuality, 0 (low) to 2 (high, the default): the
  // shadow map's size or none, and the resolution of the 3D view.
  void SetQuality(int level);

  // Image files as textures, shared with the UI overlay.
  TextureCache& textures();
  // Mesh parts the last Draw drew from the main camera.
  int drawnObjects() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace reach::app
