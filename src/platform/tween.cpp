/*
 * Animates values and object properties over time. The static Tween functions find the world's
 * TweenSystem and start a value, track or delayed-call entry there; the returned Tween holds a
 * system pointer and a handle, through which the chained setters adjust that entry. Entries live
 * in reusable slots guarded by a generation number, and active_ lists the slots in use in start
 * order. Advance moves them forward by a frame's time, has Apply write the eased result, runs the
 * callbacks and then frees killed or finished slots. Killing only sets a flag; the slot stays
 * reserved until the end of an Advance.
 */
#include "platform/tween.h"

#include <algorithm>
#include <cmath>

#include "platform/world.h"

namespace reach {
namespace {

// Game objects and components name their own world. Other objects, such as materials, fall back to
// the current one, which may be null.
World* WorldOf(Object& o) {
  if (auto* go = dynamic_cast<GameObject*>(&o)) return &go->world();
  if (auto* c = dynamic_cast<Component*>(&o)) return &c->world();
  return World::Current();
}

// Precondition for starting a tween: a world must be found. The assert checks this only in builds
// that keep asserts.
TweenSystem& SystemOf(Object& o) {
  World* w = WorldOf(o);
  assert(w && "tweens need a world");
  return w->tweens();
}

// Unchecked cast, so the tracks below may only be paired with a Transform target.
Transform& AsTransform(Object& o) { return static_cast<Transform&>(o); }

const TweenTrack kWorldPosition{
    [](Object& o, int) { return Vector4(AsTransform(o).position(), 0); },
    [](Object& o, const Vector4& v, int) { AsTransform(o).SetPosition(Vector3(v)); }};

// The scalar sits in the vector's x. Writing reads the position afresh and replaces one component,
// so MoveX and MoveY can run on the same object together without undoing each other.
const TweenTrack kWorldAxis{
    [](Object& o, int axis) { return Vector4(AsTransform(o).position()[axis]); },
    [](Object& o, const Vector4& v, int axis) {
      Transform& t = AsTransform(o);
      Vector3 p = t.position();
      p[axis] = v.x;
      t.SetPosition(p);
    }};

const TweenTrack kLocalAxis{
    [](Object& o, int axis) { return Vector4(AsTransform(o).localPosition()[axis]); },
    [](Object& o, const Vector4& v, int axis) {
      Transform& t = AsTransform(o);
      Vector3 p = t.localPosition();
      p[axis] = v.x;
      t.SetLocalPosition(p);
    }};

const TweenTrack kLocalScale{
    [](Object& o, int) { return Vector4(AsTransform(o).localScale(), 0); },
    [](Object& o, const Vector4& v, int) { AsTransform(o).SetLocalScale(Vector3(v)); }};

// Works on world Euler angles: they are derived from the rotation, one is replaced, and the three
// are turned back into a rotation.
const TweenTrack kEulerAxis{
    [](Object& o, int axis) { return Vector4(AsTransform(o).eulerAngles()[axis]); },
    [](Object& o, const Vector4& v, int axis) {
      Transform& t = AsTransform(o);
      Vector3 e = t.eulerAngles();
      e[axis] = v.x;
      t.SetEulerAngles(e);
    }};

// Of target, target - 360 and target + 360: the target itself when strictly
// nearest the start, else the nearer of the other two (+360 on a tie).
float NearestEquivalentAngle(float start, float target) {
  // Start 350, target 10: the distances are 340, 700 and 20, so the result is 370 and the turn is
  // 20 degrees forward. Start 0, target 180 ties at 180 with -180, so -180 is chosen. Only one
  // full turn either way is considered.
  const float d0 = std::abs(target - start);
  const float dm = std::abs(target - 360 - start);
  const float dp = std::abs(target + 360 - start);
  if (d0 < dm && d0 < dp) return target;
  return dm < dp ? target - 360 : target + 360;
}

}  // namespace

// ---- Tween ----

Tween Tween::Value(Object& owner, float from, float to, float duration,
                   std::function<void(float)> on_value) {
  return SystemOf(owner).StartValue(owner.handle(), from, to, duration, std::move(on_value));
}
Tween Tween::Move(Transform& t, const Vector3& to, float duration) {
  return SystemOf(t).StartTrack(t.handle(), kWorldPosition, Vector4(to, 0), duration, 0);
}
Tween Tween::MoveX(Transform& t, float to, float d) {
  return SystemOf(t).StartTrack(t.handle(), kWorldAxis, Vector4(to), d, 0);
}
Tween Tween::MoveY(Transform& t, float to, float d) {
  return SystemOf(t).StartTrack(t.handle(), kWorldAxis, Vector4(to), d, 1);
}
Tween Tween::MoveZ(Transform& t, float to, float d) {
  return SystemOf(t).StartTrack(t.handle(), kWorldAxis, Vector4(to), d, 2);
}
Tween Tween::MoveLocalX(Transform& t, float to, float d) {
  return SystemOf(t).StartTrack(t.handle(), kLocalAxis, Vector4(to), d, 0);
}
Tween Tween::MoveLocalY(Transform& t, float to, float d) {
  return SystemOf(t).StartTrack(t.handle(), kLocalAxis, Vector4(to), d, 1);
}
Tween Tween::MoveLocalZ(Transform& t, float to, float d) {
  return SystemOf(t).StartTrack(t.handle(), kLocalAxis, Vector4(to), d, 2);
}
Tween Tween::Scale(Transform& t, const Vector3& to, float d) {
  return SystemOf(t).StartTrack(t.handle(), kLocalScale, Vector4(to, 0), d, 0);
}
// The axis is clamped to 0..2 because it indexes a three-component vector. The final true asks for
// the nearest equivalent angle, resolved once the start angle is known.
Tween Tween::RotateAxis(Transform& t, int axis, float degrees, float d) {
  return SystemOf(t).StartTrack(t.handle(), kEulerAxis, Vector4(degrees), d,
                                std::clamp(axis, 0, 2), true);
}
// The track's read and write must suit the target's real type; the axis is handed to them
// unchanged.
Tween Tween::Custom(Object& target, const TweenTrack& track, const Vector4& to, float duration,
                    int axis) {
  return SystemOf(target).StartTrack(target.handle(), track, to, duration, axis);
}
Tween Tween::DelayedCall(Object& owner, float delay, std::function<void()> fn) {
  return SystemOf(owner).StartDelayedCall(owner.handle(), delay, std::move(fn));
}

// Without a current world there is nothing to look up, so the call does nothing.
void Tween::Kill(TweenHandle h) {
  if (World* w = World::Current()) w->tweens().Kill(h);
}
void Tween::KillAll(const Object& target) {
  if (World* w = World::Current()) w->tweens().KillAll(target.handle());
}
bool Tween::IsActive(TweenHandle h) {
  World* w = World::Current();
  return w && w->tweens().IsActive(h);
}

// Like the other setters, silently does nothing once the handle no longer resolves, so a chain may
// outlive its tween.
Tween& Tween::SetEase(Ease ease) {
  if (auto* d = system_ ? system_->Get(handle_) : nullptr) d->ease = ease;
  return *this;
}
// Negative delays become 0. Advance checks the delay before anything else, so setting one on a
// running tween holds it where it is.
Tween& Tween::SetDelay(float seconds) {
  if (auto* d = system_ ? system_->Get(handle_) : nullptr) d->delay_left = std::max(0.0f, seconds);
  return *this;
}
// Any negative count means endless and is stored as -1; 0 becomes 1. With 2 legs the value goes
// out and back, ending at its start.
Tween& Tween::SetLoopPingPong(int legs) {
  if (auto* d = system_ ? system_->Get(handle_) : nullptr) d->legs = legs < 0 ? -1 : std::max(1, legs);
  return *this;
}
Tween& Tween::OnStart(std::function<void()> fn) {
  if (auto* d = system_ ? system_->Get(handle_) : nullptr) d->on_start = std::move(fn);
  return *this;
}
Tween& Tween::OnUpdate(std::function<void(float)> fn) {
  if (auto* d = system_ ? system_->Get(handle_) : nullptr) d->on_update = std::move(fn);
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
  if (auto* d = system_ ? system_->Get(handle_) : nullptr) d->on_complete = std::move(fn);
  return *this;
}

// ---- TweenSystem ----

TweenHandle TweenSystem::Allocate(Data*& out) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  // Resets everything left by the previous user except the generation, which must survive so that
  // older handles to this slot keep failing.
  Data& d = slots_[index];
  const uint32_t generation = d.generation;
  d = Data{};
  d.generation = generation;
  d.in_use = true;
  active_.push_back(index);
  out = &d;
  return {index, generation};
}

TweenSystem::Data* TweenSystem::Get(TweenHandle h) {
  if (h.IsNull() || h.index >= slots_.size()) return nullptr;
  Data& d = slots_[h.index];
  // A killed entry is hidden at once, though its slot is not released yet. The generation check
  // rejects handles to an earlier use of the slot.
  return d.in_use && !d.killed && d.generation == h.generation ? &d : nullptr;
}

const TweenSystem::Data* TweenSystem::Get(TweenHandle h) const {
  return const_cast<TweenSystem*>(this)->Get(h);
}

Tween TweenSystem::StartValue(ObjectHandle owner, float from, float to, float duration,
                              std::function<void(float)> on_value) {
  Data* d;
  const TweenHandle h = Allocate(d);
  d->kind = Kind::Value;
  d->target = owner;
  d->from = Vector4(from);
  d->to = Vector4(to);
  d->duration = std::max(0.0f, duration);
  d->on_value = std::move(on_value);
  return Tween(this, h);
}

// The start value is not read here but when the tween first runs, after its delay, so it picks up
// changes made in the meantime.
Tween TweenSystem::StartTrack(ObjectHandle target, const TweenTrack& track, const Vector4& to,
                              float duration, int axis, bool nearest_angle) {
  Data* d;
  const TweenHandle h = Allocate(d);
  d->kind = Kind::Track;
  d->target = target;
  d->track = track;
  d->to = to;
  d->axis = axis;
  d->nearest_angle = nearest_angle;
  d->duration = std::max(0.0f, duration);
  return Tween(this, h);
}

// The wait is stored as the duration and the function as on_complete, so calling OnComplete on the
// returned tween replaces the function.
Tween TweenSystem::StartDelayedCall(ObjectHandle owner, float delay, std::function<void()> fn) {
  Data* d;
  const TweenHandle h = Allocate(d);
  d->kind = Kind::Call;
  d->target = owner;
  d->duration = std::max(0.0f, delay);
  d->on_complete = std::move(fn);
  return Tween(this, h);
}

void TweenSystem::Kill(TweenHandle h) {
  if (Data* d = Get(h)) d->killed = true;
}

void TweenSystem::KillAll(ObjectHandle target) {
  for (uint32_t i : active_)
    if (slots_[i].target == target) slots_[i].killed = true;
}

bool TweenSystem::IsActive(TweenHandle h) const { return Get(h) != nullptr; }

// Killed entries remain in active_ until Advance removes them, so the list's size would count too
// many.
int TweenSystem::ActiveCount() const {
  return static_cast<int>(std::count_if(active_.begin(), active_.end(), [this](uint32_t i) {
    return slots_[i].in_use && !slots_[i].killed;
  }));
}

bool TweenSystem::Apply(Data& d, float p) {
  const float eased = EvaluateEase(d.ease, p);
  // A returning leg swaps the ends, so easing starts anew on it. From 0 to 10 in reverse, an eased
  // 0.25 gives 10 + (0 - 10) * 0.25 = 7.5.
  const Vector4 a = d.reverse ? d.to : d.from;
  const Vector4 b = d.reverse ? d.from : d.to;
  switch (d.kind) {
    case Kind::Value: {
      const float v = a.x + (b.x - a.x) * eased;
      if (d.on_value) d.on_value(v);
      // on_value may have killed this tween. Here on_update receives the current value; for tracks
      // it receives the eased fraction.
      if (d.on_update && !d.killed) d.on_update(v);
      return true;
    }
    case Kind::Track: {
      // Resolved again because on_start may have destroyed the target since Advance checked it.
      Object* target = Object::Resolve(d.target);
      if (!target) return false;
      d.track.write(*target, a + (b - a) * eased, d.axis);
      if (d.on_update) d.on_update(eased);
      return true;
    }
    case Kind::Call:
      return true;
  }
  return true;
}

void TweenSystem::Advance(float dt) {
  // Tweens made by callbacks below join active_ past `count` and start next frame.
  const size_t count = active_.size();
  // Indexing rather than iterators, since a callback that starts a tween can reallocate active_.
  // No slot is released during this loop, so an index cannot change owner midway.
  for (size_t i = 0; i < count; ++i) {
    const uint32_t index = active_[i];
    Data& d = slots_[index];  // stable: deque
    if (d.killed) continue;
    // A null target means no owner, and such a tween keeps running.
    if (!d.target.IsNull() && !Object::Resolve(d.target)) {
      d.killed = true;  // orphaned: stop without callbacks
      continue;
    }
    double step = dt;
    if (d.delay_left > 0) {
      d.delay_left -= step;
      if (d.delay_left > 1e-9) continue;
      // Time beyond the delay goes to the tween: 0.05 left with a 0.1 step gives -0.05, so it
      // advances by 0.05.
      step = -d.delay_left;
      d.delay_left = 0;
    }
    if (!d.started) {
      d.started = true;
      if (d.kind == Kind::Track) {
        Object* target = Object::Resolve(d.target);
        d.from = d.track.read(*target, d.axis);
        if (d.nearest_angle) d.to.x = NearestEquivalentAngle(d.from.x, d.to.x);
      }
      if (d.on_start) d.on_start();
      if (d.killed) continue;
    }
    d.elapsed += step;
    bool completed = false;
    // A long frame may finish several legs; each ends exactly on its end value.
    while (d.elapsed + 1e-9 >= d.duration) {
      ++d.legs_done;
      if (d.legs != -1 && d.legs_done >= d.legs) {
        completed = true;
        break;
      }
      d.elapsed = d.duration > 0 ? d.elapsed - d.duration : 0;
      d.reverse = !d.reverse;
      if (d.duration <= 0) break;  // zero-length infinite loop: one leg per frame
    }
    if (completed) {
      // A kill from a callback inside Apply, or a lost target, suppresses on_complete.
      if (!Apply(d, 1.0f) || d.killed) {
        d.killed = true;
        continue;
      }
      d.killed = true;  // done before the callback, so IsActive reads false inside it
      if (d.on_complete) {
        auto fn = std::move(d.on_complete);
        fn();
      }
      continue;
    }
    const float p = d.duration > 0 ? static_cast<float>(d.elapsed / d.duration) : 1.0f;
    if (!Apply(d, p)) d.killed = true;
  }
  // Free finished slots; keep the order of the rest.
  size_t w = 0;
  // Covers the whole list, including tweens started and killed by callbacks during this pass.
  for (size_t i = 0; i < active_.size(); ++i) {
    const uint32_t index = active_[i];
    if (slots_[index].killed) {
      Release(index);
    } else {
      active_[w++] = index;
    }
  }
  active_.resize(w);
}

void TweenSystem::Release(uint32_t index) {
  Data& d = slots_[index];
  d.in_use = false;
  d.killed = false;
  d.on_value = nullptr;
  d.on_start = nullptr;
  d.on_update = nullptr;
  d.on_complete = nullptr;
  // Makes outstanding handles stale: one with generation 1 fails once the slot is at 2. On
  // wrap-around 0 is skipped.
  if (++d.generation == 0) d.generation = 1;
  free_.push_back(index);
}

}  // namespace reach
