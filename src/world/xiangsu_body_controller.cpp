/*
 * Makes a monster chase the player and ends the level one way or the other. Start finds the player
 * and sets ChasePlayer repeating; it acts only while isChasing is set. StopMoving clears that flag
 * and disables the agent, and both relocation coroutines begin with it, but only RelocateAndResume
 * turns them on again. Touching the player reports failure, while starting the death clip reports
 * completion.
 */
#include "world/xiangsu_body_controller.h"

#include "engine/content/content_check.h"
#include "engine/core/field_format.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/physics.h"

#include "level/game_manager.h"

namespace reach::game {

void xiangsu_body_controller::PrepareClips() {
  AnimationPlayer* player = animator.get();
  if (!player) return;
  for (const ClipTransition* clip : {&idle, &walk, &death}) player->Prepare(*clip);
}

void xiangsu_body_controller::Start() {
  PlayIdle();
  gameManager = GameManager::instance;
  GameManager* manager = gameManager.get();
  GameObject* player = manager ? manager->Player.get() : nullptr;
  // Replaces any stored value. Without a player the Ref is empty, and ChasePlayer then plays the
  // walk clip but sends no destination.
  playerTransform = player ? Ref<Transform>(&player->transform()) : Ref<Transform>();
  isChasing = true;
  // It is the player that is turned to face the monster, not the other way round.
  if (useLookAt && playerTransform) playerTransform->LookAt(transform());
  InvokeRepeating("ChasePlayer", kFirstChase, kChaseEvery);
}

void xiangsu_body_controller::OnDisable() { CancelInvoke("ChasePlayer"); }

void xiangsu_body_controller::ChasePlayer() {
  if (!isChasing) return;
  // Asked for on each repeat, but a walk clip already playing is left to run on.
  PlayIfIdle(walk);
  NavMeshAgent* nav = agent.get();
  // Sent again each time because the player moves and the agent is given only a position.
  if (nav && nav->enabled() && playerTransform) nav->SetDestination(playerTransform->position());
}

void xiangsu_body_controller::OnCollisionEnter(const Collision& collision) {
  if (collision.transform().gameObject().tag() != "Player") return;
  Log::Info("Mission Failed");
  if (GameManager* manager = gameManager.get()) manager->ShowLevelFailed();
  // With isChasing cleared, the next repeat can't put the walk clip back over the idle one.
  StopMoving();
  PlayIdle();
}

void xiangsu_body_controller::SetSpecificPosition(Transform* deathPoint) {
  // The coroutine outlasts this call, so the point travels as a Ref that can be tested after the
  // wait.
  StartCoroutine(RelocateAndDie(Ref<Transform>(deathPoint)));
}

void xiangsu_body_controller::SetSpecificPosition2(Transform* Point) {
  StartCoroutine(RelocateAndResume(Ref<Transform>(Point)));
}

void xiangsu_body_controller::OnHandHit() { Log::Info("Player Hand Hit Monster Apply Damage"); }

void xiangsu_body_controller::PlayIdle() { PlayIfIdle(idle); }

// Refuses only when this same clip is playing or there is no animator; a different clip is faded
// over. The result says whether play began, which RelocateAndDie relies on.
bool xiangsu_body_controller::PlayIfIdle(const ClipTransition& clip) {
  AnimationPlayer* player = animator.get();
  if (!player || player->IsPlaying(clip)) return false;
  player->Play(clip, kFade, FadeMode::FixedSpeed);
  return true;
}

// An enabled agent steers the transform itself, so it is switched off before MoveTo places the
// monster.
void xiangsu_body_controller::StopMoving() {
  if (NavMeshAgent* nav = agent.get()) nav->SetEnabled(false);
  isChasing = false;
}

void xiangsu_body_controller::MoveTo(const Transform& point) {
  transform().SetPositionAndRotation(point.position(), point.rotation());
}

Routine xiangsu_body_controller::RelocateAndResume(Ref<Transform> Point) {
  StopMoving();
  co_await WaitForSeconds{kRelocateWait};
  // A point destroyed meanwhile leaves the monster where it is.
  if (Transform* point = Point.get()) MoveTo(*point);
  co_await WaitForSeconds{kRelocateWait};
  // Both the agent and the flag must be on before the call below: ChasePlayer returns at once
  // without the flag and sends no destination to a disabled agent. Calling it directly saves
  // waiting for the next repeat.
  if (NavMeshAgent* nav = agent.get()) nav->SetEnabled(true);
  isChasing = true;
  ChasePlayer();
}

Routine xiangsu_body_controller::RelocateAndDie(Ref<Transform> deathPoint) {
  StopMoving();
  co_await WaitForSeconds{kRelocateWait};
  if (Transform* point = deathPoint.get()) MoveTo(*point);
  // Done after the move, so the player turns to where the monster dies and not to where it stood.
  if (playerTransform) playerTransform->LookAt(transform().position());
  // A second call while the death clip is playing stops here, so completion isn't reported again.
  // A missing animator also ends it here, with no report.
  if (!PlayIfIdle(death)) co_return;
  if (GameManager* manager = gameManager.get()) manager->ShowLevelComplete();
}

void xiangsu_body_controller::CheckScene(const xiangsu_body_controller& self,
                                         const GameObject& host, ContentCheck& out) {
  if (!self.agent) out.FieldError("agent", "is not set (a NavMeshAgent)");
  if (!self.animator) out.FieldError("animator", "is not set (an AnimationPlayer)");
  // The transitions are plain members and always exist, so it is the clip inside each that gets
  // tested.
  const std::pair<const char*, const ClipTransition*> clips[] = {
      {"idle", &self.idle}, {"walk", &self.walk}, {"death", &self.death}};
  for (const auto& [field, clip] : clips)
    if (!clip->clip) out.FieldError(field, "has no clip");
  // The player's touch arrives as a collision on the monster's own object.
  if (!host.GetComponent<Collider>()) out.Error(PathOf(host) + " needs a collider");
}

// playerTransform, gameManager and isChasing are registered too, but Start overwrites all three.
void xiangsu_body_controller::Reflect(TypeBuilder<xiangsu_body_controller>& t) {
  t.Check(&xiangsu_body_controller::CheckScene);
  t.Field("useLookAt", &xiangsu_body_controller::useLookAt)
      .Field("agent", &xiangsu_body_controller::agent)
      .Field("animator", &xiangsu_body_controller::animator)
      .Field("idle", &xiangsu_body_controller::idle)
      .Field("walk", &xiangsu_body_controller::walk)
      .Field("death", &xiangsu_body_controller::death)
      .Field("playerTransform", &xiangsu_body_controller::playerTransform)
      .Field("gameManager", &xiangsu_body_controller::gameManager)
      .Field("isChasing", &xiangsu_body_controller::isChasing)
      .Method("ChasePlayer", &xiangsu_body_controller::ChasePlayer)
      .Method("SetSpecificPosition", &xiangsu_body_controller::SetSpecificPosition)
      .Method("SetSpecificPosition2", &xiangsu_body_controller::SetSpecificPosition2)
      .Method("OnHandHit", &xiangsu_body_controller::OnHandHit);
}

}  // namespace reach::game
