#pragma once
// The widgets' press animation: scale up to 1.2 over 0.1 s and back, 0.2 s
// in all; completion runs after the way back.

#include "engine/core/transform.h"
#include "engine/core/tween.h"

namespace reach::game {

inline Tween Pulse(Transform& target) {
  return Tween::Scale(target, {1.2f, 1.2f, 1.2f}, 0.1f).SetLoopPingPong(2);
}

}  // namespace reach::game
