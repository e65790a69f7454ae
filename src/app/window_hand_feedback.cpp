#include "app/window_hand_feedback.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"

#include "player/player_shoot_controller.h"

namespace reach::app {
namespace {

constexpr float kPinSeconds = 0.45f;
constexpr float kMissSeconds = 0.35f;
constexpr double kSearchSeconds = 0.5;  // between looks for a player while there is none

// 0 -> 1 -> 0 over `t` in 0..1: a pop that settles.
float Bump(float t) { return std::sin(std::clamp(t, 0.0f, 1.0f) * std::numbers::pi_v<float>); }

std::unique_ptr<AudioClip> ReadClip(const std::filesystem::path& file) {
  auto clip = std::make_unique<AudioClip>();
  std::string error;
  if (clip->LoadWav(file, &error)) return clip;
  Log::EngineError("window: " + file.string() + ": " + error);
  return nullptr;
}

}  // namespace

HandEvent HandWatch::Next(bool pinned_now, bool reaching_now, bool returning_now) {
  HandEvent event = HandEvent::None;
  if (seen) {
    if (pinned_now && !pinned && !returning_now)
      event = HandEvent::Pin;
    else if (returning_now && !returning)
      event = pinned || pinned_now ? HandEvent::Release
              : reaching           ? HandEvent::Miss
                                   : HandEvent::None;
  }
  seen = true;
  pinned = pinned_now;
  reaching = reaching_now;
  returning = returning_now;
  return event;
}

bool ShapeAccent(HandEvent event, float age, const Color& hand_color, HandAccent& out) {
  if (age < 0) return false;
  switch (event) {
    case HandEvent::Pin: {
      if (age >= kPinSeconds) return false;
      const float t = age / kPinSeconds, fade = 1 - t;
      // A white-hot catch that cools back to the hand's colour, the line
      // swelling with it, the hand popping, a ring thrown off the handle.
      out.flash = {1, 1, 1, 0.85f * fade * fade};
      out.width_scale = 1 + 1.0f * fade;
      out.tip_scale = 1 + 0.35f * Bump(age / 0.25f);
      out.ring = {std::min(hand_color.r * 0.7f + 0.3f, 1.0f),
                  std::min(hand_color.g * 0.7f + 0.3f, 1.0f),
                  std::min(hand_color.b * 0.7f + 0.3f, 1.0f), fade};
      out.ring_radius = 0.08f + 0.5f * std::sqrt(t);
      return true;
    }
    case HandEvent::Miss: {
      if (age >= kMissSeconds) return false;
      const float t = age / kMissSeconds, fade = 1 - t;
      // Nothing to hold: the line goes slack and grey, the hand jerks back
      // towards the player and a small dull puff hangs where it stopped.
      out.flash = {0.24f, 0.24f, 0.27f, 0.85f * fade};
      out.width_scale = 1 - 0.45f * fade;
      out.tip_scale = 1 - 0.18f * fade;
      // In the tip's own axes (the caller turns it): back along the hand, and
      // a rattle from side to side that dies away.
      out.tip_offset = {0.06f * std::sin(age * 70) * fade, 0, -0.3f * fade * fade};
      out.ring = {0.6f, 0.6f, 0.66f, 0.6f * fade};
      out.ring_radius = 0.1f + 0.35f * t;
      return true;
    }
    case HandEvent::Release:
    case HandEvent::None:
      return false;
  }
  return false;
}

HandFeedback::HandFeedback() { accents_.reserve(hands_.size()); }
HandFeedback::~HandFeedback() = default;

void HandFeedback::LoadSounds(const std::filesystem::path& sounds_dir) {
  pin_sound_ = ReadClip(sounds_dir / "hand_pin.wav");
  miss_sound_ = ReadClip(sounds_dir / "hand_miss.wav");
  release_sound_ = ReadClip(sounds_dir / "hand_return.wav");
}

void HandFeedback::Update(World& world) {
  accents_.clear();
  const double now = world.time().time;
  if (!controller_ && now >= next_search_) {
    controller_ = world.FindObjectOfType<game::PlayerShootController>();
    next_search_ = now + kSearchSeconds;
    hands_ = {};  // a new player: its hands are seen afresh
  }
  game::PlayerShootController* controller = controller_.get();
  if (!controller) return;
  Watch(world, controller->Left, hands_[0], now);
  Watch(world, controller->Right, hands_[1], now);
}

void HandFeedback::Watch(World& world, game::Shooter& shooter, Hand& hand, double now) {
  const HandEvent event =
      hand.watch.Next(shooter.selecteInstance.IsAlive(), shooter.reaching(), shooter.returning());
  if (event != HandEvent::None) {
    const AudioClip* sound = event == HandEvent::Pin    ? pin_sound_.get()
                             : event == HandEvent::Miss ? miss_sound_.get()
                                                        : release_sound_.get();
    AudioSystem* audio = world.GetSystem<AudioSystem>();
    if (sound && audio) audio->Play(*sound, event == HandEvent::Release ? 0.5f : 0.8f, false, {});
    hand.event = event;
    hand.since = now;
  }
  LineRenderer* line = shooter.Line.get();
  Transform* tip = shooter.movePoint.get();
  const GameObject* shown = shooter.parent.get();
  if (!line || !tip || (shown && !shown->activeInHierarchy())) return;
  HandAccent accent;
  if (!ShapeAccent(hand.event, static_cast<float>(now - hand.since), line->color(), accent)) return;
  accent.line = line;
  accent.tip = tip;
  const Vector3 local = accent.tip_offset;
  accent.tip_offset = tip->right() * local.x + tip->up() * local.y + tip->forward() * local.z;
  accents_.push_back(accent);
}

}  // namespace reach::app
