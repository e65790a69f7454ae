/*
 * Turns control points into one cubic per segment and a table of cumulative arc length, so that
 * equal steps in percent cover equal distances. The setters call Changed, which raises the version
 * and marks the table stale; the next measurement or evaluation rebuilds it. With two or more
 * points, Evaluate scales the percent to a distance, has Locate find the segment and local t, then
 * computes position and tangent from the cubic. Locate reads the table as it stands, so
 * EnsureTable must run before it.
 */
#include <algorithm>
#include <cmath>

#include "engine/animation/spline.h"

namespace reach {

namespace {

// Below this a distance counts as zero (coincident points, degenerate tangents).
constexpr float kEpsilon = 1e-6f;

double Clamp01d(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Knot interval of centripetal Catmull-Rom: the square root of the chord.
float KnotInterval(const Vector3& a, const Vector3& b) { return std::sqrt(glm::length(b - a)); }

}  // namespace

void SplinePoint::Reflect(TypeBuilder<SplinePoint>& t) {
  t.Field("position", &SplinePoint::position);
  t.Field("normal", &SplinePoint::normal);
  t.Field("size", &SplinePoint::size);
  t.Field("color", &SplinePoint::color);
}

// No call to Changed is needed, since a new spline starts at version 1 with its table marked
// stale.
Spline::Spline(std::span<const SplinePoint> points, SplineType type)
    : points_(points.begin(), points.end()), type_(type) {}

void Spline::SetPoints(std::span<const SplinePoint> points) {
  points_.assign(points.begin(), points.end());
  Changed();
}

void Spline::SetPoint(int index, const SplinePoint& point) {
  if (index < 0 || index >= pointCount()) return;
  points_[static_cast<size_t>(index)] = point;
  Changed();
}

void Spline::SetType(SplineType type) {
  type_ = type;
  Changed();
}

void Spline::SetSampleRate(int rate) {
  sample_rate_ = std::max(rate, 1);
  Changed();
}

// The rebuild is put off until needed, so several setters in a row cost one BuildTable.
void Spline::Changed() {
  ++version_;
  table_dirty_ = true;
}

void Spline::EnsureTable() const {
  if (table_dirty_) BuildTable();
}

void Spline::BuildTable() const {
  table_dirty_ = false;
  const int n = pointCount();
  const int count = std::max(n - 1, 0);
  const int rate = std::max(sample_rate_, 1);
  segments_.resize(static_cast<size_t>(count));
  // Neighbouring segments share a boundary entry: 3 points at rate 16 give 2 segments, 33
  // distances and 32 slopes.
  const size_t entries = count > 0 ? static_cast<size_t>(count * rate + 1) : 0;
  distances_.resize(entries);
  slopes_.resize(entries > 0 ? entries - 1 : 0);
  if (count == 0) return;

  for (int i = 0; i < count; ++i) {
    const Vector3 p1 = points_[i].position;
    const Vector3 p2 = points_[i + 1].position;
    Segment& s = segments_[i];
    // This branch also keeps dt1 away from zero for the divisions below.
    if (type_ == SplineType::Linear || glm::length(p2 - p1) < kEpsilon) {
      // A zero-length segment stays on its point instead of looping out of it.
      s = {p1, p2 - p1, Vec3::kZero, Vec3::kZero};
      continue;
    }
    // Missing neighbours at the ends are mirrored, so the ends run straight.
    const Vector3 p0 = i > 0 ? points_[i - 1].position : 2.0f * p1 - p2;
    const Vector3 p3 = i + 2 < n ? points_[i + 2].position : 2.0f * p2 - p1;
    const float dt1 = KnotInterval(p1, p2);
    float dt0 = KnotInterval(p0, p1);
    float dt2 = KnotInterval(p2, p3);
    // A neighbour on the same spot would divide by zero. With dt1 in its place the tangent comes
    // out as half the chord p2 - p1.
    if (dt0 < kEpsilon) dt0 = dt1;
    if (dt2 < kEpsilon) dt2 = dt1;
    // Tangents of the non-uniform parametrisation, rescaled to t in 0..1.
    Vector3 m1 = (p1 - p0) / dt0 - (p2 - p0) / (dt0 + dt1) + (p2 - p1) / dt1;
    Vector3 m2 = (p2 - p1) / dt1 - (p3 - p1) / (dt1 + dt2) + (p3 - p2) / dt2;
    m1 *= dt1;
    m2 *= dt1;
    // Hermite form expanded to powers of t: t = 0 gives p1 with tangent m1, t = 1 gives p2 with
    // tangent m2.
    s.a = p1;
    s.b = m1;
    s.c = -3.0f * p1 + 3.0f * p2 - 2.0f * m1 - m2;
    s.d = 2.0f * p1 - 2.0f * p2 + m1 + m2;
  }

  const float step = 1.0f / static_cast<float>(rate);
  double total = 0;
  distances_[0] = 0;
  for (int i = 0; i < count; ++i) {
    const Segment& s = segments_[i];
    Vector3 previous = s.a;
    float previous_speed = glm::length(s.b);
    for (int k = 1; k <= rate; ++k) {
      const float t = static_cast<float>(k) * step;
      const Vector3 p = s.a + t * (s.b + t * (s.c + t * s.d));
      const float speed = glm::length(s.b + t * (2.0f * s.c + 3.0f * t * s.d));
      const float span = glm::length(p - previous);
      const auto entry = static_cast<size_t>(i * rate + k);
      total += span;
      // Entry i * rate is control point i (point 2 at rate 16 is entry 32), which GetPointPercent
      // and Locate rely on.
      distances_[entry] = total;
      // dt/ds at each end, in units of the subdivision; bounded so the cubic
      // stays monotonic where the curve stops (zero speed).
      auto slope = [&](float v) { return v > kEpsilon ? std::min(span / (v * step), 3.0f) : 3.0f; };
      // At constant speed both slopes are 1, and the cubic in Locate reduces to v = u.
      slopes_[entry - 1] = {slope(previous_speed), slope(speed)};
      previous = p;
      previous_speed = speed;
    }
  }
}

double Spline::length() const {
  EnsureTable();
  return distances_.empty() ? 0.0 : distances_.back();
}

double Spline::CalculateLength(double from_percent, double to_percent) const {
  return std::abs(Clamp01d(to_percent) - Clamp01d(from_percent)) * length();
}

double Spline::PercentToDistance(double percent) const { return Clamp01d(percent) * length(); }

double Spline::DistanceToPercent(double distance) const {
  const double total = length();
  return total > 0 ? Clamp01d(distance / total) : 0.0;
}

double Spline::GetPointPercent(int index) const {
  // Calling length() also brings the table up to date before distances_ is read below.
  const double total = length();
  if (index < 0 || index >= pointCount() || total <= 0) return 0;
  const size_t entry = static_cast<size_t>(index) * static_cast<size_t>(std::max(sample_rate_, 1));
  return Clamp01d(distances_[entry] / total);
}

void Spline::Locate(double distance, int& segment, float& t) const {
  const int rate = std::max(sample_rate_, 1);
  const auto last = static_cast<std::ptrdiff_t>(distances_.size()) - 2;
  // Stepping past equal entries skips zero-length subdivisions that have curve after them. At the
  // full length this returns the end, and the clamp brings i back to the last subdivision.
  auto it = std::upper_bound(distances_.begin(), distances_.end(), distance);
  const auto i =
      static_cast<size_t>(std::clamp<std::ptrdiff_t>(it - distances_.begin() - 1, 0, last));
  const double lo = distances_[i];
  const double span = distances_[i + 1] - lo;
  const double f = span > 0 ? std::clamp((distance - lo) / span, 0.0, 1.0) : 0.0;
  // At rate 16, subdivision 20 is segment 1 with t0 = 4/16 = 0.25; halfway through it with slopes
  // of 1, t is 0.28125.
  segment = static_cast<int>(i) / rate;
  const float t0 = static_cast<float>(static_cast<int>(i) % rate) / static_cast<float>(rate);
  const float step = 1.0f / static_cast<float>(rate);
  // The curve's speed varies across a subdivision, so t proportional to
  // distance would be off by up to a few per mille: invert with the cubic
  // that has the right slopes at both ends.
  const float u = static_cast<float>(f);
  const Vector2 m = slopes_[i];
  // Runs from 0 at u = 0 to 1 at u = 1, leaving with slope m.x and arriving with slope m.y.
  const float v = u * (m.x + u * (3.0f - 2.0f * m.x - m.y + u * (m.x + m.y - 2.0f)));
  t = t0 + std::clamp(v, 0.0f, 1.0f) * step;
}

void Spline::Evaluate(double percent, SplineSample& out) const {
  percent = Clamp01d(percent);
  out.percent = percent;
  // Set before the early returns, because out may hold an earlier sample and a degenerate curve
  // leaves this value in place.
  out.forward = Vec3::kForward;
  const int n = pointCount();
  if (n == 0) {
    out.position = Vec3::kZero;
    out.size = 1;
    return;
  }
  if (n == 1) {
    out.position = points_[0].position;
    out.size = points_[0].size;
    return;
  }
  EnsureTable();
  int segment = 0;
  float t = 0;
  Locate(percent * distances_.back(), segment, t);
  const Segment& s = segments_[static_cast<size_t>(segment)];
  out.position = s.a + t * (s.b + t * (s.c + t * s.d));
  // Size follows local t, not distance, so it need not change evenly along a curved segment.
  out.size = Lerp(points_[segment].size, points_[segment + 1].size, t);

  const Vector3 tangent = s.b + t * (2.0f * s.c + 3.0f * t * s.d);
  const float tangent_length = glm::length(tangent);
  if (tangent_length > kEpsilon) {
    out.forward = tangent / tangent_length;
    return;
  }
  // Standing on a zero-length segment: face along the points around it.
  const Vector3 around =
      points_[std::min(segment + 2, n - 1)].position - points_[std::max(segment - 1, 0)].position;
  const float around_length = glm::length(around);
  // If these points coincide too, forward keeps the default set at the top.
  if (around_length > kEpsilon) out.forward = around / around_length;
}

SplineSample Spline::Evaluate(double percent) const {
  SplineSample sample;
  Evaluate(percent, sample);
  return sample;
}

Vector3 Spline::EvaluatePosition(double percent) const {
  SplineSample sample;
  Evaluate(percent, sample);
  return sample.position;
}

double Spline::Travel(double from_percent, double distance, SplineDirection direction) const {
  const double total = length();
  if (total <= 0) return Clamp01d(from_percent);
  const double signed_distance = direction == SplineDirection::Forward ? distance : -distance;
  // Both conversions clamp: on a length of 10, going 3 forward from 0.9 asks for 12 and returns 1.
  return DistanceToPercent(PercentToDistance(from_percent) + signed_distance);
}

void Spline::Reflect(TypeBuilder<Spline>& t) {
  t.Field("points", &Spline::points_);
  t.Field("type", &Spline::type_);
  t.Field("sampleRate", &Spline::sample_rate_);
}

}  // namespace reach
