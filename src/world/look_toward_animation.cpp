/*
 * Turns the player toward a child of the animated object while an animator state plays. Entry
 * gathers the references, each update aims the view, and a stored flag set near the end of the
 * state makes later updates return early.
 */
#include "world/look_toward_animation.h"

#include "engine/content/content_check.h"
#include "engine/core/field_format.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/settings_store.h"
#include "engine/core/world.h"

#include "level/game_manager.h"

namespace reach::game {

void LookTowardAnimation::OnStateEnter(Animator& animator, const AnimatorStateInfo& /*state*/) {
  manager = GameManager::instance;
  // Either the manager or its player may be absent; the reference then stays empty and updates
  // skip the turning.
  GameObject* body = manager ? manager->Player.get() : nullptr;
  player = body ? Ref<Transform>(&body->transform()) : Ref<Transform>();
  lookAtPoint = Ref<Transform>(animator.transform().Find("LookAt"));
}

void LookTowardAnimation::OnStateUpdate(Animator& animator, const AnimatorStateInfo& state) {
  SettingsStore& settings = animator.world().settings();
  // Checked before the target, so a finished look neither turns the player nor logs an error.
  // Behaviours with the same key share one flag.
  if (settings.GetInt(pref_Key, 0) == 1) return;
  Transform* target = lookAtPoint.get();
  if (!target) {
    Log::Error("Your Look At Point Find in Child");
    return;
  }
  // Without a player there is nobody to turn; the flag still follows the state.
  if (Transform* view = player.get()) view->LookAt(*target);
  // At 0.95 exactly the flag stays unset; at 0.96 it is stored, and the next update stops at the
  // first check.
  if (state.normalizedTime() > kDoneAt) settings.SetInt(pref_Key, 1);
}

// Leaving the state early stores nothing, so the look starts again on the next entry.
void LookTowardAnimation::OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}

void LookTowardAnimation::CheckScene(const LookTowardAnimation& self, const GameObject& host,
                                     ContentCheck& out) {
  (void)self;
  if (!ChildNamed(host, "LookAt"))
    out.Error("a LookTowardAnimation state needs a child named \"LookAt\" under " + PathOf(host));
}

void LookTowardAnimation::Reflect(TypeBuilder<LookTowardAnimation>& t) {
  t.Check(&LookTowardAnimation::CheckScene);
  t.Base<StateMachineBehaviour>()
      .Field("pref_Key", &LookTowardAnimation::pref_Key)
      .Field("manager", &LookTowardAnimation::manager)
      .Field("player", &LookTowardAnimation::player)
      .Field("lookAtPoint", &LookTowardAnimation::lookAtPoint);
}

}  // namespace reach::game
