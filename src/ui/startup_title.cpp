/*
 * Keeps a title card alive across scene loads, then drives its alpha from real time until it
 * destroys its own object.
 */
#include "ui/startup_title.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/core/world.h"

namespace reach::game {

void StartupTitle::Awake() {
  if (!group) group = GetComponent<CanvasGroup>();
  world().DontDestroyOnLoad(gameObject());
}

void StartupTitle::Update() {
  const double now = Time::realtime();
  if (shown_at_ < 0) shown_at_ = now;
  const double fading = now - shown_at_ - holdSeconds;
  CanvasGroup* card = group.get();
  // With the defaults, 1.5 s after the first update gives fading 0.3 and alpha 0.5. This test
  // precedes the card check, so the object goes even without a group.
  if (fading >= fadeSeconds) {
    world().Destroy(&gameObject());
    return;
  }
  if (!card) return;
  const bool held = fading < 0;
  card->SetBlocksRaycasts(held);
  card->SetAlpha(held ? 1.0f : 1.0f - static_cast<float>(fading / std::max(fadeSeconds, 1e-3f)));
}

void StartupTitle::Reflect(TypeBuilder<StartupTitle>& t) {
  t.Field("holdSeconds", &StartupTitle::holdSeconds)
      .Field("fadeSeconds", &StartupTitle::fadeSeconds)
      .Field("group", &StartupTitle::group);
}

}  // namespace reach::game
