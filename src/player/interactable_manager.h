#pragma once
// The view scanner on the player: once per physics step it casts a short ray
// from the camera, tells an interactable it rests on to show its message and
// wire the box's button, and tells it to hide once the ray misses.
//
// Two states: Idle (isShowing clear) and Showing. Only Idle -> Showing sends
// ShowMessage/ButtonClick; while Showing a new hit just replaces
// currentTarget, so a sweep from A straight onto B leaves A's text and wiring
// and the next miss hides B. A miss never clears currentTarget.

#include "engine/core/component.h"
#include "engine/core/layers.h"
#include "engine/core/transform.h"

#include "player/i_interactable.h"
#include "player/interactable_object.h"
#include "player/player_collection.h"
#include "player/ui_manager.h"

namespace reach::game {

class InteractableManager : public Component {
 public:
  static constexpr float kRayLength = 5;  // world units

  LayerMask mask;                  // layers the ray can hit
  Ref<Transform> cameraTransform;  // found at start
  Ref<UIManager> uiManager;        // found at start
  // Read by the Get action. The scanner never fills it; scene content may.
  Ref<InteractableObject> selectedObject;
  Ref<PlayerCollection> collection;  // found at start
  bool isShowing = false;
  // What the ray found last, held as its component; read through target().
  Ref<Component> currentTarget;

  I_Interactable* target() const { return dynamic_cast<I_Interactable*>(currentTarget.get()); }

  void Start() override;
  void FixedUpdate() override;

  static void Reflect(TypeBuilder<InteractableManager>& t);

 private:
  void ScanForInteractable();
  // btnGet: adds the selected pick-up's item to the inventory.
  void OnGetClicked();
};

}  // namespace reach::game
