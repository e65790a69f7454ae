/*
 * Ties the world's pause flag to the menu object and its pages. Update turns Escape and a lost
 * focus into calls to Pause, TogglePause or ClosePages, and the flag, held by the world rather
 * than here, decides what they do.
 */
#include "ui/pause_menu.h"

#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/tween.h"
#include "engine/core/world.h"
#include "engine/ui/ui_canvas.h"

namespace reach::game {

void PauseMenu::Pause() {
  if (world().paused()) return;
  // Paused before the menu is looked up, so the game stops even if none is set.
  world().SetPaused(true);
  Log::Info("Game paused");
  ClosePages();
  GameObject* shown = menu.get();
  if (!shown) return;
  shown->SetActive(true);
  if (auto* group = shown->GetComponent<CanvasGroup>()) {
    group->SetAlpha(0);
    // Owned by the menu, under the canvas: it runs while the game stands still.
    Tween::Value(*shown, 0, 1, fadeSeconds, [g = Ref<CanvasGroup>(group)](float v) {
      if (CanvasGroup* live = g.get()) live->SetAlpha(v);
    });
  }
}

void PauseMenu::Resume() {
  if (!world().paused()) return;
  ClosePages();
  if (GameObject* shown = menu.get()) {
    // Ends a fade that may still be running before the menu is hidden.
    Tween::KillAll(*shown);
    shown->SetActive(false);
  }
  world().SetPaused(false);
  Log::Info("Game resumed");
}

void PauseMenu::TogglePause() {
  if (world().paused())
    Resume();
  else
    Pause();
}

void PauseMenu::ShowPage(int index) {
  // An index that matches no page, such as -1, hides them all.
  for (int i = 0; i < static_cast<int>(pages.size()); ++i)
    if (GameObject* page = pages[i].get()) page->SetActive(i == index);
}

void PauseMenu::ClosePages() { ShowPage(-1); }

bool PauseMenu::AnyPageOpen() const {
  for (const Ref<GameObject>& page : pages)
    if (const GameObject* p = page.get(); p && p->activeSelf()) return true;
  return false;
}

void PauseMenu::Update() {
  const Input& input = world().input();
  if (input.GetKeyDown(KeyCode::Escape)) {
    // With a page open, the first Escape closes it and the next one resumes.
    if (world().paused() && AnyPageOpen())
      ClosePages();
    else
      TogglePause();
  } else if (input.focusLost()) {
    // Pause rather than toggle, so losing focus while paused does not resume.
    Pause();
  }
}

void PauseMenu::Reflect(TypeBuilder<PauseMenu>& t) {
  t.Field("menu", &PauseMenu::menu)
      .Field("pages", &PauseMenu::pages)
      .Field("fadeSeconds", &PauseMenu::fadeSeconds)
      .Method("Pause", &PauseMenu::Pause)
      .Method("Resume", &PauseMenu::Resume)
      .Method("TogglePause", &PauseMenu::TogglePause)
      .Method("ShowPage", &PauseMenu::ShowPage)
      .Method("ClosePages", &PauseMenu::ClosePages);
}

}  // namespace reach::game
