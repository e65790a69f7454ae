/*
 * Moves and scales a tip panel between two marker objects. Start looks up the children once and
 * the other methods work on those references, skipping parts that were not found. SetText fills
 * the label and then shows the panel; showing schedules the hide by timer, and Update offers the
 * same show and hide through flags.
 */
#include "ui/in_game_guide.h"

#include "engine/content/content_check.h"
#include "engine/core/field_format.h"
#include "engine/core/tween.h"
#include "engine/ui/ui_graphics.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_tween.h"

namespace reach::game {
namespace {

GameObject* ChildObject(const Transform& parent, const char* name) {
  Transform* child = parent.Find(name);
  return child ? &child->gameObject() : nullptr;
}

}  // namespace

void InGameGuide::Start() {
  bgPanel = ChildObject(transform(), "BGPanel");
  hideMarker = ChildObject(transform(), "hidePanel");
  startMarker = ChildObject(transform(), "startPanel");
  detailsText = bgPanel ? ChildObject(bgPanel->transform(), "TextDetails") : nullptr;
  if (Text* label = detailsText ? detailsText->GetComponent<Text>() : nullptr) {
    // Room for a tip now, so showing one in play allocates nothing.
    std::string room;
    // Reserve first, then assign and move, so the larger buffer goes along with the string. The
    // "Tips: " prefix takes 6 of the 128 bytes and leaves 122 for the tip itself.
    room.reserve(kTipRoom);
    room = label->text();
    label->SetText(std::move(room));
  }
}

void InGameGuide::SetText(const std::string& text) {
  // Written into the label's own buffer, which has room for a tip.
  if (Text* label = detailsText ? detailsText->GetComponent<Text>() : nullptr) {
    label->AssignText(NoHides ? "" : "Tips: ");
    label->AppendText(text);
  }
  ShowInGameGuide();
}

void InGameGuide::ShowInGameGuide() {
  if (GameObject* panel = bgPanel.get()) {
    Transform& t = panel->transform();
    // Jumps to the start marker before the local position is read: the slide then keeps the
    // marker's y and z and only brings x to 0.
    if (startMarker) t.SetPosition(startMarker->transform().position());
    // A hide leaves the panel at scale 0, so it has to be scaled up again to be seen.
    Tween::Scale(t, {1, 1, 1}, 0.01f);
    const Vector3 from = t.localPosition();
    if (RectTransform* rect = FindRectTransform(*panel))
      UITween::Move(*rect, {0, from.y, from.z}, 0.5f);
  }
  // The method is named by string, so renaming it means changing this too.
  if (!NoHides) Invoke("DisableInGameGuide", disableTime);
}

void InGameGuide::DisableInGameGuide() {
  GameObject* panel = bgPanel.get();
  if (!panel) return;
  RectTransform* rect = FindRectTransform(*panel);
  // Without a marker or rect the slide is skipped, but the panel still shrinks out of sight.
  if (rect && hideMarker) UITween::Move(*rect, hideMarker->transform().localPosition(), 0.5f);
  Tween::Scale(panel->transform(), {0, 0, 0}, 0.5f);
}

void InGameGuide::Update() {
  if (ShowPanel) {
    ShowInGameGuide();
    ShowPanel = false;
  }
  if (HidelPanel) {
    DisableInGameGuide();
    HidelPanel = false;
  }
}

void InGameGuide::CheckScene(const InGameGuide& self, const GameObject& host, ContentCheck& out) {
  (void)self;
  const GameObject* panel = ChildNamed(host, "BGPanel");
  // A missing panel is reported alone, since its label could not be looked for.
  if (!panel) {
    out.Error(PathOf(host) + " needs a child named \"BGPanel\"");
  } else {
    const GameObject* text = ChildNamed(*panel, "TextDetails");
    if (!text || !text->GetComponent<Text>())
      out.Error(PathOf(*panel) + " needs a child \"TextDetails\" with a Text");
  }
  for (const char* marker : {"hidePanel", "startPanel"})
    if (!ChildNamed(host, marker))
      out.Error(PathOf(host) + " needs a child named \"" + marker + "\"");
}

void InGameGuide::Reflect(TypeBuilder<InGameGuide>& t) {
  t.Check(&InGameGuide::CheckScene);
  t.Field("ShowPanel", &InGameGuide::ShowPanel)
      .Field("HidelPanel", &InGameGuide::HidelPanel)
      .Field("NoHides", &InGameGuide::NoHides)
      .Field("disableTime", &InGameGuide::disableTime)
      .Field("bgPanel", &InGameGuide::bgPanel)
      .Field("hideMarker", &InGameGuide::hideMarker)
      .Field("startMarker", &InGameGuide::startMarker)
      .Field("detailsText", &InGameGuide::detailsText)
      .Method("SetText", &InGameGuide::SetText)
      .Method("ShowInGameGuide", &InGameGuide::ShowInGameGuide)
      .Method("DisableInGameGuide", &InGameGuide::DisableInGameGuide);
}

}  // namespace reach::game
