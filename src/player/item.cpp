/*
 * Registers the item asset's content fields; the item has no behaviour of its own.
 */
#include "player/item.h"

namespace reach::game {

void Item::Reflect(TypeBuilder<Item>& t) {
  t.Field("isGetable", &Item::isGetable)
      .Field("id", &Item::id)
      .Field("count", &Item::count)
      .Field("name", &Item::itemName)
      .Field("msg", &Item::msg);
}

}  // namespace reach::game
