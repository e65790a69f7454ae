/*
 * Keeps the inventory list. AddItem and Remove match by asset identity, while both Get forms match
 * by the item's own name or id, so two assets with one id can both be held and the earlier is
 * found. Update serves a removal requested through the debug fields.
 */
#include "player/player_collection.h"

#include <algorithm>

namespace reach::game {

void PlayerCollection::AddItem(Item* item) {
  if (!item) return;
  const auto held = std::find(Items.begin(), Items.end(), Ref<Item>(item));
  // The first add leaves count alone: an asset that starts at 0 still has 0 after it, and 1 after
  // the second add.
  if (held != Items.end()) {
    ++item->count;
    return;
  }
  Items.emplace_back(item);
}

void PlayerCollection::Remove(Item* item) {
  if (!item) return;
  const auto held = std::find(Items.begin(), Items.end(), Ref<Item>(item));
  if (held != Items.end()) Items.erase(held);
}

Item* PlayerCollection::Get(const std::string& name) const {
  for (const Ref<Item>& entry : Items)
    if (Item* item = entry.get(); item && item->itemName == name) return item;
  return nullptr;
}

Item* PlayerCollection::Get(int id) const {
  for (const Ref<Item>& entry : Items)
    if (Item* item = entry.get(); item && item->id == id) return item;
  return nullptr;
}

void PlayerCollection::Update() {
  // debugRemoveId is a position in Items, not an Item id: with two items held, 2 waits until a
  // third is added.
  if (!debugUpdateRemove) return;
  // An index outside the list keeps the request pending until it fits.
  if (debugRemoveId < 0 || debugRemoveId >= static_cast<int>(Items.size())) return;
  if (Item* item = Items[debugRemoveId].get()) {
    Remove(item);
  } else {
    Items.erase(Items.begin() + debugRemoveId);  // a dead entry can't be matched by identity
  }
  debugUpdateRemove = false;
}

void PlayerCollection::Reflect(TypeBuilder<PlayerCollection>& t) {
  t.Field("Items", &PlayerCollection::Items)
      .Field("debugUpdateRemove", &PlayerCollection::debugUpdateRemove)
      .Field("debugRemoveId", &PlayerCollection::debugRemoveId)
      .Field("objHands", &PlayerCollection::objHands)
      .Method("AddItem", &PlayerCollection::AddItem)
      .Method("Remove", &PlayerCollection::Remove);
}

}  // namespace reach::game
