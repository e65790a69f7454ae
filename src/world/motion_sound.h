#pragma once
// The sound of a moving part (a door, a grille, the cabin): plays the
// AudioSource beside it when its object starts to move, and once it has
// rested a moment stops that source if it loops (a motor's hum) and plays
// `stopClip` (a thud, a chime). Heard however the part was moved: a tween,
// a clip or a script.

#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace reach::game {

class MotionSound : public Component {
 public:
  // Seconds without movement that count as having come to rest: the legs of
  // a slide there and back run into one another.
  static constexpr float kRestSeconds = 0.15f;

  Ref<AudioClip> stopClip;  // optional, played once on coming to rest
  float stopVolume = 1;     // times the source's volume

  void Start() override;  // where the part stands is not a move
  void Update() override;
  bool moving() const { return moving_; }

  static void Reflect(TypeBuilder<MotionSound>& t);
  // What it needs from the scene around it (content_check.h).
  static void CheckScene(const MotionSound& self, const GameObject& host, ContentCheck& out);

 private:
  Vector3 last_position_{0, 0, 0};
  Quaternion last_rotation_{1, 0, 0, 0};
  bool moving_ = false;
  float still_for_ = 0;
};

}  // namespace reach::game
