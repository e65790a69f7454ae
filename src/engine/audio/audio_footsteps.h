#pragma once
// Footsteps: a step sound each time the object has walked a stride along the
// ground, taking the clips in turn (so two steps in a row never repeat), from
// the AudioSource beside it. Only while a CharacterController on the same
// object stands on the ground (jumps and falls are silent); an object without
// one (a navigation agent, which keeps to the ground) steps whenever it moves.

#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace reach {

class Footsteps final : public Component {
 public:
  std::vector<Ref<AudioClip>> clips;
  float stride = 1.7f;  // metres walked per step
  float volume = 0.6f;  // times the source's volume

  void Start() override;
  void Update() override;

  static void Reflect(TypeBuilder<Footsteps>& t);

 private:
  Vector3 last_{0, 0, 0};
  float walked_ = 0;
  size_t next_ = 0;
};

}  // namespace reach
