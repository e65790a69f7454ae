/*
 * Builds a tube mesh around the clipped part of a spline and keeps it until an input changes.
 * mesh() compares a key of the source, its version and the shape settings with the last one built;
 * on a difference Rebuild samples the spline and AddRing appends one ring of vertices per sample.
 * Rebuild then joins the rings with triangles, so both must agree on the side count.
 */
#include <algorithm>
#include <cmath>

#include "engine/animation/spline.h"
#include "engine/core/game_object.h"

namespace reach {

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;

// A unit vector at right angles to `forward`, as close to `hint` as possible.
Vector3 Perpendicular(const Vector3& forward, const Vector3& hint) {
  Vector3 n = hint - forward * glm::dot(hint, forward);
  float len = glm::length(n);
  if (len > 1e-4f) return n / len;
  // Hint along the tangent: any other axis will do.
  const Vector3 other = std::abs(forward.y) < 0.9f ? Vec3::kUp : Vec3::kRight;
  // For a unit forward the chosen axis is well off the tangent (below 0.9 in y, at least about
  // 0.43 is left), so the length needs no second check.
  n = other - forward * glm::dot(other, forward);
  return n / glm::length(n);
}

}  // namespace

const SplineComputer* SplineRenderer::Source() const {
  // An assigned reference wins even if it yields null; the object's own computer serves an unset
  // one.
  if (!spline_.handle().IsNull()) return spline_.get();
  return gameObject().GetComponent<SplineComputer>();
}

const SplineMesh& SplineRenderer::mesh() {
  const SplineComputer* source = Source();
  BuildKey key;
  if (source) {
    key.spline = source->handle();
    key.version = source->version();
  }
  key.clip_from = clip_from_;
  key.clip_to = clip_to_;
  key.size = size_;
  key.sides = sides_;
  key.segments = segments_;
  // Colour is left out of the key, since the mesh holds none.
  if (key == built_) return mesh_;
  built_ = key;
  Rebuild(source);
  ++mesh_version_;
  return mesh_;
}

void SplineRenderer::Rebuild(const SplineComputer* source) {
  // Cleared first, so the early returns below leave an empty mesh.
  mesh_.Clear();
  if (!source || source->pointCount() < 2) return;
  const Spline& spline = source->spline();
  const double total = spline.length();
  const double from = std::clamp(clip_from_, 0.0, 1.0);
  const double to = std::clamp(clip_to_, 0.0, 1.0);
  if (total <= 0 || to <= from) return;

  const int sides = std::max(sides_, 3);
  const int segments = std::max(segments_, 1);

  // Rings sit at fixed percents of the whole spline, so a growing clip adds
  // rings instead of sliding them; the clip ends get rings of their own.
  SplineSample sample;
  spline.Evaluate(from, sample);
  Vector3 normal = Perpendicular(sample.forward, spline.points()[0].normal);
  AddRing(sample, normal, from * total);
  // With a clip of 0.3 to 0.6 and 8 segments, k starts at 3 and the rings fall at 0.3, 0.375, 0.5
  // and 0.6.
  for (int k = static_cast<int>(std::floor(from * segments)) + 1; k < segments; ++k) {
    const double percent = static_cast<double>(k) / segments;
    if (percent >= to) break;
    if (percent <= from) continue;
    spline.Evaluate(percent, sample);
    AddRing(sample, normal, percent * total);
  }
  spline.Evaluate(to, sample);
  AddRing(sample, normal, to * total);

  const auto ring = static_cast<uint32_t>(sides + 1);
  const auto rings = static_cast<uint32_t>(mesh_.vertices.size()) / ring;
  mesh_.indices.reserve(static_cast<size_t>(rings - 1) * sides * 6);
  for (uint32_t r = 0; r + 1 < rings; ++r) {
    for (uint32_t j = 0; j < static_cast<uint32_t>(sides); ++j) {
      // With 8 sides a ring has 9 vertices, so r = 1, j = 7 gives a = 16, b = 17, c = 25, d = 26.
      const uint32_t a = r * ring + j, b = a + 1, c = a + ring, d = c + 1;
      mesh_.indices.insert(mesh_.indices.end(), {a, b, c, b, d, c});
    }
  }
}

void SplineRenderer::AddRing(const SplineSample& sample, Vector3& normal, double distance) {
  // Carry the previous ring's normal along (parallel transport), so the tube
  // does not twist where the curve turns.
  normal = Perpendicular(sample.forward, normal);
  const Vector3 binormal = glm::cross(sample.forward, normal);
  const int sides = std::max(sides_, 3);
  const float r = size_ * sample.size;
  // One vertex more than sides: the last repeats the first position with u = 1, so u does not run
  // back to 0 across the last side.
  for (int j = 0; j <= sides; ++j) {
    const float u = static_cast<float>(j) / static_cast<float>(sides);
    const float angle = u * kTwoPi;
    const Vector3 out = std::cos(angle) * normal + std::sin(angle) * binormal;
    mesh_.vertices.push_back(sample.position + out * r);
    mesh_.normals.push_back(out);
    mesh_.uvs.push_back({u, static_cast<float>(distance)});
  }
}

void SplineRenderer::Reflect(TypeBuilder<SplineRenderer>& t) {
  t.Field("spline", &SplineRenderer::spline_);
  t.Field("clipFrom", &SplineRenderer::clip_from_);
  t.Field("clipTo", &SplineRenderer::clip_to_);
  t.Field("size", &SplineRenderer::size_);
  t.Field("sides", &SplineRenderer::sides_);
  t.Field("segments", &SplineRenderer::segments_);
  t.Field("color", &SplineRenderer::color_);
}

}  // namespace reach
