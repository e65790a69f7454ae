// The renderer leaves out a mesh only when it lies wholly outside the view.

#include <glm/gtc/matrix_transform.hpp>

#include <gtest/gtest.h>

#include "app/window_shapes.h"

namespace reach::app {
namespace {

TEST(WindowCulling, OnlyMeshesWhollyOutsideTheViewAreLeftOut) {
  GpuMesh unit;  // a 1 m box around its origin
  unit.lo = Vector3{-0.5f};
  unit.hi = Vector3{0.5f};
  // At the origin looking down -z, 60 degrees, square, 0.1 to 50 m.
  const Matrix4 projection = glm::perspective(glm::radians(60.0f), 1.0f, 0.1f, 50.0f);
  const Matrix4 view = glm::lookAt(Vector3{0}, Vector3{0, 0, -1}, Vector3{0, 1, 0});
  const struct {
    Vector3 at;
    float scale;
    bool outside;
    const char* what;
  } cases[] = {
      {{0, 0, -5}, 1, false, "straight ahead"},
      {{0, 0, 5}, 1, true, "behind the eye"},
      {{-20, 0, -5}, 1, true, "far to the left"},
      {{0, 30, -5}, 1, true, "high above"},
      {{0, 0, -80}, 1, true, "beyond the far plane"},
      {{3.3f, 0, -5}, 1, false, "its edge just inside the right side"},
      {{0, 0, 0}, 1, false, "around the eye, through the near plane"},
      {{0, 0, 0}, 500, false, "a room far larger than the view"},
      {{0, 0, -52}, 6, false, "across the far plane"},
  };
  for (const auto& c : cases) {
    const Matrix4 model = glm::scale(glm::translate(Matrix4{1}, c.at), Vector3{c.scale});
    EXPECT_EQ(OutsideView(projection * view * model, unit), c.outside) << c.what;
  }
}

}  // namespace
}  // namespace reach::app
