// The spatial conventions: +x right, +y up, +z forward; yaw toward +x;
// positive pitch looks down; roll applied first; Euler angles in [0, 360).

#include "engine/core/math.h"

#include <gtest/gtest.h>

namespace reach {
namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Math, AxesFollowTheConventions) {
  ExpectNear(Forward(EulerToQuaternion({0, 90, 0})), {1, 0, 0});   // yaw toward +x
  ExpectNear(Forward(EulerToQuaternion({90, 0, 0})), {0, -1, 0});  // pitch looks down
  ExpectNear(Forward(EulerToQuaternion({-30, 0, 0})), {0, 0.5f, 0.8660254f});
  ExpectNear(Right(EulerToQuaternion({0, 0, 90})), {0, 1, 0});
}

TEST(Math, RollIsAppliedFirstThenPitchThenYaw) {
  const Quaternion composed = EulerToQuaternion({30, 40, 50});
  const Quaternion expected =
      AngleAxis(40, Vec3::kUp) * AngleAxis(30, Vec3::kRight) * AngleAxis(50, Vec3::kForward);
  EXPECT_NEAR(AngleBetween(composed, expected), 0, 1e-3);
}

TEST(Math, EulerAnglesRoundTripIntoTheWrappedRange) {
  struct Case {
    Vector3 in, out;
  };
  const Case cases[] = {
      {{10, 20, 30}, {10, 20, 30}}, {{-10, -20, -30}, {350, 340, 330}},
      {{0, 390, 0}, {0, 30, 0}},    {{0, -0.0001f, 0}, {0, 359.9999f, 0}},
      {{45, 300, 0}, {45, 300, 0}}, {{0, 360, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    const Vector3 e = QuaternionToEuler(EulerToQuaternion(c.in));
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(e[i], 0.0f);
      EXPECT_LT(e[i], 360.0f);
    }
    // Compare as rotations: Euler triples are not unique.
    EXPECT_NEAR(AngleBetween(EulerToQuaternion(e), EulerToQuaternion(c.out)), 0, 1e-2);
    ExpectNear(e, c.out, 2e-2f);
  }
}

TEST(Math, StraightUpAndDownStayStable) {
  for (float pitch : {90.0f, -90.0f}) {
    const Vector3 e = QuaternionToEuler(EulerToQuaternion({pitch, 30, 0}));
    EXPECT_NEAR(AngleBetween(EulerToQuaternion(e), EulerToQuaternion({pitch, 30, 0})), 0, 0.05);
  }
}

TEST(Math, LookRotationPointsForwardWithWorldUp) {
  const Quaternion q = LookRotation({1, 0, 1});
  ExpectNear(Forward(q), glm::normalize(Vector3(1, 0, 1)));
  EXPECT_NEAR(Up(q).y, 1, 1e-4);
  ExpectNear(Forward(LookRotation({0, 1, 0})), {0, 1, 0});  // along up: still valid
  EXPECT_NEAR(AngleBetween(LookRotation({0, 0, 0}), Quaternion(1, 0, 0, 0)), 0, 1e-4);
}

}  // namespace
}  // namespace reach
