#pragma once
// An inventory item: a shared data asset. Every reference to one asset sees
// the same values, so `count` is shared by all holders.

#include <string>

#include "engine/core/object.h"
#include "engine/core/registry.h"

namespace reach::game {

class Item : public Object {
 public:
  bool isGetable = false;  // the item can be taken
  int id = 0;              // for look-up by number
  int count = 0;           // raised by 1 on each add of an item already held
  // The item's own display name, registered as "name". Object::name() is the
  // asset's file name, which content never uses for look-ups.
  std::string itemName;
  std::string msg;  // text for the message box

  static void Reflect(TypeBuilder<Item>& t);
};

}  // namespace reach::game
