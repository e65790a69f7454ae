/*
 * Registers both event lists by name, so scene content can refer to them.
 */
#include "player/player_event.h"

namespace reach::game {

void Player_Event::Reflect(TypeBuilder<Player_Event>& t) {
  t.Field("OnActive", &Player_Event::OnActive).Field("OnDeactive", &Player_Event::OnDeactive);
}

}  // namespace reach::game
