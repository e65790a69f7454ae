#pragma once
// The market's glass door, locked by a key. Without the key it says "Need a
// Key" (hidden again 3 s after it first appeared) and wires nothing; with it,
// "Open Door" and the button opens it: the clip plays and the glass shatters
// at once. It counts as open at three quarters of the clip. At start it also
// turns the market key and the blue-hand pick-up into Key components.

#include <string>

#include "engine/animation/animation.h"
#include "engine/core/game_object.h"

#include "player/interactable.h"
#include "world/applicables.h"
#include "world/key.h"

namespace reach::game {

class marketDoor : public Applicables, public Interactable {
 public:
  static constexpr float kOpenAt = 0.75f;         // normalized clip time
  static constexpr float kNeedKeySeconds = 3.0f;  // "Need a Key" shows this long

  std::string msg = "Open Door";
  std::string msgNeedKey = "Need a Key";  // not stored with the scene
  Ref<GameObject> Glass;                  // pieces with bodies, and the whole pane
  Ref<AnimationPlayer> animator;
  Ref<GameObject> Key;   // the market key; gets a Key component at start
  Ref<GameObject> Hand;  // the blue-hand pick-up; gets a Key component at start

  // Plays the clip and shatters the glass, unless the clip is playing already.
  void DoAnimation() override;
  void ShowMessage(UIManager* manager) override;
  void HideMessage(UIManager* manager) override;
  // With the key and while closed, adds an opening listener (earlier ones stay).
  void ButtonClick(UIManager* manager) override;
  // Hides the box of the UI holder that "Need a Key" was shown on.
  void ResetMessage();

  void Init() override;

  static void Reflect(TypeBuilder<marketDoor>& t);
  // What it needs from the scene around it (content_check.h).
  static void CheckScene(const marketDoor& self, const GameObject& host, ContentCheck& out);

 private:
  bool KeyTaken() const;
  void OnDoorOpened() { actionComplete = true; }
  void OnKeyTaken();
  void OnHandTaken();

  Ref<AnimationClip> doorAnimation;  // stored with the scene
  Ref<game::Key> keyPickup;
  Ref<game::Key> handPickup;
  Ref<UIManager> uiManager;  // remembered when "Need a Key" was shown
};

}  // namespace reach::game
