#pragma once
// Checks of what a component needs from the scene around it (children with
// given names, enough list entries, a collider beside it), registered with
// the type and run by the content loader on every scene it loads and by
// `reach lint`, on the scene built but not yet awake. A problem is reported
// at the component's place in content, as `file:line:col: message`, and the
// scene is refused, so a content mistake never becomes a silent skip at run
// time.

#include <string>
#include <string_view>

namespace reach {

class GameObject;

class ContentCheck {
 public:
  virtual ~ContentCheck() = default;
  // A problem with the component as a whole.
  virtual void Error(std::string message) = 0;
  // A problem with one field's value: reported where content sets it (else
  // where the component is declared).
  virtual void FieldError(std::string_view field, std::string message) = 0;
};

// The direct child named `name`, or null.
const GameObject* ChildNamed(const GameObject& parent, std::string_view name);
// Reports `field` unless `object` has a direct child named `child`.
bool RequireChild(ContentCheck& check, std::string_view field, const GameObject* object,
                  std::string_view child);

}  // namespace reach
