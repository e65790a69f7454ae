// The spline renderer's tube: the clip decides how much is drawn, the mesh
// follows the spline, and its triangles face outward.

#include <vector>

#include <gtest/gtest.h>

#include "engine/animation/spline.h"

#include "support/world_fixture.h"

namespace reach {
namespace {

// Builds a bent rope with a six-sided tube of 20 segments around it and checks the generated mesh:
// how much is drawn, its shape and when it is rebuilt. The tests change the spline or the renderer
// and then call mesh(), which brings the tube up to date on demand. Rings and RingCentre read the
// vertices as consecutive rings of seven, so they hold only for the six sides chosen in SetUp.
class SplineRendererTest : public testing::WorldTest {
 protected:
  void SetUp() override {
    GameObject* go = Make("rope");
    spline_ = go->AddComponent<SplineComputer>();
    // A bend, so rings are not all parallel.
    spline_->SetPoints(std::vector<SplinePoint>{Vector3(0, 0, 0), Vector3(0, 0, 4),
                                                Vector3(3, 1, 6), Vector3(6, 1, 6)});
    renderer_ = go->AddComponent<SplineRenderer>();  // draws the computer beside it
    renderer_->SetSize(0.1f);
    renderer_->SetSides(6);
    renderer_->SetSegments(20);
  }

  // A ring has one vertex more than it has sides, because the last one closes it. 20 segments give
  // 21 rings, or 147 vertices.
  int Rings() const { return static_cast<int>(renderer_->mesh().vertices.size()) / (6 + 1); }
  Vector3 RingCentre(int ring) const {
    const SplineMesh& m = renderer_->mesh();
    Vector3 sum(0);
    // The closing seventh vertex is left out, since counting it would pull the average towards one
    // side.
    for (int j = 0; j < 6; ++j) sum += m.vertices[static_cast<size_t>(ring * 7 + j)];
    return sum / 6.0f;
  }

  SplineComputer* spline_ = nullptr;
  SplineRenderer* renderer_ = nullptr;
};

TEST_F(SplineRendererTest, ClipEndDecidesHowMuchIsDrawn) {
  for (double clip : {0.0, -0.5}) {
    renderer_->SetClipTo(clip);
    EXPECT_TRUE(renderer_->mesh().empty()) << clip;
    // The vertices must go too, not just the triangles, so nothing of an earlier tube is left
    // over.
    EXPECT_TRUE(renderer_->mesh().vertices.empty()) << clip;
  }

  renderer_->SetClipTo(1);
  ASSERT_EQ(Rings(), 21);
  EXPECT_LT(glm::length(RingCentre(0) - spline_->EvaluatePosition(0)), 1e-4f);
  EXPECT_LT(glm::length(RingCentre(20) - spline_->EvaluatePosition(1)), 1e-4f);

  // Part way: the tube ends exactly at the clip, with the fixed rings before it.
  renderer_->SetClipTo(0.42);
  // Rings stand 0.05 apart, and 0.42 / 0.05 leaves 8 whole steps after the start.
  ASSERT_EQ(Rings(), 1 + 8 + 1);  // start, 0.05 .. 0.40, the clip end
  EXPECT_LT(glm::length(RingCentre(Rings() - 1) - spline_->EvaluatePosition(0.42)), 1e-4f);
  // Ring 4 stays at 4 * 0.05 = 0.2 whatever the clip is. Spreading the rings over the clipped part
  // would make the tube shimmer as the clip moves.
  EXPECT_LT(glm::length(RingCentre(4) - spline_->EvaluatePosition(0.2)), 1e-4f);
}

TEST_F(SplineRendererTest, TubeHasItsRadiusAndFacesOutward) {
  const SplineMesh& m = renderer_->mesh();
  ASSERT_FALSE(m.empty());
  ASSERT_EQ(m.normals.size(), m.vertices.size());
  ASSERT_EQ(m.uvs.size(), m.vertices.size());
  // 20 segments times 6 sides, with two triangles of three indices for each side: 720.
  ASSERT_EQ(m.indices.size(), static_cast<size_t>(20 * 6 * 6));
  for (size_t v = 0; v < m.vertices.size(); ++v) {
    const Vector3 centre = RingCentre(static_cast<int>(v / 7));
    EXPECT_NEAR(glm::length(m.vertices[v] - centre), 0.1f, 1e-4f);
    EXPECT_NEAR(glm::dot(m.normals[v], glm::normalize(m.vertices[v] - centre)), 1.0f, 1e-3f);
  }
  for (size_t i = 0; i < m.indices.size(); i += 3) {
    const uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
    // This is an ASSERT because the lines below index with these values.
    ASSERT_LT(std::max({a, b, c}), m.vertices.size());
    const Vector3 face = glm::cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
    // The cross product follows the winding order, so a positive dot product with the summed
    // normals means the triangle faces outward.
    EXPECT_GT(glm::dot(face, m.normals[a] + m.normals[b] + m.normals[c]), 0)
        << "triangle " << i / 3;
  }
}

TEST_F(SplineRendererTest, MeshIsRebuiltOnlyWhenSomethingChanged) {
  // Brings the mesh up to date first, so that the version read next is a settled baseline.
  renderer_->mesh();
  const uint64_t built = renderer_->meshVersion();
  renderer_->mesh();
  Step(3);
  EXPECT_EQ(renderer_->meshVersion(), built);

  spline_->SetPoint(3, Vector3(6, 1, 10));
  renderer_->mesh();
  // Exactly one more: the version counts rebuilds, and a single edit costs a single rebuild.
  EXPECT_EQ(renderer_->meshVersion(), built + 1);
  EXPECT_LT(glm::length(RingCentre(Rings() - 1) - Vector3(6, 1, 10)), 1e-4f);

  renderer_->SetSize(0.2f);
  const SplineMesh& m = renderer_->mesh();
  EXPECT_NEAR(glm::length(m.vertices[0] - RingCentre(0)), 0.2f, 1e-4f);

  // A renderer pointed at a spline that is gone draws nothing.
  SplineComputer* other = Make("other")->AddComponent<SplineComputer>();
  other->SetPoints(std::vector<SplinePoint>{Vector3(0), Vector3(1)});
  renderer_->SetSpline(other);
  EXPECT_FALSE(renderer_->mesh().empty());
  world().Destroy(&other->gameObject());
  // The destroyed spline's tube was already built above, so the renderer has to notice the loss
  // and drop that mesh.
  Step();
  EXPECT_TRUE(renderer_->mesh().empty());
}

}  // namespace
}  // namespace reach
