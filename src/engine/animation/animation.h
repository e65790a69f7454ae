#pragma once
// Animation: keyframed clips of an object's transforms, a player that plays
// and cross-fades clips, and animator state machines that call behaviour
// objects as their states start, run and end.
//
// A clip animates transforms found by their path under the animated object
// ("" is the object itself, "Door/Hinge" walks down by child names). Its
// fields as an asset in content/assets/ (rotations in Euler degrees):
//
//   length: 1.5
//   looping: false
//   tracks:
//     - path: Door/Hinge
//       rotation: [{time: 0, value: [0, 0, 0]}, {time: 1.5, value: [0, 90, 0]}]
//
// and of a controller:
//
//   states:
//     - {name: Idle, clip: {asset: anim/idle}, loop: true}
//     - {name: Look, clip: {asset: anim/look}, behaviours: [{asset: anim/look_once}]}
//   parameters: [{name: look, type: Trigger}]
//   transitions:
//     - {from: Idle, to: Look, conditions: [{parameter: look, mode: If}]}
//     - {from: Look, to: Idle, has_exit_time: true, exit_time: 1, fade_duration: 0.3}
//
// Time: a state counts seconds since it was played (times its speed) and
// keeps counting past the clip's end; normalized time is time / length, so
// 1.5 is halfway through the second loop. A looping clip's pose wraps; a
// clip that does not loop holds its last pose. Players and animators advance
// at step 6 of the frame, after tweens and before LateUpdate, so a clip
// played during Update advances in that same frame.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/render/keyframes.h"

namespace reach {

class Animator;
class AnimationMixer;

// ---------------------------------------------------------------- clips ----

// A keyframed animation asset; shared, read-only while playing.
class AnimationClip : public Object {
 public:
  float length = 1;  // seconds; normalized time is measured against it
  bool looping = false;
  std::vector<AnimationTrack> tracks;
  // Content may import the tracks and length of a glTF model's animation
  // instead of listing them: `model` is the file (relative to
  // content/assets), `animation` the animation's name in it.
  std::string model;
  std::string animation;

  // Seconds into the clip for a state `play_time` seconds in: wrapped into
  // [0, length) when looping, else clamped to [0, length].
  float ClipTime(double play_time, bool loop) const;
  // Appends an empty track (clips built in code).
  AnimationTrack& AddTrack(std::string path);
  // After content set the fields: imports `animation` of `model` when set.
  bool ImportFromModel(const std::filesystem::path& assets_dir, std::string& error);

  static void Reflect(TypeBuilder<AnimationClip>& t);
};

// A clip with its playback settings, as game components hold it in a field.
// Two transitions with the same clip name the same state of a player.
struct ClipTransition {
  Ref<AnimationClip> clip;
  float fade_duration = 0.25f;  // seconds; used when Play is given no fade
  float speed = 1;              // multiplies the player's speed; not negative

  static void Reflect(TypeBuilder<ClipTransition>& t);
};

enum class FadeMode {
  // Weights move at 1 per fade duration: a state already at weight 0.5 is
  // fully in after half the duration, and states fading out fall as fast.
  FixedSpeed,
  // Every fading state reaches its target weight after exactly the duration.
  FixedDuration,
};

// ------------------------------------------------------ animation player ----

// One clip's playback inside an AnimationPlayer. A reference stays valid for
// the player's life; keep the transition, not the reference, across frames.
class AnimationState {
 public:
  const AnimationClip* clip() const { return clip_.get(); }
  double time() const { return time_; }  // seconds since played, times speed
  float length() const;                  // the clip's length, seconds
  float normalizedTime() const;          // time / length; keeps counting past 1
  float weight() const { return weight_; }
  float targetWeight() const { return target_weight_; }
  // Advancing: played, and neither stopped nor faded out to weight 0 since.
  bool isPlaying() const { return playing_; }
  bool isLooping() const;
  float speed() const { return speed_; }
  void SetSpeed(float speed) { speed_ = speed; }
  void SetTime(double seconds) { time_ = seconds; }
  void SetNormalizedTime(float normalized) { time_ = double(normalized) * length(); }

  // Calls `callback` once, at the first update at which the normalized time
  // has reached `normalized_time` (at the next update when it already has).
  // One per state: a new one replaces it, and every Play clears it, so it
  // fires once per Play however many loops follow. Runs at step 6, after the
  // frame's pose has been written; it may play, stop or destroy anything.
  void SetEndEvent(float normalized_time, std::function<void()> callback);
  // The same, skipped when `owner` is gone by then.
  void SetEndEvent(float normalized_time, const Object& owner, std::function<void()> callback);
  void ClearEndEvent();
  bool hasEndEvent() const { return static_cast<bool>(end_callback_); }

 private:
  friend class AnimationPlayer;
  Ref<AnimationClip> clip_;
  int slot_ = -1;  // the mixer's binding of the clip
  double time_ = 0;
  float weight_ = 0;
  float target_weight_ = 0;
  float fade_speed_ = 0;  // weight per second toward the target
  float speed_ = 1;
  bool playing_ = false;
  float end_time_ = 0;
  ObjectHandle end_owner_;
  bool end_has_owner_ = false;
  std::function<void()> end_callback_;
};

// Plays clip transitions on the object it sits on and blends the states that
// are fading: each animated channel is the weighted average of the states
// that key it (weights normalised; rotations by normalised weighted sum).
// After a fade the weights sum to 1. Advanced by the animation system while
// enabled; disabled, it keeps its states and pauses.
class AnimationPlayer : public Component {
 public:
  float speed = 1;  // scales every state's time; fades run in game time

  AnimationPlayer();
  ~AnimationPlayer() override;

  // Plays with the transition's own fade duration, at fixed speed.
  AnimationState& Play(const ClipTransition& transition);
  // Makes the transition's state the target: it fades to weight 1 and every
  // other state to 0 (stopping when it gets there); a fade of 0 or less
  // switches at once. A state that was not playing starts from time 0; one
  // that is playing or fading out keeps its time. A transition without a clip
  // logs an engine error and returns an inert state.
  AnimationState& Play(const ClipTransition& transition, float fade_duration,
                       FadeMode mode = FadeMode::FixedSpeed);
  // The transition's state is the one last played and not since stopped; a
  // state that is fading out after another was played is no longer playing.
  // A clip that does not loop still plays, holding its last pose, until then.
  bool IsPlaying(const ClipTransition& transition) const;
  // The transition's state, or null before its clip was first played (or prepared).
  AnimationState* GetState(const ClipTransition& transition);
  // Makes and binds the transition's state without playing it, so that its
  // first Play allocates nothing; nothing for a transition without a clip.
  void Prepare(const ClipTransition& transition);
  // Stops at once: weight 0, not playing; the transforms keep their last pose.
  void Stop(const ClipTransition& transition);
  void Stop();

  // Every state created so far, in the order their clips were first played
  // or prepared.
  const std::vector<std::unique_ptr<AnimationState>>& states() const { return states_; }
  // Finds the animated transforms again (after the hierarchy changed).
  void Rebind();

  // One frame of `dt` seconds: times, fades, pose, end events. The animation
  // system calls it at step 6.
  void Advance(float dt);

  static void Reflect(TypeBuilder<AnimationPlayer>& t);

 private:
  AnimationState& StateFor(const AnimationClip& clip);
  const AnimationState* FindState(const AnimationClip* clip) const;

  std::vector<std::unique_ptr<AnimationState>> states_;
  AnimationState inert_;
  std::unique_ptr<AnimationMixer> mixer_;
};

// A component that plays clips on players: the animation system calls
// PrepareClips once after the component is made and its fields are set (at
// the end of its scene's load), whether its object is active or not, so
// that an object switched on in play binds nothing on its first plays.
class PreparesClips {
 public:
  virtual void PrepareClips() = 0;

 protected:
  ~PreparesClips() = default;
};

// ------------------------------------------------------ state machines ----

// What a state machine state reports to its behaviours and to callers.
class AnimatorStateInfo {
 public:
  bool IsValid() const { return index_ >= 0; }
  int index() const { return index_; }  // in the controller's states; -1 when none
  std::string_view name() const { return name_; }
  bool IsName(std::string_view name) const { return IsValid() && name_ == name; }
  float normalizedTime() const { return normalized_time_; }  // keeps counting past 1
  float length() const { return length_; }  // seconds of the clip; 1 for a state without one
  float speed() const { return speed_; }
  bool loop() const { return loop_; }

 private:
  friend class Animator;
  int index_ = -1;
  std::string_view name_;  // valid while its animator lives
  float normalized_time_ = 0;
  float length_ = 0;
  float speed_ = 1;
  bool loop_ = false;
};

// Code attached to a controller's state. Content names it by its registered
// type (an asset of that type, so its fields can be set), and every Animator
// gets its own copy; derived types register with t.Base<StateMachineBehaviour>().
class StateMachineBehaviour : public Object {
 public:
  // The frame the state starts, at its start time (0, or what Animator::Play asked for).
  virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
  // Each later frame while it runs, cross-fades included, after its time advanced.
  virtual void OnStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
  // The frame it stops: its fade-out ended, or Play switched away.
  virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}

  // A copy for one animator: a new object of the registered type with every
  // reflected field copied (event lists stay empty). Null for unregistered
  // or abstract types.
  virtual std::unique_ptr<StateMachineBehaviour> Clone() const;

  static void Reflect(TypeBuilder<StateMachineBehaviour>&) {}
};

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float default_value = 0;  // bool and trigger: non-zero is set; int: rounded
  static void Reflect(TypeBuilder<AnimatorParameter>& t);
};

enum class AnimatorConditionMode {
  If,        // bool or trigger set
  IfNot,     // bool not set
  Greater,   // int or float above the threshold
  Less,      // int or float below it
  Equals,    // int equal to it
  NotEqual,  // int not equal to it
};

struct AnimatorCondition {
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0;
  // Whether the mode can test a parameter of `type` (see the modes above).
  bool FitsType(AnimatorParameterType type) const;
  static void Reflect(TypeBuilder<AnimatorCondition>& t);
};

// A way out of a state. It may be taken once every condition holds and, with
// an exit time, once the source state's normalized time has reached it
// (checked against the whole count, so an exit time below 1 does not wait for
// each loop again). Triggers among its conditions are consumed when taken.
struct AnimatorTransition {
  std::string from;  // a state name, or "*" for any state
  std::string to;
  bool has_exit_time = false;
  float exit_time = 1;                  // normalized time of the source state
  float fade_duration = 0.25f;          // seconds of cross-fade (times the animator's speed)
  bool can_transition_to_self = false;  // for "*": may restart the current state
  std::vector<AnimatorCondition> conditions;
  static void Reflect(TypeBuilder<AnimatorTransition>& t);
};

struct AnimatorState {
  std::string name;
  Ref<AnimationClip> clip;  // none: a state that animates nothing and lasts 1 s
  float speed = 1;
  bool loop = false;  // the state loops when this or its clip's own flag is set
  std::vector<Ref<StateMachineBehaviour>> behaviours;
  static void Reflect(TypeBuilder<AnimatorState>& t);
};

// A state machine asset: states, parameters and transitions, shared by every
// Animator that uses it (they copy what they need when they first run).
class AnimatorController : public Object {
 public:
  std::vector<AnimatorState> states;
  std::string default_state;  // empty: the first state
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorTransition> transitions;

  int FindState(std::string_view name) const;      // -1 when unknown
  int FindParameter(std::string_view name) const;  // -1 when unknown
  // What a designer must fix, one message per problem: unknown state and
  // parameter names, conditions that don't fit their parameter's type, and
  // transitions that would be taken at once every frame (no condition, no
  // exit time). An animator skips transitions with problems.
  std::vector<std::string> Validate() const;

  static void Reflect(TypeBuilder<AnimatorController>& t);
};

// Runs an AnimatorController on its object. The default state starts at the
// animator's first update; each update then, in order: a requested Play is
// carried out (exit the running states, enter the new one), times advance, a
// finished cross-fade exits its source, one transition may start (entering
// its destination; a fade of 0 exits the source first), and behaviours of
// states that were running already get OnStateUpdate. Disabling resets it:
// when enabled again it starts over at the default state, parameters at their
// defaults, without OnStateExit for the states it left. Assigning another
// controller starts over the same way (a behaviour must not do it to its own
// animator: it would delete itself).
class Animator : public Component {
 public:
  Ref<AnimatorController> controller;
  float speed = 1;  // scales state times and cross-fades

  Animator();
  ~Animator() override;

  // Unknown names, or a parameter of another type, log an engine error.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetBool(std::string_view name, bool value);
  void SetInteger(std::string_view name, int value);
  void SetFloat(std::string_view name, float value);
  bool GetBool(std::string_view name) const;  // triggers read as bools
  int GetInteger(std::string_view name) const;
  float GetFloat(std::string_view name) const;

  // Switches to the state at the next update, without a fade, starting at
  // `normalized_time`. An unknown name logs an engine error.
  void Play(std::string_view state_name, float normalized_time = 0);

  // The running state (during a cross-fade, the one fading out).
  AnimatorStateInfo GetCurrentAnimatorStateInfo() const;
  // During a cross-fade, the state fading in; else invalid.
  AnimatorStateInfo GetNextAnimatorStateInfo() const;
  bool IsInTransition() const { return next_.state >= 0; }

  // This animator's first behaviour of type T on any state (after its first
  // update), or null.
  template <class T>
  T* GetBehaviour() const {
    for (const BoundState& s : bound_states_)
      for (const auto& b : s.behaviours)
        if (auto* t = dynamic_cast<T*>(b.get())) return t;
    return nullptr;
  }

  // One frame of `dt` seconds; the animation system calls it at step 6.
  void Advance(float dt);

  void OnDisable() override;
  static void Reflect(TypeBuilder<Animator>& t);

 private:
  struct BoundState {
    std::string name;
    Ref<AnimationClip> clip;
    int slot = -1;
    float length = 1;
    float speed = 1;
    bool loop = false;
    std::vector<std::unique_ptr<StateMachineBehaviour>> behaviours;
  };
  struct BoundCondition {
    int parameter;
    AnimatorConditionMode mode;
    float threshold;
  };
  struct BoundTransition {
    int from;  // -1: any state
    int to;
    bool has_exit_time;
    float exit_time;
    float fade_duration;
    bool can_transition_to_self;
    std::vector<BoundCondition> conditions;
  };
  struct Parameter {
    std::string name;
    AnimatorParameterType type;
    float default_value;
    float value;  // ints (exact up to 2^24), bools and triggers (0 or 1) too
  };
  struct Running {
    int state = -1;
    double time = 0;
  };
  enum class Hook { Enter, Update, Exit };

  bool EnsureBound();
  void Bind();
  void ResetMachine();
  Parameter* ParameterFor(std::string_view name, AnimatorParameterType type);
  const Parameter* FindParameterValue(std::string_view name) const;
  AnimatorStateInfo InfoOf(const Running& running) const;
  float NormalizedTime(const Running& running) const;
  bool ConditionsHold(const BoundTransition& t) const;
  const BoundTransition* ChooseTransition() const;
  // False when a behaviour reset this animator meanwhile (it was disabled).
  bool Call(Hook hook, const Running& running);
  void WritePose();
  void SetTriggerByName(const std::string& name) { SetTrigger(name); }
  void ResetTriggerByName(const std::string& name) { ResetTrigger(name); }
  void PlayByName(const std::string& name) { Play(name); }

  ObjectHandle bound_controller_;
  bool bound_ = false;
  std::vector<BoundState> bound_states_;
  std::vector<BoundTransition> bound_transitions_;
  std::vector<Parameter> parameters_;
  int default_state_ = -1;
  Running current_;
  Running next_;
  float fade_duration_ = 0;
  float fade_elapsed_ = 0;
  int pending_state_ = -1;
  float pending_normalized_ = 0;
  uint32_t resets_ = 0;  // counts ResetMachine calls, to notice one inside a callback
  std::unique_ptr<AnimationMixer> mixer_;
};

}  // namespace reach

REACH_ENUM(reach::AnimatorParameterType, {{"Float", 0}, {"Int", 1}, {"Bool", 2}, {"Trigger", 3}});
REACH_ENUM(reach::AnimatorConditionMode,
           {{"If", 0}, {"IfNot", 1}, {"Greater", 2}, {"Less", 3}, {"Equals", 4}, {"NotEqual", 5}});
REACH_ENUM(reach::FadeMode, {{"FixedSpeed", 0}, {"FixedDuration", 1}});
