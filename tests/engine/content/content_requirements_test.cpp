// A scene's requirements (content_check.h) are checked on its objects as the
// load builds them, before any Awake: a refused scene is taken back out of the
// world whole, with the errors lint reports for it, and an accepted one is
// built once.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/content/content_check.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"

#include "support/content_test_types.h"

namespace reach::content_test {
namespace {

// Needs a child named by `handle` and a TestAwake beside it; counts its life.
class TestGate : public Component {
 public:
  std::string handle = "Handle";
  static int awakes, enables;
  void Awake() override { ++awakes; }
  void OnEnable() override { ++enables; }
  static void CheckScene(const TestGate& self, const GameObject& host, ContentCheck& out) {
    RequireChild(out, "handle", &host, self.handle);
    if (!host.GetComponent<TestAwake>()) out.Error("needs a TestAwake beside it");
  }
  static void Reflect(TypeBuilder<TestGate>& t) {
    t.Field("handle", &TestGate::handle);
    t.Check(&TestGate::CheckScene);
  }
};
int TestGate::awakes = 0;
int TestGate::enables = 0;

constexpr const char* kRefused = R"(objects:
  - name: Door
    components:
      - TestGate: {handle: Knob}
      - BoxCollider: {isTrigger: true}
      - TestAwake
    children: [{name: Handle}]
  - name: Bare
    components: [TestGate]
)";

constexpr const char* kAccepted = R"(objects:
  - name: Door
    components:
      - TestGate: {handle: Knob}
      - BoxCollider: {isTrigger: true}
      - TestAwake
    children: [{name: Knob}]
)";

class ContentRequirementsTest : public ContentTest {
 protected:
  ContentRequirementsTest() {
    static const bool registered = Registry::Instance().Add<TestGate>("TestGate") != nullptr;
    (void)registered;
    TestGate::awakes = TestGate::enables = 0;
    Write("build.yaml", "scenes: [Main, Gated]\n");
  }
};

TEST_F(ContentRequirementsTest, ARefusedSceneLeavesTheWorldAsItWasWithLintsErrors) {
  Write("scenes/Gated.yaml", kRefused);
  library_ = Open();
  const std::vector<ContentError> lint = library_->Lint();
  ASSERT_EQ(lint.size(), 3u);
  const char* const expected[] = {
      "content/scenes/Gated.yaml:4:28: TestGate.handle: /Door needs a child named \"Knob\"",
      "content/scenes/Gated.yaml:9:18: TestGate.handle: /Bare needs a child named \"Handle\"",
      "content/scenes/Gated.yaml:9:18: TestGate: needs a TestAwake beside it",
  };
  for (size_t i = 0; i < lint.size(); ++i) EXPECT_EQ(lint[i].ToString(), expected[i]);

  // Built from a world's load (inside its build) and on its own (wrapping one).
  for (const bool through_load : {true, false}) {
    SCOPED_TRACE(through_load ? "LoadSceneNow" : "BuildScene");
    world_ = std::make_unique<World>();
    library_->AttachTo(world());
    world().DontDestroyOnLoad(*world().CreateGameObject("Kept"));
    const int awake_order = TestAwake::next_order;
    std::vector<ContentError> errors;
    if (through_load) {
      world().SetSceneBuilder(
          [&](World& w, const std::string& name) { return library_->BuildScene(w, name, errors); });
      EXPECT_FALSE(world().LoadSceneNow("Gated"));
    } else {
      EXPECT_FALSE(library_->BuildScene(world(), "Gated", errors));
    }
    EXPECT_EQ(errors, lint);
    ASSERT_EQ(world().roots().size(), 1u);
    EXPECT_EQ(world().roots()[0]->name(), "Kept");
    EXPECT_EQ(world().FindByPath("/Door"), nullptr);
    EXPECT_EQ(TestGate::awakes + TestGate::enables, 0);
    EXPECT_EQ(TestAwake::next_order, awake_order) << "nothing of the refused scene woke";
    world().Step(1.0f / 60);  // the physics forgot the refused trigger
  }
}

TEST_F(ContentRequirementsTest, AnAcceptedSceneIsBuiltOnceAndWakesOnce) {
  Write("scenes/Gated.yaml", kAccepted);
  library_ = Open();
  EXPECT_TRUE(library_->Lint().empty());
  library_->AttachTo(world());
  ASSERT_TRUE(world().LoadSceneNow("Gated"));
  EXPECT_EQ(TestGate::awakes, 1);
  EXPECT_EQ(TestGate::enables, 1);
  ASSERT_NE(Get<TestGate>("/Door"), nullptr);
  EXPECT_EQ(Get<TestGate>("/Door")->handle, "Knob");
  EXPECT_EQ(world().roots().size(), 1u);
}

}  // namespace
}  // namespace reach::content_test
