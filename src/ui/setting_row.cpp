/*
 * Looks up the setting by key on each call instead of keeping the value, so the row holds no copy
 * that could go stale. A press goes through Change, which clamps, stores, applies and redraws in
 * that order; enabling the row redraws it as well.
 */
#include "ui/setting_row.h"

#include <algorithm>

#include "engine/content/content_check.h"
#include "engine/core/field_format.h"
#include "engine/core/settings_store.h"
#include "engine/core/world.h"

#include "ui/shell_settings.h"

namespace reach::game {

int SettingRow::value() {
  const ShellSetting* setting = FindShellSetting(key);
  return setting ? ReadShellSetting(world(), *setting) : 0;
}

// A step of 0 or less counts as 1, so the two buttons keep moving in opposite directions.
void SettingRow::Increase() { Change(std::max(step, 1)); }
void SettingRow::Decrease() { Change(-std::max(step, 1)); }

void SettingRow::Change(int delta) {
  const ShellSetting* setting = FindShellSetting(key);
  if (!setting) return;
  // At 95 with a step of 10 and a maximum of 100, next becomes 100.
  const int next = std::clamp(value() + delta, setting->min, setting->max);
  // Stored first, because ApplyShellSettings is given only the world and not the new value.
  world().settings().SetInt(setting->key, next);
  ApplyShellSettings(world());
  Show();
}

void SettingRow::Show() {
  Text* text = valueText.get();
  if (!text) return;
  const int v = value();
  // With two names, values 0 and 1 show a name and 2 shows the number with its unit.
  if (v >= 0 && v < static_cast<int>(valueNames.size()))
    text->SetText(valueNames[v]);
  else
    text->SetText(std::to_string(v) + unit);
}

void SettingRow::OnEnable() { Show(); }

void SettingRow::CheckScene(const SettingRow& self, const GameObject& host, ContentCheck& out) {
  if (!FindShellSetting(self.key))
    out.Error(PathOf(host) + ": SettingRow.key \"" + self.key + "\" is not a setting");
}

void SettingRow::Reflect(TypeBuilder<SettingRow>& t) {
  t.Check(&SettingRow::CheckScene);
  t.Field("key", &SettingRow::key)
      .Field("step", &SettingRow::step)
      .Field("valueNames", &SettingRow::valueNames)
      .Field("unit", &SettingRow::unit)
      .Field("valueText", &SettingRow::valueText)
      .Method("Increase", &SettingRow::Increase)
      .Method("Decrease", &SettingRow::Decrease);
}

}  // namespace reach::game
