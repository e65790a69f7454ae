#pragma once
// The system that advances animation players and animators; its class stays
// private to animation_system.cpp.

namespace reach {

class Registry;
void AddAnimationSystem(Registry& registry);

}  // namespace reach
