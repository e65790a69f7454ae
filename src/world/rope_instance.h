#pragma once
// A rope piece that jumps to where it touched an object tagged "RopeBander".

#include "engine/core/component.h"

namespace reach::game {

class RopeInstance : public Component {
 public:
  static constexpr const char* kBanderTag = "RopeBander";

  void OnCollisionEnter(const Collision& collision) override;

  static void Reflect(TypeBuilder<RopeInstance>& t);
};

}  // namespace reach::game
