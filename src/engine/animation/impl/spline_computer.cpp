/*
 * Gives out control points by copy, with a default point for a bad index, and reflects the held
 * spline.
 */
#include "engine/animation/spline.h"

namespace reach {

SplinePoint SplineComputer::GetPoint(int index) const {
  if (index < 0 || index >= pointCount()) return {};
  return spline_.points()[static_cast<size_t>(index)];
}

void SplineComputer::Reflect(TypeBuilder<SplineComputer>& t) {
  t.Field("spline", &SplineComputer::spline_);
}

}  // namespace reach
