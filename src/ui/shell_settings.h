#pragma once
// The player's settings: their stored keys (docs/settings.md), their ranges,
// and applying them to the running world. The window reads the display keys
// (fullscreen, vsync, graphics quality) itself.

#include <string_view>

#include "engine/core/component.h"

namespace reach {
class World;
}

namespace reach::game {

struct ShellSetting {
  std::string_view key;
  int min, max, fallback;  // stored values; `fallback` when never stored
};

// Percent of the scene's look speed, 25..300.
inline constexpr ShellSetting kLookSensitivity{"lookSensitivity", 25, 300, 100};
inline constexpr ShellSetting kInvertLook{"invertLook", 0, 1, 0};
inline constexpr ShellSetting kMasterVolume{"masterVolume", 0, 100, 100};  // percent
inline constexpr ShellSetting kMusicVolume{"musicVolume", 0, 100, 100};
inline constexpr ShellSetting kEffectsVolume{"effectsVolume", 0, 100, 100};
inline constexpr ShellSetting kFullscreen{"fullscreen", 0, 1, 0};
inline constexpr ShellSetting kVsync{"vsync", 0, 1, 1};
// 0 low (no shadows, half resolution), 1 medium, 2 high.
inline constexpr ShellSetting kGraphicsQuality{"graphicsQuality", 0, 2, 2};
inline constexpr ShellSetting kJoystickSize{"joystickSize", 50, 150, 100};  // percent

// The setting stored under `key`, or null.
const ShellSetting* FindShellSetting(std::string_view key);
// The stored value, clamped into its range (stored data may be anything).
int ReadShellSetting(World& world, const ShellSetting& setting);
// Sets every setting that acts inside the world: look speed and direction,
// the volumes, the joystick's size.
void ApplyShellSettings(World& world);

// Applies the stored settings when a scene starts.
class ShellSettings : public Component {
 public:
  void Start() override;

  static void Reflect(TypeBuilder<ShellSettings>& t);
};

}  // namespace reach::game
