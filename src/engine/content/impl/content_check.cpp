/*
 * Looks up direct children by name and lets a content check demand one, reporting its absence
 * against a field.
 */
#include "engine/content/content_check.h"

#include "engine/core/field_format.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace reach {

const GameObject* ChildNamed(const GameObject& parent, std::string_view name) {
  const Transform& t = parent.transform();
  for (int i = 0; i < t.childCount(); ++i)
    if (const Transform* c = t.GetChild(i); c && c->gameObject().name() == name)
      return &c->gameObject();
  return nullptr;
}

bool RequireChild(ContentCheck& check, std::string_view field, const GameObject* object,
                  std::string_view child) {
  // A null object passes, so an unset reference isn't reported here. Only direct children count,
  // not deeper descendants.
  if (!object || ChildNamed(*object, child)) return true;
  check.FieldError(field, PathOf(*object) + " needs a child named \"" + std::string(child) + "\"");
  return false;
}

}  // namespace reach
