// glTF models: the node tree, the mirror from glTF's right-handed axes into
// the engine's, and node animations imported as clips.

#include "engine/render/model.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "support/world_fixture.h"

namespace reach {
namespace {

namespace fs = std::filesystem;

// A triangle on node "Tri" (1 m along glTF's +x under "Root") and an
// animation "turn" that turns Tri 90 degrees about y in half a second.
constexpr const char* kTriangle =
    R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],)"
    R"("nodes":[{"name":"Root","children":[1]},{"name":"Tri","mesh":0,"translation":[1,0,0]}],)"
    R"("meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1}]}],)"
    R"("buffers":[{"byteLength":84,"uri":"data:application/octet-stream;base64,)"
    R"(AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAAAAABAAIAAAAAAAAAAAAAPwAAAAAAAAAAAAAAAAAAgD8AAAAA9AQ1PwAAAAD0BDU/"}],)"
    R"("bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":6},)"
    R"({"buffer":0,"byteOffset":44,"byteLength":8},{"buffer":0,"byteOffset":52,"byteLength":32}],)"
    R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[1,1,0]},)"
    R"({"bufferView":1,"componentType":5123,"count":3,"type":"SCALAR"},)"
    R"({"bufferView":2,"componentType":5126,"count":2,"type":"SCALAR","min":[0],"max":[0.5]},)"
    R"({"bufferView":3,"componentType":5126,"count":2,"type":"VEC4"}],)"
    R"("animations":[{"name":"turn","samplers":[{"input":2,"output":3}],)"
    R"("channels":[{"sampler":0,"target":{"node":1,"path":"rotation"}}]}]})";

fs::path WriteFile(const testing::TempDir& dir, const std::string& name, const std::string& text) {
  const fs::path file = dir.path() / name;
  std::ofstream(file, std::ios::binary) << text;
  return file;
}

TEST(Model, ReadsNodesMeshesAndAnimationsIntoEngineAxes) {
  testing::TempDir dir;
  Model model;
  std::string error;
  ASSERT_TRUE(model.Load(WriteFile(dir, "tri.gltf", kTriangle), error)) << error;

  ASSERT_EQ(model.nodes().size(), 2u);
  const ModelNode& tri = model.nodes()[1];
  EXPECT_EQ(tri.path, "Root/Tri");
  EXPECT_EQ(tri.parent, 0);
  EXPECT_EQ(model.FindNode("Tri"), 1);
  // glTF's +x is the engine's -x; y and z stay.
  EXPECT_FLOAT_EQ(tri.position.x, -1);
  EXPECT_FLOAT_EQ(tri.model_matrix[3][0], -1);
  ASSERT_EQ(tri.primitives.size(), 1u);
  const ModelPrimitive& p = tri.primitives[0];
  ASSERT_EQ(p.positions.size(), 3u);
  EXPECT_FLOAT_EQ(p.positions[1].x, -1);
  EXPECT_EQ(p.normals.size(), 3u) << "missing normals are filled in";
  EXPECT_EQ(p.uvs.size(), 3u);
  // The mirror turns the winding, so it is turned back.
  EXPECT_EQ((std::vector<uint32_t>(p.indices.begin(), p.indices.end())),
            (std::vector<uint32_t>{0, 2, 1}));

  const ModelAnimation* turn = model.FindAnimation("turn");
  ASSERT_TRUE(turn);
  EXPECT_FLOAT_EQ(turn->length, 0.5f);
  ASSERT_EQ(turn->tracks.size(), 1u);
  EXPECT_EQ(turn->tracks[0].path, "Root/Tri");
  // +90 degrees about glTF's y is -90 about the engine's: +z swings to -x.
  const Vector3 forward = turn->tracks[0].RotationAt(0.5f) * Vector3(0, 0, 1);
  EXPECT_NEAR(forward.x, -1, 1e-5);
  EXPECT_NEAR(forward.z, 0, 1e-5);
}

TEST(Model, RefusesBrokenFilesWithAReason) {
  testing::TempDir dir;
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"empty.glb", ""},
      {"junk.glb", "glTF but not really"},
      {"cut.gltf", std::string(kTriangle).substr(0, 300)},
      {"index.gltf",
       [] {
         std::string t = kTriangle;
         t.replace(t.find("\"indices\":1"), 11, "\"indices\":9");
         return t;
       }()},
      // Once a crash each: a view of a buffer that isn't there, and a count
      // whose byte span wrapped around past the bounds check.
      {"buffer.gltf",
       [] {
         std::string t = kTriangle;
         t.replace(t.find("{\"buffer\":0"), 11, "{\"buffer\":7");
         return t;
       }()},
      {"count.gltf",
       [] {
         std::string t = kTriangle;
         t.replace(t.find("\"byteLength\":36}"), 16, "\"byteLength\":36,\"byteStride\":16}");
         t.replace(t.find("\"count\":3,\"type\":\"VEC3\""), 9, "\"count\":1152921504606846977");
         return t;
       }()},
      // Once a minute and 5 GB for 100,000 levels: every path repeats its parent's.
      {"deep.gltf",
       [] {
         std::string nodes;
         for (int i = 0; i < 300; ++i) nodes += "{\"children\":[" + std::to_string(i + 1) + "]},";
         std::string t = kTriangle;
         const size_t from = t.find("\"nodes\":[{");
         t.replace(from, t.find("]}],", from) + 3 - from,
                   "\"nodes\":[" + nodes + "{\"name\":\"Tri\",\"mesh\":0}]");
         return t;
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Model model;
    std::string error;
    EXPECT_FALSE(model.Load(WriteFile(dir, c.name, c.text), error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(model.nodes().empty());
  }
  Model model;
  std::string error;
  EXPECT_FALSE(model.Load(dir.path() / "absent.glb", error));
  EXPECT_EQ(error, "no such file");
}

}  // namespace
}  // namespace reach
