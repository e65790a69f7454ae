#pragma once
// Walks and jumps the player from the on-screen joystick. The level session
// disables it while it places the player; while disabled the player can't move.
//
// Walking is relative to the view: full stick moves 10 u/s along the
// horizontal part of the camera's axes, so looking down slows the walk.

#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/input/joystick.h"
#include "engine/physics/physics.h"
#include "engine/render/render_components.h"

namespace reach::game {

class FirstPersonController : public Component {
 public:
  static constexpr float kWalkSpeed = 10;  // u/s at full stick

  float m_JumpSpeed = 10;           // u/s upward; CameraMovement halves it while crouched
  float m_StickToGroundForce = 10;  // u/s downward while grounded
  float m_GravityMultiplier = 2;    // scale of the physics gravity while airborne
  Ref<AudioClip> m_JumpSound;
  Ref<AudioClip> m_LandSound;
  Ref<Joystick> joy;

  // The scene's jump control: the next grounded physics step jumps.
  void Jump() { jumpRequested = true; }

  void Start() override;
  void FixedUpdate() override;
  void Update() override;

  static void Reflect(TypeBuilder<FirstPersonController>& t);

 private:
  void PlaySound(const Ref<AudioClip>& clip);

  // The camera tagged "MainCamera"; failing that, the first enabled camera
  // under the player. None: the stick moves along the world axes.
  Ref<Camera> playerCamera;
  bool jumpRequested = false;
  bool isJumping = false;
  bool wasGrounded = false;
  Vector3 moveDir{0, 0, 0};  // u/s, world space
  Ref<CharacterController> characterController;
  Ref<AudioSource> audioSource;
};

}  // namespace reach::game
