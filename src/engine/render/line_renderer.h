#pragma once
// A polyline drawn through indexed points, such as a hand's line from its base
// to its tip. Points are read as world positions unless useWorldSpace is off,
// in which case they are local to the object's transform.
//
//   line->SetPositionCount(3);           // keeps points 0 and 1
//   line->SetPosition(2, tip.position());

#include <span>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace reach {

class LineRenderer final : public Component {
 public:
  int positionCount() const { return static_cast<int>(positions_.size()); }
  // Raising the count keeps the existing points and adds new ones at zero;
  // lowering it drops the points past the new count. Negative counts read as 0.
  void SetPositionCount(int count);

  // Ignored unless 0 <= index < positionCount(): a line never grows by writing.
  void SetPosition(int index, const Vector3& position);
  // Zero outside 0..positionCount()-1.
  Vector3 GetPosition(int index) const;
  // Replaces every point; the count becomes positions.size().
  void SetPositions(std::span<const Vector3> positions);
  std::span<const Vector3> positions() const { return positions_; }

  // A point in world space whatever useWorldSpace says (for drawing). Zero
  // outside the range.
  Vector3 GetWorldPosition(int index) const;

  bool useWorldSpace() const { return use_world_space_; }
  void SetUseWorldSpace(bool world) { use_world_space_ = world; }
  // Width in world units, the same along the whole line.
  float width() const { return width_; }
  void SetWidth(float width) { width_ = width; }
  const Color& color() const { return color_; }
  void SetColor(const Color& color) { color_ = color; }

  static void Reflect(TypeBuilder<LineRenderer>& t);

 private:
  // Two points a unit apart along +z until content or code says otherwise, so
  // a fresh line has a start and an end to write.
  std::vector<Vector3> positions_{Vec3::kZero, Vec3::kForward};
  bool use_world_space_ = true;
  float width_ = 0.05f;
  Color color_{};
};

}  // namespace reach
