#pragma once
// Switches on the guide panel of the running chapter (index 3 also serves
// every later chapter) and forwards tip texts to the two tip panels.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

#include "ui/in_game_guide.h"

namespace reach::game {

class GuidanceManager : public Component {
 public:
  // Qualified: the forwarding operation below shares the panel type's name.
  Ref<reach::game::InGameGuide> inGameGuide;     // bottom tip panel
  Ref<reach::game::InGameGuide> inGameTopGuide;  // top tip panel
  std::vector<Ref<GameObject>> Chapter_Guides;   // guide panels by chapter index

  // Every guide off, then the guide of min(chapterIndex, 3) on.
  void SetGuidues(int chapterIndex);
  void CloseAllGuidues();
  // Shows a tip on the bottom / top panel.
  void InGameGuide(const std::string& text);
  void InGameTopGuide(const std::string& text);

  static void Reflect(TypeBuilder<GuidanceManager>& t);
};

}  // namespace reach::game
