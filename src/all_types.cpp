/*
 * Fills one registry by calling each module's own registration function in turn, engine modules
 * first and the game's folders after them. A new module needs both its include and a call at the
 * right place in this order.
 */
#include "all_types.h"

#include "engine/ads/register_types.h"
#include "engine/animation/register_types.h"
#include "engine/audio/register_types.h"
#include "engine/core/register_types.h"
#include "engine/input/register_types.h"
#include "engine/navigation/register_types.h"
#include "engine/physics/register_types.h"
#include "engine/render/register_types.h"
#include "engine/ui/register_types.h"

#include "ads/register_types.h"
#include "level/register_types.h"
#include "player/register_types.h"
#include "tasks/register_types.h"
#include "ui/register_types.h"
#include "world/register_types.h"

namespace reach {

void RegisterAllTypes(Registry& registry) {
  core::RegisterEngineTypes(registry);
  render::RegisterEngineTypes(registry);
  physics::RegisterEngineTypes(registry);
  navigation::RegisterEngineTypes(registry);
  animation::RegisterEngineTypes(registry);
  ui::RegisterEngineTypes(registry);
  audio::RegisterEngineTypes(registry);
  // Within namespace reach, a plain ads:: or ui:: means the engine's module; the game's folders of
  // the same name are reached through game::.
  ads::RegisterEngineTypes(registry);
  input::RegisterEngineTypes(registry);
  game::ads::RegisterGameTypes(registry);
  game::ui::RegisterGameTypes(registry);
  game::player::RegisterGameTypes(registry);
  game::tasks::RegisterGameTypes(registry);
  game::world::RegisterGameTypes(registry);
  game::level::RegisterGameTypes(registry);
}

}  // namespace reach
