/*
 * Runs a controller by copying it into tables linked by index and stepping through them in
 * Advance. Setters and Play bind on demand through EnsureBound and then only record a value or a
 * pending state; Advance acts on these, calls the behaviours and ends by blending the pose in the
 * mixer. current_ and next_ hold the running states, where index -1 means none. A behaviour can
 * disable the animator from inside a hook, so Call compares resets_ after each one and Advance
 * returns when it has changed.
 */
#include <algorithm>
#include <cmath>

#include "engine/animation/animation.h"
#include "engine/animation/impl/animation_mixer.h"
#include "engine/content/content_check.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace reach {
namespace {

constexpr std::string_view kAnyState = "*";
// Lower bound for divisors, so that a zero-length clip or fade does not divide by zero.
constexpr float kMinLength = 1e-6f;

bool Truthy(float v) { return v != 0; }

}  // namespace

Animator::Animator() : mixer_(std::make_unique<AnimationMixer>()) {}
Animator::~Animator() = default;

// ---- binding ----

bool Animator::EnsureBound() {
  const AnimatorController* c = controller.get();
  if (!c) return false;
  // Only the handle is compared: another controller is bound at the next use, while edits to the
  // one already bound are not picked up.
  if (!bound_ || bound_controller_ != c->handle()) Bind();
  return true;
}

void Animator::Bind() {
  const AnimatorController& c = *controller.get();
  ++resets_;
  bound_controller_ = c.handle();
  bound_ = true;
  bound_states_.clear();
  bound_transitions_.clear();
  parameters_.clear();
  // Must come before the states are bound, as the slots they store are handed out by the mixer.
  mixer_->Reset(transform());
  current_ = next_ = Running{};
  pending_state_ = -1;

  // Problems are logged but do not stop the binding; the transitions they spoil are dropped below.
  for (const std::string& problem : c.Validate())
    Log::EngineError("Animator on '" + gameObject().name() + "': " + problem);

  // Every definition gets an entry, in the same order, so an index from the controller's FindState
  // is also valid in bound_states_.
  for (const AnimatorState& def : c.states) {
    BoundState s;
    s.name = def.name;
    s.clip = def.clip;
    s.speed = def.speed;
    if (const AnimationClip* clip = def.clip.get()) {
      s.slot = mixer_->Bind(*clip);
      s.length = clip->length;
      s.loop = def.loop || clip->looping;
    } else {
      // The other defaults stand: slot -1 and length 1, which makes normalized time equal to
      // seconds.
      s.loop = def.loop;
    }
    for (const Ref<StateMachineBehaviour>& b : def.behaviours) {
      const StateMachineBehaviour* source = b.get();
      if (!source) continue;
      if (auto copy = source->Clone()) {
        s.behaviours.push_back(std::move(copy));
      } else {
        // The state is kept and runs with the behaviours that could be copied.
        Log::EngineError("Animator on '" + gameObject().name() + "': state '" + def.name +
                         "' has a behaviour of an unregistered type");
      }
    }
    bound_states_.push_back(std::move(s));
  }

  for (const AnimatorParameter& p : c.parameters) {
    float value = p.default_value;
    // An Int default of 2.6 is stored as 3, and a Bool or Trigger default of 0.5 as 1.
    if (p.type == AnimatorParameterType::Int) value = std::round(value);
    if (p.type == AnimatorParameterType::Bool || p.type == AnimatorParameterType::Trigger)
      value = Truthy(value) ? 1.0f : 0.0f;
    // The first value is the default that ResetMachine restores, the second the live one.
    parameters_.push_back({p.name, p.type, value, value});
  }

  for (const AnimatorTransition& t : c.transitions) {
    BoundTransition b{};
    b.from = t.from == kAnyState ? -1 : c.FindState(t.from);
    b.to = c.FindState(t.to);
    b.has_exit_time = t.has_exit_time;
    b.exit_time = t.exit_time;
    b.fade_duration = t.fade_duration;
    b.can_transition_to_self = t.can_transition_to_self;
    // from is -1 both for any state and for an unknown name, so the text is tested again; without
    // that, a misspelled source would turn into an any-state transition.
    bool usable = b.to >= 0 && (b.from >= 0 || t.from == kAnyState) &&
                  (t.has_exit_time || !t.conditions.empty());
    for (const AnimatorCondition& cond : t.conditions) {
      // Validate has said why a condition is unusable; skipping it beats misfiring.
      const int p = c.FindParameter(cond.parameter);
      if (p < 0 || !cond.FitsType(c.parameters[static_cast<size_t>(p)].type)) usable = false;
      // The index may be -1 here, but such a transition is dropped, which lets ConditionsHold
      // index parameters_ without a check.
      b.conditions.push_back({p, cond.mode, cond.threshold});
    }
    if (usable) bound_transitions_.push_back(std::move(b));
  }

  // An unknown default falls back to the first state; a controller without states leaves -1, on
  // which Advance returns early.
  default_state_ = c.default_state.empty() ? 0 : c.FindState(c.default_state);
  if (default_state_ < 0 || default_state_ >= static_cast<int>(bound_states_.size()))
    default_state_ = bound_states_.empty() ? -1 : 0;
}

// Clears what is running but keeps the tables and the behaviour copies, so fields the behaviours
// changed in themselves survive.
void Animator::ResetMachine() {
  ++resets_;
  current_ = next_ = Running{};
  pending_state_ = -1;
  fade_elapsed_ = fade_duration_ = 0;
  for (Parameter& p : parameters_) p.value = p.default_value;
}

void Animator::OnDisable() { ResetMachine(); }

// ---- parameters ----

Animator::Parameter* Animator::ParameterFor(std::string_view name, AnimatorParameterType type) {
  // Binding here lets parameters be set before the first Advance, which then keeps them.
  if (!EnsureBound()) return nullptr;
  for (Parameter& p : parameters_) {
    if (p.name != name) continue;
    if (p.type == type) return &p;
    // A match of another type ends the search and is reported like an unknown name.
    break;
  }
  Log::EngineError("Animator on '" + gameObject().name() + "': no parameter '" + std::string(name) +
                   "' of that type");
  return nullptr;
}

const Animator::Parameter* Animator::FindParameterValue(std::string_view name) const {
  for (const Parameter& p : parameters_)
    if (p.name == name) return &p;
  return nullptr;
}

// Stays set until a transition that tests it is taken, ResetTrigger is called, or the animator is
// reset or bound again.
void Animator::SetTrigger(std::string_view name) {
  if (Parameter* p = ParameterFor(name, AnimatorParameterType::Trigger)) p->value = 1;
}
void Animator::ResetTrigger(std::string_view name) {
  if (Parameter* p = ParameterFor(name, AnimatorParameterType::Trigger)) p->value = 0;
}
void Animator::SetBool(std::string_view name, bool value) {
  if (Parameter* p = ParameterFor(name, AnimatorParameterType::Bool)) p->value = value;
}
void Animator::SetInteger(std::string_view name, int value) {
  if (Parameter* p = ParameterFor(name, AnimatorParameterType::Int))
    p->value = static_cast<float>(value);
}
void Animator::SetFloat(std::string_view name, float value) {
  if (Parameter* p = ParameterFor(name, AnimatorParameterType::Float)) p->value = value;
}

// Getters are const and cannot bind, so before the first binding they read the default from the
// controller itself.
bool Animator::GetBool(std::string_view name) const {
  if (const Parameter* p = FindParameterValue(name)) return Truthy(p->value);
  const AnimatorController* c = controller.get();
  const int i = c ? c->FindParameter(name) : -1;
  return i >= 0 && Truthy(c->parameters[static_cast<size_t>(i)].default_value);
}
int Animator::GetInteger(std::string_view name) const {
  // Halves round away from zero: 2.5 reads as 3 and -2.5 as -3.
  return static_cast<int>(std::lround(GetFloat(name)));
}
float Animator::GetFloat(std::string_view name) const {
  if (const Parameter* p = FindParameterValue(name)) return p->value;
  const AnimatorController* c = controller.get();
  const int i = c ? c->FindParameter(name) : -1;
  return i >= 0 ? c->parameters[static_cast<size_t>(i)].default_value : 0;
}

// ---- states ----

void Animator::Play(std::string_view state_name, float normalized_time) {
  if (!EnsureBound()) return;
  for (size_t i = 0; i < bound_states_.size(); ++i)
    if (bound_states_[i].name == state_name) {
      // Only one request is held, so a second Play before the next Advance replaces it, and
      // disabling drops it.
      pending_state_ = static_cast<int>(i);
      pending_normalized_ = normalized_time;
      return;
    }
  Log::EngineError("Animator on '" + gameObject().name() + "': no state '" +
                   std::string(state_name) + "'");
}

// The running state must be a real one, as its index is not checked here. 5 s into a 2 s clip
// gives 2.5.
float Animator::NormalizedTime(const Running& r) const {
  const BoundState& s = bound_states_[static_cast<size_t>(r.state)];
  return static_cast<float>(r.time / std::max(s.length, kMinLength));
}

AnimatorStateInfo Animator::InfoOf(const Running& r) const {
  AnimatorStateInfo info;
  if (r.state < 0 || r.state >= static_cast<int>(bound_states_.size())) return info;
  const BoundState& s = bound_states_[static_cast<size_t>(r.state)];
  info.index_ = r.state;
  info.name_ = s.name;
  info.normalized_time_ = NormalizedTime(r);
  info.length_ = s.length;
  info.speed_ = s.speed;
  info.loop_ = s.loop;
  return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo() const { return InfoOf(current_); }
AnimatorStateInfo Animator::GetNextAnimatorStateInfo() const { return InfoOf(next_); }

// An empty list holds, which is how a transition with only an exit time passes.
bool Animator::ConditionsHold(const BoundTransition& t) const {
  for (const BoundCondition& c : t.conditions) {
    const float v = parameters_[static_cast<size_t>(c.parameter)].value;
    bool holds = false;
    switch (c.mode) {
      case AnimatorConditionMode::If:
        holds = Truthy(v);
        break;
      case AnimatorConditionMode::IfNot:
        holds = !Truthy(v);
        break;
      case AnimatorConditionMode::Greater:
        // Both comparisons are strict, so a value equal to the threshold meets neither Greater nor
        // Less.
        holds = v > c.threshold;
        break;
      case AnimatorConditionMode::Less:
        holds = v < c.threshold;
        break;
      case AnimatorConditionMode::Equals:
        // Both sides are rounded, so a threshold of 2.6 matches the value 3.
        holds = std::lround(v) == std::lround(c.threshold);
        break;
      case AnimatorConditionMode::NotEqual:
        holds = std::lround(v) != std::lround(c.threshold);
        break;
    }
    if (!holds) return false;
  }
  return true;
}

const Animator::BoundTransition* Animator::ChooseTransition() const {
  // Any-state transitions take precedence, then the current state's, each in content order.
  for (int pass = 0; pass < 2; ++pass)
    for (const BoundTransition& t : bound_transitions_) {
      const bool any = t.from < 0;
      if (any != (pass == 0)) continue;
      if (!any && t.from != current_.state) continue;
      // Without this, a bool condition that stays true would restart the current state on every
      // update.
      if (any && t.to == current_.state && !t.can_transition_to_self) continue;
      if (t.has_exit_time && NormalizedTime(current_) < t.exit_time) continue;
      if (ConditionsHold(t)) return &t;
    }
  return nullptr;
}

bool Animator::Call(Hook hook, const Running& running) {
  const uint32_t resets = resets_;
  // Taken before the first hook, because running may refer to current_ or next_, which a reset
  // clears.
  const AnimatorStateInfo info = InfoOf(running);
  for (const auto& b : bound_states_[static_cast<size_t>(running.state)].behaviours) {
    switch (hook) {
      case Hook::Enter:
        b->OnStateEnter(*this, info);
        break;
      case Hook::Update:
        b->OnStateUpdate(*this, info);
        break;
      case Hook::Exit:
        b->OnStateExit(*this, info);
        break;
    }
    // False tells the caller that the running states are gone and it must return without using
    // them.
    if (resets_ != resets) return false;
  }
  return true;
}

void Animator::Advance(float dt) {
  if (!EnsureBound() || default_state_ < 0) return;
  bool current_entered = false;

  if (pending_state_ >= 0) {
    const int target = pending_state_;
    const float start = pending_normalized_;
    // Cleared before any hook runs, so a Play made inside one is kept for the next Advance.
    pending_state_ = -1;
    if (current_.state >= 0) {
      const Running leaving = current_, fading_in = next_;
      current_ = next_ = Running{};
      if (!Call(Hook::Exit, leaving)) return;
      if (fading_in.state >= 0 && !Call(Hook::Exit, fading_in)) return;
    }
    const BoundState& s = bound_states_[static_cast<size_t>(target)];
    // Play at 0.5 in a 4 s state starts at 2 s; the step below is still added in this update.
    current_ = {target, double(start) * std::max(s.length, kMinLength)};
    if (!Call(Hook::Enter, current_)) return;
    current_entered = true;
  } else if (current_.state < 0) {
    current_ = {default_state_, 0};
    if (!Call(Hook::Enter, current_)) return;
    current_entered = true;
  }

  const double step = double(dt) * speed;
  current_.time += step * bound_states_[static_cast<size_t>(current_.state)].speed;
  if (next_.state >= 0) {
    next_.time += step * bound_states_[static_cast<size_t>(next_.state)].speed;
    // Fades follow the animator's speed but not the states' own. At speed 2, a 0.5 s fade with
    // updates of 0.1 s gains 0.2 each time and ends on the third.
    fade_elapsed_ += static_cast<float>(step);
    if (fade_elapsed_ >= fade_duration_) {
      const Running leaving = current_;
      // Swapped before the exit hook, so a behaviour that asks already sees the destination as
      // current.
      current_ = next_;
      next_ = Running{};
      if (!Call(Hook::Exit, leaving)) return;
    }
  }

  bool next_entered = false;
  // No transition starts during a fade, so triggers set meanwhile wait. One may start in the very
  // update that ended the fade.
  if (next_.state < 0) {
    if (const BoundTransition* t = ChooseTransition()) {
      // Consumed before the hooks, so a trigger set again inside one counts for the next update.
      for (const BoundCondition& c : t->conditions) {
        Parameter& p = parameters_[static_cast<size_t>(c.parameter)];
        if (p.type == AnimatorParameterType::Trigger) p.value = 0;
      }
      // Times have already advanced, so the first pose of this state is at time 0.
      const Running entering{t->to, 0};
      if (t->fade_duration <= 0) {
        const Running leaving = current_;
        current_ = entering;
        if (!Call(Hook::Exit, leaving)) return;
        if (!Call(Hook::Enter, current_)) return;
        current_entered = true;
      } else {
        next_ = entering;
        fade_duration_ = t->fade_duration;
        fade_elapsed_ = 0;
        if (!Call(Hook::Enter, next_)) return;
        next_entered = true;
      }
    }
  }

  if (!current_entered && !Call(Hook::Update, current_)) return;
  if (next_.state >= 0 && !next_entered && !Call(Hook::Update, next_)) return;
  // Reached only if no hook reset the animator; otherwise the transforms keep their last pose.
  WritePose();
}

void Animator::WritePose() {
  // 0.1 s into a 0.4 s fade the destination weighs 0.25 and the source 0.75.
  const float w_next =
      next_.state >= 0
          ? std::clamp(fade_elapsed_ / std::max(fade_duration_, kMinLength), 0.0f, 1.0f)
          : 0.0f;
  mixer_->Begin();
  for (const auto& [running, weight] :
       {std::pair{current_, 1 - w_next}, std::pair{next_, w_next}}) {
    if (running.state < 0 || weight <= 0) continue;
    const BoundState& s = bound_states_[static_cast<size_t>(running.state)];
    // A state without a clip adds nothing, so its slot of -1 never reaches the mixer.
    if (const AnimationClip* clip = s.clip.get())
      mixer_->Add(s.slot, clip->ClipTime(running.time, s.loop), weight);
  }
  mixer_->Apply();
}

namespace {

// A state behaviour's requirements are about the animated object.
void CheckBehaviours(const Animator& self, const GameObject& host, ContentCheck& out) {
  const AnimatorController* c = self.controller.get();
  if (!c) return;
  for (const AnimatorState& state : c->states)
    for (const Ref<StateMachineBehaviour>& b : state.behaviours) {
      const StateMachineBehaviour* behaviour = b.get();
      const TypeInfo* type = behaviour ? behaviour->type_info() : nullptr;
      // Walks up the base types, so checks registered on a base also run for a derived behaviour.
      for (; type; type = type->base())
        if (type->check) type->check(*behaviour, host, out);
    }
}

}  // namespace

void Animator::Reflect(TypeBuilder<Animator>& t) {
  t.Field("controller", &Animator::controller).Field("speed", &Animator::speed);
  t.Check(&CheckBehaviours);
  // The wrappers take a std::string, and the one for Play has no start argument, so it begins at
  // 0.
  t.Method("SetTrigger", &Animator::SetTriggerByName)
      .Method("ResetTrigger", &Animator::ResetTriggerByName)
      .Method("Play", &Animator::PlayByName);
}

}  // namespace reach
