#pragma once
// The player's inventory: references to item assets in insertion order. An
// asset is held at most once by identity; adding it again counts it up.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

#include "player/item.h"

namespace reach::game {

class PlayerCollection : public Component {
 public:
  std::vector<Ref<Item>> Items;
  bool debugUpdateRemove = false;  // remove Items[debugRemoveId] on the next frame
  int debugRemoveId = 0;
  Ref<GameObject> objHands;  // content only

  // Appends `item`, or raises its shared count when this very asset is held.
  void AddItem(Item* item);
  // Removes the first entry that is this asset; its count is kept.
  void Remove(Item* item);
  // First entry in list order with the item name / id; null when none.
  Item* Get(const std::string& name) const;
  Item* Get(int id) const;

  void Update() override;

  static void Reflect(TypeBuilder<PlayerCollection>& t);
};

}  // namespace reach::game
