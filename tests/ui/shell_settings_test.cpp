// The player's settings: read clamped into their ranges, applied to the
// running game.

#include "ui/shell_settings.h"

#include <optional>

#include <gtest/gtest.h>

#include "engine/core/settings_store.h"

#include "player/camera_movement.h"
#include "support/world_fixture.h"

namespace reach::game {
namespace {

// Checks integer settings through the world's store. One test writes raw values and reads them
// back through ReadShellSetting, and the other writes two settings, applies them all and looks at
// the cameras in the world.
class ShellSettingsTest : public reach::testing::WorldTest {};

TEST_F(ShellSettingsTest, StoredValuesAreReadClampedOrAsTheirDefaults) {
  struct Case {
    const ShellSetting& setting;
    std::optional<int> stored;
    int read;
  };
  const Case cases[] = {
      {kLookSensitivity, std::nullopt, 100},
      {kLookSensitivity, 10, 25},
      {kLookSensitivity, 999, 300},
      {kInvertLook, -4, 0},
      {kVsync, std::nullopt, 1},
      {kGraphicsQuality, 7, 2},
      {kJoystickSize, 120, 120},
  };
  for (const Case& c : cases) {
    // Emptied for every row, so nullopt means a missing key: the first row reads the default 100
    // and not a leftover.
    world().settings().DeleteAll();
    if (c.stored) world().settings().SetInt(c.setting.key, *c.stored);
    EXPECT_EQ(ReadShellSetting(world(), c.setting), c.read) << c.setting.key;
  }
  EXPECT_EQ(FindShellSetting("invertLook"), &kInvertLook);
  EXPECT_EQ(FindShellSetting("chapter"), nullptr);
}

TEST_F(ShellSettingsTest, ApplyingReachesEveryCameraIncludingInactiveOnes) {
  GameObject* player = Make("Player");
  Make("Pivot", &player->transform());
  GameObject* off = Make("Off");
  Make("Pivot", &off->transform());
  auto* camera = player->AddComponent<CameraMovement>();
  auto* hidden = off->AddComponent<CameraMovement>();
  // Deactivated before the settings are applied, so a search that skips inactive objects would
  // miss this camera.
  off->SetActive(false);
  world().settings().SetInt(kLookSensitivity.key, 50);
  world().settings().SetInt(kInvertLook.key, 1);
  ApplyShellSettings(world());
  for (CameraMovement* c : {camera, hidden}) {
    // The setting counts in hundredths of the scale: 50 becomes 0.5.
    EXPECT_FLOAT_EQ(c->lookScale, 0.5f);
    EXPECT_TRUE(c->invertLook);
  }
}

}  // namespace
}  // namespace reach::game
