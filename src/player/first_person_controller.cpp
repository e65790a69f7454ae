/*
 * Moves the player through its CharacterController and plays the jump and landing sounds.
 * FixedUpdate sets horizontal velocity afresh from the joystick each step, while the vertical
 * speed in moveDir.y builds up through a fall. Update reads the jump key and compares the ground
 * state with the previous frame's to detect landing and leaving the ground. The two meet in
 * moveDir.y and isJumping, so a change to either method has to respect the other.
 */
#include "player/first_person_controller.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace reach::game {

namespace {

Camera* FindPlayerCamera(const GameObject& player) {
  // The main camera wins even when it isn't under the player; the search through children is the
  // fallback.
  if (Camera* main = Camera::main()) return main;
  std::vector<Camera*> cameras;
  player.GetComponentsInChildren(cameras);
  for (Camera* c : cameras)
    if (c->enabled()) return c;
  return nullptr;
}

}  // namespace

void FirstPersonController::Start() {
  playerCamera = FindPlayerCamera(gameObject());
  characterController = GetComponent<CharacterController>();
  audioSource = GetComponent<AudioSource>();
}

void FirstPersonController::FixedUpdate() {
  CharacterController* controller = characterController.get();
  if (!controller) return;
  const float dt = Time::deltaTime();

  const Vector2 stick = joy ? joy->direction() : Vector2{0, 0};
  const Vector3 local{stick.x, 0, stick.y};
  const Camera* camera = playerCamera.get();
  const Vector3 desired = camera ? camera->transform().TransformDirection(local) : local;
  // The vertical part of the turned stick is dropped without rescaling the rest. Looking 60
  // degrees down, full forward stick keeps cos 60 = 0.5 of its length and walks at 5 u/s.
  moveDir.x = desired.x * kWalkSpeed;
  moveDir.z = desired.z * kWalkSpeed;

  if (controller->isGrounded()) {
    // Set anew on each grounded step, so gravity doesn't pile up while standing; a jump overwrites
    // it just below.
    moveDir.y = -m_StickToGroundForce;
    // A request made in the air stays pending until a grounded step, as it is cleared only when
    // the jump starts.
    if (jumpRequested) {
      moveDir.y = m_JumpSpeed;
      PlaySound(m_JumpSound);
      jumpRequested = false;
      isJumping = true;
    }
  } else {
    // Gravity changes the speed here, and Move below multiplies by dt again to get a distance.
    // With gravity 10 downward, multiplier 2 and a 0.02 s step, the speed drops by 0.4 u/s.
    moveDir += Physics::gravity() * m_GravityMultiplier * dt;
  }
  controller->Move(moveDir * dt);
}

void FirstPersonController::Update() {
  if (world().input().GetKeyDown(KeyCode::Space)) Jump();
  const CharacterController* controller = characterController.get();
  const bool grounded = controller && controller->isGrounded();
  // wasGrounded starts false, so the first grounded frame also counts as a landing and plays its
  // sound.
  if (!wasGrounded && grounded) {
    PlaySound(m_LandSound);
    moveDir.y = 0;
    isJumping = false;
  }
  // Walked off an edge: fall from rest rather than with the stick-to-ground speed.
  if (!grounded && !isJumping && wasGrounded) moveDir.y = 0;
  // Must stay after both tests above, which need the previous frame's value to see a change.
  wasGrounded = grounded;
}

// Both sounds share one source, so each call replaces its clip. A missing source or clip means
// silence.
void FirstPersonController::PlaySound(const Ref<AudioClip>& clip) {
  AudioSource* source = audioSource.get();
  AudioClip* sound = clip.get();
  if (!source || !sound) return;
  source->SetClip(sound);
  source->Play();
}

void FirstPersonController::Reflect(TypeBuilder<FirstPersonController>& t) {
  t.Field("m_JumpSpeed", &FirstPersonController::m_JumpSpeed)
      .Field("m_StickToGroundForce", &FirstPersonController::m_StickToGroundForce)
      .Field("m_GravityMultiplier", &FirstPersonController::m_GravityMultiplier)
      .Field("m_JumpSound", &FirstPersonController::m_JumpSound)
      .Field("m_LandSound", &FirstPersonController::m_LandSound)
      .Field("joy", &FirstPersonController::joy)
      .Field("playerCamera", &FirstPersonController::playerCamera)
      .Field("jumpRequested", &FirstPersonController::jumpRequested)
      .Field("isJumping", &FirstPersonController::isJumping)
      .Field("wasGrounded", &FirstPersonController::wasGrounded)
      .Field("moveDir", &FirstPersonController::moveDir)
      .Field("characterController", &FirstPersonController::characterController)
      .Field("audioSource", &FirstPersonController::audioSource)
      .Method("Jump", &FirstPersonController::Jump);
}

}  // namespace reach::game
