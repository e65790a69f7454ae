#pragma once
// Triangle meshes on the GPU: the built-in shapes, and anything else uploaded
// in the same vertex layout (position, normal, texture coordinate).

#include <vector>

#include "engine/core/math.h"
#include "engine/render/render_components.h"

namespace reach::app {

struct MeshVertex {
  Vector3 position;
  Vector3 normal;
  Vector2 uv;
};

struct CpuMesh {
  std::vector<MeshVertex> vertices;
  std::vector<unsigned> indices;
};

struct GpuMesh {
  unsigned vao = 0, vbo = 0, ibo = 0;
  int count = 0;         // indices; 0 draws nothing
  Vector3 lo{0}, hi{0};  // the vertices' bounds, in the mesh's own space
};

// Whether a mesh drawn with `mvp` (projection * view * model) lies wholly
// outside the view volume: all corners of its bounds beyond one clip plane.
// Conservative: a mesh it keeps may still be off screen.
bool OutsideView(const Matrix4& mvp, const GpuMesh& mesh);

// Built-in shapes as the engine's conventions size them: unit cube, sphere of
// diameter 1, capsule and cylinder 2 high and 1 wide, plane 10 x 10 facing
// up, quad 1 x 1 facing -z. Empty for None.
CpuMesh BuildShape(PrimitiveType type);

// Needs a current GL context; Release gives the buffers back.
GpuMesh Upload(const CpuMesh& mesh);
void Release(GpuMesh& mesh);

}  // namespace reach::app
