// The line renderer's indexed points: growing keeps them, writes never grow
// the line, and content sets the points (and so the count) through the registry.

#include "engine/render/line_renderer.h"

#include <vector>

#include <gtest/gtest.h>

#include "support/world_fixture.h"

namespace reach {
namespace {

using LineRendererTest = testing::WorldTest;

// Returns a copy, so points taken before a write can still be compared with the line's state after
// it.
std::vector<Vector3> PointsOf(const LineRenderer& line) {
  return {line.positions().begin(), line.positions().end()};
}

TEST_F(LineRendererTest, GrowingKeepsPointsAndAddsThemAtZero) {
  LineRenderer* line = Make("line")->AddComponent<LineRenderer>();
  const Vector3 base{1, 2, 3}, tip{4, 5, 6};
  line->SetPositionCount(2);
  line->SetPosition(0, base);
  line->SetPosition(1, tip);

  line->SetPositionCount(3);
  EXPECT_EQ(PointsOf(*line), (std::vector<Vector3>{base, tip, Vec3::kZero}));

  // Dropped points are gone: growing again does not bring them back.
  line->SetPositionCount(1);
  line->SetPositionCount(2);
  // Index 1 held tip before the cut to one point, so a shrink that merely lowered a counter would
  // show tip here.
  EXPECT_EQ(PointsOf(*line), (std::vector<Vector3>{base, Vec3::kZero}));

  line->SetPositionCount(-4);
  // The line had two points, so zero shows that a negative count empties it rather than being
  // ignored.
  EXPECT_EQ(line->positionCount(), 0);
}

TEST_F(LineRendererTest, WritesOutsideTheCountAreIgnoredAndReadsGiveZero) {
  LineRenderer* line = Make("line")->AddComponent<LineRenderer>();
  line->SetPositions(std::vector<Vector3>{{1, 0, 0}, {2, 0, 0}});
  const std::vector<Vector3> before = PointsOf(*line);

  // 2 is the first index past the end, 3 would leave a gap, and -1 would become huge if cast to
  // unsigned unchecked.
  for (int index : {2, 3, -1}) {
    SCOPED_TRACE(index);
    line->SetPosition(index, {9, 9, 9});
    EXPECT_EQ(line->positionCount(), 2);
    EXPECT_EQ(PointsOf(*line), before);
    EXPECT_EQ(line->GetPosition(index), Vec3::kZero);
  }
  // The last valid index must still take a write, or a SetPosition that ignored everything would
  // pass the loop above.
  line->SetPosition(1, {7, 7, 7});
  EXPECT_EQ(line->GetPosition(1), Vector3(7, 7, 7));
}

TEST_F(LineRendererTest, LocalPointsAreDrawnThroughTheTransform) {
  GameObject* go = Make("line");
  go->transform().SetPosition({10, 0, 0});
  LineRenderer* line = go->AddComponent<LineRenderer>();
  line->SetPositions(std::vector<Vector3>{{0, 1, 0}});

  EXPECT_EQ(line->GetWorldPosition(0), Vector3(0, 1, 0));  // world space by default
  line->SetUseWorldSpace(false);
  // The object sits at x = 10 without rotation or scale, so (0, 1, 0) becomes (10, 1, 0); the
  // stored point stays local.
  EXPECT_EQ(line->GetWorldPosition(0), Vector3(10, 1, 0));
  EXPECT_EQ(line->GetPosition(0), Vector3(0, 1, 0));
}

TEST_F(LineRendererTest, ContentSetsThePointsAndSoTheCount) {
  LineRenderer* line = Make("line")->AddComponent<LineRenderer>();
  const TypeInfo* type = Registry::Instance().Find("LineRenderer");
  // ASSERT ends the test here, since the lines below dereference the pointer.
  ASSERT_NE(type, nullptr);
  const FieldInfo* field = type->FindField("positions");
  ASSERT_NE(field, nullptr);
  ASSERT_EQ(field->type->kind, ValueKind::List);

  auto& points = *static_cast<std::vector<Vector3>*>(field->AddressIn(*line));
  points = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  // SetPositionCount is not called, so the 3 has to come from the list written through the field.
  EXPECT_EQ(line->positionCount(), 3);
  EXPECT_EQ(line->GetPosition(2), Vector3(2, 0, 0));
}

}  // namespace
}  // namespace reach
