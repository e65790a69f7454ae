#pragma once
// An event chapter's button: a btnClicker that can also store its event
// chapter as the chapter to play, capped at the progress reached.

#include "ui/btn_clicker.h"

namespace reach::game {

class EventBtn : public btnClicker {
 public:
  // "chapter" = min(eventID, stored "TotalPassChapter").
  void SaveEventLID(int eventID);

  static void Reflect(TypeBuilder<EventBtn>& t);
};

}  // namespace reach::game
