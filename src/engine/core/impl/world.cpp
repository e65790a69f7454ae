/*
 * Runs the life of game objects and their components: creation, activation, per-frame hooks,
 * destruction and scene changes. New components wait in a pending list during a build, otherwise
 * they are activated at once; after OnEnable they queue for Start, and only then join the dispatch
 * lists that Step walks. Destroy only queues handles, and ProcessDestroys later runs the last
 * hooks, drops what still refers to the retired objects, then deletes them. Hooks can call back
 * into the world at nearly every point, so the code sets flags before calling them, resolves
 * handles again and leaves holes in lists rather than shifting them.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <chrono>

#include "engine/core/log.h"
#include "engine/core/settings_store.h"
#include "engine/core/tween.h"

namespace reach {
namespace {

// Live worlds in order of construction. A function-local static is built on first use, so a World
// made during static initialisation finds it ready.
std::vector<World*>& LiveWorlds() {
  static std::vector<World*> worlds;
  return worlds;
}

// Orders by execution order first, then by attach sequence, so an order of -10 runs before 0 and
// two components at 0 run in the order they were attached. A component without type info counts as
// order 0. Sequences differ between components, which gives plain std::sort a single possible
// result.
bool RunsBefore(const Component* a, const Component* b) {
  const TypeInfo* ta = a->type_info();
  const TypeInfo* tb = b->type_info();
  const int oa = ta ? ta->execution_order : 0;
  const int ob = tb ? tb->execution_order : 0;
  return oa != ob ? oa < ob : a->sequence() < b->sequence();
}

constexpr uint32_t kListHook[] = {kHookFixedUpdate, kHookUpdate, kHookLateUpdate};

// Grows by doubling, so reserving one more each time stays amortised.
template <class T>
void ReserveRoom(std::vector<T>& list, size_t count) {
  // With capacity 8, a count of 9 reserves 16; from an empty list, a count of 1 reserves 1.
  if (list.capacity() < count) list.reserve(std::max(count, list.capacity() * 2));
}

}  // namespace

// ---- Time facade ----

double Time::time() { return World::Current() ? World::Current()->time().time : 0; }
float Time::deltaTime() { return World::Current() ? World::Current()->time().delta_time : 0; }
double Time::realtime() { return World::Current() ? World::Current()->time().realtime : 0; }
float Time::fixedDeltaTime() {
  return World::Current() ? World::Current()->time().fixed_delta_time : kDefaultFixedDeltaTime;
}
float Time::unscaledDeltaTime() {
  return World::Current() ? World::Current()->time().unscaled_delta_time : 0;
}
bool Time::paused() { return World::Current() && World::Current()->time().paused; }
uint64_t Time::frameCount() { return World::Current() ? World::Current()->time().frame_count : 0; }

// ---- World ----

World::World() : tweens_(std::make_unique<TweenSystem>()) {
  // The newest live world is the one the static Time functions read, so constructing a second
  // world redirects them until it is destroyed.
  LiveWorlds().push_back(this);
  // Room for a level's moving watched transforms, so the first time many
  // move at once (a door, an agent) allocates nothing in the frame.
  pose_changes_.reserve(64);
  pose_draining_.reserve(64);
  auto factories = Registry::Instance().worldSystems();
  // Lower priorities are created first and also get every later system callback first. The stable
  // sort keeps registration order among equal priorities.
  std::stable_sort(factories.begin(), factories.end(),
                   [](const auto& a, const auto& b) { return a.priority < b.priority; });
  for (const auto& f : factories) {
    systems_.push_back(f.create());
    systems_.back()->world_ = this;
  }
}

World::World(NoSystems) : tweens_(std::make_unique<TweenSystem>()) { LiveWorlds().push_back(this); }

World::~World() {
  // Tear down as a scene unload would: OnDisable and OnDestroy run, routines stop.
  for (GameObject* root : roots_) root->dont_destroy_on_load_ = false;
  // With the survive flags cleared above, this takes every root. Systems must still exist here,
  // because retiring a component notifies them.
  UnloadScene();
  routines_.StopAll();
  systems_.clear();
  // Leaves the list last, so hooks that read Time during the teardown still find a world.
  auto& worlds = LiveWorlds();
  worlds.erase(std::remove(worlds.begin(), worlds.end(), this), worlds.end());
}

World* World::Current() {
  const auto& worlds = LiveWorlds();
  return worlds.empty() ? nullptr : worlds.back();
}

// Opens an in-memory store on first use if none was set.
SettingsStore& World::settings() {
  if (!settings_) settings_ = SettingsStore::OpenInMemory();
  return *settings_;
}

// Destroys the store held before, so a reference from settings() must not be kept across this
// call. Passing null makes the next settings() open an in-memory store.
void World::SetSettings(std::unique_ptr<SettingsStore> store) { settings_ = std::move(store); }

GameObject* World::CreateGameObject(std::string name, Transform* parent) {
  auto owned = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
  GameObject* go = owned.get();
  Registry::SetTypeOf(*go, &Registry::Instance().Ensure<GameObject>());
  // The object's own position in objects_, which lets DeleteObjects remove it without a search. It
  // must be updated whenever the object moves within that vector.
  go->storage_index_ = objects_.size();
  objects_.push_back(std::move(owned));
  ReserveRoom(activity_stack_, objects_.size());  // a switch of the whole hierarchy
  if (parent) {
    auto t = std::make_unique<Transform>();
    go->transform_ = t.get();
    // The parent link is made before the activity refresh and the attach, because AttachComponent
    // decides from activeInHierarchy() whether to activate at once.
    t->parent_ = parent;
    parent->children_.push_back(t.get());
    go->RefreshActiveInHierarchy();
    AttachComponent(*go, std::move(t), Registry::Instance().Ensure<Transform>());
  } else {
    auto t = std::make_unique<Transform>();
    go->transform_ = t.get();
    roots_.push_back(go);
    AttachComponent(*go, std::move(t), Registry::Instance().Ensure<Transform>());
  }
  return go;
}

// Takes ownership through the object's component list, then either queues the component for the
// enclosing build or activates it now. In the second case Awake and OnEnable may already have run
// when this returns.
Component* World::AttachComponent(GameObject& go, std::unique_ptr<Component> component,
                                  const TypeInfo& type) {
  Component* c = component.get();
  c->game_object_ = &go;
  c->sequence_ = NextSequence();
  c->hooks_ = type.hooks;
  Registry::SetTypeOf(*c, &type);
  go.components_.push_back(std::move(component));
  // Room taken now, so enabling and starting it later (an object switched on
  // in play) allocates nothing.
  ReserveRoom(start_queue_, ++live_components_);
  ReserveRoom(start_scratch_, live_components_);
  ReserveRoom(activity_components_, live_components_);
  for (int i = 0; i < kListCount; ++i)
    if (c->hooks_ & kListHook[i]) ReserveRoom(lists_[i].items, ++hooked_components_[i]);
  // Systems hear of the component before its Awake, also when activation is put off by a build.
  for (auto& s : systems_) s->OnComponentAdded(*c);
  if (constructing()) {
    pending_activation_.push_back(c);
  } else if (go.activeInHierarchy()) {
    ActivateComponent(*c);
  }
  return c;
}

// Builds may nest, and only the outermost one activates: an inner build leaves depth at 1 or more,
// returns early, and its components stay pending for the outer one.
void World::Build(const std::function<void(World&)>& build) {
  ++construct_depth_;
  build(*this);
  --construct_depth_;
  if (constructing()) return;
  std::vector<Component*> pending;
  // Takes the list away before any hook runs, so a build started from an Awake collects and
  // activates just its own components.
  pending.swap(pending_activation_);
  std::stable_sort(pending.begin(), pending.end(), RunsBefore);
  // Awake of everything first, then OnEnable, so that every Awake of a scene
  // has run before anything is enabled or started.
  std::vector<ObjectHandle> handles;
  handles.reserve(pending.size());
  // Handles are taken while all pointers are still good. An Awake may destroy others, and their
  // handles then resolve to null in the loops below.
  for (Component* c : pending) handles.push_back(c->handle());
  for (const ObjectHandle& h : handles) {
    auto* c = static_cast<Component*>(Object::Resolve(h));
    if (!c || c->awoken_ || c->destroy_requested_ || !c->game_object_->activeInHierarchy())
      continue;
    c->awoken_ = true;
    c->Awake();
  }
  for (const ObjectHandle& h : handles) {
    auto* c = static_cast<Component*>(Object::Resolve(h));
    // Also wakes a component whose object was inactive in the first pass and was switched on by
    // another's Awake.
    if (c && c->game_object_->activeInHierarchy()) ActivateComponent(*c);
  }
}

// Builds objects without running their hooks: the components added are cut from the end of the
// pending list, so an enclosing build does not activate them either. With 3 pending before and 5
// added, the list goes back to 3.
void World::BuildInert(const std::function<void(World&)>& build) {
  const size_t before = pending_activation_.size();
  ++construct_depth_;
  build(*this);
  --construct_depth_;
  pending_activation_.resize(before);
}

// Deletes the given trees at once instead of through the destroy queue, so pointers into them are
// dead on return. Components that never awoke get no OnDestroy. A root listed twice is retired
// once.
void World::DiscardBuilt(const std::vector<GameObject*>& roots) {
  if (!constructing()) {
    Log::EngineError("World::DiscardBuilt outside a build; nothing discarded");
    return;
  }
  std::vector<GameObject*> objects;
  for (GameObject* root : roots)
    if (root) RetireTree(*root, objects);
  SweepRetired();
  DeleteObjects(objects);
}

// Brings a component as far as its state allows: Awake once, then OnEnable, then the Start queue
// or the dispatch lists. Calling it again on an enabled component does nothing.
void World::ActivateComponent(Component& c) {
  if (c.destroy_requested_) return;
  if (!c.awoken_) {
    // Set before the call, so an Awake that toggles its own object can't be entered twice.
    c.awoken_ = true;
    c.Awake();
  }
  // Awake may have deactivated the object or disabled the component.
  if (!c.enabled_ || c.enabled_called_ || c.destroy_requested_ ||
      !c.game_object_->activeInHierarchy())
    return;
  c.enabled_called_ = true;
  for (auto& s : systems_) s->OnComponentEnabled(c);
  c.OnEnable();
  // OnEnable may have disabled the component again; queueing it now would undo that.
  if (!c.enabled_called_) return;
  if (!c.started_) {
    // A component switched off and on before its Start is still in the queue, and the flag keeps
    // it from being added twice.
    if (!c.start_queued_) {
      c.start_queued_ = true;
      start_queue_.push_back(&c);
    }
  } else {
    AddToLists(c);
  }
}

// Calls OnDisable only if OnEnable was reached, which keeps the two paired. An entry in the Start
// queue stays there; RunStarts drops it if the component is still disabled by then.
void World::DeactivateComponent(Component& c) {
  if (!c.enabled_called_) return;
  c.enabled_called_ = false;
  Unlist(c);
  c.OnDisable();
  for (auto& s : systems_) s->OnComponentDisabled(c);
}

void World::OnComponentEnabledChanged(Component& c) {
  if (c.enabled_) {
    // During a build only the flag changes; the activation pass at its end reads it.
    if (c.game_object_->activeInHierarchy() && !constructing()) ActivateComponent(c);
  } else {
    DeactivateComponent(c);
  }
}

// Expects go's own activity to be refreshed already, and refreshes just its descendants. Handles
// of the whole subtree are collected before the first hook runs, so a nested call may reuse the
// stack.
void World::OnActiveInHierarchyChanged(GameObject& go, bool now_active) {
  // Walk the subtree whose effective activity changed: go itself and every
  // descendant that is active on its own. Handles, since hooks may destroy.
  // The scratch vectors are members so a toggle in play does not allocate;
  // hooks may toggle again, so each call keeps to the components it added.
  std::vector<GameObject*>& stack = activity_stack_;
  stack.assign(1, &go);
  // A nested call made by a hook starts at the current end and trims back to it. If the outer call
  // holds entries 0 to 9, the nested one works from 10 and leaves those ten untouched.
  const size_t base = activity_components_.size();
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    if (g != &go) {
      // An object switched off by itself stays inactive whatever its ancestors do, so its whole
      // branch is skipped.
      if (!g->active_self_) continue;
      g->RefreshActiveInHierarchy();
    }
    for (const auto& c : g->components_) activity_components_.push_back(c->handle());
    const auto& kids = g->transform().children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
  const size_t end = activity_components_.size();
  for (size_t i = base; i < end; ++i) {
    // Indexed, not iterated, because a nested call may grow the vector and move its storage.
    auto* c = static_cast<Component*>(Object::Resolve(activity_components_[i]));
    if (!c) continue;
    if (now_active) {
      if (!constructing() && c->game_object_->activeInHierarchy()) ActivateComponent(*c);
    } else {
      DeactivateComponent(*c);
      // Deactivating the object stops its components' routines. Disabling a single component goes
      // through DeactivateComponent alone, which leaves them running.
      routines_.StopOwnedBy(c->handle());
    }
  }
  activity_components_.resize(base);
}

// Appends to each list whose hook the component has. The listed_ bits (1, 2 and 4 for lists 0 to
// 2) prevent a second entry, and the slot lets Unlist find the entry without a search.
void World::AddToLists(Component& c) {
  for (int i = 0; i < kListCount; ++i) {
    const uint8_t bit = static_cast<uint8_t>(1u << i);
    if ((c.hooks_ & kListHook[i]) && !(c.listed_ & bit)) {
      c.listed_ |= bit;
      c.list_slot_[i] = static_cast<uint32_t>(lists_[i].items.size());
      lists_[i].items.push_back(&c);
      lists_[i].dirty = true;
    }
  }
}

void World::Unlist(Component& c) {
  // Leaves a hole so walks in progress keep their indices; PrepareList closes it.
  for (int i = 0; i < kListCount; ++i) {
    const uint8_t bit = static_cast<uint8_t>(1u << i);
    if (!(c.listed_ & bit)) continue;
    lists_[i].items[c.list_slot_[i]] = nullptr;
    lists_[i].dirty = true;
    c.listed_ &= static_cast<uint8_t>(~bit);
  }
}

// Closes holes, sorts and renumbers slots, but only for a dirty list. It has to run before a walk
// fixes its count, since it moves entries.
void World::PrepareList(DispatchList& list) {
  // A new order version can change any comparison, so every list needs sorting again, not just
  // this one.
  if (const uint64_t version = Registry::Instance().orderVersion(); version != order_version_) {
    order_version_ = version;
    for (DispatchList& l : lists_) l.dirty = true;
  }
  if (!list.dirty) return;
  // The pointer difference gives the list's index, so the argument must be an element of lists_.
  const int id = static_cast<int>(&list - lists_);
  std::erase(list.items, nullptr);
  std::sort(list.items.begin(), list.items.end(), RunsBefore);
  // Unlist writes through these slots, so they must match the new positions: in [A, hole, C], C
  // moves from slot 2 to 1.
  for (size_t i = 0; i < list.items.size(); ++i)
    list.items[i]->list_slot_[id] = static_cast<uint32_t>(i);
  list.dirty = false;
}

template <void (Component::*Hook)()>
void World::RunList(ListId id, bool paused) {
  DispatchList& list = lists_[id];
  PrepareList(list);
  // Components listed during the walk wait for the next frame; ones unlisted
  // during it leave holes.
  const size_t count = list.items.size();
  for (size_t i = 0; i < count; ++i)
    if (Component* c = list.items[i])
      if (!paused || RunsWhilePaused(c->gameObject())) (c->*Hook)();
}

void World::RunStarts() {
  if (start_queue_.empty()) return;
  start_scratch_.clear();
  // Components enabled by a Start land in the emptied queue and wait for the next call. The batch
  // is a member so that SweepRetired can blank entries in it during the loop.
  start_scratch_.swap(start_queue_);
  std::sort(start_scratch_.begin(), start_scratch_.end(), RunsBefore);  // keys are unique
  for (size_t i = 0; i < start_scratch_.size(); ++i) {
    Component* c = start_scratch_[i];
    if (!c) continue;  // destroyed meanwhile
    // Cleared even when the component is skipped, so enabling it later can queue it again.
    c->start_queued_ = false;
    if (c->started_ || !c->enabled_called_ || c->destroy_requested_) continue;
    c->started_ = true;
    c->Start();
    // Listing it here gives the component its first Update in the same frame, since Step runs that
    // list next. If Start disabled it, enabling it later lists it directly.
    if (c->enabled_called_ && !c->destroy_requested_) AddToLists(*c);
  }
  start_scratch_.clear();
}

namespace {

// The object a tween's owner or target belongs to; null for assets.
const GameObject* OwnerObject(const Object& o) {
  if (const auto* go = dynamic_cast<const GameObject*>(&o)) return go;
  if (const auto* c = dynamic_cast<const Component*>(&o)) return &c->gameObject();
  return nullptr;
}

}  // namespace

// One system saying yes is enough; without systems everything stops during a pause.
bool World::RunsWhilePaused(const GameObject& go) const {
  for (const auto& s : systems_)
    if (s->RunsWhilePaused(go)) return true;
  return false;
}

template <class... Args>
void World::RunSystems(void (WorldSystem::*hook)(Args...), Args... args) {
  if (!timing_systems_) {
    for (auto& s : systems_) ((*s).*hook)(args...);
    return;
  }
  using Clock = std::chrono::steady_clock;
  for (auto& s : systems_) {
    const Clock::time_point start = Clock::now();
    ((*s).*hook)(args...);
    // Added up rather than set, because one system is called for several phases per frame and for
    // each fixed step. Step turns the sum into the frame's figure.
    s->running_seconds_ += std::chrono::duration<double>(Clock::now() - start).count();
  }
}

// Advances one frame by dt real seconds. The numbered phases are an order that hooks rely on:
// fixed steps, starts, Update, routines and timed calls, tweens, LateUpdate, render, then destroys
// and a pending scene load.
void World::Step(float dt) {
  // The pause is read once, so a frame is wholly paused or not.
  const bool paused = time_.paused;
  const float game_dt = paused ? 0.0f : dt;
  time_.frame_count += 1;
  time_.time += game_dt;
  time_.delta_time = game_dt;
  time_.unscaled_delta_time = dt;
  time_.realtime += dt;
  routines_.SetClock(time_.frame_count, time_.time);

  // 1
  input_.BeginFrame();
  RunSystems(&WorldSystem::BeginFrame);

  // 2
  const float fixed = time_.fixed_delta_time;
  fixed_accumulator_ += game_dt;
  // A stalled frame drops the physics time it can't catch up on instead of
  // spinning, as engines' maximum delta time does: at most 50 steps (1 s at
  // 0.02 s), also for a non-finite delta.
  constexpr int kMaxFixedStepsPerFrame = 50;
  const double most = static_cast<double>(fixed) * kMaxFixedStepsPerFrame;
  // Written as a negated comparison so that NaN, for which every comparison is false, is also
  // replaced by the limit.
  if (!(fixed_accumulator_ <= most)) fixed_accumulator_ = most;
  // With a step of 0.02 and 0.05 accumulated, this runs twice and carries 0.01 to the next frame.
  // The slack lets a sum that rounding left just short of a step still count. A step of zero or
  // less would never use up the time, hence the guard.
  while (fixed > 0 && fixed_accumulator_ + Time::kSlack >= fixed) {
    fixed_accumulator_ -= fixed;
    // Inside a fixed step, Time::deltaTime() reads the fixed step; it is set back afterwards for
    // the per-frame hooks.
    time_.delta_time = fixed;
    RunList<&Component::FixedUpdate>(kFixedList);
    RunSystems(&WorldSystem::FixedStep, fixed);
    time_.delta_time = game_dt;
  }

  // 3, 4
  RunStarts();
  RunList<&Component::Update>(kUpdateList, paused);

  // 5
  routines_.ResumeFrameWaits(time_.frame_count, time_.time);
  timed_calls_.RunDue(time_.time);
  RunSystems(&WorldSystem::AfterUpdate, game_dt);

  // 6: UI tweens go on during a pause, on real time (game and real deltas
  // are the same otherwise).
  if (paused)
    tweens_->Advance(dt, [this](ObjectHandle h) {
      // A tween whose owner is gone, or is an asset without an object, does not advance during a
      // pause.
      Object* o = Object::Resolve(h);
      const GameObject* go = o ? OwnerObject(*o) : nullptr;
      return go && RunsWhilePaused(*go);
    });
  else
    tweens_->Advance(dt);
  RunSystems(&WorldSystem::AfterTweens, game_dt);

  // 7, 8, 9
  RunList<&Component::LateUpdate>(kLateList, paused);
  if (render_) render_();
  routines_.ResumeEndOfFrameWaits();

  // 10
  ProcessDestroys();
  if (pending_scene_) {
    const int index = *pending_scene_;
    // Reset before building, so a LoadScene called by the new scene's Awake is kept for the next
    // frame's end.
    pending_scene_.reset();
    BuildScene(build_list_[index], index);
  }
  RunSystems(&WorldSystem::EndFrame);
  for (auto& s : systems_) {
    s->frame_seconds_ = s->running_seconds_;
    s->running_seconds_ = 0;
  }
}

// ---- destruction ----

void World::Destroy(Object* object, float delay) {
  if (!object) return;
  if (delay > 0) {
    // Due on game time, so a pause holds it back: a delay of 2 at time 10 falls due at 12. The
    // handle allows the object to disappear sooner.
    delayed_destroys_.push_back({object->handle(), time_.time + delay});
    return;
  }
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    if (go->destroy_requested_) return;
    go->destroy_requested_ = true;
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    // The Transform lives and dies with its object.
    if (c->destroy_requested_ || dynamic_cast<Transform*>(c)) return;
    c->destroy_requested_ = true;
  } else {
    return;  // assets belong to the asset store
  }
  destroy_queue_.push_back(object->handle());
}

void World::DontDestroyOnLoad(GameObject& go) {
  // Only whole roots survive a load; a child takes its root along.
  go.transform().root()->gameObject().dont_destroy_on_load_ = true;
}

void World::ProcessDestroys() {
  if (!delayed_destroys_.empty()) {
    for (auto& d : delayed_destroys_)
      if (d.due <= time_.time + Time::kSlack) {
        Destroy(Object::Resolve(d.handle));
        // A null handle marks the entry as done, and the erase below removes all such entries in
        // one pass.
        d.handle = {};
      }
    std::erase_if(delayed_destroys_, [](const DelayedDestroy& d) { return d.handle.IsNull(); });
  }
  // OnDestroy may destroy more; keep going until the queue is empty. Each
  // batch runs every hook first, then forgets everything in one sweep, then
  // deletes: a scene unload stays linear in its size.
  std::vector<GameObject*> objects;
  std::vector<Component*> components;
  while (!destroy_queue_.empty()) {
    std::vector<ObjectHandle> batch;
    batch.swap(destroy_queue_);
    objects.clear();
    components.clear();
    for (const ObjectHandle& h : batch) {
      Object* o = Object::Resolve(h);
      if (!o) continue;
      if (auto* go = dynamic_cast<GameObject*>(o)) {
        RetireTree(*go, objects);
      } else if (auto* c = dynamic_cast<Component*>(o)) {
        // If the object is itself marked, its own tree deletion takes the component along;
        // deleting it here too would be double work.
        if (!c->game_object_->destroy_requested_) {
          RetireComponent(*c);
          components.push_back(c);
        }
      }
    }
    SweepRetired();
    // Must come before DeleteObjects: a component's object may have been retired later in the same
    // batch, and deleting it first would leave this pointer dangling.
    for (Component* c : components) {
      auto& comps = c->game_object_->components_;
      auto it =
          std::find_if(comps.begin(), comps.end(), [&](const auto& p) { return p.get() == c; });
      if (it != comps.end()) comps.erase(it);  // deletes c
    }
    DeleteObjects(objects);
  }
}

// Runs the last hooks and marks the component, without freeing it. It may be called twice, for a
// component destroyed together with its tree; retired_ keeps the counts and OnDestroy to one time.
void World::RetireComponent(Component& c) {
  if (!c.retired_) {
    --live_components_;
    for (int i = 0; i < kListCount; ++i)
      if (c.hooks_ & kListHook[i]) --hooked_components_[i];
  }
  DeactivateComponent(c);
  // A component that never awoke gets no OnDestroy. The flag goes up before the hook so that a
  // nested call can't run it again.
  if (c.awoken_ && !c.retired_) {
    c.retired_ = true;
    c.OnDestroy();
  }
  c.retired_ = true;
  c.destroy_requested_ = true;
  // The hooks above may have enabled the component again, so its enabled state and list entries
  // are cleared once more.
  c.enabled_called_ = false;
  Unlist(c);
  for (auto& s : systems_) s->OnComponentDestroyed(c);
}

// Drops every reference held by queues, routines, timed calls and tweens. It must run between
// retiring and deleting, while the pointers can still be read.
void World::SweepRetired() {
  auto retired = [](const Component* c) { return c && c->retired_; };
  std::erase_if(start_queue_, retired);
  // Blanked rather than erased, because RunStarts may be walking this vector by index.
  std::replace_if(start_scratch_.begin(), start_scratch_.end(), retired, nullptr);
  std::erase_if(pending_activation_, retired);
  // Routine and timed-call owners are components.
  auto owner_retired = [](ObjectHandle h) {
    const auto* c = static_cast<const Component*>(Object::Resolve(h));
    return !c || c->retired_;
  };
  routines_.StopOwnedIf(owner_retired);
  timed_calls_.CancelIf(owner_retired);
  // Tweens are owned by, or drive, objects and components.
  tweens_->KillIf([](ObjectHandle h) {
    Object* o = Object::Resolve(h);
    if (!o) return true;
    if (auto* c = dynamic_cast<Component*>(o)) return c->retired_;
    if (auto* g = dynamic_cast<GameObject*>(o)) return g->retired_;
    return false;
  });
}

// Marks a whole subtree, runs its hooks and appends its objects, parents before their descendants.
// DeleteObjects depends on that order.
void World::RetireTree(GameObject& root, std::vector<GameObject*>& objects) {
  // Destroy sets just the first flag, so both are needed to tell that the tree was handled
  // already, for example through its parent in the same batch.
  if (root.destroy_requested_ && root.retired_) return;
  // Depth first; hooks run while the tree is whole.
  const size_t first = objects.size();
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->destroy_requested_ = true;
    g->retired_ = true;
    objects.push_back(g);
    for (Transform* child : g->transform().children()) stack.push_back(&child->gameObject());
  }
  // A separate pass, so every OnDisable in the tree comes before the first OnDestroy.
  for (size_t i = first; i < objects.size(); ++i)
    for (const auto& c : objects[i]->components_) DeactivateComponent(*c);
  for (size_t i = first; i < objects.size(); ++i)
    for (const auto& c : objects[i]->components_) RetireComponent(*c);
  root.transform().DetachFromParent();
}

void World::DeleteObjects(std::vector<GameObject*>& objects) {
  if (objects.empty()) return;
  // Has to precede the deletions, as it reads a flag on the objects.
  std::erase_if(roots_, [](const GameObject* g) { return g->retired_; });
  // Deepest first, so no transform outlives its children's links.
  for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
    GameObject* g = *it;
    // The queue holds raw pointers, so a queued transform must leave it before it is freed.
    if (g->transform_->pose_queued_) std::erase(pose_changes_, g->transform_);
    g->transform_->children_.clear();
    g->transform_->parent_ = nullptr;
    const size_t index = g->storage_index_;
    std::unique_ptr<GameObject> doomed = std::move(objects_[index]);
    if (index + 1 != objects_.size()) {
      // The last object fills the gap and takes over the index: removing index 2 of 5 moves the
      // object at 4 to 2. The check above avoids moving the last element onto itself.
      objects_[index] = std::move(objects_.back());
      objects_[index]->storage_index_ = index;
    }
    objects_.pop_back();
    // Components go before the object so their handles die first.
    while (!doomed->components_.empty()) doomed->components_.pop_back();
  }
  objects.clear();
}

// ---- scenes ----

bool World::LoadScene(std::string_view name) {
  for (size_t i = 0; i < build_list_.size(); ++i)
    if (build_list_[i] == name) return LoadScene(static_cast<int>(i));
  Log::EngineError("scene \"" + std::string(name) + "\" is not in the build list");
  return false;
}

bool World::LoadScene(int index) {
  if (index < 0 || index >= static_cast<int>(build_list_.size())) {
    Log::EngineError("no scene at build index " + std::to_string(index));
    return false;
  }
  // Only noted here; the load happens near the end of Step. A second request before then replaces
  // the first.
  pending_scene_ = index;
  return true;
}

// Replaces the scene within this call, so objects of the old scene, the caller's included, are
// deleted before it returns unless they are marked to survive.
bool World::LoadSceneNow(std::string_view name) {
  for (size_t i = 0; i < build_list_.size(); ++i)
    if (build_list_[i] == name) return BuildScene(build_list_[i], static_cast<int>(i));
  Log::EngineError("scene \"" + std::string(name) + "\" is not in the build list");
  return false;
}

void World::UnloadScene() {
  std::vector<GameObject*> doomed;
  for (GameObject* root : roots_)
    if (!root->dont_destroy_on_load_) doomed.push_back(root);
  for (GameObject* root : doomed) Destroy(root);
  // Flushes the whole destroy queue, including objects queued earlier for other reasons.
  ProcessDestroys();
  // Delayed destroys of unloaded objects resolve to nothing and drop out.
}

bool World::BuildScene(const std::string& name, int index) {
  // Checked before unloading, so a failed call leaves the current scene in place.
  if (!scene_builder_) {
    Log::EngineError("no scene builder set; can't load \"" + name + "\"");
    return false;
  }
  UnloadScene();
  // Pause, index and name are set before the build, so the new scene's Awake and OnEnable already
  // see them. They stay set even if the builder reports failure.
  time_.paused = false;
  active_scene_index_ = index;
  active_scene_name_ = name;
  ++scene_load_count_;
  ReportLoadProgress(LoadStage::Scene, 0);
  bool ok = true;
  Build([&](World& w) { ok = scene_builder_(w, name); });
  ReportLoadProgress(LoadStage::Scene, 1);
  return ok;
}

// ---- queries ----

int World::RootIndexOf(const GameObject& go) const {
  auto it = std::find(roots_.begin(), roots_.end(), &go);
  return it == roots_.end() ? -1 : static_cast<int>(it - roots_.begin());
}

void World::SetRoot(GameObject& go, bool is_root) {
  // Erasing first rules out duplicates; an object that was already a root moves to the end.
  std::erase(roots_, &go);
  if (is_root) roots_.push_back(&go);
}

void World::SetRootIndex(GameObject& go, int index) {
  auto it = std::find(roots_.begin(), roots_.end(), &go);
  if (it == roots_.end()) return;
  roots_.erase(it);
  // Clamped against the size after removal, so with 4 roots an index of 10 becomes 3 and puts the
  // object last.
  index = std::clamp(index, 0, static_cast<int>(roots_.size()));
  roots_.insert(roots_.begin() + index, &go);
}

GameObject* World::FindByPath(std::string_view path) const {
  if (path.empty() || path[0] != '/') return nullptr;
  path.remove_prefix(1);
  const size_t slash = path.find('/');
  const std::string_view root_name = path.substr(0, slash);
  for (GameObject* root : roots_) {
    if (root->name() != root_name) continue;
    if (slash == std::string_view::npos) return root;
    // For "/Level/Door" the root is "Level" and the rest, "Door", is looked up below it. Without a
    // match the loop goes on, since several roots may share a name.
    if (Transform* t = root->transform().Find(path.substr(slash + 1))) return &t->gameObject();
  }
  return nullptr;
}

// Visits parents before children and siblings in order, inactive objects included. The stack holds
// raw pointers, so fn must not delete objects; children it adds to the visited object are still
// reached.
void World::ForEachObject(const std::function<void(GameObject&)>& fn) const {
  std::vector<GameObject*> stack(roots_.rbegin(), roots_.rend());
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    fn(*g);
    const auto& kids = g->transform().children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
}

GameObject* World::FindWithTag(std::string_view tag) const {
  GameObject* found = nullptr;
  ForEachObject([&](GameObject& g) {
    // Keeps the first match in hierarchy order. The walk can't stop early, so the cost is that of
    // visiting every object.
    if (!found && g.activeInHierarchy() && g.CompareTag(tag)) found = &g;
  });
  return found;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  ForEachObject([&](GameObject& g) {
    if (g.activeInHierarchy() && g.CompareTag(tag)) out.push_back(&g);
  });
  return out;
}

}  // namespace reach
