#pragma once
// The elevator: rides its cabin to one of four floor heights in 2 s, can carry
// the player along, and raises the floor's event list on arrival. Requests are
// flags that the next frame takes up.

#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/game_object.h"

namespace reach::game {

class Elvator : public Component {
 public:
  static constexpr float kRideSeconds = 2.0f;
  static constexpr float kFloorNeg1Height = -6.5f;
  static constexpr float kFloor1Height = 0.0f;
  static constexpr float kFloorNeg2Height = -13.0f;
  static constexpr float kFloor2Height = 10.5f;

  Ref<GameObject> Mesh;  // moved; only its world height changes
  bool gotofloorPos1 = false;
  bool gotofloorPos2 = false;
  bool gotofloorNeg1 = false;
  bool gotofloorNeg2 = false;
  EventList<> onFloor2;
  EventList<> onFloor1;
  EventList<> onFloorNeg1;
  EventList<> onFloorNeg2;
  Ref<GameObject> playerObject;     // found at start: the object tagged "Player"
  Ref<Transform> playerHomeParent;  // its parent at start

  bool MakeChild() const { return make_child_; }
  void SetMakeChild(bool value) { make_child_ = value; }

  void DoAnimationFloor1() { gotofloorPos1 = true; }
  void DoAnimationFloor2() { gotofloorPos2 = true; }
  void DoAnimationFloorNeg1() { gotofloorNeg1 = true; }
  void DoAnimationFloorNeg2() { gotofloorNeg2 = true; }
  void RestoreParent();

  void Start() override;
  void Update() override;

  static void Reflect(TypeBuilder<Elvator>& t);
  // What it needs from the scene around it (content_check.h).
  static void CheckScene(const Elvator& self, const GameObject& host, ContentCheck& out);

 private:
  void Ride(float target_height, EventList<>& arrival);
  void SetMeshHeight(float height);

  bool make_child_ = false;
};

}  // namespace reach::game
