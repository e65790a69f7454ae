#include "engine/physics/impl/physics_shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/transform.h"
#include "engine/render/render_components.h"

namespace reach::physics_detail {

bool SameDimensions(const ColliderShape& a, const ColliderShape& b) {
  return a.kind == b.kind && a.offset == b.offset && a.half_extents == b.half_extents &&
         a.radius == b.radius && a.half_height == b.half_height && a.axis == b.axis &&
         a.scale == b.scale && a.mesh == b.mesh && a.mesh_revision == b.mesh_revision;
}

bool SamePose(const ColliderShape& a, const ColliderShape& b) {
  return a.origin == b.origin && a.position == b.position && a.rotation == b.rotation;
}

Vector3 CapsuleAxis(const ColliderShape& s) {
  Vector3 local{0, 0, 0};
  local[std::clamp(s.axis, 0, 2)] = 1;
  return s.rotation * local;
}

bool RayBox(const Vector3& origin, const Vector3& dir, float max_t, const ColliderShape& s,
            float& t, Vector3& normal) {
  const Quaternion inv = glm::conjugate(s.rotation);
  const Vector3 o = inv * (origin - s.position);
  const Vector3 d = inv * dir;
  const Vector3& h = s.half_extents;
  float t_near = -std::numeric_limits<float>::infinity();
  float t_far = std::numeric_limits<float>::infinity();
  int near_axis = -1;
  float near_sign = 0;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) < 1e-12f) {
      if (o[i] < -h[i] || o[i] > h[i]) return false;
      continue;
    }
    const float inv_d = 1.0f / d[i];
    float t0 = (-h[i] - o[i]) * inv_d;
    float t1 = (h[i] - o[i]) * inv_d;
    // Entering through the face whose normal opposes the ray.
    const float sign = d[i] > 0 ? -1.0f : 1.0f;
    if (t0 > t1) std::swap(t0, t1);
    if (t0 > t_near) {
      t_near = t0;
      near_axis = i;
      near_sign = sign;
    }
    t_far = std::min(t_far, t1);
    if (t_near > t_far) return false;
  }
  if (near_axis < 0 || t_near < 0 || t_near > max_t) return false;
  Vector3 n{0, 0, 0};
  n[near_axis] = near_sign;
  t = t_near;
  normal = s.rotation * n;
  return true;
}

bool RaySphere(const Vector3& origin, const Vector3& dir, float max_t, const Vector3& center,
               float radius, float& t, Vector3& normal) {
  const Vector3 oc = origin - center;
  const float c = glm::dot(oc, oc) - radius * radius;
  if (c < 0) return false;  // starts inside
  const float b = glm::dot(oc, dir);
  if (b > 0) return false;  // pointing away
  const float disc = b * b - c;
  if (disc < 0) return false;
  const float hit = -b - std::sqrt(disc);
  if (hit < 0 || hit > max_t) return false;
  t = hit;
  normal = radius > 0 ? (origin + dir * hit - center) / radius : -dir;
  return true;
}

bool RayCapsule(const Vector3& origin, const Vector3& dir, float max_t, const ColliderShape& s,
                float& t, Vector3& normal) {
  const Vector3 axis = CapsuleAxis(s);
  const Vector3 a = s.position - axis * s.half_height;
  const Vector3 b = s.position + axis * s.half_height;
  const float r = s.radius;
  auto closest_on_segment = [&](const Vector3& p) {
    const float along = std::clamp(glm::dot(p - a, axis), 0.0f, 2 * s.half_height);
    return a + axis * along;
  };
  {
    const Vector3 q = closest_on_segment(origin);
    if (glm::dot(origin - q, origin - q) < r * r) return false;  // starts inside
  }
  // The capsule is the union of its two end spheres and the straight part;
  // the ray enters it where it first enters any of them.
  float best = std::numeric_limits<float>::infinity();
  float hit;
  Vector3 n;
  if (RaySphere(origin, dir, max_t, a, r, hit, n)) best = hit;
  if (RaySphere(origin, dir, max_t, b, r, hit, n)) best = std::min(best, hit);
  const float len = 2 * s.half_height;
  if (len > 0) {
    // Cylinder along the axis: solve |(o + d t - a) x axis| = r.
    const Vector3 oa = origin - a;
    const float d_axis = glm::dot(dir, axis);
    const float o_axis = glm::dot(oa, axis);
    const Vector3 d_perp = dir - axis * d_axis;
    const Vector3 o_perp = oa - axis * o_axis;
    const float qa = glm::dot(d_perp, d_perp);
    if (qa > 1e-12f) {
      const float qb = glm::dot(o_perp, d_perp);
      const float qc = glm::dot(o_perp, o_perp) - r * r;
      const float disc = qb * qb - qa * qc;
      if (disc >= 0) {
        const float tc = (-qb - std::sqrt(disc)) / qa;
        const float along = o_axis + tc * d_axis;
        if (tc >= 0 && tc <= max_t && along >= 0 && along <= len) best = std::min(best, tc);
      }
    }
  }
  if (!(best <= max_t)) return false;
  t = best;
  const Vector3 p = origin + dir * best;
  const Vector3 from_axis = p - closest_on_segment(p);
  const float l = glm::length(from_axis);
  normal = l > 1e-12f ? from_axis / l : -dir;
  return true;
}

namespace {

void AppendBox(const ColliderShape& s, std::vector<Vector3>& v, std::vector<int>& tri) {
  const int base = static_cast<int>(v.size());
  const Vector3& h = s.half_extents;
  for (int i = 0; i < 8; ++i) {
    const Vector3 local{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
    v.push_back(s.position + s.rotation * local);
  }
  // Corner i has bit 0 = +x, bit 1 = +y, bit 2 = +z. Each face as a quad
  // (a, b, c, d) wound outward.
  static constexpr int kFaces[6][4] = {
      {1, 3, 7, 5},  // +x
      {0, 4, 6, 2},  // -x
      {2, 6, 7, 3},  // +y
      {0, 1, 5, 4},  // -y
      {4, 5, 7, 6},  // +z
      {0, 2, 3, 1},  // -z
  };
  for (const auto& f : kFaces) {
    tri.insert(tri.end(), {base + f[0], base + f[1], base + f[2]});
    tri.insert(tri.end(), {base + f[0], base + f[2], base + f[3]});
  }
}

// A sphere swept along the axis by half_height each way (a sphere when 0),
// as rings of latitude: the upper hemisphere is shifted up, the lower down.
void AppendRounded(const ColliderShape& s, std::vector<Vector3>& v, std::vector<int>& tri) {
  constexpr int kSegments = 12;
  constexpr int kHalfRings = 3;  // rings per hemisphere, pole excluded
  const int axis = s.kind == ColliderShapeKind::Capsule ? std::clamp(s.axis, 0, 2) : 1;
  // Local frame: u, w across, a along the axis.
  Vector3 a{0, 0, 0}, u{0, 0, 0}, w{0, 0, 0};
  a[axis] = 1;
  u[(axis + 1) % 3] = 1;
  w[(axis + 2) % 3] = 1;
  const float hh = s.kind == ColliderShapeKind::Capsule ? s.half_height : 0;
  const int base = static_cast<int>(v.size());
  auto put = [&](const Vector3& local) { v.push_back(s.position + s.rotation * local); };
  put(a * (hh + s.radius));  // top pole
  // Rings from the top down: kHalfRings on the upper cap, the equator twice
  // (top and bottom of the straight part), kHalfRings on the lower cap.
  const int rings = 2 * kHalfRings + 2;
  for (int ring = 0; ring < rings; ++ring) {
    float lat;  // angle from the top pole
    float shift;
    if (ring <= kHalfRings) {
      lat = (ring + 1) * (1.5707963f / (kHalfRings + 1));
      shift = hh;
    } else {
      lat = 1.5707963f + (ring - kHalfRings - 1) * (1.5707963f / (kHalfRings + 1));
      shift = -hh;
    }
    const float ring_r = s.radius * std::sin(lat);
    const float height = s.radius * std::cos(lat) + shift;
    for (int seg = 0; seg < kSegments; ++seg) {
      const float lon = seg * (6.2831853f / kSegments);
      put(a * height + (u * std::cos(lon) + w * std::sin(lon)) * ring_r);
    }
  }
  put(a * -(hh + s.radius));  // bottom pole
  const int top = base;
  const int bottom = static_cast<int>(v.size()) - 1;
  auto at = [&](int ring, int seg) { return base + 1 + ring * kSegments + (seg % kSegments); };
  // u x w = a, so longitude turns counter-clockwise seen from the top pole.
  for (int seg = 0; seg < kSegments; ++seg) {
    tri.insert(tri.end(), {top, at(0, seg), at(0, seg + 1)});
    for (int ring = 0; ring + 1 < rings; ++ring) {
      tri.insert(tri.end(), {at(ring, seg), at(ring + 1, seg + 1), at(ring, seg + 1)});
      tri.insert(tri.end(), {at(ring, seg), at(ring + 1, seg), at(ring + 1, seg + 1)});
    }
    tri.insert(tri.end(), {bottom, at(rings - 1, seg + 1), at(rings - 1, seg)});
  }
}

void AppendMesh(const ColliderShape& s, std::vector<Vector3>& v, std::vector<int>& tri) {
  if (!s.mesh) return;
  const int base = static_cast<int>(v.size());
  const auto& verts = s.mesh->vertices;
  for (const Vector3& p : verts) v.push_back(s.origin + s.rotation * (p * s.scale));
  const auto& idx = s.mesh->triangles;
  const int count = static_cast<int>(verts.size());
  for (size_t i = 0; i + 2 < idx.size(); i += 3) {
    if (idx[i] < 0 || idx[i] >= count || idx[i + 1] < 0 || idx[i + 1] >= count || idx[i + 2] < 0 ||
        idx[i + 2] >= count)
      continue;
    tri.insert(tri.end(), {base + idx[i], base + idx[i + 1], base + idx[i + 2]});
  }
}

}  // namespace

void AppendShapeTriangles(const ColliderShape& s, std::vector<Vector3>& vertices,
                          std::vector<int>& triangles) {
  switch (s.kind) {
    case ColliderShapeKind::Box:
      AppendBox(s, vertices, triangles);
      break;
    case ColliderShapeKind::Sphere:
    case ColliderShapeKind::Capsule:
      AppendRounded(s, vertices, triangles);
      break;
    case ColliderShapeKind::Mesh:
      AppendMesh(s, vertices, triangles);
      break;
  }
}

}  // namespace reach::physics_detail
