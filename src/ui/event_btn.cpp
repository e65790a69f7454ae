/*
 * Stores the chapter to play as the smaller of event and progress: with progress 2, event 3 stores
 * 2 and event 1 stores 1.
 */
#include "ui/event_btn.h"

#include <algorithm>

#include "engine/core/settings_store.h"
#include "engine/core/world.h"

#include "ui/progress_keys.h"

namespace reach::game {

void EventBtn::SaveEventLID(int eventID) {
  SettingsStore& settings = world().settings();
  const int reached = settings.GetInt(kTotalPassChapterKey, 0);
  settings.SetInt(kChapterKey, std::min(reached, eventID));
}

void EventBtn::Reflect(TypeBuilder<EventBtn>& t) {
  t.Base<btnClicker>().Method("SaveEventLID", &EventBtn::SaveEventLID);
}

}  // namespace reach::game
