/*
 * Keeps one chapter's guide panel open at a time by closing the whole list before opening an
 * entry, and hands tip texts to the panel they belong to. Empty list entries and unset tip panels
 * are skipped.
 */
#include "ui/guidance_manager.h"

#include <algorithm>

namespace reach::game {

void GuidanceManager::SetGuidues(int chapterIndex) {
  CloseAllGuidues();
  // Capped before the range check: chapter 5 opens entry 3, but with only three entries 3 is out
  // of range and everything stays closed.
  const int shown = std::min(chapterIndex, 3);
  // A negative index or a short list shows nothing rather than reading past it.
  if (shown < 0 || shown >= static_cast<int>(Chapter_Guides.size())) return;
  if (const Ref<GameObject>& guide = Chapter_Guides[shown]) guide->SetActive(true);
}

void GuidanceManager::CloseAllGuidues() {
  for (const Ref<GameObject>& guide : Chapter_Guides)
    if (guide) guide->SetActive(false);
}

void GuidanceManager::InGameGuide(const std::string& text) {
  if (inGameGuide) inGameGuide->SetText(text);
}

void GuidanceManager::InGameTopGuide(const std::string& text) {
  if (inGameTopGuide) inGameTopGuide->SetText(text);
}

void GuidanceManager::Reflect(TypeBuilder<GuidanceManager>& t) {
  t.Field("inGameGuide", &GuidanceManager::inGameGuide)
      .Field("inGameTopGuide", &GuidanceManager::inGameTopGuide)
      .Field("Chapter_Guides", &GuidanceManager::Chapter_Guides)
      .Method("SetGuidues", &GuidanceManager::SetGuidues)
      .Method("CloseAllGuidues", &GuidanceManager::CloseAllGuidues)
      .Method("InGameGuide", &GuidanceManager::InGameGuide)
      .Method("InGameTopGuide", &GuidanceManager::InGameTopGuide);
}

}  // namespace reach::game
