/*
 * Drives the chapter menu from two stored settings: it reads the progress and writes the chapter
 * to play. SetupChapters removes locks and wires the buttons; a press passes through
 * OnChapterClicked to SelectChapter once the pulse ends. SelectChapter takes the lock state from
 * the scene objects, not from the settings, so UnlockChapters has to run before a pick for
 * progress to count. Missing scene parts are mostly skipped at run time, and CheckScene is where
 * they get reported.
 */
#include "ui/chpt_selector.h"

#include <charconv>

#include "engine/content/content_check.h"
#include "engine/core/field_format.h"
#include "engine/core/settings_store.h"
#include "engine/core/tween.h"
#include "engine/core/world.h"
#include "engine/render/render_components.h"
#include "engine/ui/ui_button.h"

#include "ui/pulse.h"

namespace reach::game {
namespace {

// The first run of decimal digits in `s`, like the pattern "\d+".
bool FirstNumber(const std::string& s, int* out) {
  const char* p = s.data();
  const char* end = p + s.size();
  while (p != end && (*p < '0' || *p > '9')) ++p;
  if (p == end) return false;
  const char* digits_end = p;
  while (digits_end != end && *digits_end >= '0' && *digits_end <= '9') ++digits_end;
  // Digits too large for an int make from_chars fail, so the result is false and *out keeps its
  // value. "No. 12b" gives 12.
  return std::from_chars(p, digits_end, *out).ec == std::errc{};
}

// Finds a component on a named child of the item; a missing child gives null, so callers test one
// pointer for both cases.
template <class T>
T* OnChild(GameObject& item, const char* child_name) {
  Transform* child = item.transform().Find(child_name);
  return child ? child->gameObject().GetComponent<T>() : nullptr;
}

}  // namespace

void chptSelector::Start() { SetupChapters(); }

void chptSelector::SetupChapters() {
  // The first item counts as highlighted from the start, so the first pick has an image to switch
  // off. Nothing is stored at this point.
  GameObject* first = Chpts.empty() ? nullptr : Chpts[0].get();
  SelectedImage = first ? OnChild<Image>(*first, "SelectImage") : nullptr;
  activeSelectImage = SelectedImage;
  UnlockChapters();
  for (const Ref<GameObject>& item : Chpts) {
    Button* button = item ? item->GetComponent<Button>() : nullptr;
    if (!button) continue;
    // The listener keeps its own copy of the Ref, because it runs long after this loop, and tests
    // it again in case the item has gone by then.
    button->onClick().AddListener(*this, [this, item] {
      if (item) OnChapterClicked(item.get());
    });
  }
}

void chptSelector::UnlockChapters() {
  const SettingsStore& settings = world().settings();
  const int progress =
      settings.HasKey(pref_totalChptPass) ? settings.GetInt(pref_totalChptPass, 0) : 0;
  // A negative progress opens nothing, not even the first chapter.
  if (progress < 0) return;
  for (int i = 0; i < 4; ++i) {
    GameObject* item = i < static_cast<int>(Chpts.size()) ? Chpts[i].get() : nullptr;
    if (item) {
      if (Transform* lock = item->transform().Find("lock")) lock->gameObject().SetActive(false);
    }
    // Tested after the unlock, so one item more than the progress is opened: 0 opens item 0, 2
    // opens items 0 to 2, and 3 or more opens all four.
    if (i >= progress) break;
  }
}

void chptSelector::OnChapterClicked(GameObject* item) {
  if (!item) return;
  // The pulse lives on the item, so it may outlast this menu.
  Pulse(item->transform())
      .OnComplete([self = Ref<chptSelector>(this), target = Ref<GameObject>(item)] {
        if (self && target) self->SelectChapter(target.get());
      });
}

// Moves the highlight, records label and lock, then uses the label's number to choose the preview,
// the name and the stored chapter. The item's position in Chpts plays no part, so the labels must
// agree with the order of the cameras and names.
void chptSelector::SelectChapter(GameObject* item) {
  if (!item) return;
  // The old highlight is hidden before the new one is shown; in the other order, picking the same
  // item twice would leave it hidden.
  if (activeSelectImage) activeSelectImage->gameObject().SetActive(false);

  const Text* number = OnChild<Text>(*item, "txtChapterNo");
  chpterNumber = number ? number->text() : std::string();
  // An item without a lock child counts as unlocked. Otherwise the lock object's active state
  // decides, which is what UnlockChapters changes.
  const Transform* lock = item->transform().Find("lock");
  isLocked = lock && lock->gameObject().activeInHierarchy();
  SelectedImage = OnChild<Image>(*item, "SelectImage");
  activeSelectImage = SelectedImage;

  if (activeSelectImage) {
    // Emptied before it is shown, so the image does not appear with the fill of an earlier pick.
    activeSelectImage->SetFillAmount(0);
    activeSelectImage->gameObject().SetActive(true);
    Tween::Value(*this, 0, 1, 0.8f, [this](float v) { SetSelectFill(v); });
  }

  int shown_number = 0;
  // A label without a number names no chapter: nothing is previewed or stored.
  if (!FirstNumber(chpterNumber, &shown_number)) return;
  // Labels count from 1 and the arrays from 0: a label with 3 selects camera and name 2.
  selectedChpt = shown_number - 1;

  for (int i = 0; i < 4; ++i) {
    GameObject* camera_object = i < static_cast<int>(TextureRendererCameras.size())
                                    ? TextureRendererCameras[i].get()
                                    : nullptr;
    // Switching the others off leaves at most one of the four preview cameras on.
    if (i != selectedChpt) {
      if (camera_object) camera_object->SetActive(false);
      continue;
    }
    if (camera_object) camera_object->SetActive(true);
    if (rImage) {
      const Camera* camera = camera_object ? camera_object->GetComponent<Camera>() : nullptr;
      // Without a camera the picture keeps its previous texture, while the overlay and name still
      // follow the pick.
      if (camera) rImage->SetTexture(camera->targetTexture());
      if (Transform* overlay = rImage->transform().GetChild(0))
        overlay->gameObject().SetActive(isLocked);
    }
    if (txtChapterName) txtChapterName->SetText(chapterNames[i]);
  }

  // This must follow the loop, which needs the real index: a locked chapter labelled 3 is
  // previewed from slot 2, then 0 is stored.
  if (isLocked) selectedChpt = 0;
  world().settings().SetInt(pref_currentChpt, selectedChpt);
}

// Fills whichever image is active at the time of the call, and does nothing when there is none.
void chptSelector::SetSelectFill(float value) {
  if (activeSelectImage) activeSelectImage->SetFillAmount(value);
}

void chptSelector::Update() {
  if (!debugchpter) return;
  // Written before the set-up, because UnlockChapters reads the progress back from the settings.
  world().settings().SetInt(pref_totalChptPass, degubcurrent_chpter);
  SetupChapters();
  // Clearing the flag makes this run once for each time it is set, not every frame.
  debugchpter = false;
}

void chptSelector::CheckScene(const chptSelector& self, const GameObject& host, ContentCheck& out) {
  (void)host;
  // The unlock and preview loops stop at a fixed 4, so a fifth item would never be unlocked by
  // them.
  if (self.Chpts.size() != 4)
    out.FieldError("Chpts", "needs the 4 chapter items, has " + std::to_string(self.Chpts.size()));
  for (const Ref<GameObject>& item : self.Chpts) {
    const GameObject* go = item.get();
    if (!go) {
      out.FieldError("Chpts", "has an empty entry");
      continue;
    }
    const GameObject* number = ChildNamed(*go, "txtChapterNo");
    if (!number || !number->GetComponent<Text>())
      out.FieldError("Chpts", PathOf(*go) + " needs a child \"txtChapterNo\" with a Text");
    RequireChild(out, "Chpts", go, "lock");
    const GameObject* select = ChildNamed(*go, "SelectImage");
    if (!select || !select->GetComponent<Image>())
      out.FieldError("Chpts", PathOf(*go) + " needs a child \"SelectImage\" with an Image");
  }
  if (self.TextureRendererCameras.size() != 4)
    out.FieldError(
        "TextureRendererCameras",
        "needs 4 preview cameras, has " + std::to_string(self.TextureRendererCameras.size()));
  for (const Ref<GameObject>& cam : self.TextureRendererCameras) {
    const Camera* camera = cam ? cam->GetComponent<Camera>() : nullptr;
    // One message covers an empty entry, an object without a Camera and a Camera without a target
    // texture.
    if (!camera || !camera->targetTexture())
      out.FieldError("TextureRendererCameras",
                     (cam ? PathOf(*cam) : std::string("an entry")) +
                         " needs a Camera that renders into a target texture");
  }
  if (!self.rImage) {
    // SelectChapter switches the picture's first child as the lock overlay, so a picture without
    // children could not show a lock.
    out.FieldError("rImage", "is not set");
  } else if (self.rImage->transform().childCount() == 0) {
    out.FieldError("rImage",
                   PathOf(self.rImage->gameObject()) + " needs a first child (the lock overlay)");
  }
  if (!self.txtChapterName) out.FieldError("txtChapterName", "is not set");
}

void chptSelector::Reflect(TypeBuilder<chptSelector>& t) {
  t.Check(&chptSelector::CheckScene);
  t.Field("selectedChpt", &chptSelector::selectedChpt)
      .Field("chpterNumber", &chptSelector::chpterNumber)
      .Field("isLocked", &chptSelector::isLocked)
      .Field("SelectedImage", &chptSelector::SelectedImage)
      .Field("Chpts", &chptSelector::Chpts)
      .Field("rImage", &chptSelector::rImage)
      .Field("TextureRendererCameras", &chptSelector::TextureRendererCameras)
      .Field("txtChapterName", &chptSelector::txtChapterName)
      .Field("chapterNames", &chptSelector::chapterNames)
      .Field("activeSelectImage", &chptSelector::activeSelectImage)
      .Field("debugchpter", &chptSelector::debugchpter)
      .Field("degubcurrent_chpter", &chptSelector::degubcurrent_chpter)
      .Method("SetupChapters", &chptSelector::SetupChapters)
      .Method("UnlockChapters", &chptSelector::UnlockChapters)
      .Method("OnChapterClicked", &chptSelector::OnChapterClicked)
      .Method("SelectChapter", &chptSelector::SelectChapter)
      .Method("SetSelectFill", &chptSelector::SetSelectFill);
}

}  // namespace reach::game
