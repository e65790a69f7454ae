#pragma once
// A requirement data asset: an item to hold and two actions to carry out.
// Only the two action flags have behaviour; the rest is content.

#include <string>

#include "engine/core/object.h"
#include "engine/core/registry.h"

#include "player/item.h"

namespace reach::game {

class RequirementObj : public Object {
 public:
  bool oneActionComplete = false;
  bool twoActionComplete = false;
  bool RequiredBase = false;  // the requirement asks for an item
  bool isComplete = false;
  Ref<Item> requiredItem;
  std::string msgRequiredBase = "Required Key";
  std::string msgActionBase = "Action Required";

  // Both actions done; the item fields are not consulted.
  bool CheckForComplete() const { return oneActionComplete && twoActionComplete; }

  static void Reflect(TypeBuilder<RequirementObj>& t);
};

}  // namespace reach::game
