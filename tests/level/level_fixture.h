/*
 * Builds a complete level in code for a given stored chapter and keeps pointers to the parts that
 * tests check. The chapter goes into the settings first, then one build callback creates the
 * objects and wires them into the manager, which prepares the level as it wakes. Tests call
 * BuildLevel, adjust the scene if needed, and then step the world to run starts, group requests
 * and timed waits. Marker events end up in one shared list, in the order they fire.
 */
#pragma once
// A small "MC_maps" built in code: the player rig, seven chapter roots with
// marker groups, spawn points, guides, the elevator and the two panels.

#include <string>
#include <vector>

#include "engine/core/settings_store.h"
#include "engine/ui/ui_canvas.h"

#include "level/elvator.h"
#include "level/game_manager.h"
#include "level/save_chapter.h"
#include "level/save_on_complete.h"
#include "player/first_person_controller.h"
#include "support/world_fixture.h"
#include "ui/event_object_disabler.h"
#include "ui/guidance_manager.h"

namespace reach::game::testing {

// The pointers are null until BuildLevel runs and refer to objects of the current world. After
// replacing world_, call BuildLevel before using them.
class LevelTest : public reach::testing::WorldTest {
 protected:
  // Builds the level with `chapter` stored; Awake of everything has run.
  void BuildLevel(int chapter) {
    // Stored before the build because the manager takes its chapter while waking, ahead of the
    // first Step.
    world().settings().SetInt("chapter", chapter);
    world().Build([&](World&) {
      GameObject* rig = Make("Rig");
      player = Make("Player", &rig->transform());
      player->SetTag("Player");
      controller = player->AddComponent<FirstPersonController>();

      GameObject* lift = Make("Elevator");
      elevator = lift->AddComponent<Elvator>();
      elevator->Mesh = lift;

      GameObject* guides = Make("Guides");
      guidance = guides->AddComponent<GuidanceManager>();
      for (int i = 0; i < 4; ++i) {
        GameObject* g = Make("Guide" + std::to_string(i), &guides->transform());
        guidance->Chapter_Guides.emplace_back(g);
      }

      manager_object = Make("GameManager");
      manager = manager_object->AddComponent<GameManager>();
      manager->Player = player;
      manager->elvator = elevator;
      manager->guideManager = guidance;
      for (int i = 0; i < 7; ++i) {
        GameObject* spawn = Make("Spawn" + std::to_string(i));
        // Position and yaw both encode the index, so a test can tell from the rig alone which
        // spawn point was used.
        spawn->transform().SetPosition({static_cast<float>(i * 10), 0, 0});
        spawn->transform().SetEulerAngles({0, static_cast<float>(i * 10), 0});
        manager->SpwanPoints.emplace_back(&spawn->transform());

        GameObject* root = Make("Chapter" + std::to_string(i));
        manager->chapters.emplace_back(root);
        // Only roots 0 to 3 carry a marker group, each with a single marker stored under "step"
        // plus its index. Roots 4 to 6 start inactive so that a test can see which one the manager
        // switches on.
        if (i <= 3) {
          root->AddComponent<SaveChapter>();
          GameObject* step = Make("Step" + std::to_string(i), &root->transform());
          auto* marker = step->AddComponent<SaveOnComplete>();
          marker->Identifier = "step" + std::to_string(i);
          marker->OnAlreadyCompleteEvent().AddListener([this, i] { fired.push_back(i); });
        } else {
          root->SetActive(false);
          if (i == 6) {
            auto* disabler = root->AddComponent<EventObjectDisabler>();
            event_object = Make("EventObject");
            disabler->objs.emplace_back(event_object);
          }
        }
      }
      for (const char* name : {"GameComplete", "GameFailed"}) {
        GameObject* panel = Make(name);
        auto* group = panel->AddComponent<CanvasGroup>();
        // Both panels start transparent and closed to input, so any change comes from the manager
        // showing one.
        group->SetAlpha(0);
        group->SetInteractable(false);
        group->SetBlocksRaycasts(false);
        (std::string(name) == "GameComplete" ? manager->GameComplete : manager->GameFailed) = panel;
      }
    });
  }

  GameObject* Chapter(int i) { return manager->chapters[i].get(); }
  int Stored(const std::string& key) { return world().settings().GetInt(key, -1); }

  GameObject* player = nullptr;
  FirstPersonController* controller = nullptr;
  Elvator* elevator = nullptr;
  GuidanceManager* guidance = nullptr;
  GameObject* manager_object = nullptr;
  GameManager* manager = nullptr;
  GameObject* event_object = nullptr;
  // Not cleared by BuildLevel: a test that builds more than one level has to empty it in between.
  std::vector<int> fired;  // chapters whose marker fired, in order
};

}  // namespace reach::game::testing
