// The message box widget, the pick-up interactable and the Get action.

#include <memory>

#include <gtest/gtest.h>

#include "engine/core/registry.h"
#include "engine/core/tween.h"

#include "player/hand_grapper.h"
#include "player/interactable_object.h"
#include "player/item.h"
#include "scanner_fixture.h"

namespace reach::game::testing {
namespace {

using MessageBoxTest = ScannerTest;

TEST_F(MessageBoxTest, ShowAndHideFadeTheBoxAndOverlap) {
  BuildRig();
  fade->speed = 0.5f;
  group->SetAlpha(0);
  int completed = 0;
  fade->onComplete.AddListener([&] { ++completed; });

  message_box->ShowMsg();
  StepSeconds(0.25);
  EXPECT_GT(group->alpha(), 0.3f);
  EXPECT_LT(group->alpha(), 0.7f);
  EXPECT_TRUE(group->blocksRaycasts());  // takes touches from the start of the show
  StepSeconds(0.3);
  EXPECT_FLOAT_EQ(group->alpha(), 1);
  EXPECT_EQ(completed, 1);

  message_box->HideMsg();
  StepSeconds(0.6);
  EXPECT_FLOAT_EQ(group->alpha(), 0);
  EXPECT_FALSE(group->blocksRaycasts());
  EXPECT_FALSE(group->interactable());
  EXPECT_EQ(completed, 2);

  // A hide right after a show stops the show: only the hide completes.
  message_box->ShowMsg();
  message_box->HideMsg();
  EXPECT_EQ(world().tweens().ActiveCount(), 1);
  StepSeconds(0.6);
  EXPECT_EQ(completed, 3);
  EXPECT_FLOAT_EQ(group->alpha(), 0);
}

// Looking away and back within a fade: the later show wins, so the box stays
// visible and keeps taking touches after the earlier hide would have ended.
TEST_F(MessageBoxTest, AShowDuringAHideLeavesTheBoxLive) {
  BuildRig();
  fade->speed = 0.3f;
  message_box->ShowMsg();
  StepSeconds(0.4);
  message_box->HideMsg();
  StepSeconds(0.1);
  message_box->ShowMsg();
  StepSeconds(0.5);
  EXPECT_FLOAT_EQ(group->alpha(), 1);
  EXPECT_TRUE(group->interactable());
  EXPECT_TRUE(group->blocksRaycasts());
}

TEST_F(MessageBoxTest, DetailsFillTheLines) {
  BuildRig();
  message_box->txtName->SetText("before");
  message_box->SetUIDetails(std::string("Get the key"));
  EXPECT_EQ(message_box->txtMsgDetail->text(), "Get the key");
  EXPECT_EQ(message_box->txtName->text(), "before");  // the text overload leaves the name

  // Scene event lists reach the text overload by name.
  const MethodInfo* by_name =
      Registry::Instance().Find<InteractableUI>()->FindMethod("SetUIDetails");
  ASSERT_NE(by_name, nullptr);
  EXPECT_TRUE(by_name->Invoke(*message_box, MethodArg::String("Open Door")));
  EXPECT_EQ(message_box->txtMsgDetail->text(), "Open Door");

  Item item;
  item.itemName = "Market Key";
  item.msg = "Opens the market";
  message_box->SetUIDetails(&item);
  EXPECT_EQ(message_box->txtName->text(), "Market Key");
  EXPECT_EQ(message_box->txtMsgDetail->text(), "Opens the market");
  message_box->SetUIDetails(static_cast<Item*>(nullptr));  // nothing to show: lines kept
  EXPECT_EQ(message_box->txtName->text(), "Market Key");
}

TEST_F(MessageBoxTest, PickUpShowsNothingAndVanishesWhenCaught) {
  Item details;
  details.isGetable = true;
  InteractableObject* pickup = nullptr;
  PlayerShootController* hands = nullptr;
  GameObject* tip = nullptr;
  BuildRig([&] {
    GameObject* go = Box("LeftHandle Pickup", 0, 3, /*layer=*/0);
    go->GetComponent<BoxCollider>()->SetTrigger(true);
    pickup = go->AddComponent<InteractableObject>();
    pickup->Details = &details;

    hands = player->AddComponent<PlayerShootController>();
    tip = Make("BlueTip");
    tip->transform().SetPosition({20, 0, 0});
    tip->AddComponent<SphereCollider>()->SetTrigger(true);
    tip->AddComponent<Rigidbody>()->SetKinematic(true);
    auto* grab = tip->AddComponent<HandGrapper>();
    grab->stickedHandle = "LeftHandle";
    grab->controller = hands;
  });
  // Started: on the "Interactable" layer, so the masked ray finds it.
  EXPECT_EQ(pickup->gameObject().layer(), kInteractableLayer);
  EXPECT_TRUE(pickup->isGetable());
  EXPECT_EQ(pickup->typeName(), "InteractableObject");
  EXPECT_EQ(pickup->GetItem(), &details);

  message_box->txtMsgDetail->SetText("unchanged");
  LookFrom(0);
  EXPECT_TRUE(scanner->isShowing);
  EXPECT_EQ(scanner->currentTarget.get(), pickup);
  EXPECT_EQ(message_box->txtMsgDetail->text(), "unchanged");
  EXPECT_EQ(world().tweens().ActiveCount(), 0);  // no fade started

  // The fired blue hand's tip reaches it: its object goes, its action never completes.
  hands->Shoot_Blue_Hand();
  tip->transform().SetPosition({0, 0, 3.5f});
  LookFrom(0);
  EXPECT_FALSE(pickup->gameObject().activeSelf());
  EXPECT_FALSE(pickup->isActionComplete());
  EXPECT_EQ(hands->Left.selecteInstance.get(), &pickup->transform());
  LookFrom(0);  // its collider left with it: a miss
  EXPECT_FALSE(scanner->isShowing);
  EXPECT_FALSE(pickup->isActionComplete());
}

TEST_F(MessageBoxTest, PickUpOnAnUnknownLayerStaysWhereItIs) {
  // A world without an "Interactable" layer: the pick-up keeps its layer.
  world().layers().Define(kInteractableLayer, "");
  InteractableObject* pickup = nullptr;
  BuildRig([&] {
    GameObject* go = Box("Pickup", 0, 3, /*layer=*/3);
    pickup = go->AddComponent<InteractableObject>();
  });
  EXPECT_EQ(pickup->gameObject().layer(), 3);
  EXPECT_FALSE(pickup->isGetable());  // no Details
  EXPECT_EQ(pickup->GetItem(), nullptr);
}

TEST_F(MessageBoxTest, GetAddsTheSelectedPickUpsItemOnly) {
  Item details;
  InteractableObject* pickup = nullptr;
  BuildRig([&] {
    pickup = Box("Pickup", 0, 3)->AddComponent<InteractableObject>();
    pickup->Details = &details;
  });
  UISystem& ui = *world().GetSystem<UISystem>();
  // The scanner never selects what it looks at: Get does nothing by itself.
  LookFrom(0);
  ASSERT_TRUE(ui.Click(*get_button));
  EXPECT_TRUE(collection->Items.empty());

  // Once content selects a pick-up, each Get adds (then counts up) its item.
  scanner->selectedObject = pickup;
  ui.Click(*get_button);
  ASSERT_EQ(collection->Items.size(), 1u);
  EXPECT_EQ(collection->Items[0].get(), &details);
  ui.Click(*get_button);
  EXPECT_EQ(collection->Items.size(), 1u);
  EXPECT_EQ(details.count, 1);
}

}  // namespace
}  // namespace reach::game::testing
