#pragma once
// Completes the elevator's own markers for the chapters that begin with an
// elevator ride (2: the first step; 3: the first three).

#include "engine/core/component.h"

#include "level/save_chapter.h"

namespace reach::game {

class GameManager;

class ElvatorSave : public Component {
 public:
  Ref<SaveChapter> SaveEvlator;  // the elevator's marker group, steps in order

  void Start() override;

  static void Reflect(TypeBuilder<ElvatorSave>& t);
  // What it needs from the scene around it (content_check.h).
  static void CheckScene(const ElvatorSave& self, const GameObject& host, ContentCheck& out);

 private:
  Ref<GameManager> gameManager;
};

}  // namespace reach::game
