// glTF through tinygltf: the file is parsed once, then copied into the
// engine's own arrays (tinygltf's types stay in this file).

#include "engine/render/model.h"

#include <algorithm>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

#include <tiny_gltf.h>

namespace reach {
namespace {

// Images are the renderer's business: note the file, decode nothing.
bool KeepImageUnread(tinygltf::Image*, const int, std::string*, std::string*, int, int,
                     const unsigned char*, int, void*) {
  // True counts as success, so the parse goes on although no pixels were read.
  return true;
}

// Reads accessor `index` as `width` floats per element (normalised integers
// are scaled to 0..1, as glTF defines them).
bool ReadFloats(const tinygltf::Model& m, int index, int width, std::vector<float>& out,
                std::string& error) {
  if (index < 0 || index >= static_cast<int>(m.accessors.size())) {
    error = "an accessor index is out of range";
    return false;
  }
  const tinygltf::Accessor& a = m.accessors[static_cast<size_t>(index)];
  // The caller's width must match the accessor's type, such as 3 for VEC3, since the loops below
  // step by it. An accessor without a buffer view is refused here too.
  if (tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type)) != width ||
      a.bufferView < 0 || a.bufferView >= static_cast<int>(m.bufferViews.size())) {
    error = "accessor " + std::to_string(index) + " has the wrong type";
    return false;
  }
  const tinygltf::BufferView& v = m.bufferViews[static_cast<size_t>(a.bufferView)];
  if (v.buffer < 0 || v.buffer >= static_cast<int>(m.buffers.size())) {
    error = "accessor " + std::to_string(index) + " has no buffer";
    return false;
  }
  const tinygltf::Buffer& b = m.buffers[static_cast<size_t>(v.buffer)];
  const int component = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
  // A byteStride of 0 means tightly packed elements: three floats give 4 * 3 = 12 bytes.
  const size_t stride = v.byteStride ? v.byteStride : static_cast<size_t>(component * width);
  // Each term bounded by the buffer first, so no product can wrap around.
  if (component <= 0 || stride > 256 || v.byteOffset > b.data.size() ||
      a.byteOffset > b.data.size() || a.count > b.data.size()) {
    error = "accessor " + std::to_string(index) + " runs past its buffer";
    return false;
  }
  const size_t start = v.byteOffset + a.byteOffset;
  // The last element needs only its own bytes, not a whole stride: two float triples at stride 32
  // need 32 + 12 = 44 bytes. The test for count > 0 comes first because count - 1 would wrap
  // around at zero.
  if (a.count > 0 &&
      start + stride * (a.count - 1) + static_cast<size_t>(component * width) > b.data.size()) {
    error = "accessor " + std::to_string(index) + " runs past its buffer";
    return false;
  }
  out.resize(a.count * static_cast<size_t>(width));
  for (size_t i = 0; i < a.count; ++i)
    for (int c = 0; c < width; ++c) {
      const unsigned char* p =
          b.data.data() + start + i * stride + static_cast<size_t>(c * component);
      float f = 0;
      switch (a.componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
          // Copied rather than cast, since nothing here guarantees that p is aligned for a float.
          std::memcpy(&f, p, 4);
          break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
          // The full range maps to 0..1: 255 gives 1 and 51 gives 0.2.
          f = static_cast<float>(*p) / 255.0f;
          break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
          uint16_t s;
          std::memcpy(&s, p, 2);
          f = static_cast<float>(s) / 65535.0f;
          break;
        }
        default:
          error = "accessor " + std::to_string(index) + " has an unsupported component type";
          return false;
      }
      out[i * static_cast<size_t>(width) + static_cast<size_t>(c)] = f;
    }
  return true;
}

// On success every index in `out` is below vertex_count, so a triangle can't name a vertex its
// primitive lacks. On failure `out` may be partly filled and is not to be used.
bool ReadIndices(const tinygltf::Model& m, int index, size_t vertex_count,
                 std::vector<uint32_t>& out, std::string& error) {
  if (index < 0) {  // not indexed: every three vertices a triangle
    out.resize(vertex_count);
    for (size_t i = 0; i < vertex_count; ++i) out[i] = static_cast<uint32_t>(i);
    return true;
  }
  if (index >= static_cast<int>(m.accessors.size())) {
    error = "an index accessor is out of range";
    return false;
  }
  const tinygltf::Accessor& a = m.accessors[static_cast<size_t>(index)];
  if (a.bufferView < 0 || a.bufferView >= static_cast<int>(m.bufferViews.size())) {
    error = "an index accessor has no buffer view";
    return false;
  }
  const tinygltf::BufferView& v = m.bufferViews[static_cast<size_t>(a.bufferView)];
  if (v.buffer < 0 || v.buffer >= static_cast<int>(m.buffers.size())) {
    error = "an index accessor has no buffer";
    return false;
  }
  const tinygltf::Buffer& b = m.buffers[static_cast<size_t>(v.buffer)];
  const int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
  if (size <= 0 || v.byteOffset > b.data.size() || a.byteOffset > b.data.size() ||
      a.count > b.data.size()) {
    error = "an index accessor runs past its buffer";
    return false;
  }
  const size_t start = v.byteOffset + a.byteOffset;
  // Indices are read back to back with no stride, as glTF allows byteStride only on vertex
  // attributes. The sum can't wrap, because the offsets and the count were bounded by the buffer
  // size above.
  if (start + a.count * static_cast<size_t>(size) > b.data.size()) {
    error = "an index accessor runs past its buffer";
    return false;
  }
  out.resize(a.count);
  for (size_t i = 0; i < a.count; ++i) {
    const unsigned char* p = b.data.data() + start + i * static_cast<size_t>(size);
    uint32_t value = 0;
    if (size == 1) value = *p;
    if (size == 2) {
      uint16_t s;
      std::memcpy(&s, p, 2);
      value = s;
    }
    if (size == 4) std::memcpy(&value, p, 4);
    // With 24 vertices, 23 is the last index accepted.
    if (value >= vertex_count) {
      error = "an index points past the vertices";
      return false;
    }
    out[i] = value;
  }
  return true;
}

// Negating one axis turns glTF's right-handed space into a left-handed one: (1, 2, 3) becomes (-1,
// 2, 3). Positions, normals and animated translations must all pass through here to stay
// consistent.
Vector3 Mirror(const float* v) { return {-v[0], v[1], v[2]}; }
// Mirroring x keeps turns about x and reverses those about y and z.
Quaternion MirrorRotation(const float* xyzw) {
  // glTF stores x, y, z, w, while this constructor takes w first. A quarter turn about y, (0,
  // 0.707, 0, 0.707), becomes w 0.707 and y -0.707, the same turn the other way.
  return Quaternion(xyzw[3], xyzw[0], -xyzw[1], -xyzw[2]);
}

}  // namespace

// The file name is the only field registered; nodes, materials and animations are read from that
// file by ReadFile.
void Model::Reflect(TypeBuilder<Model>& t) {
  t.Field("file", &Model::file_);
  t.AfterLoad(&Model::ReadFile);
}

bool Model::ReadFile(const std::filesystem::path& assets_dir, std::string& error) {
  if (file_.empty()) {
    error = "file: a model needs a file";
    return false;
  }
  if (Load(assets_dir / file_, error)) return true;
  // Puts the field and the file name before Load's reason, as in "file: hero.glb: no such file".
  error = "file: " + file_ + ": " + error;
  return false;
}

// Names need not be unique: the first match in nodes_ wins, which is the earliest in depth-first
// order. Gives -1 when there is none.
int Model::FindNode(std::string_view name) const {
  for (size_t i = 0; i < nodes_.size(); ++i)
    if (nodes_[i].name == name) return static_cast<int>(i);
  return -1;
}

// The pointer leads into animations_, so it is valid only until the next Load.
const ModelAnimation* Model::FindAnimation(std::string_view name) const {
  for (const ModelAnimation& a : animations_)
    if (a.name == name) return &a;
  return nullptr;
}

// The order of the stages matters: primitives check their material against materials_, and
// animations find their node's path through engine_index, which the node walk fills. A failed
// reload also loses what the model held before.
bool Model::Load(const std::filesystem::path& file, std::string& error) {
  // A file refused half way leaves nothing half read.
  struct Reset {
    Model& model;
    bool keep = false;
    // Runs on each early return below, so none of them has to clean up. It empties the model
    // unless `keep` was set at the very end.
    ~Reset() {
      if (keep) return;
      model.nodes_.clear();
      model.materials_.clear();
      model.animations_.clear();
    }
  } reset{*this};
  nodes_.clear();
  materials_.clear();
  animations_.clear();
  std::error_code ec;
  // The error_code overload reports trouble as false instead of throwing; a directory also ends up
  // here.
  if (!std::filesystem::is_regular_file(file, ec)) {
    error = "no such file";
    return false;
  }
  // A size that can't be read is let through, leaving the parser to report the problem. Shifting
  // by 20 bits turns bytes into whole megabytes for the message.
  if (const auto bytes = std::filesystem::file_size(file, ec); !ec && bytes > kMaxFileBytes) {
    error = "file too large (" + std::to_string(bytes >> 20) + " MB; at most " +
            std::to_string(kMaxFileBytes >> 20) + " MB)";
    return false;
  }
  tinygltf::TinyGLTF loader;
  // Must be set before loading, or tinygltf would use its own image handling during the parse.
  loader.SetImageLoader(&KeepImageUnread, nullptr);
  tinygltf::Model m;
  std::string err, warn;
  const bool binary = file.extension() == ".glb";
  const bool ok = binary ? loader.LoadBinaryFromFile(&m, &err, &warn, file.string())
                         : loader.LoadASCIIFromFile(&m, &err, &warn, file.string());
  // Trailing line breaks and spaces are trimmed so the parser's message fits into the one ReadFile
  // builds; an empty message gets a general text instead.
  if (!ok) {
    while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
    error = err.empty() ? "not a readable glTF file" : err;
    return false;
  }

  const std::filesystem::path dir = file.parent_path();
  for (const tinygltf::Material& src : m.materials) {
    ModelMaterial mat;
    mat.name = src.name;
    const auto& pbr = src.pbrMetallicRoughness;
    // A factor without four parts leaves ModelMaterial's default colour in place.
    if (pbr.baseColorFactor.size() == 4)
      mat.base_color = {
          static_cast<float>(pbr.baseColorFactor[0]), static_cast<float>(pbr.baseColorFactor[1]),
          static_cast<float>(pbr.baseColorFactor[2]), static_cast<float>(pbr.baseColorFactor[3])};
    // Without the extension the factor counts as it is. With a strength of 4, an emissive factor
    // of (1, 0.5, 0) becomes (4, 2, 0), so emission can exceed 1.
    float strength = 1;
    if (auto ext = src.extensions.find("KHR_materials_emissive_strength");
        ext != src.extensions.end() && ext->second.Has("emissiveStrength"))
      strength = static_cast<float>(ext->second.Get("emissiveStrength").GetNumberAsDouble());
    if (src.emissiveFactor.size() == 3)
      mat.emission = Vector3(static_cast<float>(src.emissiveFactor[0]),
                             static_cast<float>(src.emissiveFactor[1]),
                             static_cast<float>(src.emissiveFactor[2])) *
                     strength;
    mat.blend = src.alphaMode == "BLEND";
    // A material names a texture, which in turn names an image. An index out of range at either
    // step leaves the material untextured and is no error.
    const int tex = pbr.baseColorTexture.index;
    if (tex >= 0 && tex < static_cast<int>(m.textures.size())) {
      const int source = m.textures[static_cast<size_t>(tex)].source;
      if (source >= 0 && source < static_cast<int>(m.images.size())) {
        const std::string& uri = m.images[static_cast<size_t>(source)].uri;
        // An image packed into a buffer has no uri, and a data: uri carries its pixels inline.
        // Neither gives a path to store, so the whole model is refused.
        if (uri.empty() || uri.rfind("data:", 0) == 0) {
          error = "material \"" + src.name + "\": textures must be image files beside the model";
          return false;
        }
        // Image paths are relative to the model's folder: "./skin.png" beside models/hero.gltf
        // becomes models/skin.png. Only the text is tidied; the disk isn't consulted.
        mat.texture_file = (dir / uri).lexically_normal();
      }
    }
    materials_.push_back(std::move(mat));
  }

  // Nodes parents first, from the default scene's roots down.
  std::vector<int> order;
  std::vector<int> parent_of;
  // Without a default scene the first one is used. A file with no scenes gives a model without
  // nodes.
  const int scene = m.defaultScene >= 0 ? m.defaultScene : 0;
  // A stack, so the walk goes depth first without recursion. Roots and children are pushed in
  // reverse and therefore popped in file order: A with children B and C, then D, comes out as A,
  // B, C, D.
  std::vector<std::pair<int, int>> todo;  // (gltf node, engine parent)
  if (scene < static_cast<int>(m.scenes.size()))
    for (auto it = m.scenes[static_cast<size_t>(scene)].nodes.rbegin();
         it != m.scenes[static_cast<size_t>(scene)].nodes.rend(); ++it)
      todo.emplace_back(*it, -1);
  // Maps a glTF node to its place in nodes_, with -1 for not reached. It also marks visited nodes:
  // one popped a second time has two parents or sits in a cycle, and is refused.
  std::vector<int> engine_index(m.nodes.size(), -1);
  std::vector<int> depth_of;  // by engine index
  while (!todo.empty()) {
    // Taken by value, since the entry is gone after pop_back.
    const auto [g, parent] = todo.back();
    todo.pop_back();
    if (g < 0 || g >= static_cast<int>(m.nodes.size()) ||
        engine_index[static_cast<size_t>(g)] >= 0) {
      error = "the node tree is malformed";
      return false;
    }
    const tinygltf::Node& src = m.nodes[static_cast<size_t>(g)];
    // Paths repeat their parents' (quadratic in depth), and scenes nest as deep.
    const int depth = parent >= 0 ? depth_of[static_cast<size_t>(parent)] + 1 : 0;
    if (depth >= kMaxNodeDepth) {
      error = "the node tree nests deeper than " + std::to_string(kMaxNodeDepth) + " levels";
      return false;
    }
    ModelNode node;
    node.name = src.name.empty() ? "node" + std::to_string(g) : src.name;
    node.parent = parent;
    // The path joins the names from the root down, such as "body/arm/hand"; animation tracks refer
    // to their node by it.
    node.path =
        parent >= 0 ? nodes_[static_cast<size_t>(parent)].path + "/" + node.name : node.name;
    // Parts the file leaves out arrive as empty arrays, and the node keeps its defaults.
    if (src.translation.size() == 3) {
      const float t[3] = {static_cast<float>(src.translation[0]),
                          static_cast<float>(src.translation[1]),
                          static_cast<float>(src.translation[2])};
      node.position = Mirror(t);
    }
    if (src.rotation.size() == 4) {
      const float r[4] = {static_cast<float>(src.rotation[0]), static_cast<float>(src.rotation[1]),
                          static_cast<float>(src.rotation[2]), static_cast<float>(src.rotation[3])};
      node.rotation = MirrorRotation(r);
    }
    if (src.scale.size() == 3)
      node.scale = Vector3(static_cast<float>(src.scale[0]), static_cast<float>(src.scale[1]),
                           static_cast<float>(src.scale[2]));
    // Scale applies first, then rotation, then translation. Scale needs no mirroring, because
    // flipping x before and after a scale along the axes cancels out.
    const Matrix4 local = glm::translate(Matrix4{1}, node.position) *
                          glm::mat4_cast(node.rotation) * glm::scale(Matrix4{1}, node.scale);
    // The parent is already in nodes_ with its matrix finished, because children are pushed only
    // after their parent is stored.
    node.model_matrix =
        parent >= 0 ? nodes_[static_cast<size_t>(parent)].model_matrix * local : local;

    // A mesh used by several nodes is read and copied for each of them.
    if (src.mesh >= 0) {
      if (src.mesh >= static_cast<int>(m.meshes.size())) {
        error = "node \"" + node.name + "\" names a missing mesh";
        return false;
      }
      for (const tinygltf::Primitive& p : m.meshes[static_cast<size_t>(src.mesh)].primitives) {
        // A mode of -1 means the file gave none, and glTF's default is triangles. Points, lines,
        // strips and fans are skipped.
        if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) continue;
        const auto pos = p.attributes.find("POSITION");
        if (pos == p.attributes.end()) {
          error = "a primitive of node \"" + node.name + "\" has no positions";
          return false;
        }
        ModelPrimitive prim;
        std::vector<float> f;
        if (!ReadFloats(m, pos->second, 3, f, error)) return false;
        const size_t count = f.size() / 3;
        for (size_t i = 0; i < count; ++i) prim.positions.push_back(Mirror(&f[i * 3]));
        if (auto n = p.attributes.find("NORMAL"); n != p.attributes.end()) {
          if (!ReadFloats(m, n->second, 3, f, error)) return false;
          // Positions, normals and uvs are parallel arrays sharing one index, so their lengths
          // must agree.
          if (f.size() != count * 3) {
            error = "normals and positions differ in count";
            return false;
          }
          for (size_t i = 0; i < count; ++i) prim.normals.push_back(Mirror(&f[i * 3]));
        } else {
          // Missing normals are filled with straight up, and missing uvs below with zero, to keep
          // the arrays the same length as the positions.
          prim.normals.assign(count, Vector3(0, 1, 0));
        }
        if (auto uv = p.attributes.find("TEXCOORD_0"); uv != p.attributes.end()) {
          if (!ReadFloats(m, uv->second, 2, f, error)) return false;
          if (f.size() != count * 2) {
            error = "texture coordinates and positions differ in count";
            return false;
          }
          for (size_t i = 0; i < count; ++i) prim.uvs.emplace_back(f[i * 2], f[i * 2 + 1]);
        } else {
          prim.uvs.assign(count, Vector2(0, 0));
        }
        if (!ReadIndices(m, p.indices, count, prim.indices, error)) return false;
        // Mirroring turned the winding; turn it back.
        for (size_t i = 0; i + 2 < prim.indices.size(); i += 3)
          std::swap(prim.indices[i + 1], prim.indices[i + 2]);
        // -1 stands for no material, whether the file named none or an index past the list.
        prim.material = p.material < static_cast<int>(materials_.size()) ? p.material : -1;
        node.primitives.push_back(std::move(prim));
      }
    }
    const int index = static_cast<int>(nodes_.size());
    // Recorded before any child is popped, so a child that leads back to this node is caught.
    engine_index[static_cast<size_t>(g)] = index;
    nodes_.push_back(std::move(node));
    depth_of.push_back(depth);
    for (auto it = src.children.rbegin(); it != src.children.rend(); ++it)
      todo.emplace_back(*it, index);
  }

  for (const tinygltf::Animation& src : m.animations) {
    ModelAnimation anim;
    anim.name = src.name;
    for (const tinygltf::AnimationChannel& ch : src.channels) {
      // A channel is also refused when its node exists but isn't reached from the chosen scene, as
      // it then has no path.
      if (ch.sampler < 0 || ch.sampler >= static_cast<int>(src.samplers.size()) ||
          ch.target_node < 0 || ch.target_node >= static_cast<int>(m.nodes.size()) ||
          engine_index[static_cast<size_t>(ch.target_node)] < 0) {
        error = "animation \"" + src.name + "\" has a broken channel";
        return false;
      }
      const tinygltf::AnimationSampler& s = src.samplers[static_cast<size_t>(ch.sampler)];
      const std::string& path =
          nodes_[static_cast<size_t>(engine_index[static_cast<size_t>(ch.target_node)])].path;
      // Channels for the same node share one track: its rotation and translation keys end up side
      // by side under one path.
      auto track = std::find_if(anim.tracks.begin(), anim.tracks.end(),
                                [&](const AnimationTrack& t) { return t.path == path; });
      if (track == anim.tracks.end()) {
        anim.tracks.emplace_back().path = path;
        // Adding a track may move the vector's storage, so the iterator is taken afresh.
        track = anim.tracks.end() - 1;
      }
      std::vector<float> times, values;
      const int width = ch.target_path == "rotation" ? 4 : 3;
      if (ch.target_path != "rotation" && ch.target_path != "translation" &&
          ch.target_path != "scale")
        continue;  // morph weights: not used by the engine
      if (!ReadFloats(m, s.input, 1, times, error) ||
          !ReadFloats(m, s.output, width, values, error))
        return false;
      // Ten rotation keys need 40 floats. Cubic spline samplers store three values per key and so
      // fail here.
      if (values.size() != times.size() * static_cast<size_t>(width)) {
        error = "animation \"" + src.name + "\": keys and values differ in count";
        return false;
      }
      for (size_t i = 0; i < times.size(); ++i) {
        // The length is the latest key of all channels read: with one ending at 1.5 and another at
        // 2, it is 2.
        anim.length = std::max(anim.length, times[i]);
        const float* v = &values[i * static_cast<size_t>(width)];
        if (ch.target_path == "rotation")
          track->rotation.push_back({times[i], MirrorRotation(v)});
        else if (ch.target_path == "translation")
          track->position.push_back({times[i], Mirror(v)});
        else
          track->scale.push_back({times[i], Vector3(v[0], v[1], v[2])});
      }
    }
    animations_.push_back(std::move(anim));
  }
  // Set only once everything has been read; from here Reset leaves the model alone.
  reset.keep = true;
  return true;
}

}  // namespace reach
