#pragma once
// Three event previews: each event button shows its camera's picture and,
// once its press animation has ended, switches that camera on and the other
// two off.

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace reach::game {

class EventBtn;

class EventSelector : public Component {
 public:
  Ref<GameObject> Camera0;  // objects with a camera rendering into a target texture
  Ref<GameObject> Camera1;
  Ref<GameObject> Camera2;
  Ref<EventBtn> Event0;  // the first child of each carries the preview raw image
  Ref<EventBtn> Event1;
  Ref<EventBtn> Event2;

  void SelectEvent0();
  void SelectEvent1();
  void SelectEvent2();

  void Start() override;

  static void Reflect(TypeBuilder<EventSelector>& t);
  // What it needs from the scene around it (content_check.h).
  static void CheckScene(const EventSelector& self, const GameObject& host, ContentCheck& out);

 private:
  void ShowOnly(int camera);
};

}  // namespace reach::game
