/*
 * Runs the guide panel by switching widgets on and off and copying the current page into them.
 * Start puts up the offer and hooks the buttons; the advert button swaps the offer for the page
 * widgets, and next and previous move idIndex before refreshing text, picture and counter. The
 * same two moves can be asked for through flags that Update polls. Unset widgets are skipped
 * throughout.
 */
#include "ui/guidance_implementer.h"

#include <algorithm>
#include <string>

#include "engine/content/content_check.h"
#include "engine/core/game_object.h"

#include "ads/ad_controller.h"

namespace reach::game {
namespace {

template <class T>
void SetShown(const Ref<T>& widget, bool shown) {
  if (widget) widget->gameObject().SetActive(shown);
}

}  // namespace

void GuidanceImplementer::Start() {
  ShowOffer();
  // ShowOffer has just hidden the picture, so this has to come after it for the offer to open with
  // one.
  SetShown(imgDetails, true);
  if (btnAds) btnAds->onClick().AddListener(*this, [this] { OnAdsClicked(); });
  if (btnNext) btnNext->onClick().AddListener(*this, [this] { OnNextClicked(); });
  if (btnPervious) btnPervious->onClick().AddListener(*this, [this] { OnPreviousClicked(); });
}

void GuidanceImplementer::ShowOffer() {
  SetShown(txtDetails, false);
  SetShown(imgDetails, false);
  SetShown(txtCounter, false);
  SetShown(btnAds, true);
  SetShown(noThanks, true);
}

void GuidanceImplementer::ShowPages() {
  SetShown(txtDetails, true);
  SetShown(imgDetails, true);
  SetShown(txtCounter, true);
  SetShown(btnAds, false);
  SetShown(noThanks, false);
}

// An index out of range or an empty page leaves the widgets as they were. Neither idIndex nor the
// counter is touched here; RefreshPage writes the counter.
void GuidanceImplementer::ShowPage(int page) {
  if (page < 0 || page >= PageCount()) return;
  const Guidance* guidance = guadicanes[page].get();
  if (!guidance) return;
  if (txtDetails) txtDetails->SetText(guidance->txtDetails);
  if (imgDetails) imgDetails->SetSprite(guidance->spriteDetails);
}

void GuidanceImplementer::RefreshPage() {
  // Without pages there is nothing to count or show.
  if (PageCount() == 0) return;
  // Both numbers count from 0, so the first of three pages reads "0/2" and the last "2/2".
  if (txtCounter)
    txtCounter->SetText(std::to_string(idIndex) + "/" + std::to_string(PageCount() - 1));
  ShowPage(idIndex);
}

void GuidanceImplementer::OnAdsClicked() {
  // The pages open at once: nothing waits for the advert.
  if (AdController* ads = AdController::Instance()) ads->showrewared();
  ShowPages();
  ShowPage(0);
}

void GuidanceImplementer::FunnextGuide() {
  ++idIndex;
  // With three pages, next on idIndex 2 gives 3 and is pulled back to 2. With no pages the result
  // is -1, which RefreshPage does not use because it returns first.
  if (idIndex >= PageCount()) idIndex = PageCount() - 1;
  RefreshPage();
  ShowPages();
}

void GuidanceImplementer::FunpreviousGuide() {
  idIndex = std::max(idIndex - 1, 0);
  RefreshPage();
  ShowPages();
}

void GuidanceImplementer::OnNextClicked() { FunnextGuide(); }
void GuidanceImplementer::OnPreviousClicked() { FunpreviousGuide(); }

// Each flag is cleared after its move, so setting it once turns one page. With both set, next runs
// first: on the last of three pages it stays at 2 and previous then lands on 1.
void GuidanceImplementer::Update() {
  if (nextGuide) {
    FunnextGuide();
    nextGuide = false;
  }
  if (previousGuide) {
    FunpreviousGuide();
    previousGuide = false;
  }
}

void GuidanceImplementer::CheckScene(const GuidanceImplementer& self, const GameObject& host,
                                     ContentCheck& out) {
  (void)host;
  if (self.guadicanes.empty()) out.FieldError("guadicanes", "needs at least one page");
  for (const Ref<Guidance>& page : self.guadicanes)
    if (!page) out.FieldError("guadicanes", "has an empty page");
  // The !! turns each reference into a plain bool, so one loop can report every unset widget by
  // name instead of stopping at the first.
  const std::pair<const char*, bool> parts[] = {
      {"txtDetails", !!self.txtDetails}, {"imgDetails", !!self.imgDetails},
      {"btnAds", !!self.btnAds},         {"noThanks", !!self.noThanks},
      {"btnNext", !!self.btnNext},       {"btnPervious", !!self.btnPervious},
      {"txtCounter", !!self.txtCounter}};
  for (const auto& [field, set] : parts)
    if (!set) out.FieldError(field, "is not set");
}

void GuidanceImplementer::Reflect(TypeBuilder<GuidanceImplementer>& t) {
  t.Check(&GuidanceImplementer::CheckScene);
  t.Field("previousGuide", &GuidanceImplementer::previousGuide)
      .Field("nextGuide", &GuidanceImplementer::nextGuide)
      .Field("idIndex", &GuidanceImplementer::idIndex)
      .Field("guadicanes", &GuidanceImplementer::guadicanes)
      .Field("txtDetails", &GuidanceImplementer::txtDetails)
      .Field("imgDetails", &GuidanceImplementer::imgDetails)
      .Field("btnAds", &GuidanceImplementer::btnAds)
      .Field("noThanks", &GuidanceImplementer::noThanks)
      .Field("btnNext", &GuidanceImplementer::btnNext)
      .Field("btnPervious", &GuidanceImplementer::btnPervious)
      .Field("txtCounter", &GuidanceImplementer::txtCounter)
      .Method("FunnextGuide", &GuidanceImplementer::FunnextGuide)
      .Method("FunpreviousGuide", &GuidanceImplementer::FunpreviousGuide)
      .Method("OnAdsClicked", &GuidanceImplementer::OnAdsClicked)
      .Method("OnNextClicked", &GuidanceImplementer::OnNextClicked)
      .Method("OnPreviousClicked", &GuidanceImplementer::OnPreviousClicked)
      .Method("ShowOffer", &GuidanceImplementer::ShowOffer)
      .Method("ShowPages", &GuidanceImplementer::ShowPages)
      .Method("ShowPage", &GuidanceImplementer::ShowPage)
      .Method("RefreshPage", &GuidanceImplementer::RefreshPage);
}

}  // namespace reach::game
