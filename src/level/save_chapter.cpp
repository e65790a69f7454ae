/*
 * Polls two one-shot flags per frame; a set flag refills the marker list, is applied to the
 * markers found and is then cleared. With both set, completing runs first, so the stored values
 * end at 0.
 */
#include "level/save_chapter.h"

#include "engine/core/game_object.h"

namespace reach::game {

void SaveChapter::RefillMarkers() {
  SOCs.clear();
  for (SaveOnComplete* marker : gameObject().GetComponentsInChildren<SaveOnComplete>())
    SOCs.emplace_back(marker);
}

void SaveChapter::Update() {
  if (AutoComplete) {
    RefillMarkers();
    for (const Ref<SaveOnComplete>& marker : SOCs)
      if (marker) marker->AutoComplete();
    // Cleared last, so a request raised by a listener during the loop is dropped.
    AutoComplete = false;
  }
  if (AutoDeleteComplete) {
    RefillMarkers();
    for (const Ref<SaveOnComplete>& marker : SOCs)
      if (marker) marker->DeleteComplete();
    AutoDeleteComplete = false;
  }
}

void SaveChapter::Reflect(TypeBuilder<SaveChapter>& t) {
  t.Field("AutoComplete", &SaveChapter::AutoComplete)
      .Field("AutoDeleteComplete", &SaveChapter::AutoDeleteComplete)
      .Field("SOCs", &SaveChapter::SOCs);
}

}  // namespace reach::game
