/*
 * Logs the quit and hands the request to the world instead of ending anything here.
 */
#include "ui/quit_game.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace reach::game {

void QuitGame::Quit() {
  Log::Info("Quit");
  world().RequestQuit();
}

void QuitGame::Reflect(TypeBuilder<QuitGame>& t) { t.Method("Quit", &QuitGame::Quit); }

}  // namespace reach::game
