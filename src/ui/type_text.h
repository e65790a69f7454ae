#pragma once
// Types the intro text character by character, faster while the screen is
// pressed, and closes its panel on a tap once typing is complete.

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/ui/ui_graphics.h"

namespace reach::game {

class TypeText : public Component {
 public:
  static constexpr float kNormalDelay = 0.1f;
  static constexpr float kPressedDelay = 0.03f;

  std::string text =
      "The protaonist receives a mysterious letter with only an address, information about his "
      "missing daughter, a key and a toy doll. He Wants to find out what's going on with the "
      "address written in this letter.";
  Ref<GameObject> Parent;  // the intro panel
  Ref<Text> txtComponent;
  float typingDelay = kNormalDelay;
  bool typingComplete = false;

  void CloseIntro();

  void Start() override;
  void Update() override;

  static void Reflect(TypeBuilder<TypeText>& t);

 private:
  Routine Type();
};

}  // namespace reach::game
