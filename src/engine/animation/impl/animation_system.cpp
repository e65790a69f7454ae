// Advances every enabled AnimationPlayer and Animator once a frame, at step 6
// (after tweens, before LateUpdate), in the order they were enabled; lets
// components that play clips bind them once they are made (PreparesClips).

#include "engine/animation/impl/animation_system.h"

#include <algorithm>
#include <vector>

#include "engine/animation/animation.h"
#include "engine/core/registry.h"
#include "engine/core/world_system.h"

namespace reach {
namespace {

bool IsAnimated(Component& c) {
  return dynamic_cast<AnimationPlayer*>(&c) || dynamic_cast<Animator*>(&c);
}

class AnimationSystem final : public WorldSystem {
 public:
  // Fields are set after this: the clips are bound at the next frame
  // boundary, which for a scene is the end of its load.
  void OnComponentAdded(Component& c) override {
    if (dynamic_cast<PreparesClips*>(&c)) to_prepare_.push_back(c.handle());
    // Room for every one to be enabled at once, taken as they are made.
    if (IsAnimated(c) && entries_.capacity() < ++animated_)
      entries_.reserve(std::max(animated_, entries_.capacity() * 2));
  }

  void OnComponentDestroyed(Component& c) override {
    if (IsAnimated(c)) --animated_;
  }

  void BeginFrame() override { PrepareAdded(); }
  void EndFrame() override { PrepareAdded(); }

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

  void PrepareAdded() {
    if (to_prepare_.empty()) return;
    // PrepareClips may make components: they wait for the next boundary.
    preparing_.swap(to_prepare_);
    for (const ObjectHandle& h : preparing_)
      if (auto* c = static_cast<Component*>(Object::Resolve(h)))
        if (auto* p = dynamic_cast<PreparesClips*>(c)) p->PrepareClips();
    preparing_.clear();
  }

  std::vector<Entry> entries_;
  size_t animated_ = 0;  // players and animators alive
  bool holes_ = false;
  std::vector<ObjectHandle> to_prepare_, preparing_;
};

}  // namespace

void AddAnimationSystem(Registry& registry) { registry.AddWorldSystem<AnimationSystem>(100); }

}  // namespace reach
