#pragma once
// What the renderer draws: cameras (optionally into a render texture), mesh
// renderers with their materials, and the assets they refer to. All of it is
// plain state here; the window's renderer reads it.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/model.h"

namespace reach {

// For assets that name an image file relative to content/assets: finds it
// and reads its header (the pixels load in the window). On failure, `error`
// says why, prefixed by `field` (content errors point at that field).
bool FindImageFile(const std::filesystem::path& assets_dir, const std::string& relative,
                   const char* field, std::filesystem::path& found, std::string& error);

// An off-screen image a camera draws into (a live preview shown by a RawImage).
class RenderTexture final : public Object {
 public:
  int width() const { return width_; }
  int height() const { return height_; }
  void SetSize(int width, int height) {
    width_ = width;
    height_ = height;
  }

  static void Reflect(TypeBuilder<RenderTexture>& t);

 private:
  int width_ = 256;
  int height_ = 256;
};

class Camera final : public Component {
 public:
  float fieldOfView() const { return field_of_view_; }  // vertical, degrees
  void SetFieldOfView(float degrees) { field_of_view_ = degrees; }
  float nearClipPlane() const { return near_clip_; }
  float farClipPlane() const { return far_clip_; }
  void SetClipPlanes(float near_plane, float far_plane) {
    near_clip_ = near_plane;
    far_clip_ = far_plane;
  }
  // Cameras draw in ascending depth; a later one draws over an earlier one.
  float depth() const { return depth_; }
  void SetDepth(float d) { depth_ = d; }
  const Color& backgroundColor() const { return background_; }
  void SetBackgroundColor(const Color& c) { background_ = c; }
  // Empty: the camera draws to the screen.
  const Ref<RenderTexture>& targetTexture() const { return target_texture_; }
  void SetTargetTexture(Ref<RenderTexture> texture) { target_texture_ = texture; }

  // The first enabled camera on an active object tagged "MainCamera", or null.
  static Camera* main();

  static void Reflect(TypeBuilder<Camera>& t);

 private:
  float field_of_view_ = 60;
  float near_clip_ = 0.3f;
  float far_clip_ = 1000;
  float depth_ = 0;
  // Near black: the level's own dark shows, never a bright sky.
  Color background_{0.012f, 0.012f, 0.018f, 1};
  Ref<RenderTexture> target_texture_;
};

// Built-in shapes, unit sized and centred on the object.
enum class PrimitiveType { None, Cube, Sphere, Capsule, Plane, Quad, Cylinder };

// A triangle mesh in the object's local space.
class Mesh final : public Object {
 public:
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;  // empty, or one per vertex
  std::vector<int> triangles;    // three vertex indices per triangle

  static void Reflect(TypeBuilder<Mesh>& t);
};

class Material final : public Object {
 public:
  const Color& color() const { return color_; }
  void SetColor(const Color& c) { color_ = c; }
  // Texture file relative to content/assets (PNG or JPEG); empty for none.
  const std::string& mainTexture() const { return main_texture_; }
  void SetMainTexture(std::string path) { main_texture_ = std::move(path); }
  // Light the surface gives off by itself, unaffected by lights and fog
  // (lamps, signs). Black for none.
  const Color& emission() const { return emission_; }
  void SetEmission(const Color& c) { emission_ = c; }
  // World units one repeat of the texture covers on built-in shapes, which
  // are textured by world position so scaled boxes don't stretch it.
  float textureScale() const { return texture_scale_; }
  void SetTextureScale(float units) { texture_scale_ = units; }

  // After content set the fields: checks that the texture file is there and
  // is an image (its header only; the pixels load in the window).
  bool CheckTexture(const std::filesystem::path& assets_dir, std::string& error);
  // The texture's file as found by CheckTexture; empty before, or for none.
  const std::filesystem::path& textureFile() const { return texture_file_; }
  void SetTextureFile(std::filesystem::path file) { texture_file_ = std::move(file); }

  static void Reflect(TypeBuilder<Material>& t);

 private:
  Color color_{1, 1, 1, 1};
  std::string main_texture_;
  Color emission_{0, 0, 0, 1};
  float texture_scale_ = 2;
  std::filesystem::path texture_file_;
};

// Draws a mesh (a built-in shape, or a model when one is set) with a
// material. Disabling the component hides it.
//
// `sharedMaterial` is the material asset, possibly shared by many renderers.
// `material()` gives this renderer a copy of its own on first use and draws
// with it from then on, so changing it leaves the other users untouched.
class MeshRenderer final : public Component {
 public:
  MeshRenderer();
  ~MeshRenderer() override;

  PrimitiveType primitive() const { return primitive_; }
  void SetPrimitive(PrimitiveType p) { primitive_ = p; }
  const Ref<Mesh>& mesh() const { return mesh_; }
  void SetMesh(Ref<Mesh> mesh) { mesh_ = mesh; }
  // A glTF model drawn instead of the built-in shape. With `node` empty the
  // whole model in its own node layout; else only that node's meshes, placed
  // by this object (so a hierarchy of objects, one per node, can be
  // animated). Each part draws with its own material unless a
  // sharedMaterial is set, which then covers them all.
  const Ref<Model>& model() const { return model_; }
  void SetModel(Ref<Model> model) { model_ = model; }
  const std::string& node() const { return node_; }
  void SetNode(std::string node) { node_ = std::move(node); }

  const Ref<Material>& sharedMaterial() const { return shared_material_; }
  // Drops this renderer's own copy, if it had one.
  void SetSharedMaterial(Ref<Material> material);
  // This renderer's own material, copied from the shared one on first use
  // (a white default when there is none).
  Material& material();
  bool hasOwnMaterial() const { return own_material_ != nullptr; }
  // What the renderer draws with: its own copy, else the shared material
  // (null when neither exists).
  const Material* drawnMaterial() const;
  Color drawnColor() const;  // white without a material

  static void Reflect(TypeBuilder<MeshRenderer>& t);

 private:
  PrimitiveType primitive_ = PrimitiveType::Cube;
  Ref<Mesh> mesh_;
  Ref<Model> model_;
  std::string node_;
  Ref<Material> shared_material_;
  std::unique_ptr<Material> own_material_;
};

enum class LightType { Spot, Directional, Point };

// A light source. Spot and point lights fade to nothing at `range`; a
// directional light shines along the object's forward axis everywhere. The
// renderer uses the brightest few lights near the camera; one spot light with
// `shadows` on casts shadows (a shadow map).
class Light final : public Component {
 public:
  LightType type() const { return type_; }
  void SetType(LightType t) { type_ = t; }
  const Color& color() const { return color_; }
  void SetColor(const Color& c) { color_ = c; }
  float intensity() const { return intensity_; }
  void SetIntensity(float i) { intensity_ = i; }
  float range() const { return range_; }  // metres
  void SetRange(float r) { range_ = r; }
  float spotAngle() const { return spot_angle_; }  // full cone, degrees
  void SetSpotAngle(float degrees) { spot_angle_ = degrees; }
  bool shadows() const { return shadows_; }
  void SetShadows(bool on) { shadows_ = on; }
  // 0 steady .. 1 strongly flickering, as a failing tube does.
  float flicker() const { return flicker_; }

  static void Reflect(TypeBuilder<Light>& t);

 private:
  LightType type_ = LightType::Point;
  Color color_{1, 1, 1, 1};
  float intensity_ = 1;
  float range_ = 10;
  float spot_angle_ = 30;
  bool shadows_ = false;
  float flicker_ = 0;
};

// The scene's mood: the light that reaches everything and the fog that
// swallows distance. Without one in the scene the renderer uses these
// defaults; with several, the first found wins.
class RenderSettings final : public Component {
 public:
  const Color& ambientLight() const { return ambient_; }
  void SetAmbientLight(const Color& c) { ambient_ = c; }
  const Color& fogColor() const { return fog_color_; }
  // Exponential-squared fog: at distance d the view keeps exp(-(density d)^2).
  float fogDensity() const { return fog_density_; }
  void SetFogDensity(float d) { fog_density_ = d; }
  // Darkens the corners of the view, 0 none .. 1 strong.
  float vignette() const { return vignette_; }

  static void Reflect(TypeBuilder<RenderSettings>& t);

 private:
  Color ambient_{0.035f, 0.035f, 0.045f, 1};
  Color fog_color_{0.012f, 0.012f, 0.018f, 1};
  float fog_density_ = 0.06f;
  float vignette_ = 0.45f;
};

}  // namespace reach

REACH_ENUM(reach::PrimitiveType, {{"None", 0},
                                  {"Cube", 1},
                                  {"Sphere", 2},
                                  {"Capsule", 3},
                                  {"Plane", 4},
                                  {"Quad", 5},
                                  {"Cylinder", 6}});
REACH_ENUM(reach::LightType, {{"Spot", 0}, {"Directional", 1}, {"Point", 2}});
