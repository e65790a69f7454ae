// Event lists and the registry behind them: order, removal during a raise,
// persistent calls by method name, listeners whose owners are gone.

#include "engine/core/event_list.h"

#include <gtest/gtest.h>

#include "support/world_fixture.h"

namespace reach {
namespace {

using testing::WorldTest;

// Records each call with its argument, so a test can check order and values together. The methods
// cover the argument kinds: none, int, string and float.
struct Target : Component {
  std::vector<std::string> calls;
  void Open() { calls.push_back("Open"); }
  void Save(int id) { calls.push_back("Save" + std::to_string(id)); }
  void Name(std::string n) { calls.push_back("Name" + n); }
  // The cast truncates. The tests use 0.25 and 0.5, which a float holds exactly, so they give 25
  // and 50.
  void Percent(float p) { calls.push_back("Percent" + std::to_string(static_cast<int>(p * 100))); }
  // Persistent calls find a method by the string given here, so one left out can't be reached
  // through FindMethod.
  static void Reflect(TypeBuilder<Target>& t) {
    t.Method("Open", &Target::Open)
        .Method("Save", &Target::Save)
        .Method("Name", &Target::Name)
        .Method("Percent", &Target::Percent);
  }
};

using EventListTest = WorldTest;

// Looks the method up in the registry as content would, through Ensure, so no test registers
// Target first. Leaving arg empty means no fixed argument: the list then passes on the value it is
// raised with.
PersistentCall Call(Target* t, const char* method, MethodArg arg = {}) {
  return PersistentCall{Ref<Object>(t), Registry::Instance().Ensure<Target>().FindMethod(method),
                        std::move(arg)};
}

// Runtime and persistent listeners are added interleaved, to show that the two groups run one
// after the other and each keeps its own order.
TEST_F(EventListTest, PersistentFirstThenRuntimeInOrderAdded) {
  Target* t = Make("t")->AddComponent<Target>();
  EventList<> list;
  list.AddListener([&] { t->calls.push_back("runtime1"); });
  list.AddPersistentCall(Call(t, "Open"));
  list.AddPersistentCall(Call(t, "Save", MethodArg::Int(3)));
  list.AddListener([&] { t->calls.push_back("runtime2"); });
  list.Invoke();
  EXPECT_EQ(t->calls, (std::vector<std::string>{"Open", "Save3", "runtime1", "runtime2"}));
}

TEST_F(EventListTest, OneArgumentListsPassTheirValueUnlessAFixedOneIsGiven) {
  Target* t = Make("t")->AddComponent<Target>();
  EventList<double> reached;
  reached.AddPersistentCall(Call(t, "Percent"));
  reached.AddPersistentCall(Call(t, "Percent", MethodArg::Float(0.5f)));
  // The raised double is converted for the float parameter and gives Percent25. The second call
  // ignores it and uses its fixed 0.5.
  reached.Invoke(0.25);
  EXPECT_EQ(t->calls, (std::vector<std::string>{"Percent25", "Percent50"}));
}

TEST_F(EventListTest, ListenersMayChangeTheListWhileItIsRaised) {
  EventList<> list;
  std::vector<int> order;
  // Declared before the first listener, which captures it by reference and so sees the id assigned
  // further down.
  ListenerId second = 0;
  list.AddListener([&] {
    order.push_back(1);
    list.RemoveListener(second);
    list.AddListener([&] { order.push_back(3); });  // from the next raise on
  });
  second = list.AddListener([&] { order.push_back(2); });
  list.Invoke();
  // The second listener was removed before its turn and the new one has to wait, so only 1 is
  // recorded.
  EXPECT_EQ(order, (std::vector<int>{1}));
  order.clear();
  list.Invoke();
  // The first listener adds another copy on every raise. The copy from the first raise runs now;
  // the one added during this raise doesn't.
  EXPECT_EQ(order, (std::vector<int>{1, 3}));

  // This listener removes itself too, along with the one the first listener adds earlier in the
  // same raise, so the count ends at 0.
  list.AddListener([&] { list.RemoveAllListeners(); });
  list.Invoke();
  EXPECT_EQ(list.RuntimeListenerCount(), 0);
}

TEST_F(EventListTest, RemoveAllKeepsContentListeners) {
  Target* t = Make("t")->AddComponent<Target>();
  EventList<> list;
  list.AddPersistentCall(Call(t, "Open"));
  list.AddListener([] {});
  list.RemoveAllListeners();
  // A persistent call alone is enough for HasListeners.
  EXPECT_TRUE(list.HasListeners());
  list.Invoke();
  EXPECT_EQ(t->calls.size(), 1u);
}

TEST_F(EventListTest, DestroyedTargetsAndOwnersAreSkipped) {
  GameObject* go = Make("t");
  Target* t = go->AddComponent<Target>();
  Target* survivor = Make("s")->AddComponent<Target>();
  EventList<> list;
  int owned_calls = 0;
  list.AddPersistentCall(Call(t, "Open"));
  // Passing *t makes it the listener's owner: once t is gone the listener is skipped, though the
  // lambda itself never touches t.
  list.AddListener(*t, [&] { ++owned_calls; });
  list.AddListener([&] { world().Destroy(survivor); });  // deferred: safe mid-raise
  list.AddPersistentCall(Call(survivor, "Open"));
  world().Destroy(go);
  // Destroy only takes effect in the step, so without this the target would still be alive when
  // the list is raised.
  Step();
  list.Invoke();
  EXPECT_EQ(owned_calls, 0);
  // Persistent calls run first, so survivor gets its Open before the runtime listener destroys it,
  // although that listener was added earlier. No step follows, which is why survivor can still be
  // read here.
  EXPECT_EQ(survivor->calls.size(), 1u);
}

TEST_F(EventListTest, RegistryDescribesFieldsAndMethods) {
  struct Settings {
    float length = 5;
    std::vector<int> points;
    static void Reflect(TypeBuilder<Settings>& t) {
      t.Field("length", &Settings::length).Field("points", &Settings::points);
    }
  };
  struct Holder : Component {
    Settings Left;
    Ref<Transform> spawn;
    EventList<> OnComplete;
    static void Reflect(TypeBuilder<Holder>& t) {
      t.Field("Left", &Holder::Left)
          .RequiredField("spawn", &Holder::spawn)
          .Field("OnComplete", &Holder::OnComplete);
    }
  };
  Holder* h = Make("h")->AddComponent<Holder>();
  const TypeInfo* info = h->type_info();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->kind, TypeKind::Component);
  const FieldInfo* left = info->FindField("Left");
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->type->kind, ValueKind::Struct);
  // A struct field holds only the key of its type; the fields inside it come from a second lookup
  // in the registry.
  const TypeInfo* settings = Registry::Instance().Find(left->type->struct_type);
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->FindField("points")->type->kind, ValueKind::List);
  // A field read through the registry is the object's own.
  auto* length = static_cast<float*>(settings->FindField("length")->address(left->AddressIn(*h)));
  // The address is found in two steps, Left within the holder and then length within Left.
  // Comparing pointers rules out a copy that merely holds the same 5.
  EXPECT_EQ(length, &h->Left.length);
  EXPECT_TRUE(info->FindField("spawn")->required);
  EXPECT_EQ(info->FindField("OnComplete")->type->kind, ValueKind::EventList);

  const MethodInfo* save = Registry::Instance().Ensure<Target>().FindMethod("Save");
  EXPECT_EQ(save->arg, ArgKind::Int);
  Target* t = Make("t")->AddComponent<Target>();
  // An argument of the wrong kind is refused with false, not converted, so the result of Invoke
  // tells whether the method ran.
  EXPECT_FALSE(save->Invoke(*t, MethodArg::String("x")));
  EXPECT_TRUE(save->Invoke(*t, MethodArg::Int(7)));
  EXPECT_EQ(t->calls.back(), "Save7");
}

}  // namespace
}  // namespace reach
