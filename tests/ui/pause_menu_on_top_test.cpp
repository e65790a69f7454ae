// In every chapter of the game's level, the pause menu is drawn over
// everything else the UI draws, cards and panels of the chapters included.

#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/ui/ui_system.h"

#include "support/game_level.h"
#include "ui/pause_menu.h"

namespace reach::game {
namespace {

bool Under(const Transform& t, const Transform& root) {
  for (const Transform* p = &t; p; p = p->parent())
    if (p == &root) return true;
  return false;
}

class PauseMenuOnTopTest : public reach::testing::GameLevelTest {};

TEST_F(PauseMenuOnTopTest, NothingIsDrawnOverThePauseMenu) {
  for (int chapter = 0; chapter <= 6; ++chapter) {
    SCOPED_TRACE("chapter " + std::to_string(chapter));
    // A second in: chapter 0's story card has popped in by then.
    LoadLevel(chapter, 60);
    GameObject* menu_object = Find("/UI/PauseMenu");
    ASSERT_NE(menu_object, nullptr);
    auto* pause = menu_object->GetComponent<PauseMenu>();
    ASSERT_NE(pause, nullptr);
    pause->Pause();
    world().Step(1.0f / 60);
    auto* ui = world().GetSystem<UISystem>();
    ui->UpdateLayout();
    const Transform& menu = menu_object->transform();
    bool in_menu = false;
    for (const UIDrawItem& item : ui->drawList()) {
      const Graphic* g = item.graphic.get();
      if (!g) continue;
      const bool part = Under(g->transform(), menu);
      if (part) in_menu = true;
      if (in_menu && !part && item.color.a > 0)
        ADD_FAILURE() << g->gameObject().name() << " is drawn over the pause menu";
    }
    EXPECT_TRUE(in_menu) << "the pause menu is drawn";
  }
}

}  // namespace
}  // namespace reach::game
