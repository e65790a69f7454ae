#include "world/rotate_obj.h"

#include "platform/time.h"
#include "platform/transform.h"

namespace reach::game {

void rotateObj::Update() {
  transform().Rotate(Vector3{0, 0, kDegreesPerSecond * Time::deltaTime()}, Transform::Space::Self);
}

void rotateObj::Reflect(TypeBuilder<rotateObj>&) {}

REACH_REGISTER(rotateObj);

}  // namespace reach::game
