/*
 * Renders the world's active meshes, lines and splines under its lights with OpenGL: first for the
 * enabled cameras that draw into a texture, then for the main camera. Draw gathers the scene into
 * flat lists in Impl, renders one shadow map the cameras share, and runs DrawFrom per view, which
 * picks lights, draws opaque and then see-through items, and ends with ribbons and lines. The
 * lists hold raw pointers into the world and the GPU caches, so Gather refills them in each Draw.
 * Models and render targets are made on first use and dropped once their asset is gone.
 * Construction, drawing and destruction need the GL context current.
 */
#include "app/window_scene_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "engine/animation/spline.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/line_renderer.h"
#include "engine/render/render_components.h"

#include "app/window_gl.h"
#include "app/window_hand_feedback.h"
#include "app/window_shaders.h"
#include "app/window_shapes.h"
#include "app/window_textures.h"

namespace reach::app {
namespace {

// Relies on Cylinder being the last primitive type: one added after it would index past the end of
// Impl's shapes.
constexpr int kShapeCount = static_cast<int>(PrimitiveType::Cylinder) + 1;

// What each graphicsQuality step costs the GPU: the torch's shadow map (0:
// no shadows) and the share of the window's pixels the 3D view is drawn at
// before it is stretched to the window; the UI always draws at full size.
struct QualityStep {
  int shadow_size;
  float resolution_scale;
};
constexpr std::array<QualityStep, 3> kQuality{{{0, 0.6f}, {512, 0.8f}, {1024, 1.0f}}};

// GL reads this struct as raw bytes, three floats and then four, so its layout must match the
// attribute pointers set in Impl's constructor.
struct LineVertex {
  Vector3 position;
  Color color;
};

// Authored colours are sRGB; lighting adds in linear light.
Vector3 Linear(const Color& c) {
  // Negative channels are cut to 0 first, since a negative base with a fractional power is not a
  // number. A channel of 0.5 becomes about 0.22.
  return {std::pow(std::max(c.r, 0.0f), 2.2f), std::pow(std::max(c.g, 0.0f), 2.2f),
          std::pow(std::max(c.b, 0.0f), 2.2f)};
}

// A steady pseudo-random 0..1 per light and twentieth of a second.
float FlickerNoise(double time, int seed) {
  // The floor holds the value for 0.05 s: times 1.20 to 1.25 all fall in step 24. The seed shifts
  // the step so that two lights don't flicker together.
  const double step = std::floor(time * 20) + seed * 7.31;
  const double s = std::sin(step * 12.9898) * 43758.5453;
  return static_cast<float>(s - std::floor(s));
}

// The off-screen target of one RenderTexture, made on first use and remade
// when the asset's size changes.
struct RenderTarget {
  ObjectHandle texture_asset;
  GLuint fbo = 0, color = 0, depth = 0;
  int width = 0, height = 0;
  bool complete = false;

  // GL ignores the name 0 when deleting, so this may also run on a target that was never allocated
  // or is already released.
  void Release() {
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &color);
    glDeleteRenderbuffers(1, &depth);
    fbo = color = depth = 0;
    complete = false;
  }

  void Allocate(int w, int h) {
    Release();
    // The size is noted even if the framebuffer then proves unusable, so TargetFor doesn't try,
    // and log, the same size again each frame.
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
    // Completeness can only be asked once both attachments are in place.
    complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!complete)
      Log::EngineError("window: render texture " + std::to_string(w) + "x" + std::to_string(h) +
                       " has no usable framebuffer");
  }
};

// A camera whose texture asset has been destroyed counts as one for the window again.
bool HasTarget(const Camera& camera) { return camera.targetTexture().IsAlive(); }

// The engine looks down +z, GL down -z: the flip after the inverse of the
// placement (it mirrors the winding too, so faces are not culled).
Matrix4 ViewOf(const Transform& eye) {
  // Built from position and rotation alone, so a scale on the camera's or light's object doesn't
  // distort the view. Seen from the origin, a point at z 5 ahead ends at z -5.
  const Matrix4 placement =
      glm::translate(Matrix4{1}, eye.position()) * glm::mat4_cast(eye.rotation());
  return glm::scale(Matrix4{1}, Vector3{1, 1, -1}) * glm::inverse(placement);
}

struct LitUniforms {
  GLint model, normal_matrix, view_projection, shadow_matrix, color, emission, texture, textured,
      box_uv, texture_scale, ambient, fog_color, fog_density, eye, light_count, light_position,
      light_direction, light_color, shadow_light, shadow_map, viewport, vignette;

  // A name the program doesn't use gives -1, and GL ignores values set at -1, so a uniform the
  // shader dropped needs no special case.
  void Find(GLuint p) {
    auto u = [p](const char* name) { return glGetUniformLocation(p, name); };
    model = u("u_model");
    normal_matrix = u("u_normal_matrix");
    view_projection = u("u_view_projection");
    shadow_matrix = u("u_shadow_matrix");
    color = u("u_color");
    emission = u("u_emission");
    texture = u("u_texture");
    textured = u("u_textured");
    box_uv = u("u_box_uv");
    texture_scale = u("u_texture_scale");
    ambient = u("u_ambient");
    fog_color = u("u_fog_color");
    fog_density = u("u_fog_density");
    eye = u("u_eye");
    light_count = u("u_light_count");
    light_position = u("u_light_position");
    light_direction = u("u_light_direction");
    light_color = u("u_light_color");
    shadow_light = u("u_shadow_light");
    shadow_map = u("u_shadow_map");
    viewport = u("u_viewport");
    vignette = u("u_vignette");
  }
};

// One mesh to draw with its placement. Built once in Gather and reused by the shadow pass and by
// each camera, while depth and visible belong to the view being drawn and are rewritten there.
struct DrawItem {
  const MeshRenderer* renderer;
  const GpuMesh* mesh;
  Matrix4 model;
  float depth;  // squared distance to the eye, for transparent sorting
  bool transparent;
  const ModelMaterial* part = nullptr;  // a model's own material, when it draws with it
  bool visible = true;                  // in the view volume of the pass being drawn
};

// A model's meshes on the GPU: per node, per primitive.
struct GpuModel {
  ObjectHandle model;
  std::vector<std::vector<GpuMesh>> nodes;

  void Release() {
    // The free function is named with its namespace because this method's own name would hide it.
    for (auto& node : nodes)
      for (GpuMesh& m : node) app::Release(m);
    nodes.clear();
  }
};

GpuModel UploadModel(const Model& model) {
  GpuModel g;
  g.model = model.handle();
  for (const ModelNode& node : model.nodes()) {
    // Nodes and primitives get an entry even when empty, so that the indices match the model's
    // own; AddModel looks meshes up by them.
    auto& meshes = g.nodes.emplace_back();
    for (const ModelPrimitive& p : node.primitives) {
      CpuMesh cpu;
      // Normals and uvs are read by the position's index, so the three arrays must be equally
      // long.
      cpu.vertices.reserve(p.positions.size());
      for (size_t i = 0; i < p.positions.size(); ++i)
        cpu.vertices.push_back({p.positions[i], p.normals[i], p.uvs[i]});
      cpu.indices.assign(p.indices.begin(), p.indices.end());
      meshes.push_back(Upload(cpu));
    }
  }
  return g;
}

// Used as it stands when the scene has no enabled RenderSettings. These colours are already
// linear; those from the settings are converted in MoodNow.
struct Mood {
  Vector3 ambient{0.035f, 0.035f, 0.045f};
  Vector3 fog_color{0.012f, 0.012f, 0.018f};
  float fog_density = 0.06f;
  float vignette = 0.45f;
};

}  // namespace

struct SceneRenderer::Impl {
  GLuint lit_program = 0, depth_program = 0, line_program = 0;
  LitUniforms lit{};
  GLint depth_mvp = -1, line_view_projection = -1, line_eye = -1, line_fog_color = -1,
        line_fog_density = -1;
  std::array<GpuMesh, kShapeCount> shapes{};
  TextureCache textures;
  GLuint line_vao = 0, line_vbo = 0;
  size_t line_capacity = 0;  // vertices the buffer holds
  GLuint shadow_fbo = 0, shadow_depth = 0;
  bool shadow_ok = false;
  int shadow_size = 0;  // of the allocated map
  QualityStep quality = kQuality.back();
  RenderTarget scaled;  // the main view below full resolution

  // Gathered once per Draw from the active objects.
  std::vector<Camera*> cameras;
  // Points at meshes held by shapes and models, so nothing may be released between Gather and the
  // last view.
  std::vector<DrawItem> items;
  int drawn = 0;  // items in the view volume, in the last DrawFrom
  std::vector<const LineRenderer*> line_renderers;
  std::vector<const SplineRenderer*> spline_renderers;
  std::vector<const Light*> lights;
  const RenderSettings* settings = nullptr;
  double time = 0;
  const std::vector<HandAccent>* accents = nullptr;  // for this Draw only

  // Per camera.
  std::vector<LineVertex> lines, ribbons;
  std::span<const DebugLine> tool_lines;
  std::vector<const Light*> chosen;
  std::vector<std::pair<float, const Light*>> candidates;  // by how near their reach comes
  Matrix4 view_projection{1}, shadow_matrix{1};
  // Null when this frame has no shadows. Otherwise ChooseLights puts it in slot 0, which is the
  // slot the shader is told about.
  const Light* shadow_light = nullptr;
  std::vector<RenderTarget> targets;
  std::vector<GpuModel> models;

  Impl() {
    std::string error;
    lit_program = BuildProgram(kLitVertex, kLitFragment, error);
    depth_program = BuildProgram(kDepthVertex, kDepthFragment, error);
    line_program = BuildProgram(kLineVertex, kLineFragment, error);
    if (!error.empty()) Log::EngineError("window: shader: " + error);
    lit.Find(lit_program);
    depth_mvp = glGetUniformLocation(depth_program, "u_mvp");
    line_view_projection = glGetUniformLocation(line_program, "u_view_projection");
    line_eye = glGetUniformLocation(line_program, "u_eye");
    line_fog_color = glGetUniformLocation(line_program, "u_fog_color");
    line_fog_density = glGetUniformLocation(line_program, "u_fog_density");

    // The array index is the primitive type's number, the same one GatherTree looks shapes up by.
    for (int i = 0; i < kShapeCount; ++i)
      shapes[static_cast<size_t>(i)] = Upload(BuildShape(static_cast<PrimitiveType>(i)));

    glGenVertexArrays(1, &line_vao);
    glGenBuffers(1, &line_vbo);
    // The vertex array remembers the buffer and its layout, so DrawLines only binds it, and giving
    // the same buffer more storage later doesn't need the pointers set again.
    glBindVertexArray(line_vao);
    glBindBuffer(GL_ARRAY_BUFFER, line_vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                          reinterpret_cast<const void*>(offsetof(LineVertex, color)));
    glBindVertexArray(0);

    // The torch's shadow map: depth compared in the sampler, filtered for soft edges.
    glGenTextures(1, &shadow_depth);
    glBindTexture(GL_TEXTURE_2D, shadow_depth);
    shadow_size = quality.shadow_size;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadow_size, shadow_size, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &shadow_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_depth, 0);
    // The framebuffer has depth only, so colour drawing and reading are turned off. GL keeps this
    // setting with the framebuffer, so once is enough.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    shadow_ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!shadow_ok) Log::EngineError("window: no shadow map framebuffer; shadows are off");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    // Room for a usual scene up front, so that the lists, which are cleared and refilled each
    // frame, seldom allocate.
    for (auto* v : {&lines, &ribbons}) v->reserve(4096);
    items.reserve(1024);
    line_renderers.reserve(64);
    lights.reserve(64);
    chosen.reserve(kMaxLights);
    candidates.reserve(64);
    cameras.reserve(16);
    targets.reserve(8);
    models.reserve(32);
  }

  // Uploads a model the first time it is drawn and finds it by handle after that. The reference
  // holds only until the next upload, which may move the list.
  const GpuModel& ModelOnGpu(const Model& model) {
    for (const GpuModel& g : models)
      if (g.model == model.handle()) return g;
    return models.emplace_back(UploadModel(model));
  }

  // Models whose asset is gone give their buffers back.
  void DropDeadModels() {
    // Runs backwards so that erasing one entry doesn't skip the next.
    for (size_t i = models.size(); i-- > 0;)
      if (!Object::Resolve(models[i].model)) {
        models[i].Release();
        models.erase(models.begin() + static_cast<std::ptrdiff_t>(i));
      }
  }

  void AddModel(const MeshRenderer& renderer, const Model& model, const Matrix4& object) {
    const GpuModel& gpu = ModelOnGpu(model);
    const Material* shared = renderer.drawnMaterial();
    const auto& nodes = model.nodes();
    // An empty node name draws the whole model; a name the model doesn't have draws nothing.
    const int only = renderer.node().empty() ? -1 : model.FindNode(renderer.node());
    if (!renderer.node().empty() && only < 0) return;
    for (size_t n = 0; n < nodes.size(); ++n) {
      if (only >= 0 && static_cast<int>(n) != only) continue;
      // A node picked by name sits at the object itself, without its place in the model; in a
      // whole model each node keeps that place.
      const Matrix4 placed = only >= 0 ? object : object * nodes[n].model_matrix;
      for (size_t p = 0; p < nodes[n].primitives.size(); ++p) {
        const GpuMesh& mesh = gpu.nodes[n][p];
        if (mesh.count == 0) continue;
        // A negative index means the primitive has no material of its own. A material on the
        // renderer takes over for the whole model, so part stays null in both cases.
        const int mi = nodes[n].primitives[p].material;
        const ModelMaterial* part =
            shared || mi < 0 ? nullptr : &model.materials()[static_cast<size_t>(mi)];
        // An own material can ask for blending or have an alpha below 0.99; a shared one is judged
        // by alpha alone, and with neither the item is opaque.
        const bool transparent =
            part ? part->blend || part->base_color.a < 0.99f : shared && shared->color().a < 0.99f;
        items.push_back({&renderer, &mesh, placed, 0, transparent, part});
      }
    }
  }

  void SetQuality(int level) {
    // Levels outside 0..2 are clamped to the nearest step.
    quality = kQuality[static_cast<size_t>(std::clamp(level, 0, 2))];
    // With shadows off the old map is kept: going from level 2 to 0 and back finds its 1024 map
    // still there and allocates nothing.
    if (quality.shadow_size == 0 || quality.shadow_size == shadow_size) return;
    shadow_size = quality.shadow_size;
    glBindTexture(GL_TEXTURE_2D, shadow_depth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadow_size, shadow_size, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
  }

  // Frees what Impl itself made on the GPU.
  ~Impl() {
    scaled.Release();
    for (RenderTarget& t : targets) t.Release();
    for (GpuModel& m : models) m.Release();
    for (GpuMesh& s : shapes) Release(s);
    glDeleteFramebuffers(1, &shadow_fbo);
    glDeleteTextures(1, &shadow_depth);
    glDeleteBuffers(1, &line_vbo);
    glDeleteVertexArrays(1, &line_vao);
    for (GLuint p : {lit_program, depth_program, line_program}) glDeleteProgram(p);
  }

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
    // A texture without area can't have a framebuffer, so its camera is skipped.
    if (w <= 0 || h <= 0) return nullptr;
    RenderTarget* target = nullptr;
    for (RenderTarget& t : targets)
      if (t.texture_asset == texture.handle()) target = &t;
    if (!target) {
      target = &targets.emplace_back();
      target->texture_asset = texture.handle();
    }
    // A new entry has size 0 x 0, so it is allocated here as well. The pointer returned is good
    // only until targets next grows or shrinks, and Draw uses it up before asking for another.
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

  void Gather(const World& world) {
    items.clear();
    line_renderers.clear();
    spline_renderers.clear();
    lights.clear();
    settings = nullptr;
    // One reading of the clock for the whole Draw, so a flicker doesn't change between its
    // cameras.
    time = world.time().time;
    for (const GameObject* root : world.roots()) GatherTree(root->transform(), nullptr);
  }

  // Found by address: an accent belongs to one transform or one line. There are few accents, so a
  // plain search per object will do.
  const HandAccent* AccentOf(const Transform& tip) const {
    if (accents)
      for (const HandAccent& a : *accents)
        if (a.tip.get() == &tip) return &a;
    return nullptr;
  }
  const HandAccent* AccentOf(const LineRenderer& line) const {
    if (accents)
      for (const HandAccent& a : *accents)
        if (a.line.get() == &line) return &a;
    return nullptr;
  }

  // `pulse`, when set, moves what is drawn below a hand's tip (its pop and kick).
  void GatherTree(const Transform& t, const Matrix4* pulse) {
    const GameObject& go = t.gameObject();
    // An inactive object hides its whole branch, so the children aren't visited.
    if (!go.activeInHierarchy()) return;
    Matrix4 own_pulse;
    if (const HandAccent* a = AccentOf(t)) {
      const Vector3 at = t.position();
      // Read from the right: move the tip to the origin, scale, and put it back with the offset
      // added. At scale 1.5 a point 0.1 from the tip lands 0.15 from it, and the tip itself moves
      // only by the offset.
      own_pulse = glm::translate(Matrix4{1}, at + a->tip_offset) *
                  glm::scale(Matrix4{1}, Vector3{a->tip_scale}) * glm::translate(Matrix4{1}, -at);
      // A tip below another tip takes both pulses, the outer one applied last.
      if (pulse) own_pulse = *pulse * own_pulse;
      // The matrix lives in this call's frame, which outlasts the recursion into the children
      // below.
      pulse = &own_pulse;
    }
    // The pulse comes after the ordinary placement, in world space; the transform itself stays as
    // the game left it.
    const Matrix4 world = pulse ? *pulse * t.localToWorldMatrix() : t.localToWorldMatrix();
    for (const auto& c : go.components()) {
      if (!c->enabled()) continue;
      if (const auto* mesh = dynamic_cast<const MeshRenderer*>(c.get())) {
        // A model takes precedence over the primitive shape on the same renderer.
        if (const Model* model = mesh->model().get()) {
          AddModel(*mesh, *model, world);
          continue;
        }
        const GpuMesh& shape = shapes[static_cast<size_t>(mesh->primitive())];
        if (shape.count == 0) continue;
        const Material* m = mesh->drawnMaterial();
        const bool transparent = m && m->color().a < 0.99f;
        items.push_back({mesh, &shape, world, 0, transparent, nullptr});
      } else if (const auto* line = dynamic_cast<const LineRenderer*>(c.get())) {
        line_renderers.push_back(line);
      } else if (const auto* spline = dynamic_cast<const SplineRenderer*>(c.get())) {
        spline_renderers.push_back(spline);
      } else if (const auto* light = dynamic_cast<const Light*>(c.get())) {
        // Dark lights are left out so that they can't take one of the limited light slots.
        if (light->intensity() > 0) lights.push_back(light);
      } else if (const auto* s = dynamic_cast<const RenderSettings*>(c.get())) {
        // The first enabled settings in tree order win; later ones are ignored.
        if (!settings) settings = s;
      }
    }
    for (int i = 0; i < t.childCount(); ++i) GatherTree(*t.GetChild(i), pulse);
  }

  Mood MoodNow() const {
    Mood mood;
    if (settings) {
      mood.ambient = Linear(settings->ambientLight());
      mood.fog_color = Linear(settings->fogColor());
      mood.fog_density = std::max(settings->fogDensity(), 0.0f);
      mood.vignette = std::clamp(settings->vignette(), 0.0f, 1.0f);
    }
    return mood;
  }

  float IntensityOf(const Light& light, int seed) const {
    // Flicker only dims: with flicker 0.5 and noises of 0.8 and 0.5 the light keeps 1 - 0.2 = 0.8
    // of its intensity. The second noise runs at 0.37 of the speed, so the pattern is less even.
    float i = light.intensity();
    if (light.flicker() > 0)
      i *= 1 - std::clamp(light.flicker(), 0.0f, 1.0f) * FlickerNoise(time, seed) *
                   FlickerNoise(time * 0.37, seed + 3);
    return i;
  }

  // The first spot light with shadows on; its depth from the light's view.
  void DrawShadowMap() {
    // Cleared first, so that with shadows off no light left from an earlier frame is used.
    shadow_light = nullptr;
    if (!shadow_ok || quality.shadow_size == 0) return;
    for (const Light* l : lights)
      if (l->shadows() && l->type() == LightType::Spot) {
        shadow_light = l;
        break;
      }
    if (!shadow_light) return;
    // The projection is 10 degrees wider than the cone: a 60 degree spot gets 70, which keeps the
    // cone's edge inside the map. The clamp keeps the angle below 180, where a perspective breaks
    // down.
    const Matrix4 projection =
        glm::perspective(std::clamp(shadow_light->spotAngle() + 10, 10.0f, 170.0f) * kDegToRad,
                         1.0f, 0.1f, std::max(shadow_light->range(), 1.0f));
    const Matrix4 light_vp = projection * ViewOf(shadow_light->transform());
    // Clip space runs from -1 to 1 but texture coordinates and stored depth from 0 to 1: halving
    // and adding 0.5 turns -1 into 0 and leaves 1 at 1.
    const Matrix4 bias =
        glm::translate(Matrix4{1}, Vector3{0.5f}) * glm::scale(Matrix4{1}, Vector3{0.5f});
    shadow_matrix = bias * light_vp;

    glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo);
    // Uses the size of the map as allocated, which only SetQuality changes.
    glViewport(0, 0, shadow_size, shadow_size);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth a little away from the light; otherwise rounding would make lit
    // surfaces shadow themselves in stripes.
    glPolygonOffset(2, 4);
    glUseProgram(depth_program);
    for (const DrawItem& item : items) {
      // See-through surfaces cast no shadow, as a depth map can only block light fully.
      if (item.transparent) continue;
      // The hands and the torch's own object would shadow the whole view.
      if (&item.renderer->gameObject() == &shadow_light->gameObject()) continue;
      const Matrix4 mvp = light_vp * item.model;
      // Tested against the light's view and not a camera's: something behind the player may still
      // cast a shadow into sight.
      if (OutsideView(mvp, *item.mesh)) continue;
      glUniformMatrix4fv(depth_mvp, 1, GL_FALSE, glm::value_ptr(mvp));
      glBindVertexArray(item.mesh->vao);
      glDrawElements(GL_TRIANGLES, item.mesh->count, GL_UNSIGNED_INT, nullptr);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
  }

  // The shadow light first, then directional lights, then the point and
  // spot lights whose reach comes nearest the eye; none that can't reach it
  // by a wide margin.
  void ChooseLights(const Vector3& eye) {
    chosen.clear();
    candidates.clear();
    if (shadow_light) chosen.push_back(shadow_light);
    for (const Light* l : lights) {
      if (l == shadow_light) continue;
      // The gap is the distance from the eye to the edge of the light's reach. At 40 away, a range
      // of 8 leaves 32 and the light is dropped, while a range of 15 leaves 25 and it stays.
      // Directional lights reach everywhere, so a huge negative gap puts them first.
      const float gap = l->type() == LightType::Directional
                            ? -1e9f
                            : glm::length(l->transform().position() - eye) - l->range();
      if (gap < 30) candidates.emplace_back(gap, l);
    }
    // Only as many as there are free slots are put in order; the rest need no sorting.
    const size_t room = std::min(candidates.size(), kMaxLights - chosen.size());
    std::partial_sort(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(room),
                      candidates.end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < room; ++i) chosen.push_back(candidates[i].second);
  }

  void SetLightUniforms() {
    // Four floats per light in each array, with the fourth carrying an extra: the type beside the
    // position, the cone beside the direction, the range beside the colour. Slots without a light
    // stay zero.
    std::array<float, 4 * kMaxLights> position{}, direction{}, colour{};
    for (size_t i = 0; i < chosen.size(); ++i) {
      const Light& l = *chosen[i];
      const Vector3 p = l.transform().position();
      const Vector3 d = l.transform().forward();
      const Vector3 c = Linear(l.color()) * IntensityOf(l, static_cast<int>(i));
      // The spot angle is the full cone, so half of it is measured from the axis: 60 degrees gives
      // cos 30, about 0.87.
      const float half_cone = std::clamp(l.spotAngle(), 1.0f, 179.0f) * 0.5f * kDegToRad;
      // The numbers are the shader's code for the type: 0 spot, 1 directional, 2 for the rest.
      const float type = l.type() == LightType::Spot          ? 0.0f
                         : l.type() == LightType::Directional ? 1.0f
                                                              : 2.0f;
      const std::array<float, 4> pv{p.x, p.y, p.z, type}, dv{d.x, d.y, d.z, std::cos(half_cone)},
          cv{c.x, c.y, c.z, std::max(l.range(), 0.01f)};
      std::copy(pv.begin(), pv.end(), position.begin() + 4 * static_cast<std::ptrdiff_t>(i));
      std::copy(dv.begin(), dv.end(), direction.begin() + 4 * static_cast<std::ptrdiff_t>(i));
      std::copy(cv.begin(), cv.end(), colour.begin() + 4 * static_cast<std::ptrdiff_t>(i));
    }
    glUniform1i(lit.light_count, static_cast<GLint>(chosen.size()));
    glUniform4fv(lit.light_position, kMaxLights, position.data());
    glUniform4fv(lit.light_direction, kMaxLights, direction.data());
    glUniform4fv(lit.light_color, kMaxLights, colour.data());
    // Slot 0 is right because ChooseLights puts the shadow light there before any other; -1 means
    // no light has a shadow.
    glUniform1i(lit.shadow_light, shadow_light ? 0 : -1);
    glUniformMatrix4fv(lit.shadow_matrix, 1, GL_FALSE, glm::value_ptr(shadow_matrix));
  }

  void DrawFrom(const Camera* camera, int width, int height) {
    glViewport(0, 0, width, height);
    // Without a camera the view is still cleared, to a near-black, so an old picture doesn't stay
    // on screen.
    const Color bg = camera ? camera->backgroundColor() : Color{0.012f, 0.012f, 0.018f, 1};
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!camera || width <= 0 || height <= 0) return;

    const Transform& eye_t = camera->transform();
    const Vector3 eye = eye_t.position();
    const Matrix4 projection = glm::perspective(
        camera->fieldOfView() * kDegToRad, static_cast<float>(width) / static_cast<float>(height),
        camera->nearClipPlane(), camera->farClipPlane());
    view_projection = projection * ViewOf(eye_t);
    const Mood mood = MoodNow();
    // Chosen per view, since which lights are near depends on this camera's eye.
    ChooseLights(eye);

    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(lit_program);
    glUniformMatrix4fv(lit.view_projection, 1, GL_FALSE, glm::value_ptr(view_projection));
    glUniform3f(lit.ambient, mood.ambient.x, mood.ambient.y, mood.ambient.z);
    glUniform3f(lit.fog_color, mood.fog_color.x, mood.fog_color.y, mood.fog_color.z);
    glUniform1f(lit.fog_density, mood.fog_density);
    glUniform3f(lit.eye, eye.x, eye.y, eye.z);
    glUniform2f(lit.viewport, static_cast<float>(width), static_cast<float>(height));
    glUniform1f(lit.vignette, mood.vignette);
    glUniform1i(lit.texture, 0);
    glUniform1i(lit.shadow_map, 1);
    // Unit 1 holds the shadow map for the whole view. Unit 0 must be active again afterwards, as
    // DrawItemLit binds each item's texture to whichever unit is active.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadow_depth);
    glActiveTexture(GL_TEXTURE0);
    SetLightUniforms();

    drawn = 0;
    for (DrawItem& item : items) {
      item.visible = !OutsideView(view_projection * item.model, *item.mesh);
      if (!item.visible) continue;
      ++drawn;
      // Measured to the item's origin, the last column of its matrix. The distance stays squared
      // because only the order matters.
      const Vector3 d = Vector3(item.model[3]) - eye;
      item.depth = glm::dot(d, d);
      if (!item.transparent) DrawItemLit(item);
    }
    // See-through surfaces last, far to near, without hiding what lies behind.
    std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
      return a.transparent != b.transparent ? b.transparent : a.depth > b.depth;
    });
    glDepthMask(GL_FALSE);
    for (const DrawItem& item : items)
      if (item.transparent && item.visible) DrawItemLit(item);
    // Depth writes must be on again: the lines that follow, the next view's clear and the next
    // shadow map depend on it.
    glDepthMask(GL_TRUE);

    DrawLines(eye, mood);
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
  }

  void DrawItemLit(const DrawItem& item) {
    // A model's own material is glTF's: already linear.
    const Material* m = item.part ? nullptr : item.renderer->drawnMaterial();
    const Color c = item.part ? item.part->base_color : m ? m->color() : Color{};
    const Vector3 base = item.part ? Vector3(c.r, c.g, c.b) : Linear(c);
    const Vector3 e = item.part ? item.part->emission : m ? Linear(m->emission()) : Vector3{0};
    const unsigned texture = item.part ? textures.Scene(item.part->texture_file)
                             : m       ? textures.Scene(m->textureFile())
                                       : 0;
    // True for primitive shapes only; a model brings uvs of its own.
    const bool box_uv = item.renderer->model().get() == nullptr;
    // The inverse transpose keeps normals at right angles to the surface when the scale differs
    // between axes; the plain matrix would tilt them.
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(item.model)));
    glUniformMatrix4fv(lit.model, 1, GL_FALSE, glm::value_ptr(item.model));
    glUniformMatrix3fv(lit.normal_matrix, 1, GL_FALSE, glm::value_ptr(normal));
    glUniform4f(lit.color, base.x, base.y, base.z, c.a);
    glUniform3f(lit.emission, e.x, e.y, e.z);
    glUniform1i(lit.textured, texture != 0);
    glUniform1i(lit.box_uv, box_uv ? 1 : 0);
    glUniform1f(lit.texture_scale, m ? std::max(m->textureScale(), 0.01f) : 1);
    // A white texture stands in where there is none, so the sampler doesn't keep the picture of
    // the item drawn before.
    glBindTexture(GL_TEXTURE_2D, texture != 0 ? texture : textures.white());
    glBindVertexArray(item.mesh->vao);
    glDrawElements(GL_TRIANGLES, item.mesh->count, GL_UNSIGNED_INT, nullptr);
  }

  // A line with width: a flat band facing the eye, brighter along its middle
  // so it reads as a tube.
  void AddRibbonSegment(const Vector3& a, const Vector3& b, float half, const Color& color,
                        const Vector3& eye) {
    // Both shades come from the line's colour: a channel of 0.2 gives 0.09 at the edge and 0.41 in
    // the middle. Alpha is the same in both.
    const Color edge{color.r * 0.45f, color.g * 0.45f, color.b * 0.45f, color.a};
    const Color core{std::min(color.r * 1.3f + 0.15f, 1.0f), std::min(color.g * 1.3f + 0.15f, 1.0f),
                     std::min(color.b * 1.3f + 0.15f, 1.0f), color.a};
    const Vector3 along = b - a;
    // The cross product is at right angles to both the segment and the way to the eye, which is
    // what turns the band to face the viewer.
    Vector3 side = glm::cross(along, eye - (a + b) * 0.5f);
    const float len = glm::length(side);
    // Nothing to draw when the segment has no length or points straight at the eye: there is no
    // sideways direction, and dividing by its length would fail.
    if (len < 1e-6f) return;
    side *= half / len;
    // Two strips, edge to middle and middle to edge, so that the colour blends towards the bright
    // centre. That makes four triangles, or 12 vertices, per segment.
    for (const auto& [p, q] : {std::pair{-side, Vector3{0}}, std::pair{Vector3{0}, side}}) {
      const Color& cp = p == Vector3{0} ? core : edge;
      const Color& cq = q == Vector3{0} ? core : edge;
      for (const LineVertex& v :
           {LineVertex{a + p, cp}, LineVertex{b + p, cp}, LineVertex{b + q, cq},
            LineVertex{a + p, cp}, LineVertex{b + q, cq}, LineVertex{a + q, cq}})
        ribbons.push_back(v);
    }
  }

  void AddRibbon(const LineRenderer& line, const Vector3& eye) {
    const HandAccent* a = AccentOf(line);
    // A minimum width of 0.002 keeps a line set to zero visible; it is halved because the band
    // grows to both sides.
    float half = std::max(line.width(), 0.002f) * 0.5f;
    Color color = line.color();
    if (a) {
      half *= a->width_scale;
      // The flash's alpha says how far to go towards it: at 0.25 a channel of 0.2 moves to 0.4 for
      // a flash of 1. The line keeps its own alpha.
      const float k = std::clamp(a->flash.a, 0.0f, 1.0f);
      color = {color.r + (a->flash.r - color.r) * k, color.g + (a->flash.g - color.g) * k,
               color.b + (a->flash.b - color.b) * k, color.a};
    }
    const int last = line.positionCount() - 1;
    // A line with fewer than two points gives no segment.
    for (int i = 0; i < last; ++i) {
      Vector3 to = line.GetWorldPosition(i + 1);
      // Only the far end follows the tip's offset, the same one GatherTree gives the models, so
      // the line stays joined to a hand that is kicked back.
      if (a && i + 1 == last) to += a->tip_offset;
      AddRibbonSegment(line.GetWorldPosition(i), to, half, color, eye);
    }
  }

  // A thin circle facing the eye round a hand's tip.
  void AddRing(const HandAccent& a, const Vector3& eye) {
    const Transform* tip = a.tip.get();
    if (!tip || a.ring.a <= 0 || a.ring_radius <= 0) return;
    const Vector3 centre = tip->position() + a.tip_offset;
    const Vector3 view = centre - eye;
    // An eye at the ring's centre has no direction to face, and normalizing would divide by zero.
    if (glm::dot(view, view) < 1e-8f) return;
    const Vector3 n = glm::normalize(view);
    // The helper must not run along the view, or the cross product vanishes; when looking almost
    // straight up or down the x axis takes over from y.
    const Vector3 helper = std::abs(n.y) < 0.9f ? Vector3{0, 1, 0} : Vector3{1, 0, 0};
    const Vector3 u = glm::normalize(glm::cross(n, helper)), v = glm::cross(n, u);
    constexpr int kSegments = 24;
    // The band's half width is 8% of the radius, at least 0.006: a radius of 0.2 gives 0.016, one
    // of 0.05 gets the minimum.
    const float half = std::max(a.ring_radius * 0.08f, 0.006f);
    Vector3 prev = centre + u * a.ring_radius;
    for (int i = 1; i <= kSegments; ++i) {
      const float angle = static_cast<float>(i) * 2 * 3.14159265f / kSegments;
      const Vector3 next = centre + (u * std::cos(angle) + v * std::sin(angle)) * a.ring_radius;
      AddRibbonSegment(prev, next, half, a.ring, eye);
      prev = next;
    }
  }

  // A spline renderer's clipped part as a band as wide as its tube (the rope).
  void AddSplineRibbon(const SplineRenderer& renderer, const Vector3& eye) {
    // The spline named by the renderer comes first, then one on the same object.
    const SplineComputer* computer = renderer.spline().get();
    if (!computer) computer = renderer.gameObject().GetComponent<SplineComputer>();
    const double from = std::clamp(renderer.clipFrom(), 0.0, 1.0);
    const double to = std::clamp(renderer.clipTo(), 0.0, 1.0);
    if (!computer || computer->pointCount() < 2 || to <= from) return;
    // The segment count is for the whole spline, so a clipped part takes its share: 0.25 to 0.75
    // of 40 segments gives 20 steps.
    const int steps = std::max(1, static_cast<int>(std::ceil((to - from) * renderer.segments())));
    // The size is used undivided, as the distance from the middle to the edge, where a line's
    // width is halved.
    const float half = std::max(renderer.size(), 0.002f);
    Vector3 a = computer->EvaluatePosition(from);
    for (int i = 1; i <= steps; ++i) {
      const Vector3 b = computer->EvaluatePosition(from + (to - from) * i / steps);
      AddRibbonSegment(a, b, half, renderer.color(), eye);
      a = b;
    }
  }

  void DrawLines(const Vector3& eye, const Mood& mood) {
    lines.clear();
    ribbons.clear();
    for (const LineRenderer* l : line_renderers) AddRibbon(*l, eye);
    for (const SplineRenderer* r : spline_renderers) AddSplineRibbon(*r, eye);
    if (accents)
      for (const HandAccent& a : *accents) AddRing(a, eye);
    // Debug lines keep their hairline form and go to the second list, drawn as GL_LINES.
    for (const auto& list : {Physics::DebugLines(), tool_lines})
      for (const DebugLine& d : list) {
        lines.push_back({d.from, d.color});
        lines.push_back({d.to, d.color});
      }
    if (lines.empty() && ribbons.empty()) return;
    glUseProgram(line_program);
    glUniformMatrix4fv(line_view_projection, 1, GL_FALSE, glm::value_ptr(view_projection));
    glUniform3f(line_eye, eye.x, eye.y, eye.z);
    glUniform3f(line_fog_color, mood.fog_color.x, mood.fog_color.y, mood.fog_color.z);
    glUniform1f(line_fog_density, mood.fog_density);
    glBindVertexArray(line_vao);
    glBindBuffer(GL_ARRAY_BUFFER, line_vbo);
    const size_t total = lines.size() + ribbons.size();
    // The buffer only grows. It takes the room both lists already hold, not just what this view
    // needs, so small changes in the count don't allocate again.
    if (total > line_capacity) {
      line_capacity = std::max(total, lines.capacity() + ribbons.capacity());
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(line_capacity * sizeof(LineVertex)),
                   nullptr, GL_DYNAMIC_DRAW);
    }
    // Both lists share the buffer, ribbons first. The lines' byte offset here and their first
    // vertex in the draw call below both come from the ribbon count and must change together.
    glBufferSubData(GL_ARRAY_BUFFER, 0,
                    static_cast<GLsizeiptr>(ribbons.size() * sizeof(LineVertex)), ribbons.data());
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(ribbons.size() * sizeof(LineVertex)),
                    static_cast<GLsizeiptr>(lines.size() * sizeof(LineVertex)), lines.data());
    if (!ribbons.empty()) glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(ribbons.size()));
    if (!lines.empty())
      glDrawArrays(GL_LINES, static_cast<GLint>(ribbons.size()),
                   static_cast<GLsizei>(lines.size()));
  }
};

SceneRenderer::SceneRenderer() : impl_(std::make_unique<Impl>()) {}

// Keeps a view and not a copy: the caller's lines must stay alive for as long as Draw may read
// them, until another span is set.
void SceneRenderer::SetToolLines(std::span<const DebugLine> lines) { impl_->tool_lines = lines; }
// Defined here, where Impl is a complete type, as the unique_ptr needs to delete it.
SceneRenderer::~SceneRenderer() = default;

// Keeps the pointer only, so the list must outlive the Draw calls that use it. Null draws the
// hands without accents.
void SceneRenderer::SetAccents(const std::vector<HandAccent>* accents) { impl_->accents = accents; }

void SceneRenderer::Draw(const World& world, int width, int height) {
  Impl& m = *impl_;
  m.cameras.clear();
  for (const GameObject* root : world.roots()) root->GetComponentsInChildren<Camera>(m.cameras);

  // Whatever framebuffer the caller has bound is the screen. It is read before the shadow pass and
  // the texture cameras bind their own, and bound again after them.
  GLint screen = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &screen);
  // Dead models go before Gather, since the items it builds point into the models that remain.
  m.DropDeadModels();
  m.Gather(world);
  // Needs the lights and items from Gather, and comes before any view because DrawFrom reads its
  // light and matrix. One map serves all cameras.
  m.DrawShadowMap();
  m.DropDeadTargets();
  for (const Camera* camera : m.cameras) {
    if (!camera->enabled() || !HasTarget(*camera)) continue;
    RenderTarget* target = m.TargetFor(*camera->targetTexture());
    if (!target) continue;
    glBindFramebuffer(GL_FRAMEBUFFER, target->fbo);
    m.DrawFrom(camera, target->width, target->height);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screen));

  // Below full resolution: drawn small off-screen, then stretched over the window.
  const int sw = static_cast<int>(static_cast<float>(width) * m.quality.resolution_scale);
  const int sh = static_cast<int>(static_cast<float>(height) * m.quality.resolution_scale);
  // At scale 0.6 a 1920 x 1080 window is drawn at 1152 x 648. At scale 1 the sizes are equal and
  // the detour is skipped, as it is when a side would round to 0.
  if (sw < width && sw > 0 && sh > 0) {
    if (m.scaled.width != sw || m.scaled.height != sh) m.scaled.Allocate(sw, sh);
    if (m.scaled.complete) {
      glBindFramebuffer(GL_FRAMEBUFFER, m.scaled.fbo);
      m.DrawFrom(m.MainCamera(), sw, sh);
      // The blit reads from one framebuffer and writes to another, so the two bindings are set
      // apart and then joined again on the screen.
      glBindFramebuffer(GL_READ_FRAMEBUFFER, m.scaled.fbo);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(screen));
      glBlitFramebuffer(0, 0, sw, sh, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
      glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screen));
      // DrawFrom left the viewport at the small size; whatever draws next expects the whole
      // window.
      glViewport(0, 0, width, height);
      return;
    }
  }
  m.DrawFrom(m.MainCamera(), width, height);
}

void SceneRenderer::SetQuality(int level) { impl_->SetQuality(level); }

// Gives 0 until a camera has had a usable target for this texture, which the overlay shows as a
// dark card.
unsigned SceneRenderer::TextureOf(ObjectHandle render_texture) const {
  for (const RenderTarget& t : impl_->targets)
    if (t.texture_asset == render_texture && t.complete) return t.color;
  return 0;
}

TextureCache& SceneRenderer::textures() { return impl_->textures; }

// The main view is the last one drawn, so this is its count and not a sum over the cameras.
int SceneRenderer::drawnObjects() const { return impl_->drawn; }

}  // namespace reach::app
