#pragma once
// Turns the view by turning the player object: mouse drags on desktop
// (pcControl), touch drags on the right half of the screen on a phone (the
// left half belongs to the joystick). Also toggles the crouched posture.
//
// Posture: standing (height 1.5, radius 0.5, pivot y 0) <-> crouched (height
// 1, radius 0.2, pivot y -0.5, half jump speed). Nothing overhead blocks
// standing up.

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/input/joystick.h"
#include "engine/physics/physics.h"

#include "player/first_person_controller.h"
#include "ui/look_settings.h"

namespace reach::game {

class CameraMovement : public Component, public LookSettings {
 public:
  bool pcControl = false;  // true: look with the mouse; false: with touches
  // Request: the next frame flips the posture and clears the flag.
  bool Crouch = false;
  Ref<Joystick> joy;  // while pressed, mouse drags don't turn the view
  // The player's settings (applied by the settings page): a factor on
  // lookSensitivity, and up-down turning reversed.
  float lookScale = 1;
  bool invertLook = false;

  void SetLook(float scale, bool invert) override {
    lookScale = scale;
    invertLook = invert;
  }

  void Start() override;
  void Update() override;

  // Lowers the body pivot over 0.3 s, halves the jump, narrows the controller.
  void CrouchPlayer();
  // Raises the body pivot over 0.3 s and restores the jump speed found at start.
  void StandPlayer();
  // For the on-screen crouch control: raises the Crouch request.
  void ToggleCrouch() { Crouch = true; }

  static void Reflect(TypeBuilder<CameraMovement>& t);
  // What it needs from the scene around it (content_check.h).
  static void CheckScene(const CameraMovement& self, const GameObject& host, ContentCheck& out);

 private:
  void Turn(float pitch_delta, float yaw_delta);
  void MovePivot(float local_y);

  Ref<FirstPersonController> firstPersonController;
  Ref<CharacterController> characterController;
  Ref<Transform> bodyPivot;  // the first child of the player object
  bool isCrouched = false;
  float lookSensitivity = 0.1f;  // degrees per unit of input
  float standJumpSpeed = 0;
};

}  // namespace reach::game
