/*
 * Schedules its object's delayed removal on enable; the world does the waiting, not this
 * component.
 */
#include "world/destoryer.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace reach::game {

void Destoryer::OnEnable() { world().Destroy(&gameObject(), timer); }

void Destoryer::Reflect(TypeBuilder<Destoryer>& t) { t.Field("timer", &Destoryer::timer); }

}  // namespace reach::game
