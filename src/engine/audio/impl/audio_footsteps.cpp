#include "engine/audio/audio_footsteps.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"

namespace reach {

void Footsteps::Reflect(TypeBuilder<Footsteps>& t) {
  t.Field("clips", &Footsteps::clips);
  t.Field("stride", &Footsteps::stride);
  t.Field("volume", &Footsteps::volume);
}

void Footsteps::Start() { last_ = transform().position(); }

void Footsteps::Update() {
  const Vector3 now = transform().position();
  Vector3 moved = now - last_;
  last_ = now;
  moved.y = 0;
  const auto* body = GetComponent<CharacterController>();
  if (body && !body->isGrounded()) {
    walked_ = 0;  // the first step after landing comes a full stride later
    return;
  }
  const float step = glm::length(moved);
  // More than a stride in one frame is a teleport (a respawn, a ride), not walking.
  if (step > stride) {
    walked_ = 0;
    return;
  }
  walked_ += step;
  if (walked_ < stride || stride <= 0 || clips.empty()) return;
  walked_ -= stride;
  AudioClip* clip = clips[next_ % clips.size()].get();
  next_ = (next_ + 1) % clips.size();
  if (auto* source = GetComponent<AudioSource>()) source->PlayOneShot(clip, volume);
}

}  // namespace reach
