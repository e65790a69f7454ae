/*
 * Finds what the player is looking at and drives the message box for it. Each FixedUpdate casts a
 * ray from the camera; a hit on an I_Interactable shows its message and wires its button once, and
 * a later miss hides it. isShowing carries that state between steps. Separately, a click on the
 * get button adds the selected object's details to the player's collection.
 */
#include "player/interactable_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/render_components.h"

namespace reach::game {

void InteractableManager::Start() {
  Camera* camera = GetComponentInChildren<Camera>();
  // Without a camera this stays null and each scan returns before casting.
  cameraTransform = camera ? &camera->transform() : nullptr;
  uiManager = world().FindObjectOfType<UIManager>();
  collection = GetComponent<PlayerCollection>();
  if (uiManager && uiManager->btnGet)
    uiManager->btnGet->onClick().AddListener(*this, [this] { OnGetClicked(); });
}

void InteractableManager::FixedUpdate() { ScanForInteractable(); }

void InteractableManager::ScanForInteractable() {
  Transform* eye = cameraTransform.get();
  if (!eye) return;
  // The cast records the debug line itself: kRayLength long, green on a hit,
  // red on a miss.
  RaycastHit hit;
  if (Physics::Raycast(eye->position(), eye->forward(), kRayLength, hit, mask)) {
    Collider* collider = hit.collider.get();
    // The collider's own object only, not its parents.
    I_Interactable* found =
        collider ? collider->gameObject().GetComponent<I_Interactable>() : nullptr;
    // I_Interactable isn't a Component itself, so this casts across to the object's component
    // side; a null found gives null.
    currentTarget = dynamic_cast<Component*>(found);
    // While a message is up, later hits stop here, so it isn't shown and wired again every step.
    if (isShowing || !found) return;
    found->ShowMessage(uiManager.get());
    found->ButtonClick(uiManager.get());
    isShowing = true;
    return;
  }
  // The flag is cleared before the early return, so only the first miss after showing goes on to
  // hide.
  const bool was_showing = isShowing;
  isShowing = false;
  if (!was_showing) return;
  // A target that was switched off still hears it; a destroyed one can't.
  if (I_Interactable* lost = target()) lost->HideMessage(uiManager.get());
}

// The selection is read at click time, so the one listener added in Start serves whichever object
// is selected then.
void InteractableManager::OnGetClicked() {
  if (!selectedObject || !collection) return;
  collection->AddItem(selectedObject->Details.get());
}

void InteractableManager::Reflect(TypeBuilder<InteractableManager>& t) {
  t.Field("mask", &InteractableManager::mask)
      .Field("cameraTransform", &InteractableManager::cameraTransform)
      .Field("uiManager", &InteractableManager::uiManager)
      .Field("selectedObject", &InteractableManager::selectedObject)
      .Field("collection", &InteractableManager::collection)
      .Field("isShowing", &InteractableManager::isShowing)
      .Field("currentTarget", &InteractableManager::currentTarget);
}

}  // namespace reach::game
