#pragma once
// The main menu's chapter picker: unlocks the chapter items up to the stored
// progress, and on a press pulses the item, shows its preview, name and lock
// and stores the chapter to play (chapter 0 while the picked one is locked).

#include <array>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/ui/ui_graphics.h"

#include "ui/progress_keys.h"

namespace reach::game {

class chptSelector : public Component {
 public:
  static constexpr const char* pref_totalChptPass = kTotalPassChapterKey;
  static constexpr const char* pref_currentChpt = kChapterKey;

  int selectedChpt = 0;      // index 0-3 of the chapter picked last
  std::string chpterNumber;  // number label text of the picked chapter
  bool isLocked = false;     // the picked chapter was locked when picked
  Ref<Image> SelectedImage;
  std::vector<Ref<GameObject>> Chpts;  // the four chapter items, in chapter order
  Ref<RawImage> rImage;                // preview picture; its first child is the lock overlay
  std::vector<Ref<GameObject>> TextureRendererCameras;  // one preview camera per chapter
  Ref<Text> txtChapterName;
  std::array<std::string, 4> chapterNames = {"Abandoned Market", "Misty Mystery",
                                             "Market Adventure", "Midnight Thriller"};
  Ref<Image> activeSelectImage;  // the selection image the fill drives
  bool debugchpter = false;      // next frame: store degubcurrent_chpter as progress, set up again
  int degubcurrent_chpter = 0;

  // Unlocks and wires the chapter items; again from the debug hook, which
  // wires them a second time.
  void SetupChapters();
  // Hides the locks of chapters 0..min(progress, 3); never shows one again.
  void UnlockChapters();
  // Grow-and-shrink of the item (0.2 s), then SelectChapter.
  void OnChapterClicked(GameObject* item);
  void SelectChapter(GameObject* item);
  void SetSelectFill(float value);

  void Start() override;
  void Update() override;

  static void Reflect(TypeBuilder<chptSelector>& t);
  // What it needs from the scene around it (content_check.h).
  static void CheckScene(const chptSelector& self, const GameObject& host, ContentCheck& out);
};

}  // namespace reach::game
