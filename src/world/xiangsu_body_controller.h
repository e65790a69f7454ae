#pragma once
// The monster: chases the player over the navigation mesh on a repeating
// timed call, loses the level on touching the player, and can be moved by
// scene events to a new point (then chases again) or to its death point
// (then dies and wins the level).

#include "engine/animation/animation.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/navigation/navigation.h"

namespace reach::game {

class GameManager;

class xiangsu_body_controller : public Component, public PreparesClips {
 public:
  static constexpr float kFade = 0.5f;          // every play, fixed speed
  static constexpr float kFirstChase = 2.0f;    // seconds after start
  static constexpr float kChaseEvery = 5.0f;    // seconds between chase steps
  static constexpr float kRelocateWait = 0.4f;  // each wait of a relocation

  bool useLookAt = false;  // turn the player to face the monster at start
  Ref<NavMeshAgent> agent;
  Ref<AnimationPlayer> animator;
  ClipTransition idle;
  ClipTransition walk;
  ClipTransition death;
  Ref<Transform> playerTransform;  // found at start
  Ref<GameManager> gameManager;    // found at start
  bool isChasing = false;          // while false, a chase step does nothing

  // One chase step: walk toward where the player stands now.
  void ChasePlayer();
  // Moves to `deathPoint`, dies there and completes the level.
  void SetSpecificPosition(Transform* deathPoint);
  // Moves to `Point` and chases again.
  void SetSpecificPosition2(Transform* Point);
  void OnHandHit();

  // Binds its three clips at load: it is switched on in play.
  void PrepareClips() override;
  void Start() override;
  void OnDisable() override;
  void OnCollisionEnter(const Collision& collision) override;

  static void Reflect(TypeBuilder<xiangsu_body_controller>& t);
  // What it needs from the scene around it (content_check.h).
  static void CheckScene(const xiangsu_body_controller& self, const GameObject& host,
                         ContentCheck& out);

 private:
  void PlayIdle();
  // Plays `clip` with the monster's fade unless it is playing already;
  // true when it was started.
  bool PlayIfIdle(const ClipTransition& clip);
  void StopMoving();
  // Takes `point`'s world position and rotation.
  void MoveTo(const Transform& point);
  Routine RelocateAndDie(Ref<Transform> deathPoint);
  Routine RelocateAndResume(Ref<Transform> Point);
};

}  // namespace reach::game
