#pragma once
// Tweens: a value or a property of an object moved from one value to another
// over a duration, advanced at step 6 of every frame (a tween made earlier in
// the same frame advances in that frame too).
//
//   Tween::Value(*this, 0, 1, 0.5f, [this](float v) { group->SetAlpha(v); })
//       .SetEase(Ease::OutQuad)
//       .OnComplete([this] { ... });
//
// Loops are ping-pong legs: a leg ends at each end reached; after the last
// leg the tween completes (2 legs: out and back, completing once at the
// start). A tween whose owner or target is destroyed, or that is killed,
// stops without calling back.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <new>
#include <vector>

#include "engine/core/ease.h"
#include "engine/core/function_ref.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace reach {

class Transform;
class World;

struct TweenHandle {
  uint32_t index = 0;
  uint32_t generation = 0;
  bool IsNull() const { return generation == 0; }
  friend bool operator==(const TweenHandle&, const TweenHandle&) = default;
};

// How a property tween reads and writes its target. `read` runs once, at the
// tween's first update, to capture the start value.
struct TweenTrack {
  Vector4 (*read)(Object& target, int axis) = nullptr;
  void (*write)(Object& target, const Vector4& value, int axis) = nullptr;
};

class TweenSystem;

// A live tween as the tools show it.
struct TweenInfo {
  enum class Kind : uint8_t { Value, Property, DelayedCall };
  TweenHandle handle;
  ObjectHandle target;  // its owner (Value, DelayedCall) or the object it drives
  Kind kind = Kind::Value;
  Ease ease = Ease::Linear;
  float duration = 0;    // of one leg (DelayedCall: the delay)
  float delay_left = 0;  // seconds before it starts
  double elapsed = 0;    // seconds into the current leg
  int legs = 1;          // -1 forever
  int legs_done = 0;
  bool started = false;  // its first update has run
  bool reverse = false;  // on a way back of a ping-pong loop
};

// A started tween; the setters apply before its first update.
class Tween {
 public:
  Tween() = default;

  // --- factories (the owner's world runs them) ---
  // `owner` is a GameObject or Component; the tween dies with it.
  static Tween Value(Object& owner, float from, float to, float duration,
                     std::function<void(float)> on_value);
  static Tween Move(Transform& target, const Vector3& to, float duration);  // world position
  static Tween MoveX(Transform& target, float to, float duration);          // one world axis
  static Tween MoveY(Transform& target, float to, float duration);
  static Tween MoveZ(Transform& target, float to, float duration);
  static Tween MoveLocalX(Transform& target, float to, float duration);  // one local axis
  static Tween MoveLocalY(Transform& target, float to, float duration);
  static Tween MoveLocalZ(Transform& target, float to, float duration);
  static Tween Scale(Transform& target, const Vector3& to, float duration);  // local scale
  // Turns a world Euler angle (axis 0 x, 1 y, 2 z) to `degrees`, aiming at the
  // equivalent of `degrees` (±360) nearest the start; the others keep their values.
  static Tween RotateAxis(Transform& target, int axis, float degrees, float duration);
  static Tween RotateY(Transform& target, float degrees, float duration) {
    return RotateAxis(target, 1, degrees, duration);
  }
  // A property of any object, through a track (canvas alpha, colours, UI rects).
  static Tween Custom(Object& target, const TweenTrack& track, const Vector4& to, float duration,
                      int axis = 0);
  // Calls `fn` once after `delay` seconds, unless the owner is gone by then.
  static Tween DelayedCall(Object& owner, float delay, std::function<void()> fn);

  static void Kill(TweenHandle handle);
  static void KillAll(const Object& target);  // every tween owned by or driving it
  static bool IsActive(TweenHandle handle);

  // --- setters ---
  Tween& SetEase(Ease ease);
  Tween& SetDelay(float seconds);
  // Legs of a ping-pong loop; -1 loops forever. The default is one leg.
  Tween& SetLoopPingPong(int legs);
  Tween& OnStart(std::function<void()> fn);        // at the first update (after any delay)
  Tween& OnUpdate(std::function<void(float)> fn);  // eased value (Value) or progress (others)
  Tween& OnComplete(std::function<void()> fn);

  void Kill() { Kill(handle_); }
  bool IsActive() const { return IsActive(handle_); }
  TweenHandle handle() const { return handle_; }
  operator TweenHandle() const { return handle_; }

 private:
  friend class TweenSystem;
  Tween(TweenSystem* system, TweenHandle handle) : system_(system), handle_(handle) {}
  TweenSystem* system_ = nullptr;
  TweenHandle handle_;
};

// Owns and advances a world's tweens. Engine-internal; use Tween.
class TweenSystem {
 public:
  TweenSystem();
  TweenSystem(const TweenSystem&) = delete;
  TweenSystem& operator=(const TweenSystem&) = delete;

  Tween StartValue(ObjectHandle owner, float from, float to, float duration,
                   std::function<void(float)> on_value);
  Tween StartTrack(ObjectHandle target, const TweenTrack& track, const Vector4& to, float duration,
                   int axis, bool nearest_angle = false);
  Tween StartDelayedCall(ObjectHandle owner, float delay, std::function<void()> fn);

  void Kill(TweenHandle handle);
  void KillAll(ObjectHandle target);
  // Kills, without callbacks, every tween whose owner or target matches; the
  // world calls it for each batch of destroyed objects.
  template <class Pred>
  void KillIf(Pred&& target_matches) {
    for (size_t i = 0; i < active_.size(); ++i)
      if (const ObjectHandle t = slots_[active_[i].slot].target; !t.IsNull() && target_matches(t)) {
        active_[i].flags |= kKilled;
        first_dead_ = std::min(first_dead_, i);
      }
  }
  bool IsActive(TweenHandle handle) const;
  int ActiveCount() const;
  // Every live tween owned by or driving `target`, in creation order.
  // Read-only: `visit` must not start or kill tweens.
  void ForEachOwnedBy(ObjectHandle target, FunctionRef<void(const TweenInfo&)> visit) const;

  // Step 6.
  void Advance(float dt);
  // Step 6 of a paused frame: only tweens whose owner or target passes
  // `runs` advance. Costs a call per tween, only while paused.
  void Advance(float dt, const std::function<bool(ObjectHandle)>& runs);

 private:
  friend class Tween;
  void Step(float dt, const std::function<bool(ObjectHandle)>* runs);
  enum class Kind : uint8_t { Value, Track, Call };
  enum Flag : uint8_t {
    kStarted = 1,
    kReverse = 2,
    kKilled = 4,
    kNearestAngle = 8,
    kHasUpdate = 16,
    // A forward, linear value tween with its value callback, no update
    // callback and no delay left: the fast path's one test (MarkPlain).
    kPlainValue = 32,
  };

  using WriteFn = void (*)(Object& target, const Vector4& value, int axis);
  struct ValuePart {
    float from = 0, to = 0;
    std::function<void(float)> on_value;
  };
  struct TrackPart {
    Vector4 from{0}, to{0};
    WriteFn write = nullptr;
    ObjectHandle target;
  };
  // What the per-frame step touches, contiguous in creation order: a tween
  // mid-leg reads nothing else. Kept small (80 bytes, was 128), since the
  // step walks it whole every frame: a value tween and a track share the
  // space of their parts.
  struct Hot {
    double elapsed = 0;       // seconds into the current leg
    double inv_duration = 0;  // 1 / duration, or 0 for zero-length tweens
    float duration = 0;
    float delay_left = 0;
    uint32_t slot = 0;
    Kind kind = Kind::Value;
    uint8_t ease = static_cast<uint8_t>(Ease::Linear);  // an Ease, in a byte
    uint8_t flags = 0;
    uint8_t axis = 0;
    union {
      ValuePart value;  // Value and Call
      TrackPart track;  // Track
    };

    explicit Hot(Kind k) : kind(k) {
      if (k == Kind::Track) {
        new (&track) TrackPart();
      } else {
        new (&value) ValuePart();
      }
    }
    // Copied only when active_ grows during a step (Allocate).
    Hot(const Hot& o) : Hot(o, o.value) {}
    Hot(Hot&& o) noexcept : Hot(o, std::move(o.value)) {}
    Hot& operator=(Hot&& o) noexcept {
      if (this != &o) {
        this->~Hot();
        new (this) Hot(std::move(o));
      }
      return *this;
    }
    ~Hot() {
      if (kind != Kind::Track) value.~ValuePart();
    }

   private:
    // `v` is `o.value` to copy or move; read only when `o` is not a track.
    template <class V>
    Hot(const Hot& o, V&& v)
        : elapsed(o.elapsed),
          inv_duration(o.inv_duration),
          duration(o.duration),
          delay_left(o.delay_left),
          slot(o.slot),
          kind(o.kind),
          ease(o.ease),
          flags(o.flags),
          axis(o.axis) {
      if (kind == Kind::Track) {
        new (&track) TrackPart(o.track);
      } else {
        new (&value) ValuePart(std::forward<V>(v));
      }
    }
  };
  // The rest, by slot; slots are stable while callbacks run.
  struct Cold {
    uint32_t generation = 1;
    uint32_t hot_index = 0;
    bool in_use = false;
    ObjectHandle target;  // the owner (Value, Call) or the object driven (Track)
    int32_t legs = 1;
    int32_t legs_done = 0;
    TweenTrack track;
    std::function<void()> on_start;
    std::function<void(float)> on_update;
    std::function<void()> on_complete;
  };

  TweenHandle Allocate(Kind kind, ObjectHandle target, float duration);
  Hot* Get(TweenHandle h);
  const Hot* Get(TweenHandle h) const;
  // Sets or clears kPlainValue after anything it depends on changed.
  static void MarkPlain(Hot& h);
  // Writes progress p (0..1 within the current leg); false if the target is gone.
  bool Apply(Hot& h, float p);
  // Progress within the leg.
  static float Progress(const Hot& h) { return static_cast<float>(h.elapsed * h.inv_duration); }
  void Release(uint32_t slot);

  std::vector<Hot> active_;
  // Arrays active_ grew out of during a step, kept until it ends: a callback
  // may still be running from an entry of one.
  std::vector<std::vector<Hot>> retired_;
  std::deque<Cold> slots_;
  std::vector<uint32_t> free_;
  bool advancing_ = false;
  size_t first_dead_ = SIZE_MAX;  // lowest index in active_ that may be killed
};

}  // namespace reach
