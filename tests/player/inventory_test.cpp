// The inventory and the requirement asset: identity decides what an add
// counts, look-ups take the first entry, the debug removal waits for a valid
// index.

#include <gtest/gtest.h>

#include "engine/core/registry.h"

#include "player/item.h"
#include "player/player_collection.h"
#include "player/requirement_obj.h"
#include "support/world_fixture.h"

namespace reach::game::testing {
namespace {

// Exercises the player's item list and the two asset types around it, Item and RequirementObj. The
// fixture builds a world with one PlayerCollection, and the inventory tests add and remove plain
// local Items, then compare the list by pointer and order. Direct calls act at once, while the
// debug removal is a request that a world step carries out. The asset tests need no world and use
// the type registry or the object directly.
class InventoryTest : public reach::testing::WorldTest {
 protected:
  InventoryTest() {
    world().Build([&](World&) { inventory = Make("Player")->AddComponent<PlayerCollection>(); });
  }
  // Raw pointers in list order, so one comparison checks identity, order and length together.
  std::vector<Item*> Entries() const {
    std::vector<Item*> out;
    for (const Ref<Item>& i : inventory->Items) out.push_back(i.get());
    return out;
  }
  PlayerCollection* inventory = nullptr;
};

TEST_F(InventoryTest, AddingTheSameAssetCountsItUpAndRemovalKeepsTheCount) {
  Item key, torch;
  inventory->AddItem(&key);
  EXPECT_EQ(key.count, 0);  // a first add leaves the count
  // The first add left the count at 0, so these two bring it to 2: the count is the number of
  // repeat adds, not of items held.
  inventory->AddItem(&key);
  inventory->AddItem(&key);
  EXPECT_EQ(Entries(), (std::vector<Item*>{&key}));
  EXPECT_EQ(key.count, 2);

  inventory->AddItem(&torch);
  inventory->Remove(&key);
  EXPECT_EQ(Entries(), (std::vector<Item*>{&torch}));
  EXPECT_EQ(key.count, 2);
  inventory->Remove(&key);  // not held: nothing happens
  EXPECT_EQ(Entries(), (std::vector<Item*>{&torch}));

  inventory->AddItem(&key);  // appended again, with the count it kept
  EXPECT_EQ(Entries(), (std::vector<Item*>{&torch, &key}));
  EXPECT_EQ(key.count, 2);

  // A null add is ignored; a stored null would make the size 3.
  inventory->AddItem(nullptr);
  EXPECT_EQ(Entries().size(), 2u);
}

TEST_F(InventoryTest, IdentityNotEqualFieldsDecides) {
  Item first, twin;
  for (Item* i : {&first, &twin}) {
    i->itemName = "Key";
    i->id = 7;
  }
  inventory->AddItem(&first);
  inventory->AddItem(&twin);
  EXPECT_EQ(Entries(), (std::vector<Item*>{&first, &twin}));
  EXPECT_EQ(first.count, 0);
  EXPECT_EQ(twin.count, 0);
  EXPECT_EQ(inventory->Get("Key"), &first);
  EXPECT_EQ(inventory->Get(7), &first);
  EXPECT_EQ(inventory->Get("key"), nullptr);  // case-sensitive
  EXPECT_EQ(inventory->Get(8), nullptr);
  // With the first match gone, the same name now finds the twin, so the look-up reads the current
  // list.
  inventory->Remove(&first);
  EXPECT_EQ(inventory->Get("Key"), &twin);
}

TEST_F(InventoryTest, DebugRemovalWaitsForAnIndexInTheList) {
  Item a, b;
  inventory->AddItem(&a);
  inventory->AddItem(&b);
  // Two entries have indices 0 and 1, so 2 is just past the end and the request stays set through
  // all three steps.
  inventory->debugRemoveId = 2;
  inventory->debugUpdateRemove = true;
  Step(3);
  EXPECT_EQ(Entries().size(), 2u);
  EXPECT_TRUE(inventory->debugUpdateRemove);  // still pending

  inventory->debugRemoveId = 1;
  Step();
  EXPECT_EQ(Entries(), (std::vector<Item*>{&a}));
  EXPECT_FALSE(inventory->debugUpdateRemove);
  Step();
  EXPECT_EQ(Entries(), (std::vector<Item*>{&a}));  // one removal per request
}

TEST_F(InventoryTest, EventListsAddAnItemByName) {
  Item key;
  // Goes through the registry as a scene's event list does, passing the item as an object handle
  // instead of a pointer.
  const MethodInfo* add = Registry::Instance().Find<PlayerCollection>()->FindMethod("AddItem");
  ASSERT_NE(add, nullptr);
  EXPECT_TRUE(add->Invoke(*inventory, MethodArg::ObjectRef(key.handle())));
  EXPECT_EQ(Entries(), (std::vector<Item*>{&key}));
}

TEST(ItemAsset, ContentNameIsTheItemsOwnField) {
  const TypeInfo* type = Registry::Instance().Find("Item");
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type->kind, TypeKind::Asset);
  Item item;
  item.SetName("items/market_key");  // the asset's file name
  const FieldInfo* name = type->FindField("name");
  ASSERT_NE(name, nullptr);
  *static_cast<std::string*>(name->AddressIn(item)) = "Market Key";
  EXPECT_EQ(item.itemName, "Market Key");
  EXPECT_EQ(item.name(), "items/market_key");
}

TEST(RequirementObjAsset, CompleteOnlyWithBothActions) {
  struct Case {
    bool one, two, complete;
  };
  for (const Case c : {Case{false, false, false}, Case{true, false, false},
                       Case{false, true, false}, Case{true, true, true}}) {
    RequirementObj r;
    r.oneActionComplete = c.one;
    r.twoActionComplete = c.two;
    r.RequiredBase = true;  // the item fields play no part
    // Starts from the opposite of the expected answer, so a check that just returned the stored
    // flag would fail in every case.
    r.isComplete = !c.complete;
    EXPECT_EQ(r.CheckForComplete(), c.complete) << c.one << c.two;
  }
  RequirementObj fresh;
  EXPECT_FALSE(fresh.CheckForComplete());
  EXPECT_EQ(fresh.msgRequiredBase, "Required Key");
  EXPECT_EQ(fresh.msgActionBase, "Action Required");
}

}  // namespace
}  // namespace reach::game::testing
