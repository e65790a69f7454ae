/*
 * Animates values and object properties over time and runs delayed calls. The static Tween
 * functions pick the TweenSystem of the owner's world and start an entry there; the returned Tween
 * then adjusts ease, delay, legs and callbacks through its handle. An entry is split in two: a Hot
 * part in the dense active_ array that Step walks every frame, and a Cold part in slots_, which a
 * handle addresses by index and generation. Killing just marks the Hot part, and the end of Step
 * closes the gaps and releases the slots.
 */
#include "engine/core/tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace reach {
namespace {

// Objects that are neither a GameObject nor a Component have no world of their own here, so the
// current one is used, which may be null.
World* WorldOf(Object& o) {
  if (auto* go = dynamic_cast<GameObject*>(&o)) return &go->world();
  if (auto* c = dynamic_cast<Component*>(&o)) return &c->world();
  return World::Current();
}

TweenSystem& SystemOf(Object& o) {
  if (World* w = WorldOf(o)) return w->tweens();
  // Nothing advances this one, so the tween is reported and never runs.
  Log::EngineError("tween: started outside any world; it never runs");
  // Static, so the system outlives the Tween that is returned with a pointer to it.
  static TweenSystem detached;
  return detached;
}

// The cast is unchecked: the tracks below must be started on a Transform, as the functions taking
// a Transform& do.
Transform& AsTransform(Object& o) { return static_cast<Transform&>(o); }

const TweenTrack kWorldPosition{
    [](Object& o, int) { return Vector4(AsTransform(o).position(), 0); },
    [](Object& o, const Vector4& v, int) { AsTransform(o).SetPosition(Vector3(v)); }};

const TweenTrack kWorldAxis{
    [](Object& o, int axis) { return Vector4(AsTransform(o).position()[axis]); },
    [](Object& o, const Vector4& v, int axis) {
      // Reads the position afresh on each write and replaces one axis, so tweens on different axes
      // of one object can run together.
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
  // From 350 to 10 the distances are 340, 700 and 20, so the result is 370 and the turn covers 20
  // degrees forward. From 180 to 0, the target and +360 tie at 180, which gives 360.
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
// The axis is clamped because it indexes a three-part vector. The final argument asks for the
// shorter way round, which is worked out when the tween starts.
Tween Tween::RotateAxis(Transform& t, int axis, float degrees, float d) {
  return SystemOf(t).StartTrack(t.handle(), kEulerAxis, Vector4(degrees), d, std::clamp(axis, 0, 2),
                                true);
}
Tween Tween::Custom(Object& target, const TweenTrack& track, const Vector4& to, float duration,
                    int axis) {
  return SystemOf(target).StartTrack(target.handle(), track, to, duration, axis);
}
Tween Tween::DelayedCall(Object& owner, float delay, std::function<void()> fn) {
  return SystemOf(owner).StartDelayedCall(owner.handle(), delay, std::move(fn));
}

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

// The setters do nothing once the tween has ended or been killed, since Get then returns null.
Tween& Tween::SetEase(Ease ease) {
  if (auto* h = system_ ? system_->Get(handle_) : nullptr) {
    // Every value past the named curves eases as Linear does, 255 among them.
    const int code = static_cast<int>(ease);
    h->ease = static_cast<uint8_t>(code >= 0 && code < 255 ? code : 255);
    // Ease, delay and the update flag all decide whether the short path in Step applies, so a
    // change to one of them has to be followed by MarkPlain.
    TweenSystem::MarkPlain(*h);
  }
  return *this;
}
Tween& Tween::SetDelay(float seconds) {
  if (auto* h = system_ ? system_->Get(handle_) : nullptr) {
    h->delay_left = std::max(0.0f, seconds);
    TweenSystem::MarkPlain(*h);
  }
  return *this;
}
Tween& Tween::SetLoopPingPong(int legs) {
  // Any negative count becomes -1, which loops without end, and 0 becomes 1.
  if (system_ && system_->Get(handle_))
    system_->slots_[handle_.index].legs = legs < 0 ? -1 : std::max(1, legs);
  return *this;
}
Tween& Tween::OnStart(std::function<void()> fn) {
  if (system_ && system_->Get(handle_)) system_->slots_[handle_.index].on_start = std::move(fn);
  return *this;
}
Tween& Tween::OnUpdate(std::function<void(float)> fn) {
  if (auto* h = system_ ? system_->Get(handle_) : nullptr) {
    // The flag has to match whether on_update holds a function, because Apply tests the flag alone
    // before calling it.
    if (fn) {
      h->flags |= TweenSystem::kHasUpdate;
    } else {
      h->flags &= static_cast<uint8_t>(~TweenSystem::kHasUpdate);
    }
    TweenSystem::MarkPlain(*h);
    system_->slots_[handle_.index].on_update = std::move(fn);
  }
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
  if (system_ && system_->Get(handle_)) system_->slots_[handle_.index].on_complete = std::move(fn);
  return *this;
}

// ---- TweenSystem ----

TweenSystem::TweenSystem() {
  // Slots for a level's tweens made at once: starting tweens in play then
  // allocates nothing. Handed out from slot 0 up, as if made one by one.
  constexpr uint32_t kRoom = 64;
  slots_.resize(kRoom);
  free_.reserve(kRoom);
  for (uint32_t slot = kRoom; slot-- > 0;) free_.push_back(slot);
  active_.reserve(kRoom);
}

// Takes a free slot or adds one, then appends the Hot part at the end of active_. The Start
// functions rely on that and fetch the new entry with active_.back().
TweenHandle TweenSystem::Allocate(Kind kind, ObjectHandle target, float duration) {
  uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  if (advancing_ && active_.size() == active_.capacity()) {
    // Made by a callback the step runs from inside active_: growing it in
    // place would free the entry (and the callable) that is running. Copy
    // to a larger array instead; the old one goes when the step ends.
    std::vector<Hot> larger;
    larger.reserve(std::max<size_t>(64, active_.capacity() * 2));
    // Copied, not moved, so the callable now running stays intact in the old array. The order is
    // kept, so hot_index values and the indices used in Step remain right.
    for (const Hot& h : active_) larger.emplace_back(h);
    retired_.push_back(std::move(active_));
    active_ = std::move(larger);
  }
  Cold& c = slots_[slot];
  c.in_use = true;
  // Set before the append, when the size is still the index the new entry will get.
  c.hot_index = static_cast<uint32_t>(active_.size());
  c.target = target;
  c.legs = 1;
  c.legs_done = 0;
  Hot& h = active_.emplace_back(kind);
  h.slot = slot;
  h.duration = std::max(0.0f, duration);
  // A zero duration gets 0 here to avoid dividing by zero; Step treats such a tween as finished on
  // its first run.
  h.inv_duration = h.duration > 0 ? 1.0 / h.duration : 0.0;
  if (kind == Kind::Track) h.track.target = target;
  return {slot, c.generation};
}

// Works out whether Step may call on_value directly: a forward, linear value tween with no delay
// left, no update callback and a callable that is set. Step doesn't check these again on its short
// path.
void TweenSystem::MarkPlain(Hot& h) {
  const bool plain = h.kind == Kind::Value && h.ease == static_cast<uint8_t>(Ease::Linear) &&
                     !(h.flags & (kHasUpdate | kReverse)) && h.delay_left <= 0 &&
                     static_cast<bool>(h.value.on_value);
  h.flags = static_cast<uint8_t>(plain ? (h.flags | kPlainValue) : (h.flags & ~kPlainValue));
}

// Turns a handle into its live entry. A reused slot has a new generation, so old handles fail the
// comparison. Killed entries stay in active_ until a step ends, yet count as gone here. The
// pointer goes stale when active_ grows or is compacted, so don't keep it.
TweenSystem::Hot* TweenSystem::Get(TweenHandle handle) {
  if (handle.IsNull() || handle.index >= slots_.size()) return nullptr;
  const Cold& c = slots_[handle.index];
  if (!c.in_use || c.generation != handle.generation) return nullptr;
  Hot& h = active_[c.hot_index];
  return (h.flags & kKilled) ? nullptr : &h;
}

const TweenSystem::Hot* TweenSystem::Get(TweenHandle h) const {
  return const_cast<TweenSystem*>(this)->Get(h);
}

Tween TweenSystem::StartValue(ObjectHandle owner, float from, float to, float duration,
                              std::function<void(float)> on_value) {
  const TweenHandle handle = Allocate(Kind::Value, owner, duration);
  Hot& h = active_.back();
  h.value.from = from;
  h.value.to = to;
  h.value.on_value = std::move(on_value);
  MarkPlain(h);
  return Tween(this, handle);
}

Tween TweenSystem::StartTrack(ObjectHandle target, const TweenTrack& track, const Vector4& to,
                              float duration, int axis, bool nearest_angle) {
  const TweenHandle handle = Allocate(Kind::Track, target, duration);
  Hot& h = active_.back();
  if (nearest_angle) h.flags |= kNearestAngle;
  h.track.to = to;
  h.axis = static_cast<uint8_t>(axis);
  // The write function is copied next to the data used every frame; the read function is needed
  // just once, at the start, and stays in the slot. The starting value isn't read yet.
  h.track.write = track.write;
  slots_[handle.index].track = track;
  return Tween(this, handle);
}

// The delay is stored as the duration and fn as the completion callback, so calling OnComplete on
// the returned Tween replaces fn.
Tween TweenSystem::StartDelayedCall(ObjectHandle owner, float delay, std::function<void()> fn) {
  const TweenHandle handle = Allocate(Kind::Call, owner, delay);
  slots_[handle.index].on_complete = std::move(fn);
  return Tween(this, handle);
}

void TweenSystem::Kill(TweenHandle handle) {
  if (Hot* h = Get(handle)) {
    h->flags |= kKilled;
    // Remembers the lowest killed index, which is where compaction begins at the end of the step.
    first_dead_ = std::min(first_dead_, static_cast<size_t>(h - active_.data()));
  }
}

void TweenSystem::KillAll(ObjectHandle target) {
  KillIf([target](ObjectHandle h) { return h == target; });
}

bool TweenSystem::IsActive(TweenHandle h) const { return Get(h) != nullptr; }

int TweenSystem::ActiveCount() const {
  // Killed entries may still be in the array, so its size would count too many.
  return static_cast<int>(std::count_if(active_.begin(), active_.end(),
                                        [](const Hot& h) { return !(h.flags & kKilled); }));
}

void TweenSystem::ForEachOwnedBy(ObjectHandle target,
                                 FunctionRef<void(const TweenInfo&)> visit) const {
  // The visitor must not start tweens, because growing active_ would invalidate this loop.
  for (const Hot& h : active_) {
    const Cold& c = slots_[h.slot];
    if ((h.flags & kKilled) || c.target != target) continue;
    TweenInfo info;
    info.handle = {h.slot, c.generation};
    info.target = c.target;
    info.kind = h.kind == Kind::Value   ? TweenInfo::Kind::Value
                : h.kind == Kind::Track ? TweenInfo::Kind::Property
                                        : TweenInfo::Kind::DelayedCall;
    info.ease = static_cast<Ease>(h.ease);
    info.duration = h.duration;
    info.delay_left = h.delay_left;
    info.elapsed = h.elapsed;
    info.legs = c.legs;
    info.legs_done = c.legs_done;
    info.started = h.flags & kStarted;
    info.reverse = h.flags & kReverse;
    visit(info);
  }
}

// Inlined into both paths: the call itself was a tenth of a tween mid-leg.
[[gnu::always_inline]] inline bool TweenSystem::Apply(Hot& h, float p) {
  // Writes the value for progress p and returns false if a track's target no longer exists, which
  // makes Step kill the tween.
  const Ease ease = static_cast<Ease>(h.ease);
  const float eased = ease == Ease::Linear ? p : EvaluateEase(ease, p);
  const bool reverse = h.flags & kReverse;
  switch (h.kind) {
    case Kind::Value: {
      // A reversed leg swaps the ends while p still runs from 0 to 1, so the ease curve is applied
      // in the same direction of time on both kinds of leg.
      const float a = reverse ? h.value.to : h.value.from;
      const float b = reverse ? h.value.from : h.value.to;
      const float v = a + (b - a) * eased;
      // A callback may start tweens and so move `h`: read it first.
      const bool has_update = h.flags & kHasUpdate;
      const uint32_t slot = h.slot;
      if (h.value.on_value) h.value.on_value(v);
      if (has_update) slots_[slot].on_update(v);
      return true;
    }
    case Kind::Track: {
      Object* target = Object::Resolve(h.track.target);
      // Resolved on each write, as the handle may outlive the object.
      if (!target) return false;
      const Vector4 a = reverse ? h.track.to : h.track.from;
      const Vector4 b = reverse ? h.track.from : h.track.to;
      const bool has_update = h.flags & kHasUpdate;
      const uint32_t slot = h.slot;
      h.track.write(*target, a + (b - a) * eased, h.axis);
      // Value tweens pass the current value to the update callback; track tweens pass the eased
      // progress.
      if (has_update) slots_[slot].on_update(eased);
      return true;
    }
    // Nothing to write: the delayed function runs from Step as the completion callback.
    case Kind::Call:
      return true;
  }
  return true;
}

void TweenSystem::Advance(float dt) { Step(dt, nullptr); }

void TweenSystem::Advance(float dt, const std::function<bool(ObjectHandle)>& runs) {
  // Tweens whose target the predicate rejects are skipped for this step with delay and elapsed
  // time untouched, so they resume where they stopped.
  Step(dt, &runs);
}

void TweenSystem::Step(float dt, const std::function<bool(ObjectHandle)>* runs) {
  // Tells Allocate to keep the old array alive when a callback starts a tween.
  advancing_ = true;
  // Tweens made by callbacks below join active_ past `count` and start next
  // frame. active_ may reallocate during a callback: index, don't hold refs.
  const size_t count = active_.size();
  // Takes an index because active_ may have been replaced during a callback.
  auto kill = [this](size_t i) {
    active_[i].flags |= kKilled;
    first_dead_ = std::min(first_dead_, i);
  };
  for (size_t i = 0; i < count; ++i) {
    if (runs && !(active_[i].flags & kKilled) && !(*runs)(slots_[active_[i].slot].target)) continue;
    // The common case first: a started tween waiting out its delay or in
    // the middle of a leg, of any kind, ease and direction. Owners can't die
    // during this step (destruction waits for the end of the frame, and the
    // world kills the tweens of what it destroys). Starts, leg ends and
    // completions take the general way below.
    {
      Hot& h = active_[i];
      // Compares all the flags at once, so a killed, reversed or not yet started tween doesn't
      // match.
      if (h.flags == (kStarted | kPlainValue)) {
        // A tween within the slack of its end is left to the general path, which puts it exactly
        // on the end value.
        if (const double elapsed = h.elapsed + dt; elapsed + Time::kSlack < h.duration) {
          h.elapsed = elapsed;
          h.value.on_value(h.value.from + (h.value.to - h.value.from) * Progress(h));
          continue;
        }
      } else if (h.delay_left > 0) {
        if (!(h.flags & kKilled) && h.delay_left - dt > Time::kSlack) {
          h.delay_left -= dt;
          continue;
        }
      } else if ((h.flags & (kStarted | kKilled)) == kStarted) {
        if (const double elapsed = h.elapsed + dt; elapsed + Time::kSlack < h.duration) {
          h.elapsed = elapsed;
          if (!Apply(h, Progress(h))) kill(i);
          continue;
        }
      }
    }
    if (active_[i].flags & kKilled) continue;
    const uint32_t slot = active_[i].slot;
    // A tween with a null target has no owner to lose and so isn't treated as orphaned.
    if (!slots_[slot].target.IsNull() && !Object::Resolve(slots_[slot].target)) {
      kill(i);  // orphaned: stop without callbacks
      continue;
    }
    double step = dt;
    if (active_[i].delay_left > 0) {
      active_[i].delay_left -= dt;
      if (active_[i].delay_left > Time::kSlack) continue;
      // Time beyond the delay counts towards the tween: with 0.03 s left and a step of 0.1 s,
      // delay_left becomes -0.07 and the tween advances by 0.07 s.
      step = -active_[i].delay_left;
      active_[i].delay_left = 0;
      MarkPlain(active_[i]);
    }
    if (!(active_[i].flags & kStarted)) {
      active_[i].flags |= kStarted;
      Cold& c = slots_[slot];
      if (active_[i].kind == Kind::Track) {
        Hot& h = active_[i];
        // Read now and not at creation, so a delayed tween sets off from wherever the target is by
        // then.
        h.track.from = c.track.read(*Object::Resolve(h.track.target), h.axis);
        if (h.flags & kNearestAngle)
          h.track.to.x = NearestEquivalentAngle(h.track.from.x, h.track.to.x);
      }
      if (c.on_start) c.on_start();
      // The start callback may have killed this very tween.
      if (active_[i].flags & kKilled) continue;
    }
    Hot* h = &active_[i];
    h->elapsed += step;
    bool completed = false;
    // A long frame may finish several legs; each ends exactly on its end value.
    Cold& cold = slots_[slot];
    // With duration 1, three legs and elapsed 2.3, two legs end here: elapsed falls to 1.3 and
    // then 0.3, and the direction flips twice, leaving the third leg at 0.3 going forward.
    while (h->elapsed + Time::kSlack >= h->duration) {
      ++cold.legs_done;
      if (cold.legs != -1 && cold.legs_done >= cold.legs) {
        completed = true;
        break;
      }
      h->elapsed = h->duration > 0 ? h->elapsed - h->duration : 0;
      h->flags ^= kReverse;
      MarkPlain(*h);                // a reversed leg goes the general way
      if (h->duration <= 0) break;  // zero-length endless loop: one leg per frame
    }
    // Using exactly 1 on completion lands on the end of the last leg; after two legs that is the
    // starting value.
    const float p = completed || h->duration <= 0 ? 1.0f : Progress(*h);
    if (!Apply(*h, p)) {
      kill(i);
      continue;
    }
    // If a callback in Apply killed the tween, its completion callback must not run.
    if (!completed || (active_[i].flags & kKilled)) continue;
    kill(i);  // done first, so IsActive reads false inside the callback
    if (slots_[slot].on_complete) {
      // Moved to a local first, so the running callable doesn't live in slots_, which may grow
      // when it starts tweens.
      auto fn = std::move(slots_[slot].on_complete);
      fn();
    }
  }
  advancing_ = false;
  // The step has finished its callbacks, so the replaced arrays are no longer needed.
  retired_.clear();
  // Free finished tweens; keep the order of the rest. Nothing before
  // first_dead_ moves, so a frame without endings costs nothing here.
  if (first_dead_ >= active_.size()) {
    first_dead_ = SIZE_MAX;
    return;
  }
  // Moves survivors down over the gaps: for A, killed B, C, w starts at 1, B's slot is released, C
  // moves to index 1 and the tail from 2 is erased.
  size_t w = first_dead_;
  first_dead_ = SIZE_MAX;
  for (size_t i = w; i < active_.size(); ++i) {
    if (active_[i].flags & kKilled) {
      Release(active_[i].slot);
      continue;
    }
    active_[w] = std::move(active_[i]);
    // Handles find their entry through hot_index, so it must follow each move.
    slots_[active_[w].slot].hot_index = static_cast<uint32_t>(w);
    ++w;
  }
  active_.erase(active_.begin() + static_cast<std::ptrdiff_t>(w), active_.end());
}

void TweenSystem::Release(uint32_t slot) {
  Cold& c = slots_[slot];
  c.in_use = false;
  // Dropping the callbacks frees what they captured now, not when the slot is next used.
  c.on_start = nullptr;
  c.on_update = nullptr;
  c.on_complete = nullptr;
  // The new generation makes handles to the old tween fail in Get; on wrap-around 0 is skipped.
  if (++c.generation == 0) c.generation = 1;
  free_.push_back(slot);
}

}  // namespace reach
