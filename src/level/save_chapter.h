#pragma once
// Groups the completion markers under one chapter's root and completes or
// clears them all on request, at its next per-frame update.

#include <vector>

#include "engine/core/component.h"

#include "level/save_on_complete.h"

namespace reach::game {

class SaveChapter : public Component {
 public:
  bool AutoComplete = false;        // request: complete every marker
  bool AutoDeleteComplete = false;  // request: store 0 under every marker's key
  // Set in the scene; refilled from the active subtree whenever a request runs.
  std::vector<Ref<SaveOnComplete>> SOCs;

  void Update() override;

  static void Reflect(TypeBuilder<SaveChapter>& t);

 private:
  void RefillMarkers();
};

}  // namespace reach::game
