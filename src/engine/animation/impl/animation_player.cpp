/*
 * Plays clips on one object and crossfades between them. The first use of a clip creates a state
 * that holds its time, weight and mixer slot, and later plays reuse it. Play only sets target
 * weights and fade speeds; Advance then moves times and weights, blends the playing states through
 * the mixer and finally fires end events. Callbacks thus run after the frame's pose is written.
 */
#include <algorithm>
#include <cmath>

#include "engine/animation/animation.h"
#include "engine/animation/impl/animation_mixer.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace reach {
namespace {

// Below this a clip counts as this long, so normalized time stays finite.
constexpr float kMinLength = 1e-6f;

}  // namespace

// ---- AnimationState ----

float AnimationState::length() const {
  const AnimationClip* c = clip_.get();
  return c ? c->length : 0;
}

float AnimationState::normalizedTime() const {
  // Not wrapped, so a looping clip of length 2 at time 5 gives 2.5.
  return static_cast<float>(time_ / std::max(length(), kMinLength));
}

bool AnimationState::isLooping() const {
  const AnimationClip* c = clip_.get();
  return c && c->looping;
}

void AnimationState::SetEndEvent(float normalized_time, std::function<void()> callback) {
  end_time_ = normalized_time;
  end_owner_ = {};
  end_has_owner_ = false;
  end_callback_ = std::move(callback);
}

void AnimationState::SetEndEvent(float normalized_time, const Object& owner,
                                 std::function<void()> callback) {
  // The plain overload clears the owner, so the owner must be set after this call.
  SetEndEvent(normalized_time, std::move(callback));
  end_owner_ = owner.handle();
  end_has_owner_ = true;
}

void AnimationState::ClearEndEvent() {
  end_callback_ = nullptr;
  end_has_owner_ = false;
}

// ---- AnimationPlayer ----

AnimationPlayer::AnimationPlayer() : mixer_(std::make_unique<AnimationMixer>()) {}
// Defaulted here, where AnimationMixer is a complete type, as destroying the unique_ptr requires.
AnimationPlayer::~AnimationPlayer() = default;

const AnimationState* AnimationPlayer::FindState(const AnimationClip* clip) const {
  // Without this, a null clip would match a state whose own clip reads as null.
  if (!clip) return nullptr;
  for (const auto& s : states_)
    if (s->clip_.get() == clip) return s.get();
  return nullptr;
}

AnimationState* AnimationPlayer::GetState(const ClipTransition& transition) {
  return const_cast<AnimationState*>(FindState(transition.clip.get()));
}

void AnimationPlayer::Prepare(const ClipTransition& transition) {
  if (const AnimationClip* clip = transition.clip.get()) (void)StateFor(*clip);
}

AnimationState& AnimationPlayer::StateFor(const AnimationClip& clip) {
  if (const AnimationState* found = FindState(&clip)) return const_cast<AnimationState&>(*found);
  // The mixer gets its root with the first state; resetting it later would invalidate the slots
  // other states hold.
  if (states_.empty()) mixer_->Reset(transform());
  auto state = std::make_unique<AnimationState>();
  state->clip_ = Ref<AnimationClip>(const_cast<AnimationClip&>(clip));
  state->slot_ = mixer_->Bind(clip);
  // States live on the heap, so references handed out by Play survive growth of this vector.
  states_.push_back(std::move(state));
  return *states_.back();
}

AnimationState& AnimationPlayer::Play(const ClipTransition& transition) {
  return Play(transition, transition.fade_duration, FadeMode::FixedSpeed);
}

AnimationState& AnimationPlayer::Play(const ClipTransition& transition, float fade_duration,
                                      FadeMode mode) {
  const AnimationClip* clip = transition.clip.get();
  if (!clip) {
    Log::EngineError("AnimationPlayer on '" + gameObject().name() +
                     "': played a transition without a clip");
    // Callers get a usable state even on failure. It isn't in `states_`, so Advance never touches
    // it and events set on it don't fire.
    inert_.ClearEndEvent();
    return inert_;
  }
  AnimationState& played = StateFor(*clip);
  // An end event belongs to one Play call; callers set it anew on the returned state.
  played.ClearEndEvent();
  played.speed_ = transition.speed;
  // A state still playing, such as one fading out, keeps its time and fades back in from its
  // current weight.
  if (!played.playing_) {
    played.time_ = 0;
    played.playing_ = true;
  }
  for (const auto& s : states_) {
    AnimationState& state = *s;
    const bool is_played = &state == &played;
    if (!is_played && !state.playing_) continue;
    state.target_weight_ = is_played ? 1.0f : 0.0f;
    if (fade_duration <= 0) {
      state.weight_ = state.target_weight_;
      state.fade_speed_ = 0;
      if (!is_played) state.playing_ = false;
      continue;
    }
    // With a duration of 0.4 and a weight going from 0.5 to 1, FixedSpeed moves 2.5 per second and
    // arrives in 0.2 s. The other branch moves 1.25 per second and takes the full 0.4 s.
    state.fade_speed_ = mode == FadeMode::FixedSpeed
                            ? 1.0f / fade_duration
                            : std::abs(state.target_weight_ - state.weight_) / fade_duration;
  }
  return played;
}

// False for a clip that is fading out, even though it still contributes to the pose.
bool AnimationPlayer::IsPlaying(const ClipTransition& transition) const {
  const AnimationState* s = FindState(transition.clip.get());
  return s && s->playing_ && s->target_weight_ > 0;
}

// Cuts the clip without a fade. Its time stays, but the next Play rewinds it because `playing_` is
// false.
void AnimationPlayer::Stop(const ClipTransition& transition) {
  if (AnimationState* s = GetState(transition)) {
    s->playing_ = false;
    s->weight_ = s->target_weight_ = 0;
  }
}

void AnimationPlayer::Stop() {
  for (const auto& s : states_) {
    s->playing_ = false;
    s->weight_ = s->target_weight_ = 0;
  }
}

void AnimationPlayer::Rebind() { mixer_->Rebind(); }

void AnimationPlayer::Advance(float dt) {
  const double step = double(dt) * speed;
  for (const auto& s : states_) {
    AnimationState& state = *s;
    if (!state.playing_) continue;
    state.time_ += step * state.speed_;
    if (state.weight_ != state.target_weight_) {
      // Fades use plain `dt`, so neither the player's nor the state's speed stretches them.
      const float delta = state.fade_speed_ * dt;
      state.weight_ = state.weight_ < state.target_weight_
                          ? std::min(state.target_weight_, state.weight_ + delta)
                          : std::max(state.target_weight_, state.weight_ - delta);
    }
    // The clamping above lands exactly on the target, so comparing with 0 is reliable.
    if (state.target_weight_ == 0 && state.weight_ == 0) state.playing_ = false;
  }

  mixer_->Begin();
  for (const auto& s : states_) {
    const AnimationState& state = *s;
    const AnimationClip* clip = state.clip_.get();
    if (!state.playing_ || state.weight_ <= 0 || !clip) continue;
    mixer_->Add(state.slot_, clip->ClipTime(state.time_, clip->looping), state.weight_);
  }
  mixer_->Apply();

  // Callbacks may play clips (adding states) or set new events: index, and
  // take each callback out before calling it.
  for (size_t i = 0; i < states_.size(); ++i) {
    AnimationState& state = *states_[i];
    // Only `playing_` counts here, so a clip that is fading out can still fire its event.
    if (!state.end_callback_ || !state.playing_ || state.normalizedTime() < state.end_time_)
      continue;
    std::function<void()> callback = std::move(state.end_callback_);
    // A moved-from std::function has an unspecified state; clearing it makes the event fire once,
    // and doing so before the call lets the callback set a new one.
    state.end_callback_ = nullptr;
    // The event is dropped when its owner no longer exists, as the callback may depend on it.
    if (state.end_has_owner_ && !Object::Resolve(state.end_owner_)) continue;
    callback();
  }
}

void ClipTransition::Reflect(TypeBuilder<ClipTransition>& t) {
  t.Field("clip", &ClipTransition::clip)
      .Field("fade_duration", &ClipTransition::fade_duration)
      .Field("speed", &ClipTransition::speed);
}

void AnimationPlayer::Reflect(TypeBuilder<AnimationPlayer>& t) {
  t.Field("speed", &AnimationPlayer::speed);
  // The cast picks the overload that stops everything, since the name alone is ambiguous.
  t.Method("Stop", static_cast<void (AnimationPlayer::*)()>(&AnimationPlayer::Stop));
}

}  // namespace reach
