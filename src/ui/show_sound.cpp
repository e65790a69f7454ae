/*
 * Polls the visibility of the CanvasGroup beside it and plays the sound on the change from hidden
 * to showing, comparing each update with the last.
 */
#include "ui/show_sound.h"

#include "engine/audio/audio.h"
#include "engine/content/content_check.h"
#include "engine/core/game_object.h"
#include "engine/ui/ui_canvas.h"

namespace reach::game {
namespace {

// A missing group counts as hidden, so it triggers no sound.
bool Showing(const Component& self) {
  const auto* group = self.GetComponent<CanvasGroup>();
  return group && group->alpha() > 0;
}

}  // namespace

void ShowSound::Start() { showing_ = Showing(*this); }

void ShowSound::Update() {
  const bool now = Showing(*this);
  if (now && !showing_)
    if (auto* source = GetComponent<AudioSource>()) source->Play();
  // Remembering the state keeps a visible group from replaying every frame; a return to alpha 0
  // arms it again.
  showing_ = now;
}

void ShowSound::CheckScene(const ShowSound&, const GameObject& host, ContentCheck& out) {
  if (!host.GetComponent<CanvasGroup>()) out.Error("ShowSound needs a CanvasGroup beside it");
  if (!host.GetComponent<AudioSource>()) out.Error("ShowSound needs an AudioSource beside it");
}

void ShowSound::Reflect(TypeBuilder<ShowSound>& t) { t.Check(&ShowSound::CheckScene); }

}  // namespace reach::game
