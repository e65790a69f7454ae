#include "app/window_scene_renderer.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "platform/game_object.h"
#include "platform/line_renderer.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/render_components.h"
#include "platform/transform.h"
#include "platform/world.h"

namespace reach::app {
namespace {

constexpr float kPi = 3.14159265358979f;

// Lit by a fixed light from above and behind the viewer, plus ambient: enough
// to read the shapes, nothing more.
constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
uniform mat4 u_mvp;
uniform mat3 u_normal;
out vec3 v_normal;
void main() {
  v_normal = u_normal * a_normal;
  gl_Position = u_mvp * vec4(a_position, 1.0);
})";
constexpr const char* kMeshFragment = R"(#version 330 core
in vec3 v_normal;
uniform vec4 u_color;
out vec4 o_color;
void main() {
  vec3 light = normalize(vec3(0.4, 1.0, -0.6));
  float lit = 0.35 + 0.65 * max(dot(normalize(v_normal), light), 0.0);
  o_color = vec4(u_color.rgb * lit, u_color.a);
})";
constexpr const char* kLineVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_color;
uniform mat4 u_view_projection;
out vec4 v_color;
void main() {
  v_color = a_color;
  gl_Position = u_view_projection * vec4(a_position, 1.0);
})";
constexpr const char* kLineFragment = R"(#version 330 core
in vec4 v_color;
out vec4 o_color;
void main() { o_color = v_color; })";

GLuint Compile(GLenum kind, const char* source) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    std::array<char, 1024> log{};
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    Log::EngineError(std::string("window: shader: ") + log.data());
  }
  return shader;
}

GLuint Link(const char* vertex, const char* fragment) {
  const GLuint program = glCreateProgram();
  const GLuint vs = Compile(GL_VERTEX_SHADER, vertex), fs = Compile(GL_FRAGMENT_SHADER, fragment);
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  return program;
}

struct Vertex {
  Vector3 position;
  Vector3 normal;
};

struct ShapeBuilder {
  std::vector<Vertex> vertices;
  std::vector<unsigned> indices;

  void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 n) {
    const auto base = static_cast<unsigned>(vertices.size());
    for (const Vector3& p : {a, b, c, d}) vertices.push_back({p, n});
    for (unsigned i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
  }
  // A surface of revolution about +y: rings of (radius, height) from bottom to
  // top, normals given per ring.
  void Lathe(const std::vector<std::array<float, 4>>& rings, int segments) {
    const auto base = static_cast<unsigned>(vertices.size());
    for (const auto& [r, y, nr, ny] : rings)
      for (int s = 0; s <= segments; ++s) {
        const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
        const float cx = std::cos(a), sz = std::sin(a);
        vertices.push_back({{r * cx, y, r * sz}, {nr * cx, ny, nr * sz}});
      }
    const auto row = static_cast<unsigned>(segments + 1);
    for (unsigned ring = 0; ring + 1 < rings.size(); ++ring)
      for (unsigned s = 0; s < static_cast<unsigned>(segments); ++s) {
        const unsigned i = base + ring * row + s;
        for (unsigned k : {i, i + row, i + 1, i + 1, i + row, i + row + 1}) indices.push_back(k);
      }
  }
};

// Rings of a sphere cap from the pole at angle `from` to `to` (radians from
// the bottom pole), radius r, centre height cy.
void Hemisphere(std::vector<std::array<float, 4>>& rings, float r, float cy, float from, float to,
                int steps) {
  for (int i = 0; i <= steps; ++i) {
    const float t = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
    const float nr = std::sin(t), ny = -std::cos(t);
    rings.push_back({r * nr, cy + r * ny, nr, ny});
  }
}

// Built-in shapes, sized as the engine's conventions expect: unit cube,
// sphere of diameter 1, capsule 2 high and 1 wide, plane 10 x 10 facing up,
// quad 1 x 1 facing -z, cylinder 2 high and 1 wide.
ShapeBuilder BuildShape(PrimitiveType type) {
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
      Hemisphere(rings, 0.5f, 0.5f, kPi / 2, kPi, kSegments / 4);
      b.Lathe(rings, kSegments);
      break;
    }
    case PrimitiveType::Cylinder: {
      b.Lathe({{0, -1, 0, -1}, {0.5f, -1, 0, -1}}, kSegments);
      b.Lathe({{0.5f, -1, 1, 0}, {0.5f, 1, 1, 0}}, kSegments);
      b.Lathe({{0.5f, 1, 0, 1}, {0, 1, 0, 1}}, kSegments);
      break;
    }
    case PrimitiveType::Plane:
      b.Quad({-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}, {0, 1, 0});
      break;
    case PrimitiveType::Quad:
      b.Quad({-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, -1});
      break;
    case PrimitiveType::None:
      break;
  }
  return b;
}

struct GpuShape {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei count = 0;
};

constexpr int kShapeCount = static_cast<int>(PrimitiveType::Cylinder) + 1;

struct LineVertex {
  Vector3 position;
  Color color;
};

// The off-screen target of one RenderTexture, made on first use and remade
// when the asset's size changes.
struct RenderTarget {
  ObjectHandle texture_asset;
  GLuint fbo = 0, color = 0, depth = 0;
  int width = 0, height = 0;
  bool complete = false;

  void Release() {
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &color);
    glDeleteRenderbuffers(1, &depth);
    fbo = color = depth = 0;
    complete = false;
  }

  void Allocate(int w, int h) {
    Release();
    width = w;
    height = h;
    glGenTextures(1, &color);
    glBindTexture(GL_TEXTURE_2D, color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!complete)
      Log::EngineError("window: render texture " + std::to_string(w) + "x" + std::to_string(h) +
                       " has no usable framebuffer");
  }
};

bool HasTarget(const Camera& camera) { return camera.targetTexture().IsAlive(); }

}  // namespace

struct SceneRenderer::Impl {
  GLuint mesh_program = 0, line_program = 0;
  GLint u_mvp = -1, u_normal = -1, u_color = -1, u_view_projection = -1;
  std::array<GpuShape, kShapeCount> shapes{};
  GLuint line_vao = 0, line_vbo = 0;
  size_t line_capacity = 0;  // vertices the buffer holds
  std::vector<LineVertex> lines;
  Matrix4 view_projection{1};
  std::vector<Camera*> cameras;  // on active objects, gathered each frame
  std::vector<RenderTarget> targets;

  // Tagged "MainCamera" first, then any enabled one, then any at all; never
  // one that draws into a texture.
  const Camera* MainCamera() const {
    const Camera* enabled = nullptr;
    const Camera* any = nullptr;
    for (const Camera* c : cameras) {
      if (HasTarget(*c)) continue;
      if (c->enabled() && c->gameObject().CompareTag("MainCamera")) return c;
      if (c->enabled() && !enabled) enabled = c;
      if (!any) any = c;
    }
    return enabled ? enabled : any;
  }

  RenderTarget* TargetFor(const RenderTexture& texture) {
    const int w = texture.width(), h = texture.height();
    if (w <= 0 || h <= 0) return nullptr;
    RenderTarget* target = nullptr;
    for (RenderTarget& t : targets)
      if (t.texture_asset == texture.handle()) target = &t;
    if (!target) {
      target = &targets.emplace_back();
      target->texture_asset = texture.handle();
    }
    if (target->width != w || target->height != h) target->Allocate(w, h);
    return target->complete ? target : nullptr;
  }

  // Targets whose asset is gone give their GL objects back.
  void DropDeadTargets() {
    for (size_t i = targets.size(); i-- > 0;)
      if (!Object::Resolve(targets[i].texture_asset)) {
        targets[i].Release();
        targets.erase(targets.begin() + static_cast<std::ptrdiff_t>(i));
      }
  }

  void DrawFrom(const World& world, const Camera* camera, int width, int height) {
    glViewport(0, 0, width, height);
    const Color bg = camera ? camera->backgroundColor() : Color{0.05f, 0.05f, 0.07f, 1};
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!camera || width <= 0 || height <= 0) return;

    // The engine looks down +z; GL looks down -z, hence the flip after the
    // inverse of the camera's placement (which also mirrors the winding, so
    // faces are not culled).
    const Transform& eye = camera->transform();
    const Matrix4 placement =
        glm::translate(Matrix4{1}, eye.position()) * glm::mat4_cast(eye.rotation());
    const Matrix4 view = glm::scale(Matrix4{1}, Vector3{1, 1, -1}) * glm::inverse(placement);
    const Matrix4 projection = glm::perspective(
        camera->fieldOfView() * kDegToRad, static_cast<float>(width) / static_cast<float>(height),
        camera->nearClipPlane(), camera->farClipPlane());
    view_projection = projection * view;

    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(mesh_program);
    lines.clear();
    for (const GameObject* root : world.roots()) DrawTree(root->transform());
    for (const DebugLine& d : Physics::DebugLines()) {
      lines.push_back({d.from, d.color});
      lines.push_back({d.to, d.color});
    }
    FlushLines();
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
  }

  void DrawTree(const Transform& t) {
    const GameObject& go = t.gameObject();
    if (!go.activeInHierarchy()) return;
    for (const auto& c : go.components()) {
      if (!c->enabled()) continue;
      if (const auto* mesh = dynamic_cast<const MeshRenderer*>(c.get())) DrawMesh(*mesh, t);
      if (const auto* line = dynamic_cast<const LineRenderer*>(c.get())) AddLine(*line);
    }
    for (int i = 0; i < t.childCount(); ++i) DrawTree(*t.GetChild(i));
  }

  void DrawMesh(const MeshRenderer& renderer, const Transform& t) {
    const GpuShape& shape = shapes[static_cast<size_t>(renderer.primitive())];
    if (shape.count == 0) return;
    const Matrix4 model = t.localToWorldMatrix();
    const Matrix4 mvp = view_projection * model;
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
    const Color c = renderer.drawnColor();
    glUniformMatrix4fv(u_mvp, 1, GL_FALSE, glm::value_ptr(mvp));
    glUniformMatrix3fv(u_normal, 1, GL_FALSE, glm::value_ptr(normal));
    glUniform4f(u_color, c.r, c.g, c.b, c.a);
    glBindVertexArray(shape.vao);
    glDrawElements(GL_TRIANGLES, shape.count, GL_UNSIGNED_INT, nullptr);
  }

  void AddLine(const LineRenderer& line) {
    for (int i = 0; i + 1 < line.positionCount(); ++i) {
      lines.push_back({line.GetWorldPosition(i), line.color()});
      lines.push_back({line.GetWorldPosition(i + 1), line.color()});
    }
  }

  void FlushLines() {
    if (lines.empty()) return;
    glBindVertexArray(line_vao);
    glBindBuffer(GL_ARRAY_BUFFER, line_vbo);
    const auto bytes = static_cast<GLsizeiptr>(lines.size() * sizeof(LineVertex));
    if (lines.size() > line_capacity) {
      line_capacity = lines.capacity();
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(line_capacity * sizeof(LineVertex)),
                   nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, lines.data());
    glUseProgram(line_program);
    glUniformMatrix4fv(u_view_projection, 1, GL_FALSE, glm::value_ptr(view_projection));
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lines.size()));
  }
};

SceneRenderer::SceneRenderer() : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  m.mesh_program = Link(kMeshVertex, kMeshFragment);
  m.line_program = Link(kLineVertex, kLineFragment);
  m.u_mvp = glGetUniformLocation(m.mesh_program, "u_mvp");
  m.u_normal = glGetUniformLocation(m.mesh_program, "u_normal");
  m.u_color = glGetUniformLocation(m.mesh_program, "u_color");
  m.u_view_projection = glGetUniformLocation(m.line_program, "u_view_projection");

  for (int i = 0; i < kShapeCount; ++i) {
    const ShapeBuilder b = BuildShape(static_cast<PrimitiveType>(i));
    GpuShape& s = m.shapes[static_cast<size_t>(i)];
    if (b.indices.empty()) continue;
    glGenVertexArrays(1, &s.vao);
    glGenBuffers(1, &s.vbo);
    glGenBuffers(1, &s.ibo);
    glBindVertexArray(s.vao);
    glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.vertices.size() * sizeof(Vertex)),
                 b.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(b.indices.size() * sizeof(unsigned)), b.indices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, normal)));
    s.count = static_cast<GLsizei>(b.indices.size());
  }

  glGenVertexArrays(1, &m.line_vao);
  glGenBuffers(1, &m.line_vbo);
  glBindVertexArray(m.line_vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.line_vbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                        reinterpret_cast<const void*>(offsetof(LineVertex, color)));
  glBindVertexArray(0);
  m.lines.reserve(4096);
  m.cameras.reserve(16);
  m.targets.reserve(8);
}

SceneRenderer::~SceneRenderer() {
  Impl& m = *impl_;
  for (RenderTarget& t : m.targets) t.Release();
  for (GpuShape& s : m.shapes) {
    glDeleteBuffers(1, &s.vbo);
    glDeleteBuffers(1, &s.ibo);
    glDeleteVertexArrays(1, &s.vao);
  }
  glDeleteBuffers(1, &m.line_vbo);
  glDeleteVertexArrays(1, &m.line_vao);
  glDeleteProgram(m.mesh_program);
  glDeleteProgram(m.line_program);
}

void SceneRenderer::Draw(const World& world, int width, int height) {
  Impl& m = *impl_;
  m.cameras.clear();
  for (const GameObject* root : world.roots()) root->GetComponentsInChildren<Camera>(m.cameras);

  GLint screen = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &screen);
  m.DropDeadTargets();
  for (const Camera* camera : m.cameras) {
    if (!camera->enabled() || !HasTarget(*camera)) continue;
    RenderTarget* target = m.TargetFor(*camera->targetTexture());
    if (!target) continue;
    glBindFramebuffer(GL_FRAMEBUFFER, target->fbo);
    m.DrawFrom(world, camera, target->width, target->height);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screen));

  m.DrawFrom(world, m.MainCamera(), width, height);
}

unsigned SceneRenderer::TextureOf(ObjectHandle render_texture) const {
  for (const RenderTarget& t : impl_->targets)
    if (t.texture_asset == render_texture && t.complete) return t.color;
  return 0;
}

}  // namespace reach::app
