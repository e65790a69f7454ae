/*
 * Turns changes of an object's pose into a start and a stop sound. Start records the pose and
 * Update compares each frame with the one before: the first change plays the source, and enough
 * stillness ends the move. moving_ keeps both sounds to once per move.
 */
#include "world/motion_sound.h"

#include <cmath>

#include "engine/content/content_check.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace reach::game {
namespace {

// Below these per frame a part is still: float noise, not a slide.
constexpr float kStillMetres = 1e-4f;
constexpr float kStillDot = 0.9999999f;  // |cos| of half the turn: ~0.05 degrees

}  // namespace

void MotionSound::Start() {
  last_position_ = transform().position();
  last_rotation_ = transform().rotation();
}

void MotionSound::Update() {
  const Vector3 position = transform().position();
  const Quaternion rotation = transform().rotation();
  const Vector3 moved = position - last_position_;
  // Squared lengths spare a square root. The absolute value is needed because a quaternion and its
  // negative are the same rotation.
  const bool moved_now = glm::dot(moved, moved) > kStillMetres * kStillMetres ||
                         std::abs(glm::dot(rotation, last_rotation_)) < kStillDot;
  // Stored on still frames too, so a drift below the limits never adds up to a move.
  last_position_ = position;
  last_rotation_ = rotation;
  auto* source = GetComponent<AudioSource>();
  if (moved_now) {
    still_for_ = 0;
    if (!moving_ && source) source->Play();
    moving_ = true;
    return;
  }
  if (!moving_) return;
  still_for_ += Time::deltaTime();
  // With 0.04 s frames the total reaches 0.16 on the fourth still frame, which ends the move.
  if (still_for_ < kRestSeconds) return;
  moving_ = false;
  if (!source) return;
  if (source->loop()) source->Stop();
  if (AudioClip* clip = stopClip.get()) source->PlayOneShot(clip, stopVolume);
}

void MotionSound::CheckScene(const MotionSound&, const GameObject& host, ContentCheck& out) {
  if (!host.GetComponent<AudioSource>()) out.Error("MotionSound needs an AudioSource beside it");
}

void MotionSound::Reflect(TypeBuilder<MotionSound>& t) {
  t.Check(&MotionSound::CheckScene);
  t.Field("stopClip", &MotionSound::stopClip).Field("stopVolume", &MotionSound::stopVolume);
}

}  // namespace reach::game
