#pragma once
// One line of the settings page: a stored setting (shell_settings.h) shown
// in a text and stepped by two buttons. Each change is stored at once and
// applied to the running game.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/ui_graphics.h"

namespace reach::game {

class SettingRow : public Component {
 public:
  std::string key;                      // a key of shell_settings.h
  int step = 1;                         // per press
  std::vector<std::string> valueNames;  // shown for values 0, 1, ... instead of the number
  std::string unit;                     // after the number ("%")
  Ref<Text> valueText;

  void Increase();
  void Decrease();
  int value();  // the stored value, in range

  void OnEnable() override;

  static void Reflect(TypeBuilder<SettingRow>& t);
  static void CheckScene(const SettingRow& self, const GameObject& host, ContentCheck& out);

 private:
  void Change(int delta);
  void Show();
};

}  // namespace reach::game
