#pragma once
// One chapter's guide panel: an offer (picture, advert button, "no thanks")
// that opens a run of pages after a rewarded advert, leafed through with next
// and previous, clamped at both ends.

#include <vector>

#include "engine/core/component.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_graphics.h"

#include "ui/guidance.h"

namespace reach::game {

class GuidanceImplementer : public Component {
 public:
  bool previousGuide = false;             // next frame: one page back, then cleared
  bool nextGuide = false;                 // next frame: one page on, then cleared
  int idIndex = 0;                        // page shown
  std::vector<Ref<Guidance>> guadicanes;  // the pages, in order
  Ref<Text> txtDetails;
  Ref<Image> imgDetails;
  Ref<Button> btnAds;
  Ref<Button> noThanks;
  Ref<Button> btnNext;
  Ref<Button> btnPervious;
  Ref<Text> txtCounter;  // "{idIndex}/{page count - 1}"

  void FunnextGuide();
  void FunpreviousGuide();
  void OnAdsClicked();  // rewarded advert, then page 0 at once
  void OnNextClicked();
  void OnPreviousClicked();
  void ShowOffer();
  void ShowPages();
  void ShowPage(int page);
  void RefreshPage();

  void Start() override;
  void Update() override;

  static void Reflect(TypeBuilder<GuidanceImplementer>& t);
  // What it needs from the scene around it (content_check.h).
  static void CheckScene(const GuidanceImplementer& self, const GameObject& host,
                         ContentCheck& out);

 private:
  int PageCount() const { return static_cast<int>(guadicanes.size()); }
};

}  // namespace reach::game
