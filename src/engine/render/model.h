#pragma once
// Models: glTF 2.0 binary files (.glb) from content, read whole when the
// asset loads, into plain arrays the renderer uploads and animation clips
// import. Content names the file:
//
//   type: Model
//   fields: {file: models/door.glb}     # relative to content/assets
//
// glTF is right-handed; the engine is left-handed with the same +y up and +z
// forward, so x is mirrored on the way in. Materials keep glTF's linear
// colour factors; a base colour texture is a file next to the model (an
// external image URI), so models share the level's texture files.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/render/keyframes.h"

namespace reach {

struct ModelMaterial {
  std::string name;
  Color base_color{1, 1, 1, 1};        // linear, alpha included
  Vector3 emission{0, 0, 0};           // linear, strength applied
  std::filesystem::path texture_file;  // empty for none
  bool blend = false;                  // alpha blended (glTF alphaMode BLEND)
};

// Triangles of one material in a node's space.
struct ModelPrimitive {
  std::vector<Vector3> positions;
  std::vector<Vector3> normals;  // one per position
  std::vector<Vector2> uvs;      // one per position; zero when the file has none
  std::vector<uint32_t> indices;
  int material = -1;  // into Model::materials(); -1 for a plain white
};

struct ModelNode {
  std::string name;
  std::string path;  // names from the scene's root node down, joined by "/"
  int parent = -1;   // into Model::nodes(); -1 for a root
  Vector3 position{0, 0, 0};
  Quaternion rotation{1, 0, 0, 0};
  Vector3 scale{1, 1, 1};
  Matrix4 model_matrix{1};  // rest pose, node to model space
  std::vector<ModelPrimitive> primitives;
};

struct ModelAnimation {
  std::string name;
  float length = 0;                    // seconds, the last key's time
  std::vector<AnimationTrack> tracks;  // paths as ModelNode::path
};

class Model final : public Object {
 public:
  static void Reflect(TypeBuilder<Model>& t);

  // Budgets of one model file (the game's largest is 30 KB).
  static constexpr uintmax_t kMaxFileBytes = 64u << 20;
  static constexpr int kMaxNodeDepth = 256;

  // Reads a .glb (or .gltf) file; false, with the reason, when it can't be
  // used (a file or node tree past the budgets above among them). Replaces
  // what was read before.
  bool Load(const std::filesystem::path& file, std::string& error);
  // After content set the fields: reads `file` (relative to content/assets).
  bool ReadFile(const std::filesystem::path& assets_dir, std::string& error);

  const std::string& file() const { return file_; }
  const std::vector<ModelNode>& nodes() const { return nodes_; }  // parents first
  const std::vector<ModelMaterial>& materials() const { return materials_; }
  const std::vector<ModelAnimation>& animations() const { return animations_; }
  // The node of that name, or -1.
  int FindNode(std::string_view name) const;
  const ModelAnimation* FindAnimation(std::string_view name) const;

 private:
  std::string file_;
  std::vector<ModelNode> nodes_;
  std::vector<ModelMaterial> materials_;
  std::vector<ModelAnimation> animations_;
};

}  // namespace reach
