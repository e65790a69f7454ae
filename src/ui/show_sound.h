#pragma once
// Plays the AudioSource beside it each time the CanvasGroup beside it starts
// to appear (its alpha leaves 0), however it was shown: the win and fail
// panels' stingers, whether content or the monster's code showed them.

#include "engine/core/component.h"

namespace reach::game {

class ShowSound : public Component {
 public:
  void Start() override;  // a group already showing plays nothing
  void Update() override;

  static void Reflect(TypeBuilder<ShowSound>& t);
  // What it needs from the scene around it (content_check.h).
  static void CheckScene(const ShowSound& self, const GameObject& host, ContentCheck& out);

 private:
  bool showing_ = false;
};

}  // namespace reach::game
