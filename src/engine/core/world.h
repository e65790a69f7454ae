#pragma once
// The World owns every object of the running game and drives the frame:
//
//   1  input: queued events become this frame's state
//   2  fixed steps (0.02 s each, while the accumulator holds one):
//        FixedUpdate, physics step, trigger/collision-enter callbacks
//   3  Start of components that are enabled and not yet started
//   4  Update
//   5  routines waiting for a frame or for seconds; due timed calls
//   6  tweens advance (and run their callbacks)
//   7  LateUpdate
//   8  render (front end only)
//   9  routines waiting for the end of the frame
//   10 destroy requests; a requested scene load
//
// One World is "current" at a time (the most recently made one alive); the
// static service facades (Time, Settings, Scenes...) read it.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/layers.h"
#include "engine/core/load_progress.h"
#include "engine/core/random.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/time.h"
#include "engine/core/timed_calls.h"
#include "engine/core/world_system.h"

namespace reach {

class SettingsStore;
class TweenSystem;

// Builds the objects of a scene; returns false (having logged why) when the
// scene can't be built. Runs with life-cycle calls held back, so every Awake
// of the scene runs after all its objects exist.
using SceneBuilder = std::function<bool(World& world, const std::string& scene_name)>;

class World {
 public:
  World();
  // Without systems (physics, navigation, audio...), for scenes built inert
  // to be inspected: cheap, where a physics world's pools are not.
  struct NoSystems {};
  explicit World(NoSystems);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world the static facades use; null when none exists.
  static World* Current();

  // --- objects ---
  // A new active object at the root (or under `parent`).
  GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
  // Deferred to the end of the frame (step 10), or `delay` seconds later.
  void Destroy(Object* object, float delay = 0);
  // Keeps a root object (and its subtree) alive across scene loads.
  void DontDestroyOnLoad(GameObject& object);

  // Root objects in scene order.
  const std::vector<GameObject*>& roots() const { return roots_; }
  // By absolute path "/Root/Child/Grandchild" (active or not).
  GameObject* FindByPath(std::string_view path) const;
  // First active object with the tag; null if none.
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  // First component of type T in hierarchy order (active objects only unless asked).
  template <class T>
  T* FindObjectOfType(bool include_inactive = false) const;
  template <class T>
  std::vector<T*> FindObjectsOfType(bool include_inactive = false) const;
  // Every object in hierarchy order, depth first.
  void ForEachObject(const std::function<void(GameObject&)>& fn) const;

  // --- the frame ---
  // One frame of `dt` seconds of game time (and of real time, headless).
  void Step(float dt);
  // Builds objects now with life-cycle calls held back, then runs Awake and
  // OnEnable of everything built, in execution order (tests and loaders).
  void Build(const std::function<void(World&)>& build);
  // Builds objects that never come to life: no Awake, OnEnable or Start, not
  // known to physics or any other system (content checks of a scene).
  void BuildInert(const std::function<void(World&)>& build);
  // Inside Build, before its Awakes: removes these roots and everything below
  // them, made in this build, as if never made (a scene refused after its
  // objects were made). No life-cycle call runs; systems forget them.
  void DiscardBuilt(const std::vector<GameObject*>& roots);
  // Called at step 8 when set.
  void SetRenderCallback(std::function<void()> render) { render_ = std::move(render); }
  const TimeState& time() const { return time_; }
  void SetFixedDeltaTime(float dt) { time_.fixed_delta_time = dt; }
  void SetRealtime(double seconds) { time_.realtime = seconds; }
  // Pausing stops game time from the next frame: no fixed steps or physics,
  // frozen timed calls, seconds-waits, animation, navigation and ad-network
  // timers, and only objects that run while paused (the UI) get Update,
  // LateUpdate and tween steps, on real time. A scene load ends a pause.
  void SetPaused(bool paused) { time_.paused = paused; }
  bool paused() const { return time_.paused; }
  bool RunsWhilePaused(const GameObject& go) const;
  // Asks the front end (window or headless run) to end after this frame.
  void RequestQuit() { quit_requested_ = true; }
  bool quitRequested() const { return quit_requested_; }
  // Times each system's frame hooks (WorldSystem::frameSeconds), for the
  // frame overlay: two clock reads per hook call while on.
  void SetTimingSystems(bool on) { timing_systems_ = on; }

  // --- scenes ---
  void SetBuildList(std::vector<std::string> scene_names) { build_list_ = std::move(scene_names); }
  const std::vector<std::string>& buildList() const { return build_list_; }
  void SetSceneBuilder(SceneBuilder builder) { scene_builder_ = std::move(builder); }
  // Requests a load at the end of this frame; the name must be in the build
  // list. False (with a log line) when it isn't.
  bool LoadScene(std::string_view name);
  bool LoadScene(int build_index);
  // Loads at once (start-up, tests). False when the scene could not be built.
  bool LoadSceneNow(std::string_view name);
  int activeSceneBuildIndex() const { return active_scene_index_; }
  const std::string& activeSceneName() const { return active_scene_name_; }
  int sceneLoadCount() const { return scene_load_count_; }
  // Called with each step of a scene load and of a navigation mesh build.
  void SetLoadProgressCallback(LoadProgressCallback callback) {
    load_progress_ = std::move(callback);
  }
  // The loaders' side: a step of `stage` of the active scene.
  void ReportLoadProgress(LoadStage stage, float fraction) const {
    if (load_progress_) load_progress_(LoadProgress{stage, active_scene_name_, fraction});
  }

  // --- services ---
  Input& input() { return input_; }
  const Input& input() const { return input_; }
  // The world's seeded random numbers.
  RandomSource& random() { return random_; }
  LayerTable& layers() { return layers_; }
  const LayerTable& layers() const { return layers_; }
  RoutineScheduler& routines() { return routines_; }
  TimedCalls& timedCalls() { return timed_calls_; }
  TweenSystem& tweens() { return *tweens_; }
  // Stored settings; an in-memory store until one is set.
  SettingsStore& settings();
  void SetSettings(std::unique_ptr<SettingsStore> store);

  // Deployment settings (content/deploy.yaml, overridable from the
  // environment): the ad SDK key, ad unit identifiers, network behaviour.
  using DeployLookup = std::function<std::optional<std::string>(std::string_view key)>;
  void SetDeploySettings(DeployLookup lookup) { deploy_ = std::move(lookup); }
  std::optional<std::string> DeploySetting(std::string_view key) const {
    return deploy_ ? deploy_(key) : std::nullopt;
  }

  template <class S>
  S* GetSystem() const {
    for (const auto& s : systems_)
      if (auto* typed = dynamic_cast<S*>(s.get())) return typed;
    return nullptr;
  }
  const std::vector<std::unique_ptr<WorldSystem>>& systems() const { return systems_; }

  // --- engine internals used by GameObject / Component ---
  Component* AttachComponent(GameObject& go, std::unique_ptr<Component> component,
                             const TypeInfo& type);
  void OnActiveInHierarchyChanged(GameObject& go, bool now_active);
  void OnComponentEnabledChanged(Component& c);
  uint64_t NextSequence() { return next_sequence_++; }
  int RootIndexOf(const GameObject& go) const;
  void SetRoot(GameObject& go, bool is_root);
  void SetRootIndex(GameObject& go, int index);  // clamped to the roots
  bool constructing() const { return construct_depth_ > 0; }

  // Transforms watched with Transform::WatchPose whose world pose may have
  // changed since the last drain, each once; `fn(Transform&)` may read them.
  void QueuePoseChange(Transform& t) { pose_changes_.push_back(&t); }
  template <class F>
  void DrainPoseChanges(F&& fn) {
    // fn may change poses (and so queue more): those wait for the next drain.
    pose_draining_.swap(pose_changes_);
    for (Transform* t : pose_draining_) {
      t->pose_queued_ = false;
      fn(*t);
      // Read clean: stale only after its next change, which queues it again.
      (void)t->worldPose();
    }
    pose_draining_.clear();
  }

 private:
  enum ListId { kFixedList, kUpdateList, kLateList, kListCount };
  struct DispatchList {
    std::vector<Component*> items;
    bool dirty = false;
  };
  struct DelayedDestroy {
    ObjectHandle handle;
    double due;
  };

  void ActivateComponent(Component& c);
  void DeactivateComponent(Component& c);
  void AddToLists(Component& c);
  void Unlist(Component& c);
  void PrepareList(DispatchList& list);
  template <void (Component::*Hook)()>
  void RunList(ListId id, bool paused = false);
  void RunStarts();
  template <class... Args>
  void RunSystems(void (WorldSystem::*hook)(Args...), Args... args);
  void ProcessDestroys();
  // Destruction in three phases: hooks, one sweep of the queues, deletion.
  void RetireTree(GameObject& root, std::vector<GameObject*>& objects);
  void RetireComponent(Component& c);
  void SweepRetired();
  void DeleteObjects(std::vector<GameObject*>& objects);
  void UnloadScene();
  bool BuildScene(const std::string& name, int index);

  TimeState time_;
  double fixed_accumulator_ = 0;
  Input input_;
  LayerTable layers_;
  RandomSource random_;
  RoutineScheduler routines_;
  TimedCalls timed_calls_;
  std::unique_ptr<TweenSystem> tweens_;
  std::unique_ptr<SettingsStore> settings_;
  std::vector<std::unique_ptr<WorldSystem>> systems_;
  std::function<void()> render_;
  DeployLookup deploy_;
  LoadProgressCallback load_progress_;

  std::vector<std::unique_ptr<GameObject>> objects_;  // storage, any order
  std::vector<GameObject*> roots_;                    // scene order
  DispatchList lists_[kListCount];
  uint64_t order_version_ = 0;  // the registry's execution orders the lists were sorted by
  std::vector<Component*> start_queue_, start_scratch_;
  // Live components in all and per dispatch list's hook: the lists and the
  // start queue keep room for them all, taken when a component is made.
  size_t live_components_ = 0;
  size_t hooked_components_[kListCount] = {};
  std::vector<Component*> pending_activation_;  // built while constructing
  std::vector<ObjectHandle> destroy_queue_;
  std::vector<DelayedDestroy> delayed_destroys_;
  std::vector<Transform*> pose_changes_, pose_draining_;
  std::vector<GameObject*> activity_stack_;        // OnActiveInHierarchyChanged
  std::vector<ObjectHandle> activity_components_;  // its own and nested calls'
  int construct_depth_ = 0;
  uint64_t next_sequence_ = 1;

  std::vector<std::string> build_list_;
  SceneBuilder scene_builder_;
  std::optional<int> pending_scene_;
  int active_scene_index_ = -1;
  std::string active_scene_name_;
  int scene_load_count_ = 0;
  bool quit_requested_ = false;
  bool timing_systems_ = false;
  World* previous_current_ = nullptr;
};

template <class T>
T* World::FindObjectOfType(bool include_inactive) const {
  for (GameObject* root : roots_)
    if (T* found = root->GetComponentInChildren<T>(include_inactive)) return found;
  return nullptr;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool include_inactive) const {
  std::vector<T*> out;
  for (GameObject* root : roots_) root->GetComponentsInChildren<T>(out, include_inactive);
  return out;
}

}  // namespace reach
