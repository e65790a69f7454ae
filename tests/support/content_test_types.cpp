/*
 * Gives the reflection registry the names and member addresses of the test types, and gives each
 * content test a directory to load from. The constructor registers the types and writes a minimal
 * build.yaml with its two scenes, so a test adds or replaces files afterwards. Build opens the
 * library on its first call and keeps it, so files meant for that opening have to be written
 * before it.
 */
#include "support/content_test_types.h"

#include <fstream>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

// The numbers repeat the enumerators' own values. Ludicrous is 5 although it is third in the list,
// so value and list position differ.
REACH_ENUM(reach::content_test::TestSpeed, {{"Slow", 0}, {"Fast", 1}, {"Ludicrous", 5}});

namespace reach::content_test {

void TestHand::Reflect(TypeBuilder<TestHand>& t) {
  t.Field("length", &TestHand::length);
  t.Field("segments", &TestHand::segments);
  t.Field("stops", &TestHand::stops);
}

void TestItem::Reflect(TypeBuilder<TestItem>& t) {
  t.Field("itemName", &TestItem::itemName, true);
  t.Field("price", &TestItem::price);
  t.Field("next", &TestItem::next);
}

void TestPage::Reflect(TypeBuilder<TestPage>& t) { t.Field("title", &TestPage::title); }

void TestReceiver::Reflect(TypeBuilder<TestReceiver>& t) {
  t.Field("value", &TestReceiver::value);
  t.Method("Ping", &TestReceiver::Ping);
  t.Method("SetValue", &TestReceiver::SetValue);
  t.Method("SetScale", &TestReceiver::SetScale);
  t.Method("SetFlag", &TestReceiver::SetFlag);
  t.Method("SetText", &TestReceiver::SetText);
  t.Method("Take", &TestReceiver::Take);
}

void TestLoudReceiver::Reflect(TypeBuilder<TestLoudReceiver>& t) {
  t.Base<TestReceiver>();
  t.Method("Shout", &TestLoudReceiver::Shout);
}

void TestProbe::Reflect(TypeBuilder<TestProbe>& t) {
  t.Field("flag", &TestProbe::flag);
  t.Field("count", &TestProbe::count);
  t.Field("speed", &TestProbe::speed);
  t.Field("precise", &TestProbe::precise);
  t.Field("label", &TestProbe::label);
  t.Field("v2", &TestProbe::v2);
  t.Field("v3", &TestProbe::v3);
  t.Field("v4", &TestProbe::v4);
  t.Field("turn", &TestProbe::turn);
  t.Field("tint", &TestProbe::tint);
  t.Field("mode", &TestProbe::mode);
  t.Field("mask", &TestProbe::mask);
  t.Field("object", &TestProbe::object);
  t.Field("place", &TestProbe::place);
  t.Field("receiver", &TestProbe::receiver);
  t.Field("anything", &TestProbe::anything);
  t.Field("item", &TestProbe::item);
  t.Field("weights", &TestProbe::weights);
  t.Field("triple", &TestProbe::triple);
  t.Field("receivers", &TestProbe::receivers);
  t.Field("items", &TestProbe::items);
  t.Field("left", &TestProbe::left);
  t.Field("right", &TestProbe::right);
  t.Field("OnDone", &TestProbe::OnDone);
  t.Field("OnCount", &TestProbe::OnCount);
}

void TestNeedy::Reflect(TypeBuilder<TestNeedy>& t) {
  t.RequiredField("target", &TestNeedy::target);
  t.RequiredField("id", &TestNeedy::id);
}

// Shared by every instance and not reset by this class, so numbering carries on from one world to
// the next. Set to 0 first, two objects get 0 and 1; an awake_order still at -1 means Awake has
// not run.
int TestAwake::next_order = 0;

void TestAwake::Awake() {
  awake_order = next_order++;
  other_alive_in_awake = other.IsAlive();
  roots_in_awake = world().roots().size();
}

void TestAwake::Reflect(TypeBuilder<TestAwake>& t) { t.Field("other", &TestAwake::other); }

// Content names these types, so they are registered before the first load.
void RegisterContentTestTypes() {
  // The initialiser of a function-local static runs once per process, so the fixture can call this
  // for each test without adding the types twice.
  static const bool registered = [] {
    Registry& registry = Registry::Instance();
    registry.Add<TestHand>("TestHand");
    registry.Add<TestItem>("TestItem");
    registry.Add<TestPage>("TestPage");
    registry.Add<TestReceiver>("TestReceiver");
    registry.Add<TestLoudReceiver>("TestLoudReceiver");
    registry.Add<TestProbe>("TestProbe");
    registry.Add<TestNeedy>("TestNeedy");
    registry.Add<TestAwake>("TestAwake");
    registry.Add<TestAbstract>("TestAbstract");
    return true;
  }();
  (void)registered;
}

ContentTest::ContentTest() {
  RegisterContentTestTypes();
  // Both scenes listed here are written just below; a name added to this list needs its own file
  // under scenes/.
  Write("build.yaml",
        "scenes: [Main, Second]\n"
        "layers: {8: Interactable, 9: ground}\n"
        "tags: [LeftHandle]\n");
  Write("scenes/Main.yaml", "objects:\n  - name: MainRoot\n");
  Write("scenes/Second.yaml", "objects:\n  - name: SecondRoot\n");
}

// Replaces a file that already exists. Binary mode keeps "\n" as one byte on every platform, and
// the temporary stream closes at the end of its statement, so the text is on disk when this
// returns.
void ContentTest::Write(const std::string& relative, std::string_view text) {
  const std::filesystem::path file = dir() / relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

void ContentTest::Remove(const std::string& relative) { std::filesystem::remove(dir() / relative); }

// ADD_FAILURE does not stop the test, so every error is reported and whatever Open produced is
// still returned.
std::unique_ptr<ContentLibrary> ContentTest::Open() {
  std::vector<ContentError> errors;
  auto library = ContentLibrary::Open(dir(), errors);
  for (const ContentError& e : errors) ADD_FAILURE() << e.ToString();
  return library;
}

bool ContentTest::Build(std::string_view scene_text) {
  if (!library_) library_ = Open();
  errors_.clear();
  // Assigning the new world destroys the previous one, so object pointers taken after an earlier
  // Build are no longer valid.
  world_ = std::make_unique<World>();
  return library_->BuildSceneFromText(world(), scene_text, "inline", errors_);
}

// Puts each error on its own line, with a newline after the last one too; the result is empty when
// the build had no errors.
std::string ContentTest::ErrorText() const {
  std::string out;
  for (const ContentError& e : errors_) out += e.ToString() + "\n";
  return out;
}

}  // namespace reach::content_test
