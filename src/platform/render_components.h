#pragma once
// What the renderer draws: cameras (optionally into a render texture), mesh
// renderers with their materials, and the assets they refer to. All of it is
// plain state here; the window's renderer reads it.

#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace reach {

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
  Color background_{0.19f, 0.3f, 0.47f, 1};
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
  // Texture file inside content; empty for none.
  const std::string& mainTexture() const { return main_texture_; }
  void SetMainTexture(std::string path) { main_texture_ = std::move(path); }

  static void Reflect(TypeBuilder<Material>& t);

 private:
  Color color_{1, 1, 1, 1};
  std::string main_texture_;
};

// Draws a mesh (a built-in shape, or a mesh asset when one is set) with a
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
  Ref<Material> shared_material_;
  std::unique_ptr<Material> own_material_;
};

}  // namespace reach

REACH_ENUM(reach::PrimitiveType, {{"None", 0},
                                  {"Cube", 1},
                                  {"Sphere", 2},
                                  {"Capsule", 3},
                                  {"Plane", 4},
                                  {"Quad", 5},
                                  {"Cylinder", 6}});
