#pragma once
// The window's 3D view: every enabled MeshRenderer as its built-in shape in
// flat-shaded colour, seen from the main camera, then line renderers and the
// physics debug lines. Needs a current GL 3.3 core context for its lifetime.

#include <memory>

namespace reach {
class World;
}

namespace reach::app {

class SceneRenderer {
 public:
  SceneRenderer();  // compiles shaders and uploads the shapes
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Clears to the camera's background and draws the world into the current
  // framebuffer of `width` x `height` pixels.
  void Draw(const World& world, int width, int height);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace reach::app
