/*
 * Registers the message boxes and buttons, so scene content can assign them; the class only holds
 * references.
 */
#include "player/ui_manager.h"

namespace reach::game {

void UIManager::Reflect(TypeBuilder<UIManager>& t) {
  t.Field("messageBox", &UIManager::messageBox)
      .Field("MessageApplicable", &UIManager::MessageApplicable)
      .Field("btnGet", &UIManager::btnGet)
      .Field("btnUnlocked", &UIManager::btnUnlocked);
}

}  // namespace reach::game
