#pragma once
// A scene object: name, tag, layer, active flag, a Transform and components.
// Objects are made and destroyed through their World.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"

namespace reach {

class Transform;
class World;

class GameObject final : public Object {
 public:
  ~GameObject() override;

  World& world() const { return *world_; }
  Transform& transform() const { return *transform_; }

  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }
  // By name from the world's layer table; false (layer unchanged) if unknown.
  bool SetLayer(std::string_view layer_name);

  bool activeSelf() const { return active_self_; }
  bool activeInHierarchy() const { return active_in_hierarchy_; }
  // Deactivating disables the subtree's components (OnDisable) and stops
  // their routines; reactivating enables them again (OnEnable).
  void SetActive(bool active);

  bool dontDestroyOnLoad() const { return dont_destroy_on_load_; }
  bool destroyRequested() const { return destroy_requested_; }

  // Adds a component; on an active object its Awake and OnEnable run at once,
  // its Start before its first Update.
  template <class T>
  T* AddComponent() {
    static_assert(std::is_base_of_v<Component, T>);
    const TypeInfo& type = Registry::Instance().Ensure<T>();
    return static_cast<T*>(Attach(std::make_unique<T>(), type));
  }
  // By registered type; null for unknown, abstract or non-component types.
  Component* AddComponent(const TypeInfo& type);

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  Component* GetComponent(const TypeInfo& type) const;
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // Depth first from this object, in hierarchy order. Without
  // include_inactive, objects not active in the hierarchy are skipped.
  template <class T>
  T* GetComponentInChildren(bool include_inactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool include_inactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool include_inactive = false) const {
    std::vector<T*> out;
    GetComponentsInChildren(out, include_inactive);
    return out;
  }
  // This object or the nearest ancestor carrying a T.
  template <class T>
  T* GetComponentInParent() const;

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // SetActive, for event lists in content.
  static void Reflect(TypeBuilder<GameObject>& t);

 private:
  friend class World;
  friend class Transform;
  friend class Component;
  GameObject(World& world, std::string name);
  Component* Attach(std::unique_ptr<Component> component, const TypeInfo& type);
  void HierarchyChanged(bool was_active);
  void RefreshActiveInHierarchy();
  int RootIndex() const;
  template <class Fn>
  void VisitSubtree(bool include_inactive, Fn&& fn) const;

  World* world_;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;  // [0] is the Transform
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool active_self_ = true;
  bool active_in_hierarchy_ = true;
  bool dont_destroy_on_load_ = false;
  bool destroy_requested_ = false;
  bool retired_ = false;      // in the destroy batch being carried out
  size_t storage_index_ = 0;  // position in the world's storage
};

}  // namespace reach

#include "engine/core/transform.h"

namespace reach {

template <class Fn>
void GameObject::VisitSubtree(bool include_inactive, Fn&& fn) const {
  if (!include_inactive && !active_in_hierarchy_) return;
  if (!fn(*this)) return;
  for (const Transform* child : transform_->children())
    child->gameObject().VisitSubtree(include_inactive, fn);
}

template <class T>
T* GameObject::GetComponentInChildren(bool include_inactive) const {
  T* found = nullptr;
  VisitSubtree(include_inactive, [&](const GameObject& go) {
    if (found) return false;
    found = go.GetComponent<T>();
    return found == nullptr;
  });
  return found;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool include_inactive) const {
  VisitSubtree(include_inactive, [&](const GameObject& go) {
    for (const auto& c : go.components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return true;
  });
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = transform_; t; t = t->parent())
    if (T* found = t->gameObject().GetComponent<T>()) return found;
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return game_object_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool include_inactive) const {
  return game_object_->GetComponentInChildren<T>(include_inactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return game_object_->GetComponentInParent<T>();
}

}  // namespace reach
