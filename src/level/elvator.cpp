/*
 * Turns floor requests into timed rides of Mesh. The DoAnimation methods just set a flag; Update
 * takes the flag up and calls Ride, whose tween feeds SetMeshHeight and raises the floor's event
 * list when it completes. Start hooks RestoreParent to the same lists, so a player that Ride put
 * under the elevator goes back to its first parent on arrival.
 */
#include "level/elvator.h"

#include "engine/content/content_check.h"
#include "engine/core/tween.h"
#include "engine/core/world.h"

namespace reach::game {

void Elvator::Start() {
  playerObject = world().FindWithTag("Player");
  // Without a player there is nothing to carry; rides still run.
  playerHomeParent = playerObject ? playerObject->transform().parent() : nullptr;
  // All four lists get the listener, so RestoreParent runs after each ride, even one that did not
  // carry the player.
  for (EventList<>* arrival : {&onFloorNeg1, &onFloor1, &onFloorNeg2, &onFloor2})
    arrival->AddListener(*this, [this] { RestoreParent(); });
}

void Elvator::RestoreParent() {
  if (playerObject) playerObject->transform().SetParent(playerHomeParent.get());
}

void Elvator::Update() {
  // Clearing the flag after Ride makes one request start one ride; the same request made twice
  // before this Update counts once.
  if (gotofloorNeg1) {
    Ride(kFloorNeg1Height, onFloorNeg1);
    gotofloorNeg1 = false;
  }
  if (gotofloorPos1) {
    Ride(kFloor1Height, onFloor1);
    gotofloorPos1 = false;
  }
  if (gotofloorNeg2) {
    Ride(kFloorNeg2Height, onFloorNeg2);
    gotofloorNeg2 = false;
  }
  if (gotofloorPos2) {
    Ride(kFloor2Height, onFloor2);
    gotofloorPos2 = false;
  }
}

void Elvator::Ride(float target_height, EventList<>& arrival) {
  // Read once as the ride begins: changing make_child_ later affects the next ride, not this one.
  if (make_child_ && playerObject) playerObject->transform().SetParent(&transform());
  // The arrival list is captured by reference, so it must outlive the ride; Update passes members
  // of this component.
  Tween::Value(*this, transform().position().y, target_height, kRideSeconds, [this](float height) {
    SetMeshHeight(height);
  }).OnComplete([&arrival] { arrival.Invoke(); });
}

void Elvator::SetMeshHeight(float height) {
  // Without a Mesh nothing moves, yet the tween still runs its 2 s and raises the arrival list.
  if (!Mesh) return;
  Transform& t = Mesh->transform();
  const Vector3 p = t.position();
  t.SetPosition({p.x, height, p.z});
}

void Elvator::CheckScene(const Elvator& self, const GameObject& host, ContentCheck& out) {
  (void)self;
  if (!self.Mesh) out.FieldError("Mesh", "is not set");
  // Rides carry the object tagged "Player".
  if (host.world().FindGameObjectsWithTag("Player").empty())
    out.Error("the scene has no object tagged \"Player\"");
}

void Elvator::Reflect(TypeBuilder<Elvator>& t) {
  t.Check(&Elvator::CheckScene);
  t.Field("Mesh", &Elvator::Mesh)
      .Field("gotofloorPos1", &Elvator::gotofloorPos1)
      .Field("gotofloorPos2", &Elvator::gotofloorPos2)
      .Field("gotofloorNeg1", &Elvator::gotofloorNeg1)
      .Field("gotofloorNeg2", &Elvator::gotofloorNeg2)
      .Field("onFloor2", &Elvator::onFloor2)
      .Field("onFloor1", &Elvator::onFloor1)
      .Field("onFloorNeg1", &Elvator::onFloorNeg1)
      .Field("onFloorNeg2", &Elvator::onFloorNeg2)
      .Field("MakeChild", &Elvator::make_child_)
      .Method("DoAnimationFloor1", &Elvator::DoAnimationFloor1)
      .Method("DoAnimationFloor2", &Elvator::DoAnimationFloor2)
      .Method("DoAnimationFloorNeg1", &Elvator::DoAnimationFloorNeg1)
      .Method("DoAnimationFloorNeg2", &Elvator::DoAnimationFloorNeg2)
      .Method("MakeChild", &Elvator::SetMakeChild)  // the property setter, for scene events
      .Method("SetMakeChild", &Elvator::SetMakeChild)
      .Method("RestoreParent", &Elvator::RestoreParent);
}

}  // namespace reach::game
