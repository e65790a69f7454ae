/*
 * Start reads the chapter index that GameManager::Awake loaded and completes that many leading
 * markers of SaveEvlator; CheckScene reports a group too short for this.
 */
#include "level/elvator_save.h"

#include <algorithm>

#include "engine/content/content_check.h"

#include "level/game_manager.h"

namespace reach::game {

void ElvatorSave::Start() {
  gameManager = GameManager::instance;
  if (!gameManager || !SaveEvlator) return;
  // Index 3 gives 3 steps, index 2 gives 1, and any other index gives 0, so the loop is skipped.
  const int steps = gameManager->index == 3 ? 3 : gameManager->index == 2 ? 1 : 0;
  // The group's list as the scene set it: no group request has run yet.
  const auto& markers = SaveEvlator->SOCs;
  // The smaller count keeps a short list in bounds; an empty entry is skipped but still uses up a
  // step.
  for (int i = 0; i < std::min<int>(steps, static_cast<int>(markers.size())); ++i)
    if (markers[i]) markers[i]->AutoComplete();
}

void ElvatorSave::CheckScene(const ElvatorSave& self, const GameObject& host, ContentCheck& out) {
  (void)host;
  const SaveChapter* group = self.SaveEvlator.get();
  if (!group) {
    out.FieldError("SaveEvlator", "is not set");
  } else if (group->SOCs.size() < 3) {
    out.FieldError("SaveEvlator", "its SOCs need the elevator's 3 steps, has " +
                                      std::to_string(group->SOCs.size()));
  }
}

void ElvatorSave::Reflect(TypeBuilder<ElvatorSave>& t) {
  t.Check(&ElvatorSave::CheckScene);
  t.Field("SaveEvlator", &ElvatorSave::SaveEvlator);
}

}  // namespace reach::game
