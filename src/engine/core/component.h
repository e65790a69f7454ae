#pragma once
// Components: the behaviour attached to game objects. The life cycle, in order:
//
//   Awake       once, when the object is first active (all Awake calls of a
//               loaded scene run before any Start)
//   OnEnable    each time the component becomes enabled and active
//   Start       once, before the component's first Update
//   FixedUpdate each fixed step (0.02 s), before the physics step
//   Update      each frame
//   LateUpdate  each frame, after tweens
//   OnDisable   each time it stops being enabled and active
//   OnDestroy   once, when destroyed (only if Awake ran)
//
// OnTriggerEnter / OnCollisionEnter arrive in the fixed step in which a
// contact begins. A type only joins the dispatch of the hooks it overrides.

#include <cstdint>
#include <string_view>

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"

namespace reach {

class GameObject;
class Transform;
class World;
class Collider;
struct Collision;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}

  GameObject& gameObject() const { return *game_object_; }
  Transform& transform() const;
  World& world() const;

  bool enabled() const { return enabled_; }
  // Disabling stops Update and friends but not routines or timed calls.
  void SetEnabled(bool enabled);
  // Enabled, on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const;
  bool started() const { return started_; }

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool include_inactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  // Routines run on this component until they finish, are stopped, or the
  // object is deactivated or destroyed. The routine runs at once up to its
  // first wait.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(RoutineHandle handle);
  void StopAllCoroutines();

  // Timed calls of a registered no-argument method, by name (game time).
  void Invoke(std::string_view method, float delay);
  void InvokeRepeating(std::string_view method, float first_delay, float every);
  void CancelInvoke();
  void CancelInvoke(std::string_view method);
  bool IsInvoking() const;
  bool IsInvoking(std::string_view method) const;

  // Creation order; ties in the execution order fall back to it.
  uint64_t sequence() const { return sequence_; }

 private:
  friend class World;
  friend class GameObject;

  GameObject* game_object_ = nullptr;
  uint64_t sequence_ = 0;
  uint32_t hooks_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabled_called_ = false;  // OnEnable ran without a matching OnDisable
  bool start_queued_ = false;
  bool destroy_requested_ = false;
  bool retired_ = false;        // OnDestroy ran (or was due): about to be deleted
  uint8_t listed_ = 0;          // per dispatch list: present in its vector
  uint32_t list_slot_[3] = {};  // index in each dispatch list while listed
};

namespace detail {

// A hook counts as overridden when &T::Hook no longer names Component's.
template <class T>
uint32_t HookMaskOf() {
  uint32_t m = 0;
#define REACH_HOOK_BIT(Name, Bit) \
  if constexpr (!std::is_same_v<decltype(&T::Name), decltype(&Component::Name)>) m |= Bit;
  REACH_HOOK_BIT(Awake, kHookAwake)
  REACH_HOOK_BIT(OnEnable, kHookOnEnable)
  REACH_HOOK_BIT(Start, kHookStart)
  REACH_HOOK_BIT(FixedUpdate, kHookFixedUpdate)
  REACH_HOOK_BIT(Update, kHookUpdate)
  REACH_HOOK_BIT(LateUpdate, kHookLateUpdate)
  REACH_HOOK_BIT(OnDisable, kHookOnDisable)
  REACH_HOOK_BIT(OnDestroy, kHookOnDestroy)
  REACH_HOOK_BIT(OnTriggerEnter, kHookOnTriggerEnter)
  REACH_HOOK_BIT(OnCollisionEnter, kHookOnCollisionEnter)
#undef REACH_HOOK_BIT
  return m;
}

}  // namespace detail

}  // namespace reach
