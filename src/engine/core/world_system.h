#pragma once
// Engine services that live in a World (physics, navigation, audio, ads...).
// Each module's register list adds its factories
// (Registry::AddWorldSystem); every World makes one of each. Hooks are called at fixed points of
// the frame.

#include <functional>
#include <memory>
#include <typeindex>

namespace reach {

class World;
class Component;
class GameObject;

class WorldSystem {
 public:
  virtual ~WorldSystem() = default;

  // Component life: after creation; when it becomes enabled and active, or
  // stops being so; just before it is deleted.
  virtual void OnComponentAdded(Component&) {}
  virtual void OnComponentEnabled(Component&) {}
  virtual void OnComponentDisabled(Component&) {}
  virtual void OnComponentDestroyed(Component&) {}

  virtual void BeginFrame() {}               // step 1, after input
  virtual void FixedStep(float /*dt*/) {}    // step 2, after FixedUpdate of all components
  virtual void AfterUpdate(float /*dt*/) {}  // step 5, after routines and timed calls
  virtual void AfterTweens(float /*dt*/) {}  // step 6, after tweens, before LateUpdate
  virtual void EndFrame() {}                 // step 10, after destroys and scene loads

  // Whether the object keeps its Update, LateUpdate and tweens while the game
  // is paused (the UI system claims everything under a canvas).
  virtual bool RunsWhilePaused(const GameObject&) const { return false; }

  World& world() const { return *world_; }
  // Seconds its frame hooks took in the last whole frame, while the world
  // times them (World::SetTimingSystems); 0 otherwise.
  double frameSeconds() const { return frame_seconds_; }

 private:
  friend class World;
  World* world_ = nullptr;
  double frame_seconds_ = 0, running_seconds_ = 0;
};

struct WorldSystemFactory {
  std::type_index type;
  int priority;  // lower first, for hooks and construction
  std::function<std::unique_ptr<WorldSystem>()> create;
};

}  // namespace reach
