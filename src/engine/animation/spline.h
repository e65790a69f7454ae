#pragma once
// Splines: a curve through control points, measured and walked by percent of
// its arc length, with the components that carry it in a scene.
//
//   Spline            the curve itself, a value type (no engine objects)
//   SplineComputer    a component holding a Spline in world coordinates
//   SplineFollower    moves its own object along a computer's spline
//   SplineRenderer    a tube mesh along the clipped part of a spline
//
// Percents are fractions of arc length: 0.5 is the point halfway along the
// curve, whatever the spacing of the control points. Points are stored in
// world coordinates; the computer's own transform does not move them.
// Splines are open (the last point does not join the first). Lengths are
// measured on sampleRate chords per segment: exact on straight runs, a little
// short on tight bends.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/math.h"

namespace reach {

// A control point. Built from a position alone, the rest takes the defaults.
struct SplinePoint {
  Vector3 position{0, 0, 0};
  Vector3 normal{0, 1, 0};  // the renderer starts its tube's seam from the first point's normal
  float size = 1;           // scales the renderer's radius, interpolated along the curve
  Color color{};

  SplinePoint() = default;
  // Implicit: wherever a point is expected, a position will do.
  SplinePoint(const Vector3& at) : position(at) {}

  friend bool operator==(const SplinePoint&, const SplinePoint&) = default;
  static void Reflect(TypeBuilder<SplinePoint>& t);
};

// The curve at one percent.
struct SplineSample {
  Vector3 position{0, 0, 0};
  Vector3 forward{0, 0, 1};  // unit tangent toward higher percents
  float size = 1;            // the points' sizes, interpolated
  double percent = 0;        // the percent asked for, clamped to 0..1
};

enum class SplineType {
  CatmullRom,  // centripetal: through every point, no cusps, no overshoot on straight runs
  Linear,      // straight segments between the points
};

enum class SplineDirection { Forward, Backward };

class Spline {
 public:
  Spline() = default;
  explicit Spline(std::span<const SplinePoint> points, SplineType type = SplineType::CatmullRom);

  // --- points ---
  const std::vector<SplinePoint>& points() const { return points_; }
  int pointCount() const { return static_cast<int>(points_.size()); }
  // Reuses the storage when it is large enough (no allocation per frame).
  void SetPoints(std::span<const SplinePoint> points);
  // Ignored for an index outside 0..pointCount()-1.
  void SetPoint(int index, const SplinePoint& point);

  SplineType type() const { return type_; }
  void SetType(SplineType type);
  // Subdivisions per segment in the arc-length table (at least 1). Higher is
  // more exact and costs more per change of points; evaluation stays O(log n).
  int sampleRate() const { return sample_rate_; }
  void SetSampleRate(int rate);

  // Bumps on every change of points, type or sample rate.
  uint64_t version() const { return version_; }
  // For tools that write the fields through the registry after the spline
  // was first measured (content loads need no call).
  void Refresh() { Changed(); }

  // --- measuring ---
  // Total arc length; 0 for fewer than two points.
  double length() const;
  // Arc length between two percents, always positive: (1, 0) equals (0, 1).
  double CalculateLength(double from_percent = 0, double to_percent = 1) const;
  double PercentToDistance(double percent) const;
  double DistanceToPercent(double distance) const;
  // Percent at which the curve passes through a control point (0 outside).
  double GetPointPercent(int index) const;

  // --- walking ---
  // Allocation-free. Percents are clamped to 0..1. With no points the sample
  // sits at the origin; with one, at that point.
  void Evaluate(double percent, SplineSample& out) const;
  SplineSample Evaluate(double percent) const;
  Vector3 EvaluatePosition(double percent) const;
  // Percent reached after `distance` units of arc length from `from_percent`,
  // stopping at the ends. A negative distance walks the other way.
  double Travel(double from_percent, double distance,
                SplineDirection direction = SplineDirection::Forward) const;

  static void Reflect(TypeBuilder<Spline>& t);

 private:
  struct Segment {
    Vector3 a, b, c, d;  // position(t) = a + b t + c t^2 + d t^3, t in 0..1
  };
  // The table follows the points lazily, so fields written by the content
  // loader are picked up without a call. Main thread only.
  void EnsureTable() const;
  void BuildTable() const;
  void Changed();
  // Segment index and local t at an arc distance.
  void Locate(double distance, int& segment, float& t) const;

  std::vector<SplinePoint> points_;
  SplineType type_ = SplineType::CatmullRom;
  int sample_rate_ = 16;
  uint64_t version_ = 1;

  mutable std::vector<Segment> segments_;
  // Cumulative arc length at each subdivision boundary: segments * rate + 1
  // entries. Per subdivision, the slopes of t against distance at its two
  // ends (normalised to the subdivision), for a cubic inverse within it.
  mutable std::vector<double> distances_;
  mutable std::vector<Vector2> slopes_;
  mutable bool table_dirty_ = true;
};

// A spline as a scene component. Its points are world positions.
class SplineComputer final : public Component {
 public:
  const Spline& spline() const { return spline_; }

  // A new array of the points, in world coordinates.
  std::vector<SplinePoint> GetPoints() const { return spline_.points(); }
  // The same into `out`, reusing its storage (for per-frame copies).
  void GetPoints(std::vector<SplinePoint>& out) const {
    out.assign(spline_.points().begin(), spline_.points().end());
  }
  SplinePoint GetPoint(int index) const;  // default point outside the range
  int pointCount() const { return spline_.pointCount(); }
  void SetPoints(std::span<const SplinePoint> points) { spline_.SetPoints(points); }
  // Ignored for an index outside 0..pointCount()-1.
  void SetPoint(int index, const SplinePoint& point) { spline_.SetPoint(index, point); }
  SplineType type() const { return spline_.type(); }
  void SetType(SplineType type) { spline_.SetType(type); }
  uint64_t version() const { return spline_.version(); }
  void Refresh() { spline_.Refresh(); }

  double CalculateLength(double from_percent = 0, double to_percent = 1) const {
    return spline_.CalculateLength(from_percent, to_percent);
  }
  void Evaluate(double percent, SplineSample& out) const { spline_.Evaluate(percent, out); }
  SplineSample Evaluate(double percent) const { return spline_.Evaluate(percent); }
  Vector3 EvaluatePosition(double percent) const { return spline_.EvaluatePosition(percent); }
  double Travel(double from_percent, double distance,
                SplineDirection direction = SplineDirection::Forward) const {
    return spline_.Travel(from_percent, distance, direction);
  }

  static void Reflect(TypeBuilder<SplineComputer>& t);

 private:
  Spline spline_;
};

// What a follower does when it reaches an end of its clip range.
enum class FollowerWrap {
  Default,   // stops there
  Loop,      // jumps to the other end and goes on
  PingPong,  // turns round
};

// Moves its own object along a spline in Update (step 4 of the frame) by
// followSpeed units of arc length per second, within clipFrom..clipTo.
//
// onEndReached / onBeginningReached are raised with the percent reached each
// time the follower arrives at that end of the clip range by moving: once on
// arrival, not again while it rests there, again after it has moved away and
// come back. Starting at an end or being placed there with SetPercent does not
// count as reaching it.
class SplineFollower final : public Component {
 public:
  void Awake() override;
  void Update() override;

  const Ref<SplineComputer>& spline() const { return spline_; }
  void SetSpline(Ref<SplineComputer> spline);

  bool follow() const { return follow_; }
  void SetFollow(bool follow) { follow_ = follow; }
  // Units of arc length per second; a negative speed moves against direction.
  float followSpeed() const { return follow_speed_; }
  void SetFollowSpeed(float speed) { follow_speed_ = speed; }
  SplineDirection direction() const { return direction_; }
  void SetDirection(SplineDirection direction) { direction_ = direction; }
  FollowerWrap wrapMode() const { return wrap_mode_; }
  void SetWrapMode(FollowerWrap mode) { wrap_mode_ = mode; }

  double clipFrom() const { return clip_from_; }
  double clipTo() const { return clip_to_; }
  // Both clamped to 0..1; `to` is raised to `from` if below it. The follower
  // is pulled into the new range (without events).
  void SetClipRange(double from, double to);

  // Where the follower is, as a percent of the whole spline.
  double percent() const { return percent_; }
  // The sample the object was last placed at.
  const SplineSample& result() const { return sample_; }
  // Places the follower (clamped into the clip range) without raising events.
  void SetPercent(double percent);

  // Whether the object is turned to face its direction of travel.
  bool applyRotation() const { return apply_rotation_; }
  void SetApplyRotation(bool apply) { apply_rotation_ = apply; }

  EventList<double>& onBeginningReached() { return on_beginning_reached_; }
  EventList<double>& onEndReached() { return on_end_reached_; }

  static void Reflect(TypeBuilder<SplineFollower>& t);

 private:
  void Move(double distance);
  void Apply();
  void ClampClip();

  Ref<SplineComputer> spline_;
  bool follow_ = true;
  float follow_speed_ = 1;
  SplineDirection direction_ = SplineDirection::Forward;
  FollowerWrap wrap_mode_ = FollowerWrap::Default;
  double clip_from_ = 0;
  double clip_to_ = 1;
  double percent_ = 0;  // content sets where it starts
  bool apply_rotation_ = true;
  EventList<double> on_beginning_reached_;
  EventList<double> on_end_reached_;

  SplineSample sample_;
  uint64_t applied_version_ = 0;  // spline version the object was last placed on
};

// Triangle mesh data, ready to upload: one normal and uv per vertex (u runs
// round the tube 0..1, v is arc length from the spline's start), three indices
// per triangle, counter-clockwise seen from outside.
struct SplineMesh {
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;
  std::vector<Vector2> uvs;
  std::vector<uint32_t> indices;

  bool empty() const { return indices.empty(); }
  void Clear() {
    vertices.clear();
    normals.clear();
    uvs.clear();
    indices.clear();
  }
};

// Draws the part clipFrom..clipTo of a spline as a tube of `sides` sides and
// radius `size` (times each point's size). The mesh follows the spline, the
// clip and the settings lazily: mesh() rebuilds it when any of them changed,
// reusing its storage. clipTo 0 (or clipTo <= clipFrom) draws nothing, clipTo
// 1 with clipFrom 0 the whole spline. The tube is open at both ends.
class SplineRenderer final : public Component {
 public:
  // Empty: the SplineComputer on this renderer's own object.
  const Ref<SplineComputer>& spline() const { return spline_; }
  void SetSpline(Ref<SplineComputer> spline) { spline_ = std::move(spline); }

  double clipFrom() const { return clip_from_; }
  double clipTo() const { return clip_to_; }
  void SetClipFrom(double percent) { clip_from_ = percent; }
  void SetClipTo(double percent) { clip_to_ = percent; }
  void SetClipRange(double from, double to) {
    clip_from_ = from;
    clip_to_ = to;
  }

  float size() const { return size_; }
  void SetSize(float radius) { size_ = radius; }
  int sides() const { return sides_; }
  void SetSides(int sides) { sides_ = sides; }
  // Ring intervals along the whole spline; a clipped part gets its share.
  int segments() const { return segments_; }
  void SetSegments(int segments) { segments_ = segments; }
  const Color& color() const { return color_; }
  void SetColor(const Color& color) { color_ = color; }

  // The tube, rebuilt first if the spline, the clip or a setting changed.
  const SplineMesh& mesh();
  // Bumps on every rebuild, so a drawer knows when to upload again.
  uint64_t meshVersion() const { return mesh_version_; }

  static void Reflect(TypeBuilder<SplineRenderer>& t);

 private:
  struct BuildKey {
    ObjectHandle spline;
    uint64_t version = 0;
    double clip_from = -1, clip_to = -1;
    float size = -1;
    int sides = -1, segments = -1;
    friend bool operator==(const BuildKey&, const BuildKey&) = default;
  };
  const SplineComputer* Source() const;
  void Rebuild(const SplineComputer* source);
  void AddRing(const SplineSample& sample, Vector3& normal, double distance);

  Ref<SplineComputer> spline_;
  double clip_from_ = 0;
  double clip_to_ = 1;
  float size_ = 0.05f;
  int sides_ = 8;
  int segments_ = 64;
  Color color_{};

  SplineMesh mesh_;
  BuildKey built_;
  uint64_t mesh_version_ = 0;
};

}  // namespace reach

REACH_ENUM(reach::SplineType, {{"CatmullRom", 0}, {"Linear", 1}});
REACH_ENUM(reach::SplineDirection, {{"Forward", 0}, {"Backward", 1}});
REACH_ENUM(reach::FollowerWrap, {{"Default", 0}, {"Loop", 1}, {"PingPong", 2}});
