#pragma once
// The menu's Play button, open only for a chapter the player may enter. It
// follows the last pick, of a chapter item (locked while the item's lock is
// shown) or of an event button (locked while the stored progress is below the
// event's chapter), and while locked it disables the button and shows the
// lock sign and the locked label. The pick itself (and what it stores) is
// the chapter selection's own business.

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/ui_graphics.h"

namespace reach::game {

class chptSelector;
class EventSelector;

class PlayGate : public Component {
 public:
  Ref<chptSelector> chapters;
  Ref<EventSelector> events;  // its Event0..2 are chapters 4..6
  Ref<GameObject> lockSign;   // shown while Play is locked
  Ref<Text> label;
  std::string openText = "Play";
  std::string lockedText = "Locked";

  bool locked() const { return locked_; }

  void Start() override;
  void Update() override;

  static void Reflect(TypeBuilder<PlayGate>& t);

 private:
  bool PickIsLocked();

  int pick_ = 0;  // 0-3 a chapter item, 4-6 an event chapter
  bool locked_ = false;
};

}  // namespace reach::game
