/*
 * Implements the parts of GameObject and Component that need the World. An object keeps its own
 * flags and component list, while attaching, activation callbacks, routines and timed calls are
 * handed to the world. SetActive changes the object's own flag, and the world hears of it only if
 * the effective flag, which also depends on the parent, changes. Routines and timed calls are
 * filed under the component's handle, which is also the key for stopping them.
 */
#include "engine/core/game_object.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace reach {

GameObject::GameObject(World& world, std::string name) : world_(&world) {
  SetName(std::move(name));
}

GameObject::~GameObject() = default;

bool GameObject::SetLayer(std::string_view layer_name) {
  const int l = world_->layers().NameToLayer(layer_name);
  if (l < 0) return false;
  layer_ = l;
  return true;
}

Component* GameObject::AddComponent(const TypeInfo& type) {
  if (type.kind != TypeKind::Component || !type.create) return nullptr;
  std::unique_ptr<Object> made = type.create();
  // The first pointer keeps ownership until the cast has succeeded, so an object that turns out
  // not to be a Component is deleted on return.
  auto* c = dynamic_cast<Component*>(made.get());
  if (!c) return nullptr;
  made.release();
  return Attach(std::unique_ptr<Component>(c), type);
}

Component* GameObject::Attach(std::unique_ptr<Component> component, const TypeInfo& type) {
  return world_->AttachComponent(*this, std::move(component), type);
}

Component* GameObject::GetComponent(const TypeInfo& type) const {
  for (const auto& c : components_)
    if (c->type_info() && c->type_info()->IsA(type)) return c.get();
  return nullptr;
}

void GameObject::SetActive(bool active) {
  // Once destruction is requested the flag is frozen, so SetActive can't set off further enable or
  // disable callbacks.
  if (active == active_self_ || destroy_requested_) return;
  active_self_ = active;
  // The old effective value is copied into the argument before the refresh overwrites it. Under an
  // inactive parent it is false before and after, so the world is not told.
  HierarchyChanged(active_in_hierarchy_);
}

void GameObject::HierarchyChanged(bool was_active) {
  RefreshActiveInHierarchy();
  if (was_active != active_in_hierarchy_)
    world_->OnActiveInHierarchyChanged(*this, active_in_hierarchy_);
}

void GameObject::RefreshActiveInHierarchy() {
  const Transform* parent = transform_ ? transform_->parent() : nullptr;
  // Reads the parent's stored flag and does not walk further up, so a parent must be refreshed
  // before its children.
  active_in_hierarchy_ = active_self_ && (!parent || parent->gameObject().active_in_hierarchy_);
}

int GameObject::RootIndex() const { return world_->RootIndexOf(*this); }

void GameObject::Reflect(TypeBuilder<GameObject>& t) {
  t.Method("SetActive", &GameObject::SetActive);
}

// ---- Component (the parts that need GameObject and World) ----

Transform& Component::transform() const { return game_object_->transform(); }
World& Component::world() const { return game_object_->world(); }

void Component::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  world().OnComponentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && game_object_->activeInHierarchy(); }

RoutineHandle Component::StartCoroutine(Routine routine) {
  // A routine can't run on an inactive object; the request is dropped, as the
  // object's deactivation would have stopped it anyway.
  if (!game_object_->activeInHierarchy() || destroy_requested_) return {};
  return world().routines().Start(std::move(routine), handle());
}

void Component::StopCoroutine(RoutineHandle h) { world().routines().Stop(h); }
void Component::StopAllCoroutines() { world().routines().StopOwnedBy(handle()); }

// A negative interval marks a call that does not repeat.
void Component::Invoke(std::string_view method, float delay) { InvokeRepeating(method, delay, -1); }

void Component::InvokeRepeating(std::string_view method, float first_delay, float every) {
  const MethodInfo* m = type_info() ? type_info()->FindMethod(method) : nullptr;
  if (!m || m->arg != ArgKind::None) {
    Log::EngineError("Invoke: " + (type_info() ? type_info()->name : std::string("?")) +
                     " has no registered no-argument method \"" + std::string(method) + "\"");
    return;
  }
  World& w = world();
  // A negative delay counts as none: at time 12, a delay of 2 is due at 14 and a delay of -3 at
  // 12. Any negative interval is passed on as -1.
  w.timedCalls().Schedule(handle(), m, w.time().time + std::max(0.0f, first_delay),
                          every < 0 ? -1.0 : every);
}

void Component::CancelInvoke() { world().timedCalls().Cancel(handle()); }
void Component::CancelInvoke(std::string_view method) {
  world().timedCalls().Cancel(handle(), method);
}
bool Component::IsInvoking() const { return world().timedCalls().IsPending(handle()); }
bool Component::IsInvoking(std::string_view method) const {
  return world().timedCalls().IsPending(handle(), method);
}

}  // namespace reach
