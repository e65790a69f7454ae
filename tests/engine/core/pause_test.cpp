// A paused world: game time, physics, timed calls, seconds-waits and the
// tweens and Updates of the game stand still, while everything under a
// canvas (the UI) keeps its Update and tweens, on real time.

#include <gtest/gtest.h>

#include "engine/core/input.h"
#include "engine/core/routine.h"
#include "engine/core/tween.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_rect.h"

#include "support/world_fixture.h"

namespace reach {
namespace {

using testing::kFrame;
using testing::WorldTest;

struct Ticker : Component {
  int updates = 0, late = 0, fixed = 0, pings = 0, waits_done = 0;
  void Update() override { ++updates; }
  void LateUpdate() override { ++late; }
  void FixedUpdate() override { ++fixed; }
  void Ping() { ++pings; }
  static void Reflect(TypeBuilder<Ticker>& t) { t.Method("Ping", &Ticker::Ping); }
  Routine WaitOneSecond() {
    co_await WaitForSeconds{1.0f};
    ++waits_done;
  }
};

class PauseTest : public WorldTest {
 protected:
  PauseTest() {
    game_ = Make("Game")->AddComponent<Ticker>();
    GameObject* canvas = Make("UI");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<RectTransform>();
    GameObject* button = Make("Button", &canvas->transform());
    button->AddComponent<RectTransform>();
    ui_ = button->AddComponent<Ticker>();
    Step();  // both started
  }
  Ticker* game_ = nullptr;
  Ticker* ui_ = nullptr;
};

TEST_F(PauseTest, GameTimeStandsStillWhileTheUiRunsOnRealTime) {
  float game_value = 0, ui_value = 0;
  Tween::Value(*game_, 0, 1, 1.0f, [&](float v) { game_value = v; });
  Tween::Value(*ui_, 0, 1, 1.0f, [&](float v) { ui_value = v; });
  game_->Invoke("Ping", 0.5f);
  game_->StartCoroutine(game_->WaitOneSecond());
  Step(6);  // 0.1 s
  const double time_at_pause = world().time().time;
  const float game_at_pause = game_value;
  const int fixed_at_pause = game_->fixed, updates_at_pause = game_->updates;

  world().SetPaused(true);
  Step(120);  // 2 s of real time
  EXPECT_EQ(world().time().time, time_at_pause);
  EXPECT_EQ(Time::deltaTime(), 0.0f);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), kFrame);
  EXPECT_EQ(game_value, game_at_pause);  // the game's tween is frozen
  EXPECT_EQ(game_->pings, 0);            // and its timed call
  EXPECT_EQ(game_->waits_done, 0);       // and its wait for seconds
  EXPECT_EQ(game_->fixed, fixed_at_pause);
  EXPECT_EQ(game_->updates, updates_at_pause);
  EXPECT_EQ(game_->late, updates_at_pause);
  EXPECT_EQ(ui_value, 1.0f);  // the UI's tween ran to its end
  EXPECT_EQ(ui_->updates, updates_at_pause + 120);

  world().SetPaused(false);
  StepSeconds(0.45);
  EXPECT_EQ(game_->pings, 1);  // 0.5 s of game time after it was asked
  EXPECT_EQ(game_->waits_done, 0);
  EXPECT_LT(game_value, 1.0f);
  StepSeconds(0.5);
  EXPECT_EQ(game_->waits_done, 1);
  EXPECT_EQ(game_value, 1.0f);
  EXPECT_GT(game_->fixed, fixed_at_pause);
}

TEST_F(PauseTest, AnObjectMovedUnderTheCanvasRunsWhilePausedAndOneTakenOutStops) {
  world().SetPaused(true);
  game_->transform().SetParent(&ui_->transform());
  Step(3);
  EXPECT_EQ(game_->updates, 4);
  game_->transform().SetParent(nullptr);
  Step(3);
  EXPECT_EQ(game_->updates, 4);
}

TEST_F(PauseTest, FocusLossReleasesHeldKeysAndButtons) {
  Input& input = world().input();
  input.QueueKeyDown(KeyCode::W);
  input.QueuePointerDown(0, {10, 10});
  Step();
  ASSERT_TRUE(input.GetKey(KeyCode::W));
  input.QueueFocusLost();
  Step();
  EXPECT_TRUE(input.focusLost());
  EXPECT_FALSE(input.GetKey(KeyCode::W));
  EXPECT_TRUE(input.GetKeyUp(KeyCode::W));
  EXPECT_FALSE(input.GetMouseButton(0));
  EXPECT_TRUE(input.GetMouseButtonUp(0));
  Step();
  EXPECT_FALSE(input.focusLost());  // one frame only
}

}  // namespace
}  // namespace reach
