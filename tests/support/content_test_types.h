#pragma once
// Component and asset types for the content loader's tests, and a fixture
// that writes a content directory.

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/content_library.h"
#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/layers.h"

#include "support/world_fixture.h"

namespace reach::content_test {

enum class TestSpeed { Slow, Fast, Ludicrous = 5 };

struct TestHand {
  float length = 1;
  int segments = 2;
  std::vector<int> stops;
  static void Reflect(TypeBuilder<TestHand>& t);
};

class TestItem : public Object {
 public:
  std::string itemName;
  int price = 0;
  Ref<TestItem> next;
  static void Reflect(TypeBuilder<TestItem>& t);
};

class TestPage : public Object {
 public:
  std::string title;
  static void Reflect(TypeBuilder<TestPage>& t);
};

class TestReceiver : public Component {
 public:
  std::vector<std::string> calls;
  int value = 0;
  void Ping() { calls.push_back("Ping"); }
  void SetValue(int v) { calls.push_back("SetValue " + std::to_string(v)); }
  void SetScale(float v) { calls.push_back("SetScale " + std::to_string(v)); }
  void SetFlag(bool v) { calls.push_back(std::string("SetFlag ") + (v ? "true" : "false")); }
  void SetText(std::string v) { calls.push_back("SetText " + v); }
  void Take(GameObject* go) { calls.push_back("Take " + (go ? go->name() : std::string("null"))); }
  static void Reflect(TypeBuilder<TestReceiver>& t);
};

// A receiver subtype, for references by base type.
class TestLoudReceiver : public TestReceiver {
 public:
  void Shout() { calls.push_back("Shout"); }
  static void Reflect(TypeBuilder<TestLoudReceiver>& t);
};

// One field of every kind content can set.
class TestProbe : public Component {
 public:
  bool flag = false;
  int count = 0;
  float speed = 0;
  double precise = 0;
  std::string label;
  Vector2 v2{0, 0};
  Vector3 v3{0, 0, 0};
  Vector4 v4{0, 0, 0, 0};
  Quaternion turn{1, 0, 0, 0};
  Color tint;
  TestSpeed mode = TestSpeed::Slow;
  LayerMask mask;
  Ref<GameObject> object;
  Ref<Transform> place;
  Ref<TestReceiver> receiver;
  Ref<Object> anything;
  Ref<TestItem> item;
  std::vector<float> weights;
  std::array<int, 3> triple{};
  std::vector<Ref<TestReceiver>> receivers;
  std::vector<Ref<TestItem>> items;
  TestHand left, right;
  EventList<> OnDone;
  EventList<int> OnCount;
  static void Reflect(TypeBuilder<TestProbe>& t);
};

class TestNeedy : public Component {
 public:
  Ref<TestReceiver> target;
  std::string id;
  static void Reflect(TypeBuilder<TestNeedy>& t);
};

// Records, in Awake, what the scene looked like by then.
class TestAwake : public Component {
 public:
  Ref<GameObject> other;
  int awake_order = -1;
  bool other_alive_in_awake = false;
  size_t roots_in_awake = 0;
  static int next_order;
  void Awake() override;
  static void Reflect(TypeBuilder<TestAwake>& t);
};

class TestAbstract : public Component {
 public:
  virtual void Act() = 0;
  static void Reflect(TypeBuilder<TestAbstract>&) {}
};

// A content directory under a temporary folder, and a world to build into.
class ContentTest : public reach::testing::WorldTest {
 protected:
  ContentTest();
  // The library outlives the worlds built from it.
  ~ContentTest() override { world_.reset(); }
  // Writes `text` to content/<relative>, making folders.
  void Write(const std::string& relative, std::string_view text);
  void Remove(const std::string& relative);
  std::filesystem::path dir() const { return tmp_.path() / "content"; }
  // Opens the directory; open errors fail the test.
  std::unique_ptr<ContentLibrary> Open();
  // Builds inline scene text into a fresh world; errors go to `errors_`.
  bool Build(std::string_view scene_text);
  GameObject* Find(std::string_view path) { return world().FindByPath(path); }
  template <class T>
  T* Get(std::string_view path) {
    GameObject* go = Find(path);
    return go ? go->GetComponent<T>() : nullptr;
  }
  std::string ErrorText() const;

  reach::testing::TempDir tmp_;
  std::unique_ptr<ContentLibrary> library_;
  std::vector<ContentError> errors_;
};

}  // namespace reach::content_test
