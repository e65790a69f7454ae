// CharacterController::Move: collide-and-slide on capsule sweeps, in three
// passes as character controllers usually do it. Up by the step offset (and
// any upward motion), across with sliding, then down again by what the up
// pass climbed plus any downward motion, landing on the first surface flat
// enough to stand on. A step that ends on a surface too steep to stand on is
// taken back and the move is redone without it, so steps never help to climb
// slopes; so is one that only runs the capsule into an overhang it would have
// passed under.

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"

namespace reach {
namespace {

constexpr int kSlideIterations = 4;
constexpr float kMinMove = 1e-6f;

using Hit = PhysicsWorld::ControllerHit;

float AcrossDistance(const Vector3& from, const Vector3& to) {
  return glm::length(Vector2{to.x - from.x, to.z - from.z});
}

bool Finite(const Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

class Mover {
 public:
  Mover(CharacterController& cc, PhysicsWorld& physics, const ColliderShape& shape)
      : cc_(cc), physics_(physics), shape_(shape) {
    skin_ = std::max(cc.skinWidth(), 1e-4f);
    min_ground_dot_ = std::cos(std::clamp(cc.slopeLimit(), 0.0f, 90.0f) * kDegToRad);
  }

  // Runs the three passes from `start`; returns the capsule's final centre.
  Vector3 Run(const Vector3& start, const Vector3& motion, bool use_step) {
    flags_ = 0;
    grounded_ = false;
    landed_steep_ = false;
    Vector3 pos = start;
    const Vector3 across{motion.x, 0, motion.z};
    const float rise = std::max(motion.y, 0.0f);
    const float fall = std::max(-motion.y, 0.0f);
    const float step =
        use_step && glm::length(across) > kMinMove ? std::max(cc_.stepOffset(), 0.0f) : 0;
    stepped_ = step > 0;

    float raised = 0;
    if (step + rise > 0) {
      const float before = pos.y;
      Hit hit;
      if (SweepStep(pos, {0, step + rise, 0}, hit)) {
        Touch(hit);
        flags_ |= kCollidedAbove;
      }
      raised = pos.y - before;
    }
    Slide(pos, across);
    const float climbed = std::max(0.0f, raised - rise);
    if (climbed + fall > 0) Descend(pos, climbed + fall);
    if (!grounded_ && motion.y <= 0) Probe(pos);
    return pos;
  }

  uint32_t flags() const { return flags_; }
  bool grounded() const { return grounded_; }
  // The step offset was used and the way down met a surface too steep to
  // stand on (such as the edge of a ledge too high to climb).
  bool steppedOntoSteep() const { return stepped_ && landed_steep_; }
  bool usedStep() const { return stepped_; }

 private:
  bool Walkable(const Vector3& n) const { return n.y >= min_ground_dot_ && n.y > 1e-4f; }

  void Touch(const Hit& hit) { physics_.RecordControllerHit(cc_, hit); }

  // Moves along `delta` until something is in the way, keeping `skin` of
  // clearance to it along its normal. The sweep looks `skin` further, so a
  // surface the move ends within skin of counts as touched: true then.
  bool SweepStep(Vector3& pos, const Vector3& delta, Hit& hit) {
    const float length = glm::length(delta);
    if (length < kMinMove) return false;
    const Vector3 dir = delta / length;
    if (!physics_.SweepController(cc_, shape_, pos, pos + dir * (length + skin_), hit)) {
      pos += delta;
      return false;
    }
    const float approach = std::max(-glm::dot(dir, hit.normal), 1e-3f);
    const float travel = std::clamp(hit.distance - skin_ / approach, 0.0f, length);
    pos += dir * travel;
    return true;
  }

  // Across: walls and slopes too steep to stand on block as vertical walls;
  // walkable slopes are climbed.
  void Slide(Vector3& pos, Vector3 delta) {
    Vector3 last_normal{0, 0, 0};
    for (int i = 0; i < kSlideIterations; ++i) {
      if (glm::length(delta) < kMinMove) return;
      const Vector3 before = pos;
      Hit hit;
      if (!SweepStep(pos, delta, hit)) return;
      Touch(hit);
      delta -= pos - before;
      Vector3 n = hit.normal;
      if (Walkable(n)) {
        flags_ |= kCollidedBelow;
      } else {
        flags_ |= n.y < -0.7f ? kCollidedAbove : kCollidedSides;
        n.y = 0;
        const float l = glm::length(n);
        if (l < 1e-4f) return;
        n /= l;
      }
      delta -= n * glm::dot(delta, n);
      // Between two surfaces: go along the crease they make.
      if (i > 0 && glm::dot(delta, last_normal) < 0) {
        Vector3 crease = glm::cross(last_normal, n);
        const float l = glm::length(crease);
        if (l < 1e-4f) return;
        crease /= l;
        delta = crease * glm::dot(delta, crease);
      }
      last_normal = n;
    }
  }

  // Down: stops on the first walkable surface; slides down steeper ones.
  void Descend(Vector3& pos, float distance) {
    Vector3 delta{0, -distance, 0};
    for (int i = 0; i < kSlideIterations; ++i) {
      if (glm::length(delta) < kMinMove) return;
      const Vector3 before = pos;
      Hit hit;
      if (!SweepStep(pos, delta, hit)) return;
      Touch(hit);
      delta -= pos - before;
      if (Walkable(hit.normal)) {
        grounded_ = true;
        flags_ |= kCollidedBelow;
        return;
      }
      flags_ |= kCollidedSides;
      if (hit.normal.y > 0) landed_steep_ = true;
      delta -= hit.normal * glm::dot(delta, hit.normal);
    }
  }

  // Standing still (or moving only across) on ground: look a little below.
  void Probe(const Vector3& pos) {
    Hit hit;
    if (physics_.SweepController(cc_, shape_, pos, pos - Vector3{0, 2 * skin_, 0}, hit) &&
        Walkable(hit.normal)) {
      grounded_ = true;
      flags_ |= kCollidedBelow;
      Touch(hit);
    }
  }

  CharacterController& cc_;
  PhysicsWorld& physics_;
  const ColliderShape& shape_;
  float skin_ = 0;
  float min_ground_dot_ = 0;
  uint32_t flags_ = 0;
  bool grounded_ = false;
  bool stepped_ = false;
  bool landed_steep_ = false;
};

}  // namespace

CollisionFlags CharacterController::Move(const Vector3& motion) {
  auto* physics = world().GetSystem<PhysicsWorld>();
  ColliderShape shape;
  if (!physics || !Finite(motion) || !physics->PrepareController(*this, shape))
    return kCollidedNone;
  const Vector3 start = physics->Depenetrate(*this, shape, shape.position);
  Mover stepped(*this, *physics, shape);
  Mover flat(*this, *physics, shape);
  const Mover* mover = &stepped;
  Vector3 end = stepped.Run(start, motion, grounded_);
  if (stepped.steppedOntoSteep()) {
    end = stepped.Run(start, motion, false);
  } else if (stepped.usedStep() && (stepped.flags() & (kCollidedSides | kCollidedAbove))) {
    // Raised by the step, the capsule can meet the edge of an overhang that
    // it fits under unraised (a low passage): then the flat move wins.
    const Vector3 flat_end = flat.Run(start, motion, false);
    if (AcrossDistance(start, flat_end) > AcrossDistance(start, end) + 1e-4f) {
      end = flat_end;
      mover = &flat;
    }
  }

  transform().SetPosition(shape.origin + (end - shape.position));
  physics->PlaceController(*this, end);
  const float dt = world().time().delta_time;
  velocity_ = dt > 0 ? (end - shape.position) / dt : Vector3{0, 0, 0};
  grounded_ = mover->grounded();
  flags_ = static_cast<CollisionFlags>(mover->flags());
  return flags_;
}

}  // namespace reach
