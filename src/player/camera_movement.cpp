/*
 * Turns look input into yaw and pitch on the player object's own transform and carries out crouch
 * requests. Each frame Update gathers mouse, touch and stick deltas, passes them to Turn, then
 * handles the Crouch flag once. A posture change slides the body pivot and also writes to two
 * sibling components: the walker's jump speed and the physics controller's size. Start must run
 * first, because it finds those components and saves the jump speed that standing up restores.
 */
#include "player/camera_movement.h"

#include "engine/content/content_check.h"
#include "engine/core/field_format.h"
#include "engine/core/input.h"
#include "engine/core/time.h"
#include "engine/core/tween.h"
#include "engine/core/world.h"

namespace reach::game {

namespace {

constexpr float kMouseLookScale = 20;  // the mouse axes are much smaller than touch pixels
constexpr float kPostureSeconds = 0.3f;
// A gamepad's right stick at full tilt turns as a drag of this many pixels a
// second would (180 degrees a second at the default sensitivity).
constexpr float kStickPixelsPerSecond = 1800;

}  // namespace

void CameraMovement::Start() {
  bodyPivot = transform().GetChild(0);
  firstPersonController = GetComponent<FirstPersonController>();
  characterController = GetComponent<CharacterController>();
  // Read before the first crouch halves it; StandPlayer later writes this value back.
  if (FirstPersonController* movement = firstPersonController.get())
    standJumpSpeed = movement->m_JumpSpeed;
}

void CameraMovement::Update() {
  const Input& input = world().input();
  if (pcControl) {
    // With no joystick assigned this is false, so mouse drags still turn the view.
    const bool stick_held = joy && joy->joypressed();
    if (input.GetMouseButton(0) && !stick_held) {
      Turn(input.GetAxis("Mouse Y") * lookSensitivity * kMouseLookScale,
           input.GetAxis("Mouse X") * lookSensitivity * kMouseLookScale);
    }
  } else {
    const float half_width = static_cast<float>(input.screenWidth() / 2);
    for (const Touch& touch : input.touches()) {
      // The side is judged by where the touch is now, not where it began, so a drag that crosses
      // to the left half stops turning.
      if (touch.phase != TouchPhase::Moved || touch.position.x <= half_width) continue;
      Turn(touch.deltaPosition.y * lookSensitivity, touch.deltaPosition.x * lookSensitivity);
    }
  }

  // A captured mouse and a gamepad's right stick turn the view in either
  // mode; the stick's response is squared, for fine aim near its centre.
  const Vector2 stick = input.gamepadStick(GamepadStick::Right);
  // The stick is a rate and needs the frame time, while lookDelta is added as it is. Multiplying
  // by the absolute value squares the stick but keeps its sign: half tilt gives 0.5 * 0.5 * 1800 =
  // 450 pixels a second, or 45 degrees a second at sensitivity 0.1 and lookScale 1.
  const Vector2 look =
      input.lookDelta() + stick * glm::abs(stick) * kStickPixelsPerSecond * Time::deltaTime();
  if (look != Vector2(0, 0)) Turn(look.y * lookSensitivity, look.x * lookSensitivity);

  // The key sets the same flag as ToggleCrouch, so both requests arriving before this point flip
  // the posture once, not twice.
  if (input.GetKeyDown(KeyCode::C)) Crouch = true;
  if (Crouch) {
    if (isCrouched) {
      StandPlayer();
    } else {
      CrouchPlayer();
    }
    // Flipped here and not inside CrouchPlayer or StandPlayer, so calling either one directly
    // leaves isCrouched as it was.
    isCrouched = !isCrouched;
    Crouch = false;
  }
}

// Deltas arrive already multiplied by lookSensitivity; lookScale applies to both axes, invertLook
// to pitch alone. A 100 pixel drag at 0.1 is 10 degrees, and 20 with lookScale 2.
void CameraMovement::Turn(float pitch_delta, float yaw_delta) {
  Vector3 euler = transform().eulerAngles();
  euler.x -= pitch_delta * lookScale * (invertLook ? -1.0f : 1.0f);
  euler.y += yaw_delta * lookScale;
  transform().SetEulerAngles(euler);
}

void CameraMovement::MovePivot(float local_y) {
  if (Transform* pivot = bodyPivot.get())
    Tween::MoveLocalY(*pivot, local_y, kPostureSeconds).SetEase(Ease::Linear);
}

void CameraMovement::CrouchPlayer() {
  MovePivot(-0.5f);
  // Scales the current value, 10 to 5 by default, so a second call without standing up between
  // would halve it again.
  if (FirstPersonController* movement = firstPersonController.get()) movement->m_JumpSpeed *= 0.5f;
  if (CharacterController* controller = characterController.get()) {
    controller->SetHeight(1);
    controller->SetRadius(0.2f);
  }
}

void CameraMovement::StandPlayer() {
  MovePivot(0);
  // Assigns the saved speed instead of doubling, so the result doesn't depend on how often the
  // player crouched.
  if (FirstPersonController* movement = firstPersonController.get())
    movement->m_JumpSpeed = standJumpSpeed;
  if (CharacterController* controller = characterController.get()) {
    controller->SetHeight(1.5f);
    controller->SetRadius(0.5f);
  }
}

void CameraMovement::CheckScene(const CameraMovement& self, const GameObject& host,
                                ContentCheck& out) {
  (void)self;
  // Start takes child 0 without testing the count, so a host with no children is reported here.
  if (host.transform().childCount() == 0)
    out.Error(PathOf(host) + " needs a first child (the body pivot that crouching lowers)");
}

void CameraMovement::Reflect(TypeBuilder<CameraMovement>& t) {
  t.Check(&CameraMovement::CheckScene);
  t.Field("pcControl", &CameraMovement::pcControl)
      .Field("Crouch", &CameraMovement::Crouch)
      .Field("joy", &CameraMovement::joy)
      .Field("firstPersonController", &CameraMovement::firstPersonController)
      .Field("characterController", &CameraMovement::characterController)
      .Field("bodyPivot", &CameraMovement::bodyPivot)
      .Field("isCrouched", &CameraMovement::isCrouched)
      .Field("lookSensitivity", &CameraMovement::lookSensitivity)
      .Field("lookScale", &CameraMovement::lookScale)
      .Field("invertLook", &CameraMovement::invertLook)
      .Field("standJumpSpeed", &CameraMovement::standJumpSpeed)
      .Method("CrouchPlayer", &CameraMovement::CrouchPlayer)
      .Method("StandPlayer", &CameraMovement::StandPlayer)
      .Method("ToggleCrouch", &CameraMovement::ToggleCrouch);
}

}  // namespace reach::game
