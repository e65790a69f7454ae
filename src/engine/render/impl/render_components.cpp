/*
 * Binds content field names to the members of the render components and assets, finds the main
 * camera and decides which material a mesh renderer draws with. A material's texture name is
 * resolved to a file once its fields are loaded, and that file travels with the material when a
 * renderer copies it. The copy is made on first request and wins over the shared material until a
 * new shared one is set.
 */
#include "engine/render/render_components.h"

#include <stb/stb_image.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace reach {

void RenderTexture::Reflect(TypeBuilder<RenderTexture>& t) {
  t.Field("width", &RenderTexture::width_);
  t.Field("height", &RenderTexture::height_);
}

void Camera::Reflect(TypeBuilder<Camera>& t) {
  t.Field("fieldOfView", &Camera::field_of_view_);
  t.Field("nearClipPlane", &Camera::near_clip_);
  t.Field("farClipPlane", &Camera::far_clip_);
  t.Field("depth", &Camera::depth_);
  t.Field("backgroundColor", &Camera::background_);
  t.Field("targetTexture", &Camera::target_texture_);
}

namespace {

// Depth first in hierarchy order, as the tag search goes, without building
// its list (a player's Start in play asks); inactive subtrees hold nothing.
Camera* FindMainCamera(GameObject& go) {
  if (!go.activeInHierarchy()) return nullptr;
  // A tagged object whose camera is missing or disabled doesn't end the search: its children are
  // tried next, then its siblings.
  if (go.CompareTag("MainCamera"))
    if (Camera* c = go.GetComponent<Camera>(); c && c->enabled()) return c;
  for (Transform* child : go.transform().children())
    if (Camera* c = FindMainCamera(child->gameObject())) return c;
  return nullptr;
}

}  // namespace

// Nothing is cached: each call walks the hierarchy again, so enabling or disabling a camera shows
// in the next call. Null too when there is no current world.
Camera* Camera::main() {
  World* world = World::Current();
  if (!world) return nullptr;
  for (GameObject* root : world->roots())
    if (Camera* c = FindMainCamera(*root)) return c;
  return nullptr;
}

void Mesh::Reflect(TypeBuilder<Mesh>& t) {
  t.Field("vertices", &Mesh::vertices);
  t.Field("normals", &Mesh::normals);
  t.Field("triangles", &Mesh::triangles);
}

void Material::Reflect(TypeBuilder<Material>& t) {
  t.Field("color", &Material::color_);
  t.Field("mainTexture", &Material::main_texture_);
  t.Field("emission", &Material::emission_);
  t.Field("textureScale", &Material::texture_scale_);
  // texture_file_ isn't a content field; this step derives it from mainTexture.
  t.AfterLoad(&Material::CheckTexture);
}

// Writes `found` only on success and `error` only on failure.
bool FindImageFile(const std::filesystem::path& assets_dir, const std::string& relative,
                   const char* field, std::filesystem::path& found, std::string& error) {
  const std::filesystem::path file = assets_dir / relative;
  std::error_code ec;
  // With an error_code a file system error counts as a missing file instead of throwing.
  if (!std::filesystem::is_regular_file(file, ec)) {
    error = std::string(field) + ": no such file: " + relative;
    return false;
  }
  int w = 0, h = 0, channels = 0;
  if (!stbi_info(file.string().c_str(), &w, &h, &channels) || w <= 0 || h <= 0) {
    error = std::string(field) + ": not a readable image: " + relative;
    return false;
  }
  found = file;
  return true;
}

bool Material::CheckTexture(const std::filesystem::path& assets_dir, std::string& error) {
  if (main_texture_.empty()) return true;
  return FindImageFile(assets_dir, main_texture_, "mainTexture", texture_file_, error);
}

void Light::Reflect(TypeBuilder<Light>& t) {
  t.Field("type", &Light::type_);
  t.Field("color", &Light::color_);
  t.Field("intensity", &Light::intensity_);
  t.Field("range", &Light::range_);
  t.Field("spotAngle", &Light::spot_angle_);
  t.Field("shadows", &Light::shadows_);
  t.Field("flicker", &Light::flicker_);
}

void RenderSettings::Reflect(TypeBuilder<RenderSettings>& t) {
  t.Field("ambientLight", &RenderSettings::ambient_);
  t.Field("fogColor", &RenderSettings::fog_color_);
  t.Field("fogDensity", &RenderSettings::fog_density_);
  t.Field("vignette", &RenderSettings::vignette_);
}

MeshRenderer::MeshRenderer() = default;
MeshRenderer::~MeshRenderer() = default;

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& t) {
  t.Field("primitive", &MeshRenderer::primitive_);
  t.Field("mesh", &MeshRenderer::mesh_);
  t.Field("model", &MeshRenderer::model_);
  t.Field("node", &MeshRenderer::node_);
  t.Field("sharedMaterial", &MeshRenderer::shared_material_);
}

// Destroys the own copy, so a reference kept from material() dangles after this call.
void MeshRenderer::SetSharedMaterial(Ref<Material> material) {
  shared_material_ = material;
  own_material_.reset();
}

// The copy is a snapshot: later changes to the shared material don't reach it.
Material& MeshRenderer::material() {
  if (!own_material_) {
    own_material_ = std::make_unique<Material>();
    // The copy is built directly here, so its registered type has to be set by hand.
    Registry::SetTypeOf(*own_material_, Registry::Instance().Find<Material>());
    if (const Material* shared = shared_material_.get()) {
      // A property added to Material must be copied here too, or the copy keeps its default:
      // without the texture scale line, a shared scale of 4 would draw as 2.
      own_material_->SetColor(shared->color());
      own_material_->SetMainTexture(shared->mainTexture());
      own_material_->SetEmission(shared->emission());
      own_material_->SetTextureScale(shared->textureScale());
      // CheckTexture isn't run on the copy, so the file already found is handed over.
      own_material_->SetTextureFile(shared->textureFile());
      own_material_->SetName(shared->name() + " (Instance)");
    }
  }
  return *own_material_;
}

const Material* MeshRenderer::drawnMaterial() const {
  return own_material_ ? own_material_.get() : shared_material_.get();
}

Color MeshRenderer::drawnColor() const {
  const Material* m = drawnMaterial();
  return m ? m->color() : Color{};
}

}  // namespace reach
