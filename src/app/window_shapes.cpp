/*
 * Builds the built-in shapes as triangle lists in memory, copies meshes into GL buffers and tests
 * a mesh's bounds against the view volume. BuildShape hands flat faces and rings of profile points
 * to a ShapeBuilder, which appends them to one CpuMesh. Upload turns a CpuMesh into a GpuMesh that
 * carries its GL names, index count and bounds. OutsideView relies on those bounds, so it has an
 * answer for a mesh only after Upload, and Release ends the life of the GL names.
 */
#include "app/window_shapes.h"

#include <array>
#include <cmath>
#include <cstddef>

#include <epoxy/gl.h>

namespace reach::app {
namespace {

constexpr float kPi = 3.14159265358979f;

// Both methods append to the same mesh, so a shape can be put together from several calls. Each
// call offsets its indices by the vertex count it finds: a second Quad starts at base 4 and adds
// 4, 5, 6, 4, 6, 7.
struct ShapeBuilder {
  CpuMesh mesh;

  // The corners go round the edge in order, since the two triangles share the diagonal from a to
  // c. The normal is stored as given, not worked out from the corners.
  void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 n) {
    const auto base = static_cast<unsigned>(mesh.vertices.size());
    const std::array<Vector2, 4> uv{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
    const std::array<Vector3, 4> p{a, b, c, d};
    for (size_t i = 0; i < 4; ++i) mesh.vertices.push_back({p[i], n, uv[i]});
    for (unsigned i : {0u, 1u, 2u, 0u, 2u, 3u}) mesh.indices.push_back(base + i);
  }
  // A surface of revolution about +y: rings of (radius, height, normal r,
  // normal y) from bottom to top.
  void Lathe(const std::vector<std::array<float, 4>>& rings, int segments) {
    const auto base = static_cast<unsigned>(mesh.vertices.size());
    for (size_t ring = 0; ring < rings.size(); ++ring) {
      const auto& [r, y, nr, ny] = rings[ring];
      // The last column repeats the first one's position with u = 1 instead of 0, so the texture
      // doesn't run backwards across the closing strip. 24 segments thus make 25 columns.
      for (int s = 0; s <= segments; ++s) {
        const float u = static_cast<float>(s) / static_cast<float>(segments);
        const float a = 2 * kPi * u;
        const float cx = std::cos(a), sz = std::sin(a);
        mesh.vertices.push_back({{r * cx, y, r * sz},
                                 {nr * cx, ny, nr * sz},
                                 {u, static_cast<float>(ring) / static_cast<float>(rings.size())}});
      }
    }
    const auto row = static_cast<unsigned>(segments + 1);
    // Each pair of neighbouring rings makes one band of two triangles per segment. Adding 1 on the
    // left keeps an empty list from wrapping round, as size() - 1 would.
    for (unsigned ring = 0; ring + 1 < rings.size(); ++ring)
      for (unsigned s = 0; s < static_cast<unsigned>(segments); ++s) {
        const unsigned i = base + ring * row + s;
        for (unsigned k : {i, i + row, i + 1, i + 1, i + row, i + row + 1})
          mesh.indices.push_back(k);
      }
  }
};

// Rings of a sphere cap from angle `from` to `to` (radians from the bottom
// pole), radius r, centre height cy.
void Hemisphere(std::vector<std::array<float, 4>>& rings, float r, float cy, float from, float to,
                int steps) {
  for (int i = 0; i <= steps; ++i) {
    const float t = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
    // An angle of 0 gives the normal (0, -1) and kPi / 2 gives (1, 0). With r = 0.5 and cy = -0.5
    // the capsule's lower cap therefore climbs from y = -1 to y = -0.5.
    const float nr = std::sin(t), ny = -std::cos(t);
    rings.push_back({r * nr, cy + r * ny, nr, ny});
  }
}

}  // namespace

CpuMesh BuildShape(PrimitiveType type) {
  ShapeBuilder b;
  constexpr int kSegments = 24;
  switch (type) {
    case PrimitiveType::Cube: {
      const float h = 0.5f;
      b.Quad({-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});
      b.Quad({h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {0, 0, -1});
      b.Quad({h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h}, {1, 0, 0});
      b.Quad({-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-1, 0, 0});
      b.Quad({-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h}, {0, 1, 0});
      b.Quad({-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});
      break;
    }
    case PrimitiveType::Sphere: {
      std::vector<std::array<float, 4>> rings;
      Hemisphere(rings, 0.5f, 0, 0, kPi, kSegments / 2);
      b.Lathe(rings, kSegments);
      break;
    }
    case PrimitiveType::Capsule: {
      std::vector<std::array<float, 4>> rings;
      Hemisphere(rings, 0.5f, -0.5f, 0, kPi / 2, kSegments / 4);
      // Both caps hold their own equator ring, at y = -0.5 and y = 0.5. The band Lathe makes
      // between these two is the capsule's straight side.
      Hemisphere(rings, 0.5f, 0.5f, kPi / 2, kPi, kSegments / 4);
      b.Lathe(rings, kSegments);
      break;
    }
    case PrimitiveType::Cylinder:
      // Three separate calls give the rim vertices twice, once with the cap's normal and once with
      // the side's, which keeps the edge sharp. The bottom runs from the centre out and the top
      // from the rim in, so that both caps' triangles wind outward.
      b.Lathe({{0, -1, 0, -1}, {0.5f, -1, 0, -1}}, kSegments);
      b.Lathe({{0.5f, -1, 1, 0}, {0.5f, 1, 1, 0}}, kSegments);
      b.Lathe({{0.5f, 1, 0, 1}, {0, 1, 0, 1}}, kSegments);
      break;
    case PrimitiveType::Plane:
      b.Quad({-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}, {0, 1, 0});
      break;
    case PrimitiveType::Quad:
      b.Quad({-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, -1});
      break;
    case PrimitiveType::None:
      break;
  }
  return b.mesh;
}

GpuMesh Upload(const CpuMesh& mesh) {
  GpuMesh g;
  // The result keeps its zero names and a count of 0. A mesh with indices must have vertices too,
  // because the bounds below start from the first one.
  if (mesh.indices.empty()) return g;
  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vbo);
  glGenBuffers(1, &g.ibo);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
               mesh.vertices.data(), GL_STATIC_DRAW);
  // The vertex array object records this binding, so it must be bound at this point and be unbound
  // before the index buffer is.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(unsigned)), mesh.indices.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<const void*>(offsetof(MeshVertex, uv)));
  glBindVertexArray(0);
  g.count = static_cast<int>(mesh.indices.size());
  // Starting from a real vertex rather than from the zeros in GpuMesh keeps the bounds of an
  // off-centre mesh from stretching to the origin.
  g.lo = g.hi = mesh.vertices.front().position;
  for (const MeshVertex& v : mesh.vertices) {
    g.lo = glm::min(g.lo, v.position);
    g.hi = glm::max(g.hi, v.position);
  }
  return g;
}

bool OutsideView(const Matrix4& mvp, const GpuMesh& mesh) {
  // Clip space: inside is -w <= x, y, z <= w. Each bit is one plane that
  // every corner seen so far lies beyond; the planes are linear in clip
  // coordinates, so this holds for corners behind the eye too.
  unsigned beyond_all = 0x3f;
  for (int i = 0; i < 8 && beyond_all; ++i) {
    // The bits of i choose the corner: i = 5 takes hi.x, lo.y and hi.z.
    const glm::vec4 c =
        mvp * glm::vec4(i & 1 ? mesh.hi.x : mesh.lo.x, i & 2 ? mesh.hi.y : mesh.lo.y,
                        i & 4 ? mesh.hi.z : mesh.lo.z, 1);
    unsigned beyond = 0;
    if (c.x < -c.w) beyond |= 1;
    if (c.x > c.w) beyond |= 2;
    if (c.y < -c.w) beyond |= 4;
    if (c.y > c.w) beyond |= 8;
    if (c.z < -c.w) beyond |= 16;
    if (c.z > c.w) beyond |= 32;
    // Corners with 2 and 10 leave 2, so both lie beyond the same plane; one corner with 0 clears
    // the mask and ends the loop.
    beyond_all &= beyond;
  }
  return beyond_all != 0;
}

// GL ignores the name 0 and the reset leaves only zeros, so an empty or already released mesh can
// be passed again.
void Release(GpuMesh& mesh) {
  glDeleteBuffers(1, &mesh.vbo);
  glDeleteBuffers(1, &mesh.ibo);
  glDeleteVertexArrays(1, &mesh.vao);
  mesh = {};
}

}  // namespace reach::app
