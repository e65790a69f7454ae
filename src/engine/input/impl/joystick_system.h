#pragma once
// The system that polls joysticks after input; its class stays private to
// joystick.cpp.

namespace reach {

class Registry;
void AddJoystickSystem(Registry& registry);

}  // namespace reach
