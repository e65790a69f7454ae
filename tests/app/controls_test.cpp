// Where a click captures the window's mouse: on the level's view only, never
// on its on-screen controls, while paused, or in the menu.

#include "app/controls.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/content/content_library.h"
#include "engine/core/log.h"
#include "engine/core/settings_store.h"
#include "engine/core/world.h"
#include "engine/ui/ui_system.h"

#include "support/world_fixture.h"

namespace reach::app {
namespace {

namespace fs = std::filesystem;

const fs::path kContent = fs::path(__FILE__).parent_path().parent_path().parent_path() / "content";

TEST(Controls, OnlyAClickOnTheRunningLevelsViewCapturesTheMouse) {
  if (!fs::exists(kContent / "build.yaml")) GTEST_SKIP() << "no content at " << kContent;
  CaptureLog quiet;
  std::vector<ContentError> errors;
  auto library = ContentLibrary::Open(kContent, errors);
  ASSERT_TRUE(library) << errors.size();
  World world;
  world.SetSettings(SettingsStore::OpenInMemory());
  library->AttachTo(world);
  ASSERT_TRUE(world.LoadSceneNow("MC_maps"));
  for (int i = 0; i < 3; ++i) world.Step(1.0f / 60);

  const Vector2 view{1500, 540};  // right of the aim, clear of the controls
  EXPECT_TRUE(ClickCapturesMouse(world, view));
  const auto& items = world.GetSystem<UISystem>()->drawList();
  const auto control = std::find_if(items.begin(), items.end(), [](const UIDrawItem& item) {
    return item.raycast && item.button;
  });
  ASSERT_NE(control, items.end());
  EXPECT_FALSE(ClickCapturesMouse(world, control->screen_rect.center()));
  world.SetPaused(true);
  EXPECT_FALSE(ClickCapturesMouse(world, view));

  ASSERT_TRUE(world.LoadSceneNow("MainScene"));
  world.Step(1.0f / 60);
  EXPECT_FALSE(ClickCapturesMouse(world, {1900, 20}));
}

}  // namespace
}  // namespace reach::app
