/*
 * Adds the level's six component types to the registry, each under a string equal to its class
 * name; a further component of this folder needs its own line here.
 */
#include "level/register_types.h"

#include "engine/core/registry.h"

#include "level/elvator.h"
#include "level/elvator_save.h"
#include "level/game_manager.h"
#include "level/load_level.h"
#include "level/save_chapter.h"
#include "level/save_on_complete.h"

namespace reach::game::level {

void RegisterGameTypes(Registry& registry) {
  registry.Add<Elvator>("Elvator");
  registry.Add<ElvatorSave>("ElvatorSave");
  registry.Add<GameManager>("GameManager");
  registry.Add<LoadLevel>("LoadLevel");
  registry.Add<SaveChapter>("SaveChapter");
  registry.Add<SaveOnComplete>("SaveOnComplete");
}

}  // namespace reach::game::level
