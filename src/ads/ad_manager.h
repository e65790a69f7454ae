#pragma once
// Paces interstitials during play: one at start, one 5 s later, then on a
// random interval while the game state is Playing; the level-start, won and
// lost interstitials on scene events. A second manager in a scene removes
// itself.

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/type_desc.h"

#include "ads/ad_controller.h"
#include "ads/ad_data_rotator.h"

namespace reach::game {

enum class GameState : int32_t { Wait = 0, Playing = 1, End = 2 };

class AdManager : public Component {
 public:
  static Ref<AdManager> _Instance;

  Ref<AdDataRotator> adRotator;
  Ref<AdController> adController;
  bool useTimedAds = false;
  Vector2 adsClamp{60, 120};  // x = minimum, y = maximum seconds between timed adverts
  float offset = 0;
  float nextAdTime = 0;
  GameState currentGameState = GameState::Wait;

  std::string getMiddleInterData();
  std::string getLevelStartInterData();
  std::string getLevelLooseInterData();
  std::string getLevelWinInterData();
  void showMidInterAd();
  void showLevelStartInter();
  void showLevelLooseInter();
  void showLevelWinInter();
  void startPlay() { currentGameState = GameState::Playing; }
  void endPlaying() { currentGameState = GameState::End; }
  bool isPlaying() const { return currentGameState == GameState::Playing; }
  void firstGameInvoke();

  void Awake() override;
  void Start() override;
  void Update() override;

  static void Reflect(TypeBuilder<AdManager>& t);

 private:
  // Points the controller at the rotator's `unit`, prepares rewarded
  // interstitials, shows.
  void ShowWithUnit(std::string AdDataRotator::*unit);
  bool duplicate_ = false;
};

}  // namespace reach::game

REACH_ENUM(reach::game::GameState, {{"Wait", 0}, {"Playing", 1}, {"End", 2}});
