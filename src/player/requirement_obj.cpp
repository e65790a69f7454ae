/*
 * Registers the requirement's fields as content; the completion test itself is inline in the
 * class.
 */
#include "player/requirement_obj.h"

namespace reach::game {

void RequirementObj::Reflect(TypeBuilder<RequirementObj>& t) {
  // isComplete is a stored value of its own: CheckForComplete works from the two action flags and
  // never writes it.
  t.Field("oneActionComplete", &RequirementObj::oneActionComplete)
      .Field("twoActionComplete", &RequirementObj::twoActionComplete)
      .Field("RequiredBase", &RequirementObj::RequiredBase)
      .Field("isComplete", &RequirementObj::isComplete)
      .Field("requiredItem", &RequirementObj::requiredItem)
      .Field("msgRequiredBase", &RequirementObj::msgRequiredBase)
      .Field("msgActionBase", &RequirementObj::msgActionBase);
}

}  // namespace reach::game
