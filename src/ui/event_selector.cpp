/*
 * Pairs three event buttons with three preview cameras by index. Start gives each button its
 * camera's texture and a listener; when the button raises onClick, the listener calls its
 * SelectEvent method, and ShowOnly switches the cameras. Start itself switches none, so the
 * cameras keep their scene state until the first selection.
 */
#include "ui/event_selector.h"

#include <array>

#include "engine/content/content_check.h"
#include "engine/core/field_format.h"
#include "engine/render/render_components.h"
#include "engine/ui/ui_graphics.h"

#include "ui/event_btn.h"

namespace reach::game {

void EventSelector::Start() {
  // Pointers to the numbered fields let one loop serve all three. The arrays must keep the same
  // order, since slot i joins a camera, a button and a method.
  const std::array<const Ref<GameObject>*, 3> cameras = {&Camera0, &Camera1, &Camera2};
  const std::array<const Ref<EventBtn>*, 3> events = {&Event0, &Event1, &Event2};
  const std::array<void (EventSelector::*)(), 3> selects = {
      &EventSelector::SelectEvent0, &EventSelector::SelectEvent1, &EventSelector::SelectEvent2};
  for (int i = 0; i < 3; ++i) {
    EventBtn* event = events[i]->get();
    if (!event) continue;
    const GameObject* camera_object = cameras[i]->get();
    const Camera* camera = camera_object ? camera_object->GetComponent<Camera>() : nullptr;
    Transform* preview = event->transform().GetChild(0);
    RawImage* image = preview ? preview->gameObject().GetComponent<RawImage>() : nullptr;
    // A missing camera or preview image costs only the picture; the button is still wired below.
    if (image && camera) image->SetTexture(camera->targetTexture());
    // This is btnClicker's own list, raised after the press animation, not the Button's. The
    // method pointer is copied because selects is gone once Start returns.
    event->onClick.AddListener(*this, [this, select = selects[i]] { (this->*select)(); });
  }
}

// Showing 1 sets the cameras to off, on, off; an unset one is skipped.
void EventSelector::ShowOnly(int shown) {
  const std::array<const Ref<GameObject>*, 3> cameras = {&Camera0, &Camera1, &Camera2};
  for (int i = 0; i < 3; ++i)
    if (GameObject* camera = cameras[i]->get()) camera->SetActive(i == shown);
}

void EventSelector::SelectEvent0() { ShowOnly(0); }
void EventSelector::SelectEvent1() { ShowOnly(1); }
void EventSelector::SelectEvent2() { ShowOnly(2); }

void EventSelector::CheckScene(const EventSelector& self, const GameObject& host,
                               ContentCheck& out) {
  (void)host;
  const std::pair<const char*, const Ref<GameObject>*> cams[] = {
      {"Camera0", &self.Camera0}, {"Camera1", &self.Camera1}, {"Camera2", &self.Camera2}};
  for (const auto& [field, cam] : cams) {
    const Camera* camera = cam->get() ? cam->get()->GetComponent<Camera>() : nullptr;
    if (!camera || !camera->targetTexture())
      out.FieldError(field, "needs a Camera that renders into a target texture");
  }
  const std::pair<const char*, const Ref<EventBtn>*> buttons[] = {
      {"Event0", &self.Event0}, {"Event1", &self.Event1}, {"Event2", &self.Event2}};
  for (const auto& [field, button] : buttons) {
    const EventBtn* b = button->get();
    // Guarded because it runs before the null test. An unset button is reported by the first
    // branch, so the second can use b to build the path.
    const Transform* first = b ? b->transform().GetChild(0) : nullptr;
    if (!b) {
      out.FieldError(field, "is not set");
    } else if (!first || !first->gameObject().GetComponent<RawImage>()) {
      out.FieldError(
          field, PathOf(b->gameObject()) + " needs a first child with a RawImage (the preview)");
    }
  }
}

void EventSelector::Reflect(TypeBuilder<EventSelector>& t) {
  t.Check(&EventSelector::CheckScene);
  t.Field("Camera0", &EventSelector::Camera0)
      .Field("Camera1", &EventSelector::Camera1)
      .Field("Camera2", &EventSelector::Camera2)
      .Field("Event0", &EventSelector::Event0)
      .Field("Event1", &EventSelector::Event1)
      .Field("Event2", &EventSelector::Event2)
      .Method("SelectEvent0", &EventSelector::SelectEvent0)
      .Method("SelectEvent1", &EventSelector::SelectEvent1)
      .Method("SelectEvent2", &EventSelector::SelectEvent2);
}

}  // namespace reach::game
