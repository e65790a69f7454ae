/*
 * Turns stored integers into live game state. Reads go through one clamping reader, and the apply
 * step scales percents to factors before handing them to the look, joystick and audio objects.
 * Nothing is cached, so a later change to a stored value reaches those objects only when the apply
 * step runs again.
 */
#include "ui/shell_settings.h"

#include <algorithm>

#include "engine/audio/audio.h"
#include "engine/core/settings_store.h"
#include "engine/core/world.h"
#include "engine/input/joystick.h"

#include "ui/look_settings.h"

namespace reach::game {

const ShellSetting* FindShellSetting(std::string_view key) {
  // A setting left out of this table cannot be found by key, though direct reads of its constant
  // still work.
  static constexpr const ShellSetting* kAll[] = {
      &kLookSensitivity, &kInvertLook, &kMasterVolume,    &kMusicVolume, &kEffectsVolume,
      &kFullscreen,      &kVsync,      &kGraphicsQuality, &kJoystickSize};
  for (const ShellSetting* s : kAll)
    if (s->key == key) return s;
  return nullptr;
}

int ReadShellSetting(World& world, const ShellSetting& setting) {
  // A stored look sensitivity of 500 reads as 300, and 10 reads as 25.
  return std::clamp(world.settings().GetInt(setting.key, setting.fallback), setting.min,
                    setting.max);
}

void ApplyShellSettings(World& world) {
  // Percent to factor: 25..300 becomes 0.25..3.
  const float look = static_cast<float>(ReadShellSetting(world, kLookSensitivity)) / 100;
  const bool invert = ReadShellSetting(world, kInvertLook) != 0;
  for (LookSettings* view : world.FindObjectsOfType<LookSettings>(true))
    view->SetLook(look, invert);
  const float stick = static_cast<float>(ReadShellSetting(world, kJoystickSize)) / 100;
  for (Joystick* joystick : world.FindObjectsOfType<Joystick>(true)) joystick->SetSizeScale(stick);
  if (auto* audio = world.GetSystem<AudioSystem>())
    audio->SetMix(static_cast<float>(ReadShellSetting(world, kMasterVolume)) / 100,
                  static_cast<float>(ReadShellSetting(world, kMusicVolume)) / 100,
                  static_cast<float>(ReadShellSetting(world, kEffectsVolume)) / 100);
}

void ShellSettings::Start() { ApplyShellSettings(world()); }

void ShellSettings::Reflect(TypeBuilder<ShellSettings>&) {}

}  // namespace reach::game
