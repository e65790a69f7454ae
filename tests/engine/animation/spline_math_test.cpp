// The spline curve: lengths, evaluation by percent of arc length, travel,
// point edits, degenerate point sets, and content writing points directly.

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/animation/spline.h"

#include "support/world_fixture.h"

namespace reach {
namespace {

// Builds small splines whose length and shape are known in advance and checks the curve's answers
// against them. Points, UnevenLine and Semicircle make most of the point sets, and Near compares
// vectors within a tolerance, since sampled positions match the ideal shape only approximately.
// The first tests use a bare Spline for measuring, evaluating, travelling and editing. The last
// two go through a SplineComputer in a world, where points can also be written straight into
// memory, so the order of write, measurement and Refresh matters.
constexpr double kPi = 3.14159265358979323846;

::testing::AssertionResult Near(const Vector3& got, const Vector3& want, float tolerance) {
  // The comparison is strict, so a tolerance of 0 would fail even for equal vectors.
  if (glm::length(got - want) < tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "got (" << got.x << ", " << got.y << ", " << got.z << ") want (" << want.x << ", "
         << want.y << ", " << want.z << ")";
}

std::vector<SplinePoint> Points(std::initializer_list<Vector3> positions) {
  // The braces pick the iterator-range constructor, which converts the Vector3 values to
  // SplinePoints one by one.
  return {positions.begin(), positions.end()};
}

// Unevenly spaced points on one straight line: uniform Catmull-Rom would
// overshoot between them, a parametric percent would not be halfway.
const Vector3 kDir = glm::normalize(Vector3(1, 2, -2));
// The segments are 1 and 9 long. Half of the arc length lies at 5, well inside the second segment,
// while half of the point indices would be the middle point at 1.
std::vector<SplinePoint> UnevenLine() { return Points({kDir * 0.0f, kDir * 1.0f, kDir * 10.0f}); }

// A semicircle of radius 2 through 17 points, from (2,0,0) over (0,2,0) to (-2,0,0).
std::vector<SplinePoint> Semicircle() {
  std::vector<SplinePoint> points;
  // The bound is inclusive: 16 steps of 11.25 degrees need 17 points, and k = 8 gives the top of
  // the arc, which the evaluation at 0.5 relies on.
  for (int k = 0; k <= 16; ++k) {
    const double a = kPi * k / 16;
    points.emplace_back(Vector3(2 * std::cos(a), 2 * std::sin(a), 0));
  }
  return points;
}

const SplineType kTypes[] = {SplineType::CatmullRom, SplineType::Linear};

TEST(SplineMath, StraightSplineLengthEqualsTheDistance) {
  struct Case {
    const char* name;
    std::vector<SplinePoint> points;
    double distance;
  };
  const Case cases[] = {
      {"two points", Points({{1, 1, 1}, {1, 1, 6}}), 5},
      {"uneven", UnevenLine(), 10},
      {"five uneven", Points({{0, 0, 0}, {0.5f, 0, 0}, {3, 0, 0}, {3.2f, 0, 0}, {12, 0, 0}}), 12},
  };
  // On a straight line both curve types must measure the plain distance, so one table serves the
  // two of them.
  for (const Case& c : cases) {
    for (SplineType type : kTypes) {
      SCOPED_TRACE(::testing::Message() << c.name << " type " << static_cast<int>(type));
      const Spline spline(c.points, type);
      EXPECT_NEAR(spline.CalculateLength(), c.distance, 1e-4);
      EXPECT_NEAR(spline.CalculateLength(1, 0), c.distance, 1e-4);  // absolute, either order
      EXPECT_NEAR(spline.CalculateLength(0.25, 0.75), c.distance / 2, 1e-4);
      // -3 clamps to 0 and 7 to 1, which leaves the whole length.
      EXPECT_NEAR(spline.CalculateLength(-3, 7), c.distance, 1e-4);  // percents clamp
    }
  }
}

TEST(SplineMath, EvaluateGoesByArcLengthNotByPoint) {
  for (SplineType type : kTypes) {
    SCOPED_TRACE(static_cast<int>(type));
    const Spline spline(UnevenLine(), type);
    struct Case {
      double percent;
      float along;
    };
    // The spline is 10 long, so 0.05 means 0.5 along, inside the short first segment, and 0.95
    // means 9.5, inside the long second one. Both segments and both ends are covered.
    for (Case c : {Case{0, 0}, Case{0.05, 0.5f}, Case{0.5, 5}, Case{0.95, 9.5f}, Case{1, 10}}) {
      SCOPED_TRACE(c.percent);
      const SplineSample s = spline.Evaluate(c.percent);
      EXPECT_TRUE(Near(s.position, kDir * c.along, 5e-4f));
      EXPECT_TRUE(Near(s.forward, kDir, 1e-4f));
      // The sample carries the percent it was asked for, not one snapped to a nearby measured
      // position.
      EXPECT_DOUBLE_EQ(s.percent, c.percent);
    }
    // Past the end the percent is clamped, and the sample reports the clamped value.
    EXPECT_DOUBLE_EQ(spline.Evaluate(1.5).percent, 1.0);
  }
}

TEST(SplineMath, CatmullRomRunsThroughEveryPointAndMeasuresTheCurve) {
  const Spline spline(Semicircle());
  // Closer to the true arc than the 16 chords between the points (-0.3 %).
  EXPECT_NEAR(spline.CalculateLength(), 2 * kPi, 2 * kPi * 1e-3);
  for (int k = 0; k < spline.pointCount(); ++k) {
    SCOPED_TRACE(k);
    // GetPointPercent turns a point's index into its share of the arc length, and evaluating at
    // that percent must lead back to the point.
    EXPECT_TRUE(Near(spline.EvaluatePosition(spline.GetPointPercent(k)),
                     spline.points()[static_cast<size_t>(k)].position, 1e-3f));
  }
  const SplineSample top = spline.Evaluate(0.5);
  EXPECT_TRUE(Near(top.position, Vector3(0, 2, 0), 1e-3f));
  // The points run from +x over the top to -x, so the tangent there is -x.
  EXPECT_TRUE(Near(top.forward, Vector3(-1, 0, 0), 1e-3f));
  // 0.3 falls between two points, where an interpolated tangent would lose its unit length unless
  // it is normalized.
  EXPECT_NEAR(glm::length(spline.Evaluate(0.3).forward), 1.0f, 1e-5f);
}

TEST(SplineMath, TravelWalksArcLengthAndStopsAtTheEnds) {
  const Spline spline(UnevenLine());  // 10 long
  struct Case {
    double from, distance;
    SplineDirection direction;
    double expected;
  };
  // On a length of 10, a distance of 2.5 is a percent change of 0.25. Overruns stop at 0 or 1, a
  // negative distance runs against the given direction (0.5 - 0.1 = 0.4), and zero stays put.
  const Case cases[] = {
      {0, 2.5, SplineDirection::Forward, 0.25}, {0.5, 2.5, SplineDirection::Backward, 0.25},
      {0.9, 5, SplineDirection::Forward, 1},    {0.1, 5, SplineDirection::Backward, 0},
      {0.5, -1, SplineDirection::Forward, 0.4}, {0.2, 0, SplineDirection::Backward, 0.2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from << " + " << c.distance);
    const double to = spline.Travel(c.from, c.distance, c.direction);
    EXPECT_NEAR(to, c.expected, 1e-6);
    EXPECT_TRUE(
        Near(spline.EvaluatePosition(to), kDir * static_cast<float>(10 * c.expected), 5e-4f));
  }
}

TEST(SplineMath, SettingPointsChangesTheLengthAndOutOfRangeIsIgnored) {
  Spline spline(Points({{0, 0, 0}, {0, 0, 4}, {0, 0, 10}}));
  // Measuring before the edit matters: a length kept from this call would show up below as a stale
  // 10.
  ASSERT_NEAR(spline.length(), 10, 1e-4);

  spline.SetPoint(2, Vector3(0, 0, 20));  // pinning the last point, as a rope does
  EXPECT_NEAR(spline.length(), 20, 1e-4);
  EXPECT_TRUE(Near(spline.EvaluatePosition(1), Vector3(0, 0, 20), 1e-4f));

  // The version tells users of the spline whether it changed, so an ignored edit must leave it
  // alone. Index 3 is the first one past the end and -1 the first one below the start.
  const uint64_t version = spline.version();
  spline.SetPoint(3, Vector3(0, 0, 99));
  spline.SetPoint(-1, Vector3(0, 0, 99));
  EXPECT_EQ(spline.version(), version);
  EXPECT_EQ(spline.pointCount(), 3);
  EXPECT_NEAR(spline.length(), 20, 1e-4);

  // Replacing the set also shrinks it: the old third point must not count, and the 3-4-5 triangle
  // gives the length 5.
  spline.SetPoints(Points({{0, 0, 0}, {3, 4, 0}}));
  EXPECT_EQ(spline.pointCount(), 2);
  EXPECT_NEAR(spline.length(), 5, 1e-4);
}

TEST(SplineMath, DegeneratePointSetsGiveFiniteSamples) {
  struct Case {
    const char* name;
    std::vector<SplinePoint> points;
    Vector3 at_half;
  };
  const Case cases[] = {
      {"empty", {}, Vec3::kZero},
      {"one point", Points({{1, 2, 3}}), {1, 2, 3}},
      {"coincident", Points({{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}), {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Spline spline(c.points);
    EXPECT_EQ(spline.length(), 0);
    // With no length, a distance cannot be turned into a percent, so Travel returns its starting
    // percent instead of dividing by zero.
    EXPECT_DOUBLE_EQ(spline.Travel(0.3, 5), 0.3);
    const SplineSample s = spline.Evaluate(0.5);
    EXPECT_TRUE(Near(s.position, c.at_half, 1e-6f));
    // There is no real direction to report here. Which one is returned is left open, but it must
    // have unit length.
    EXPECT_NEAR(glm::length(s.forward), 1.0f, 1e-6f);
  }

  // A doubled point inside a curve neither loops nor loses its direction.
  const Spline doubled(Points({{0, 0, 0}, {0, 0, 5}, {0, 0, 5}, {0, 0, 10}}));
  // The middle segment has zero length and must add nothing: 5 + 0 + 5. Percent 0.5 then falls
  // exactly on the doubled point, where a tangent taken from that segment alone would be zero.
  EXPECT_NEAR(doubled.length(), 10, 1e-4);
  const SplineSample mid = doubled.Evaluate(0.5);
  EXPECT_TRUE(Near(mid.position, Vector3(0, 0, 5), 1e-3f));
  EXPECT_TRUE(Near(mid.forward, Vector3(0, 0, 1), 1e-4f));
}

using SplineComputerTest = testing::WorldTest;

TEST_F(SplineComputerTest, GetPointsIsASnapshotInWorldCoordinates) {
  GameObject* go = Make("rope");
  go->transform().SetPosition({100, 0, 0});  // does not move the points
  SplineComputer* computer = go->AddComponent<SplineComputer>();
  computer->SetPoints(Points({{0, 0, 0}, {0, 0, 3}}));

  std::vector<SplinePoint> taken = computer->GetPoints();
  computer->SetPoint(1, Vector3(0, 0, 6));
  EXPECT_EQ(taken[1].position, Vector3(0, 0, 3));  // the copy keeps the old shape
  EXPECT_TRUE(Near(computer->EvaluatePosition(1), Vector3(0, 0, 6), 1e-4f));

  computer->SetPoints(taken);  // and can be written back
  EXPECT_NEAR(computer->CalculateLength(), 3, 1e-4);
  // An index out of range gives a default point rather than failing.
  EXPECT_EQ(computer->GetPoint(5), SplinePoint());
}

TEST_F(SplineComputerTest, PointsWrittenThroughTheRegistryAreMeasured) {
  SplineComputer* computer = Make("rope")->AddComponent<SplineComputer>();
  // The path goes by name from the component's type to its spline field, from there to the
  // struct's type, and then to the points inside it, without using the component's own setters.
  const FieldInfo* spline_field = Registry::Instance().Find("SplineComputer")->FindField("spline");
  ASSERT_NE(spline_field, nullptr);
  const TypeInfo* spline_type = Registry::Instance().Find(spline_field->type->struct_type);
  ASSERT_NE(spline_type, nullptr);
  const FieldInfo* points_field = spline_type->FindField("points");
  ASSERT_NE(points_field, nullptr);
  // The addresses nest: the spline inside this computer first, then the vector inside that spline.
  // The cast is valid only while the registered field really is a vector of SplinePoint.
  auto& points = *static_cast<std::vector<SplinePoint>*>(
      points_field->address(spline_field->AddressIn(*computer)));

  // As the content loader does: fields first, the first measurement later.
  points = Points({{0, 0, 0}, {0, 0, 7}});
  EXPECT_NEAR(computer->CalculateLength(), 7, 1e-4);

  // A tool writing them again afterwards says so.
  points = Points({{0, 0, 0}, {0, 0, 2}});
  // The length was already measured as 7 above, and a write through the reference passes no
  // setter. Refresh makes the next measurement start from the new points.
  computer->Refresh();
  EXPECT_NEAR(computer->CalculateLength(), 2, 1e-4);
}

}  // namespace
}  // namespace reach
