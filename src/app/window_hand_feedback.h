#pragma once
// The window's answer to what a hand's tip did: a pin flashes the line, pops
// the hand and rings the tip; a miss dulls the line and kicks the hand back;
// each with its own sound. Read from the hands' state each drawn frame, so
// the game itself (and a headless run) never knows of it.

#include <array>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/render/line_renderer.h"

namespace reach {
class World;
}

namespace reach::game {
class PlayerShootController;
class Shooter;
}  // namespace reach::game

namespace reach::app {

enum class HandEvent { None, Pin, Miss, Release };

// One hand seen frame after frame. A tip that comes to hold a handle pinned
// it; a return that starts straight from an outward slide with nothing held
// is a miss, and one that lets a handle go a release (a hand at rest sent out
// and back by R is neither). The first look only learns the state: a chapter
// may start with a hand already pinned.
struct HandWatch {
  bool seen = false, pinned = false, reaching = false, returning = false;
  HandEvent Next(bool pinned_now, bool reaching_now, bool returning_now);
};

// What the renderer adds to one hand in this frame.
struct HandAccent {
  Ref<LineRenderer> line;
  Ref<Transform> tip;
  Color flash{1, 1, 1, 0};      // mixed into the line's colour by its alpha
  float width_scale = 1;        // of the line
  float tip_scale = 1;          // the tip's models, about the tip
  Vector3 tip_offset{0, 0, 0};  // metres (world; the tip's axes from ShapeAccent)
  Color ring{1, 1, 1, 0};       // a ring round the tip; alpha 0: none
  float ring_radius = 0;        // metres
};

// How an event looks `age` seconds after it: false once it has faded.
bool ShapeAccent(HandEvent event, float age, const Color& hand_color, HandAccent& out);

class HandFeedback {
 public:
  HandFeedback();
  ~HandFeedback();
  // Where the pin, miss and release sounds are read from (content/assets/sounds);
  // without them the reaction is silent.
  void LoadSounds(const std::filesystem::path& sounds_dir);
  // Looks at the player's hands once per drawn frame; plays the sounds of
  // what happened since the last look.
  void Update(World& world);
  // The hands' accents of this frame, valid until the next Update.
  const std::vector<HandAccent>& accents() const { return accents_; }

 private:
  struct Hand {
    HandWatch watch;
    HandEvent event = HandEvent::None;
    double since = 0;  // game time of the event
  };
  void Watch(World& world, game::Shooter& shooter, Hand& hand, double now);

  Ref<game::PlayerShootController> controller_;
  double next_search_ = 0;  // game time; while there is no player
  std::array<Hand, 2> hands_{};
  std::vector<HandAccent> accents_;
  std::unique_ptr<AudioClip> pin_sound_, miss_sound_, release_sound_;
};

}  // namespace reach::app
