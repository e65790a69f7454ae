#include "level/elvator_save.h"

#include <algorithm>

#include "level/game_manager.h"

namespace reach::game {

void ElvatorSave::Start() {
  gameManager = GameManager::instance;
  if (!gameManager || !SaveEvlator) return;
  const int steps = gameManager->index == 3 ? 3 : gameManager->index == 2 ? 1 : 0;
  // The group's list as the scene set it: no group request has run yet.
  const auto& markers = SaveEvlator->SOCs;
  for (int i = 0; i < std::min<int>(steps, static_cast<int>(markers.size())); ++i)
    if (markers[i]) markers[i]->AutoComplete();
}

void ElvatorSave::Reflect(TypeBuilder<ElvatorSave>& t) {
  t.Field("SaveEvlator", &ElvatorSave::SaveEvlator);
}

REACH_REGISTER(ElvatorSave);

}  // namespace reach::game
