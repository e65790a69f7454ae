// Advances every enabled AnimationPlayer and Animator once a frame, at step 6
// (after tweens, before LateUpdate), in the order they were enabled.

#include "engine/animation/impl/animation_system.h"

#include <algorithm>
#include <vector>

#include "engine/animation/animation.h"
#include "engine/core/registry.h"
#include "engine/core/world_system.h"

namespace reach {
namespace {

class AnimationSystem final : public WorldSystem {
 public:
  void OnComponentEnabled(Component& c) override {
    if (dynamic_cast<AnimationPlayer*>(&c)) {
      entries_.push_back({c.handle(), false});
    } else if (dynamic_cast<Animator*>(&c)) {
      entries_.push_back({c.handle(), true});
    }
  }

  // Leaves a hole, so a component disabled by a callback mid-walk is safe.
  void OnComponentDisabled(Component& c) override {
    for (Entry& e : entries_)
      if (e.handle == c.handle()) {
        e.handle = {};
        holes_ = true;
      }
  }

  void AfterTweens(float dt) override {
    // Components enabled during the walk start with the next frame.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
      Object* o = Object::Resolve(entries_[i].handle);
      if (!o) continue;
      if (entries_[i].animator) {
        static_cast<Animator*>(o)->Advance(dt);
      } else {
        static_cast<AnimationPlayer*>(o)->Advance(dt);
      }
    }
    if (holes_) {
      std::erase_if(entries_, [](const Entry& e) { return e.handle.IsNull(); });
      holes_ = false;
    }
  }

 private:
  struct Entry {
    ObjectHandle handle;
    bool animator;
  };
  std::vector<Entry> entries_;
  bool holes_ = false;
};

}  // namespace

void AddAnimationSystem(Registry& registry) { registry.AddWorldSystem<AnimationSystem>(100); }

}  // namespace reach
