/*
 * Runs one level session from the chapter number kept in the settings store. Awake loads that
 * number into index, sets up guides and chapter roots and holds the player's controls off; the
 * PlacePlayer coroutine, begun in Start, moves the rig to the chapter's spawn point, gives control
 * back and sends the elevator off where the chapter needs it. The methods for continuing or
 * leaving store the next chapter before they load a scene, because the next Awake knows the
 * chapter from the store alone.
 */
#include "level/game_manager.h"

#include <algorithm>

#include "engine/content/content_check.h"
#include "engine/core/field_format.h"
#include "engine/core/settings_store.h"
#include "engine/core/tween.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_tween.h"

#include "level/elvator.h"
#include "level/glass_breaker.h"
#include "level/save_chapter.h"
#include "player/first_person_controller.h"
#include "ui/event_object_disabler.h"
#include "ui/guidance_manager.h"
#include "ui/progress_keys.h"

namespace reach::game {

// Set in Awake and read by other components such as ElvatorSave in their Start, when index is
// already loaded.
Ref<GameManager> GameManager::instance;

namespace {

// The index comes from stored settings and the list from the scene, so they may not match: a
// negative index, one past the end or an empty entry all give null, which callers must test.
template <class T>
T* At(const std::vector<Ref<T>>& list, int i) {
  return i >= 0 && i < static_cast<int>(list.size()) ? list[i].get() : nullptr;
}

// Makes a hidden panel take input and fades it in.
void ShowPanel(GameObject* panel) {
  CanvasGroup* group = panel ? panel->GetComponent<CanvasGroup>() : nullptr;
  if (!group) return;
  // Both flags are needed for clicks: a group that does not block raycasts is not hit, and one
  // that is not interactable refuses the click. They are set before the fade, so buttons work
  // during its 0.5 s.
  group->SetBlocksRaycasts(true);
  group->SetInteractable(true);
  UITween::Alpha(*group, 1.0f, 0.5f);
}

}  // namespace

// Awake calls this with false and PlacePlayer with true; a missing player or controller is passed
// over.
void GameManager::SetPlayerControl(bool enabled) {
  if (!Player) return;
  if (auto* controller = Player->GetComponent<FirstPersonController>())
    controller->SetEnabled(enabled);
}

void GameManager::Awake() {
  instance = this;
  SetPlayerControl(false);
  SettingsStore& settings = world().settings();
  // Replaces whatever index the scene set; with nothing stored, play begins at chapter 0.
  index = settings.GetInt(kChapterKey, 0);

  if (guideManager) {
    if (index <= 3) {
      guideManager->SetGuidues(index);
    } else {
      guideManager->CloseAllGuidues();
    }
  }

  if (index == 0) {
    // A start at chapter 0 marks every root that has a SaveChapter, at whatever position, and
    // returns before the loop below can activate a root.
    for (const Ref<GameObject>& chapter : chapters)
      if (auto* group = chapter ? chapter->GetComponent<SaveChapter>() : nullptr)
        group->AutoDeleteComplete = true;
    return;
  }
  // With index 2, groups 0 and 1 get AutoComplete while 2 and 3 get AutoDeleteComplete; with index
  // 4 or more, all four get AutoComplete.
  for (int i = 0; i < static_cast<int>(chapters.size()); ++i) {
    if (i <= 3) {
      GameObject* chapter = chapters[i].get();
      auto* group = chapter ? chapter->GetComponent<SaveChapter>() : nullptr;
      if (!group) continue;
      if (i < index) {
        group->AutoComplete = true;
      } else {
        group->AutoDeleteComplete = true;
      }
    } else if (GameObject* current = At(chapters, index)) {
      // The root switched on is the one at index, not at i, so later passes of the loop just
      // repeat the same call.
      current->SetActive(true);
    }
  }
}

void GameManager::Start() { (void)StartCoroutine(PlacePlayer()); }

Routine GameManager::PlacePlayer() {
  // The player's parent is moved, not the player itself. If the parent or the spawn point is
  // missing the move is skipped, but control is still given back below.
  Transform* spawn = At(SpwanPoints, index);
  Transform* rig = Player ? Player->transform().parent() : nullptr;
  if (rig && spawn) {
    rig->SetPosition(spawn->position());
    rig->SetRotation(spawn->rotation());
  }
  // Chapter 6 holds the controls for 2 s; the others wait only until the end of the frame.
  if (index == 6) {
    co_await WaitForSeconds{2.0f};
  } else {
    co_await WaitForEndOfFrame{};
  }
  SetPlayerControl(true);
  // Chapter 6 hides its event objects whether or not the elevator is there.
  if (index == 6) {
    GameObject* chapter = At(chapters, 6);
    if (auto* disabler = chapter ? chapter->GetComponent<EventObjectDisabler>() : nullptr)
      disabler->DisableObjects();
  }
  if (!elvator) co_return;
  // These calls only raise request flags; Elvator::Update starts the ride. Chapter 2 rides to
  // -6.5, chapter 3 to 10.5 and chapter 6 to -13.
  if (index == 2) {
    elvator->DoAnimationFloorNeg1();
  } else if (index == 3) {
    elvator->DoAnimationFloor2();
  } else if (index == 6) {
    elvator->DoAnimationFloorNeg2();
  }
}

void GameManager::ShowLevelComplete() { ShowPanel(GameComplete.get()); }
void GameManager::ShowLevelFailed() { ShowPanel(GameFailed.get()); }

// The current chapter may go down, but the total never does: storing 3 when the total is 5 leaves
// the total at 5.
void GameManager::StoreChapter(int next) {
  SettingsStore& settings = world().settings();
  settings.SetInt(kChapterKey, next);
  if (next >= settings.GetInt(kTotalPassChapterKey, 0)) settings.SetInt(kTotalPassChapterKey, next);
}

void GameManager::ContinueLevel() {
  // Counts from the stored chapter, not from index, which keeps its Awake value while play runs on
  // through the shared map. Begun at chapter 1, the first call stores 2 and the second stores 3,
  // with index still 1.
  int next = world().settings().GetInt(kChapterKey, 0) + 1;
  if (index >= 4) {
    next = std::min(next, kLastChapter);
    // Must come before RestartLevel, as the reloaded scene takes its chapter from the store.
    StoreChapter(next);
    RestartLevel();
    return;
  }
  // Chapters 0-3 share one map: play simply goes on.
  StoreChapter(next);
}

void GameManager::RestartLevel() { world().LoadScene(kLevelScene); }

void GameManager::MainMenuWithChapterAddtion() {
  // At the last chapter the minimum keeps the stored number where it is.
  StoreChapter(std::min(world().settings().GetInt(kChapterKey, 0) + 1, kLastChapter));
  MainMenu();
}

void GameManager::MainMenu() { world().LoadScene(kMenuScene); }

void GameManager::Play_Drone_Audio() {
  if (Drone) Drone->Play();
}

void GameManager::Stop_Drone_Audio() {
  if (Drone) Drone->Stop();
}

void GameManager::BreakGlass() {
  if (!Glass) return;
  BreakPane(*Glass);
  SettingsStore& settings = world().settings();
  // The pane breaks on every call; this key guards only the turn of the player.
  if (settings.GetInt(breakGlassKey, 0) != 0) return;
  // Only the first break on this device turns the player toward the glass.
  if (Player) {
    if (Transform* look_at = Glass->transform().Find("LookAt"))
      Player->transform().LookAt(*look_at);
  }
  // Set even when there was no player or no LookAt child, so the turn is not tried again on a
  // later break.
  settings.SetInt(breakGlassKey, 1);
}

void GameManager::CheckScene(const GameManager& self, const GameObject& host, ContentCheck& out) {
  // One spawn point and one root per chapter index, 0-6.
  if (self.SpwanPoints.size() < 7)
    out.FieldError("SpwanPoints", "needs 7 spawn points (one per chapter), has " +
                                      std::to_string(self.SpwanPoints.size()));
  // Runs even when the list is too short, so one check reports both the wrong size and each empty
  // entry.
  for (size_t i = 0; i < self.SpwanPoints.size(); ++i)
    if (!self.SpwanPoints[i])
      out.FieldError("SpwanPoints", "entry " + std::to_string(i) + " is empty");
  if (self.chapters.size() < 7)
    out.FieldError("chapters", "needs 7 chapter roots (one per chapter), has " +
                                   std::to_string(self.chapters.size()));
  for (size_t i = 0; i < self.chapters.size(); ++i) {
    const GameObject* root = self.chapters[i].get();
    if (!root) {
      out.FieldError("chapters", "entry " + std::to_string(i) + " is empty");
    } else if (i <= 3 && !root->GetComponent<SaveChapter>()) {
      // Awake marks the SaveChapter of roots 0-3 and PlacePlayer uses the disabler of root 6;
      // roots 4 and 5 only have to be set.
      out.FieldError("chapters", "chapter root " + PathOf(*root) + " (entry " + std::to_string(i) +
                                     ") needs a SaveChapter");
    } else if (i == 6 && !root->GetComponent<EventObjectDisabler>()) {
      out.FieldError("chapters",
                     "chapter root " + PathOf(*root) + " (entry 6) needs an EventObjectDisabler");
    }
  }
  const GameObject* player = self.Player.get();
  if (!player) {
    out.FieldError("Player", "is not set");
  } else {
    if (player->tag() != "Player")
      out.FieldError("Player", PathOf(*player) + " is not tagged \"Player\"");
    if (!player->GetComponent<CharacterController>())
      out.FieldError("Player", PathOf(*player) + " has no CharacterController");
    if (!player->GetComponent<FirstPersonController>())
      out.FieldError("Player", PathOf(*player) + " has no FirstPersonController");
    // PlacePlayer moves this parent, so without one the player would stay where the scene put it.
    if (!player->transform().parent())
      out.FieldError("Player", PathOf(*player) + " needs a parent (the rig moved to spawn points)");
  }
  // Glass may be left unset, as BreakGlass then does nothing; when set, it needs both children.
  if (const GameObject* glass = self.Glass.get()) {
    RequireChild(out, "Glass", glass, "@Glass (single mesh)");
    RequireChild(out, "Glass", glass, "LookAt");
  }
  for (const auto& [field, panel] :
       {std::pair{"GameComplete", &self.GameComplete}, std::pair{"GameFailed", &self.GameFailed}}) {
    if (!panel->get()) {
      out.FieldError(field, "is not set");
    } else if (!panel->get()->GetComponent<CanvasGroup>()) {
      out.FieldError(field, PathOf(*panel->get()) + " has no CanvasGroup");
    }
  }
  if (!self.elvator) out.FieldError("elvator", "is not set");
  if (!self.guideManager) out.FieldError("guideManager", "is not set");
  (void)host;
}

// The method names are what scene events can call, so renaming one here means changing the scenes
// that use it.
void GameManager::Reflect(TypeBuilder<GameManager>& t) {
  t.Check(&GameManager::CheckScene);
  t.Field("Player", &GameManager::Player)
      .Field("Glass", &GameManager::Glass)
      .Field("elvator", &GameManager::elvator)
      .Field("index", &GameManager::index)
      .Field("SpwanPoints", &GameManager::SpwanPoints)
      .Field("chapters", &GameManager::chapters)
      .Field("guideManager", &GameManager::guideManager)
      .Field("GameComplete", &GameManager::GameComplete)
      .Field("GameFailed", &GameManager::GameFailed)
      .Field("Drone", &GameManager::Drone)
      .Method("ShowLevelComplete", &GameManager::ShowLevelComplete)
      .Method("ShowLevelFailed", &GameManager::ShowLevelFailed)
      .Method("ContinueLevel", &GameManager::ContinueLevel)
      .Method("RestartLevel", &GameManager::RestartLevel)
      .Method("MainMenuWithChapterAddtion", &GameManager::MainMenuWithChapterAddtion)
      .Method("MainMenu", &GameManager::MainMenu)
      .Method("Play_Drone_Audio", &GameManager::Play_Drone_Audio)
      .Method("Stop_Drone_Audio", &GameManager::Stop_Drone_Audio)
      .Method("BreakGlass", &GameManager::BreakGlass)
      // The level session is made first among the game's managers.
      .ExecutionOrder(-100);
}

}  // namespace reach::game
