/*
 * Registers the UI types, each under a string equal to its class name. The entries follow the
 * alphabet, ignoring case, in the same order as the includes above them.
 */
#include "ui/register_types.h"

#include "engine/core/registry.h"

#include "ui/btn_clicker.h"
#include "ui/chpt_selector.h"
#include "ui/event_btn.h"
#include "ui/event_name.h"
#include "ui/event_object_disabler.h"
#include "ui/event_selector.h"
#include "ui/fade_in_out.h"
#include "ui/guidance.h"
#include "ui/guidance_implementer.h"
#include "ui/guidance_manager.h"
#include "ui/in_game_guide.h"
#include "ui/panel.h"
#include "ui/pause_menu.h"
#include "ui/play_gate.h"
#include "ui/quit_game.h"
#include "ui/setting_row.h"
#include "ui/shell_settings.h"
#include "ui/show_sound.h"
#include "ui/startup_title.h"
#include "ui/type_text.h"

namespace reach::game::ui {

// A new type needs its include above and a line here. The name is a separate literal, so renaming
// a class does not change it: the string keeps the old name until it is edited as well.
void RegisterGameTypes(Registry& registry) {
  registry.Add<btnClicker>("btnClicker");
  registry.Add<chptSelector>("chptSelector");
  registry.Add<EventBtn>("EventBtn");
  registry.Add<EventName>("EventName");
  registry.Add<EventObjectDisabler>("EventObjectDisabler");
  registry.Add<EventSelector>("EventSelector");
  registry.Add<FadeInOut>("FadeInOut");
  registry.Add<Guidance>("Guidance");
  registry.Add<GuidanceImplementer>("GuidanceImplementer");
  registry.Add<GuidanceManager>("GuidanceManager");
  registry.Add<InGameGuide>("InGameGuide");
  registry.Add<Panel>("Panel");
  registry.Add<PauseMenu>("PauseMenu");
  registry.Add<PlayGate>("PlayGate");
  registry.Add<QuitGame>("QuitGame");
  registry.Add<SettingRow>("SettingRow");
  registry.Add<ShellSettings>("ShellSettings");
  registry.Add<ShowSound>("ShowSound");
  registry.Add<StartupTitle>("StartupTitle");
  registry.Add<TypeText>("TypeText");
}

}  // namespace reach::game::ui
