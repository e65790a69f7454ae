#pragma once
// The level session of "MC_maps": prepares the stored chapter when the level
// loads, places and frees the player, shows the win and fail panels, advances
// the stored chapter and changes scene.

#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"

namespace reach::game {

class Elvator;
class GuidanceManager;

class GameManager : public Component {
 public:
  static inline const std::string kLevelScene = "MC_maps";
  static inline const std::string kMenuScene = "MainScene";

  // The live manager; set when created, overwritten by the next level's.
  static Ref<GameManager> instance;

  Ref<GameObject> Player;
  Ref<GameObject> Glass;
  Ref<Elvator> elvator;
  int index = 0;
  std::vector<Ref<Transform>> SpwanPoints;
  std::vector<Ref<GameObject>> chapters;
  Ref<GuidanceManager> guideManager;
  Ref<GameObject> GameComplete;
  Ref<GameObject> GameFailed;
  Ref<AudioSource> Drone;

  void ShowLevelComplete();
  void ShowLevelFailed();
  void ContinueLevel();
  void RestartLevel();
  void MainMenuWithChapterAddtion();
  void MainMenu();
  void Play_Drone_Audio();
  void Stop_Drone_Audio();
  void BreakGlass();

  void Awake() override;
  void Start() override;

  static void Reflect(TypeBuilder<GameManager>& t);
  // What it needs from the scene around it (content_check.h).
  static void CheckScene(const GameManager& self, const GameObject& host, ContentCheck& out);

 private:
  Routine PlacePlayer();
  void SetPlayerControl(bool enabled);
  // Stores `next` as the chapter and raises the furthest chapter to it.
  void StoreChapter(int next);

  std::string breakGlassKey = "breakGlass";
};

}  // namespace reach::game
