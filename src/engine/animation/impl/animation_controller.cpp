/*
 * Looks up and checks the data of an animator's state graph, and reflects its parts. States and
 * parameters are referred to by name, and the Find functions turn those names into indices.
 * Validate uses them to confirm that transitions, the default state and conditions refer to things
 * that exist, with FitsType deciding whether a condition's mode suits its parameter. Nothing is
 * repaired or changed; problems are only returned as text.
 */
#include "engine/animation/animation.h"

namespace reach {
namespace {

// Stands for any source state in a transition's `from`. It has no such meaning in `to`, where it
// is looked up like any other name.
constexpr std::string_view kAnyState = "*";

}  // namespace

// Pairs each mode with the parameter types it can test. A Trigger fits only If, and a Float only
// Greater and Less, since the equality modes accept Int alone.
bool AnimatorCondition::FitsType(AnimatorParameterType type) const {
  using M = AnimatorConditionMode;
  using P = AnimatorParameterType;
  switch (mode) {
    case M::If:
      return type == P::Bool || type == P::Trigger;
    case M::IfNot:
      return type == P::Bool;
    case M::Greater:
    case M::Less:
      return type == P::Int || type == P::Float;
    case M::Equals:
    case M::NotEqual:
      return type == P::Int;
  }
  return false;
}

// Returns the first match, so a later state with the same name can't be reached by name; -1 means
// none.
int AnimatorController::FindState(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return static_cast<int>(i);
  return -1;
}

// Collects every problem instead of stopping at the first, so one run lists them all; an empty
// result means none of these checks failed. An empty default state is accepted.
std::vector<std::string> AnimatorController::Validate() const {
  std::vector<std::string> problems;
  const std::string where = "animator controller '" + name() + "': ";
  if (!default_state.empty() && FindState(default_state) < 0)
    problems.push_back(where + "default state '" + default_state + "' is not a state");
  for (size_t i = 0; i < transitions.size(); ++i) {
    const AnimatorTransition& t = transitions[i];
    const std::string label =
        where + "transition " + std::to_string(i) + " (" + t.from + " -> " + t.to + "): ";
    if (t.from != kAnyState && FindState(t.from) < 0)
      problems.push_back(label + "no state '" + t.from + "'");
    if (FindState(t.to) < 0) problems.push_back(label + "no state '" + t.to + "'");
    // Such a transition would have nothing to say when it should be taken, so at least one of the
    // two is required.
    if (!t.has_exit_time && t.conditions.empty())
      problems.push_back(label + "needs a condition or an exit time");
    for (const AnimatorCondition& c : t.conditions) {
      const int p = FindParameter(c.parameter);
      if (p < 0) {
        // Without a parameter there is no type to compare, so the fit is checked only once the
        // index is known to be valid.
        problems.push_back(label + "no parameter '" + c.parameter + "'");
      } else if (!c.FitsType(parameters[static_cast<size_t>(p)].type)) {
        problems.push_back(label + "condition on '" + c.parameter + "' does not fit its type");
      }
    }
  }
  return problems;
}

void AnimatorParameter::Reflect(TypeBuilder<AnimatorParameter>& t) {
  t.Field("name", &AnimatorParameter::name)
      .Field("type", &AnimatorParameter::type)
      .Field("default_value", &AnimatorParameter::default_value);
}

void AnimatorCondition::Reflect(TypeBuilder<AnimatorCondition>& t) {
  t.Field("parameter", &AnimatorCondition::parameter)
      .Field("mode", &AnimatorCondition::mode)
      .Field("threshold", &AnimatorCondition::threshold);
}

void AnimatorTransition::Reflect(TypeBuilder<AnimatorTransition>& t) {
  t.Field("from", &AnimatorTransition::from)
      .Field("to", &AnimatorTransition::to)
      .Field("has_exit_time", &AnimatorTransition::has_exit_time)
      .Field("exit_time", &AnimatorTransition::exit_time)
      .Field("fade_duration", &AnimatorTransition::fade_duration)
      .Field("can_transition_to_self", &AnimatorTransition::can_transition_to_self)
      .Field("conditions", &AnimatorTransition::conditions);
}

void AnimatorState::Reflect(TypeBuilder<AnimatorState>& t) {
  t.Field("name", &AnimatorState::name)
      .Field("clip", &AnimatorState::clip)
      .Field("speed", &AnimatorState::speed)
      .Field("loop", &AnimatorState::loop)
      .Field("behaviours", &AnimatorState::behaviours);
}

void AnimatorController::Reflect(TypeBuilder<AnimatorController>& t) {
  t.Field("states", &AnimatorController::states)
      .Field("default_state", &AnimatorController::default_state)
      .Field("parameters", &AnimatorController::parameters)
      .Field("transitions", &AnimatorController::transitions);
}

}  // namespace reach
