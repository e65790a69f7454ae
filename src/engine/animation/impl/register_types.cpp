/*
 * Registers the animator, clip and spline types with the registry it is given, each under a string
 * equal to its C++ name. RegisterEngineTypes keeps no state of its own.
 */
#include "engine/animation/register_types.h"

#include "engine/animation/animation.h"
#include "engine/animation/impl/animation_system.h"
#include "engine/animation/spline.h"
#include "engine/core/registry.h"

namespace reach::animation {

void RegisterEngineTypes(Registry& registry) {
  registry.Add<Animator>("Animator");
  registry.Add<StateMachineBehaviour>("StateMachineBehaviour");
  registry.Add<AnimationClip>("AnimationClip");
  registry.Add<AnimatorParameter>("AnimatorParameter");
  registry.Add<AnimatorCondition>("AnimatorCondition");
  registry.Add<AnimatorTransition>("AnimatorTransition");
  registry.Add<AnimatorState>("AnimatorState");
  registry.Add<AnimatorController>("AnimatorController");
  registry.Add<ClipTransition>("ClipTransition");
  registry.Add<AnimationPlayer>("AnimationPlayer");
  // The animation system is added through a function because its class cannot be named from here.
  AddAnimationSystem(registry);
  registry.Add<SplineComputer>("SplineComputer");
  registry.Add<SplineFollower>("SplineFollower");
  registry.Add<SplinePoint>("SplinePoint");
  registry.Add<Spline>("Spline");
  registry.Add<SplineRenderer>("SplineRenderer");
}

}  // namespace reach::animation
