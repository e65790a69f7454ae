#pragma once
// A tip panel: slides in from its start marker with a short text and, unless
// NoHides, slides out to its hide marker disableTime seconds later. Each
// show schedules its own hide; earlier hides stay scheduled.

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace reach::game {

class InGameGuide : public Component {
 public:
  bool ShowPanel = false;                  // next frame: show, then cleared
  bool HidelPanel = false;                 // next frame: hide, then cleared
  bool NoHides = false;                    // no "Tips: " prefix, and the panel stays until hidden
  float disableTime = 2;                   // seconds from showing to hiding
  static constexpr size_t kTipRoom = 128;  // bytes of tip text the label holds without growing
  // Found at start among the children.
  Ref<GameObject> bgPanel;      // "BGPanel": the panel that moves
  Ref<GameObject> hideMarker;   // "hidePanel": where the panel rests when hidden
  Ref<GameObject> startMarker;  // "startPanel": where it enters from
  Ref<GameObject> detailsText;  // "BGPanel/TextDetails": carries the tip's text

  void SetText(const std::string& text);
  void ShowInGameGuide();
  void DisableInGameGuide();

  void Start() override;
  void Update() override;

  static void Reflect(TypeBuilder<InGameGuide>& t);
  // What it needs from the scene around it (content_check.h).
  static void CheckScene(const InGameGuide& self, const GameObject& host, ContentCheck& out);
};

}  // namespace reach::game
