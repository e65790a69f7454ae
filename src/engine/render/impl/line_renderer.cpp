/*
 * Keeps a line's points and hands them out by index, either as stored or in world space. Writes to
 * an index outside the list are dropped and reads there give zero, so a stale index does no harm.
 */
#include "engine/render/line_renderer.h"

#include <algorithm>

#include "engine/core/transform.h"

namespace reach {

void LineRenderer::SetPositionCount(int count) {
  positions_.resize(static_cast<size_t>(std::max(count, 0)), Vec3::kZero);
}

void LineRenderer::SetPosition(int index, const Vector3& position) {
  if (index < 0 || index >= positionCount()) return;
  positions_[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return Vec3::kZero;
  return positions_[static_cast<size_t>(index)];
}

void LineRenderer::SetPositions(std::span<const Vector3> positions) {
  positions_.assign(positions.begin(), positions.end());
}

Vector3 LineRenderer::GetWorldPosition(int index) const {
  const Vector3 p = GetPosition(index);
  // An index outside the list returns GetPosition's zero as it is; sent through TransformPoint it
  // would come out as the object's own position.
  if (use_world_space_ || index < 0 || index >= positionCount()) return p;
  return transform().TransformPoint(p);
}

void LineRenderer::Reflect(TypeBuilder<LineRenderer>& t) {
  t.Field("positions", &LineRenderer::positions_);
  t.Field("useWorldSpace", &LineRenderer::use_world_space_);
  t.Field("width", &LineRenderer::width_);
  t.Field("color", &LineRenderer::color_);
}

}  // namespace reach
