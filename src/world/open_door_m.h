#pragma once
// The body pick-up guarded by two posts. Touching a post bends the blue
// hand's line at the post's "Point"; touching the second completes it and
// plays the body clip. Nothing checks the order, or the pick-up.

#include "engine/animation/animation.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"

#include "player/interactable.h"
#include "world/key.h"
#include "world/pole.h"

namespace reach::game {

class GameManager;

class OpenDoor_M : public Component, public Interactable {
 public:
  Ref<GameObject> DoorMesh;  // read by nothing
  bool useRotation = false;  // read by nothing
  Vector3 moveDir{0, 0, 0};  // read by nothing
  Ref<GameObject> Pole_1;    // each gets a Pole at start and has a child "Point"
  Ref<GameObject> Pole_2;
  Ref<AnimationPlayer> animator;
  ClipTransition xiangusBody;  // the body clip
  Ref<Key> keyObj;             // the body pick-up

  // Once complete, plays the body clip unless it is playing.
  void DoAnimation() override;

  void Start() override;

  static void Reflect(TypeBuilder<OpenDoor_M>& t);
  // What it needs from the scene around it (content_check.h).
  static void CheckScene(const OpenDoor_M& self, const GameObject& host, ContentCheck& out);

 private:
  void OnPole1Struck();
  void OnPole2Struck();
  void OnKeyTaken();
  // Asks the blue hand for one more line point and writes `pole`'s "Point"
  // at `index` (ignored by the line when not below its current count).
  void BendBlueLine(GameObject* pole, int index);

  Ref<Pole> pole1;
  Ref<Pole> pole2;
  Ref<Key> key;
  Ref<GameManager> gameManager;
};

}  // namespace reach::game
