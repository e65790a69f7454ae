// What the game's components need from the scene around them is checked when
// a scene loads (and by reach lint): each missing piece is an error at its
// place in content, and the scene does not start.

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/content/content_library.h"

#include "support/world_fixture.h"

namespace reach::game::testing {
namespace {

// Small scenes, each missing one thing a component relies on.
constexpr struct {
  const char* scene;
  const char* place;    // file:line:col of the error
  const char* message;  // a part of its message
} kCases[] = {
    {R"(objects:
  - name: Post
    components:
      - BoxCollider: {isTrigger: true}
      - TaskBody
)",
     "scenes/S.yaml:5:9", "TaskBody: /Post needs a child named \"Point\""},
    {R"(objects:
  - name: Door
    components:
      - marketDoor:
          Glass: {ref: /Glass}
          Key: {ref: /Glass}
          Hand: {ref: /Glass}
          animator: {ref: /Glass}
          doorAnimation: {asset: door}
  - name: Glass
    components: [AnimationPlayer]
    children: [{name: LookAt}]
)",
     "scenes/S.yaml:5:18", "marketDoor.Glass: /Glass needs a child named \"@Glass (single mesh)\""},
    {R"(objects:
  - name: Ads
    components:
      - AdDataRotator: {interRotatedData: ["0123456789abcdef"]}
)",
     "scenes/S.yaml:4:43", "needs at least 2 mid-game ad units, has 1"},
    {R"(objects:
  - name: Monster
    components:
      - NavMeshAgent
      - AnimationPlayer
      - xiangsu_body_controller:
          agent: {ref: .}
          animator: {ref: .}
          idle: {clip: {asset: door}}
          walk: {clip: {asset: door}}
          death: {clip: {asset: door}}
)",
     "scenes/S.yaml:6:9", "/Monster needs a collider"},
    {R"(objects:
  - name: Thing
    components:
      - Animator: {controller: {asset: looks}}
)",
     "scenes/S.yaml:4:9", "LookTowardAnimation state needs a child named \"LookAt\" under /Thing"},
    {R"(objects:
  - name: Guide
    components:
      - GuidanceImplementer: {guadicanes: []}
)",
     "scenes/S.yaml:4:43", "GuidanceImplementer.guadicanes: needs at least one page"},
    {R"(objects:
  - name: Tip
    components: [InGameGuide]
    children: [{name: BGPanel}, {name: startPanel}, {name: hidePanel}]
)",
     "scenes/S.yaml:3:18", "/Tip/BGPanel needs a child \"TextDetails\" with a Text"},
    {R"(objects:
  - name: Level
    components:
      - GameManager:
          SpwanPoints: [{ref: /Level}]
)",
     "scenes/S.yaml:5:24", "needs 7 spawn points (one per chapter), has 1"},
};

// Each test writes a small content tree into its own temporary directory and runs the real content
// library over it.
class SceneRequirementsTest : public ::testing::Test {
 protected:
  // Shared content for all scenes: the build list naming scene S, the clip that the door and
  // monster cases refer to, and a controller whose only state has a look behaviour. That behaviour
  // is what makes an Animator using "looks" need a LookAt child.
  void SetUp() override {
    Write("build.yaml", "scenes: [S]\nlayers: {8: Interactable}\n");
    Write("assets/door.yaml", "type: AnimationClip\nfields: {length: 1}\n");
    Write("assets/look.yaml", "type: LookTowardAnimation\nfields: {pref_Key: seen}\n");
    Write("assets/looks.yaml",
          "type: AnimatorController\nfields:\n  states:\n"
          "    - {name: Stare, behaviours: [{asset: look}]}\n");
  }
  void Write(const std::string& name, const std::string& text) {
    const std::filesystem::path p = dir_.path() / name;
    // Creates scenes/ or assets/ on first use, since opening a file for writing doesn't create its
    // directory.
    std::filesystem::create_directories(p.parent_path());
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // the library reads it.
    std::ofstream(p) << text;
  }
  // Opens the library anew on each call, so it sees the latest S.yaml. If no library can be
  // opened, the errors from opening are returned instead of lint results.
  std::vector<ContentError> Lint() {
    std::vector<ContentError> errors;
    auto library = ContentLibrary::Open(dir_.path(), errors);
    if (!library) return errors;
    return library->Lint();
  }

  reach::testing::TempDir dir_;
};

TEST_F(SceneRequirementsTest, EachMissingPieceIsAnErrorAtItsPlace) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.scene);
    // Every case overwrites the same scene file, which is why all expected places name S.yaml.
    Write("scenes/S.yaml", c.scene);
    const std::vector<ContentError> errors = Lint();
    std::string all;
    bool found = false;
    for (const ContentError& e : errors) {
      const std::string text = e.ToString();
      all += text + "\n";
      // Place and message must occur in the same error. Other errors may appear beside it, since
      // some scenes leave out more than the one piece under test.
      found = found || (text.find(c.place) != std::string::npos &&
                        text.find(c.message) != std::string::npos);
    }
    EXPECT_TRUE(found) << all;
  }
}

TEST_F(SceneRequirementsTest, ASceneThatSuppliesEverythingLoadsAndOneThatDoesNotIsRefused) {
  Write("scenes/S.yaml", R"(objects:
  - name: Post
    components:
      - BoxCollider: {isTrigger: true}
      - TaskBody
    children: [{name: Point}]
  - name: Thing
    components:
      - Animator: {controller: {asset: looks}}
    children: [{name: LookAt}]
)");
  // Guards against false alarms: with the Point and LookAt children present, the same components
  // must produce no error at all.
  EXPECT_TRUE(Lint().empty());
  // Goes back to the Post without its Point child, now to be loaded rather than linted.
  Write("scenes/S.yaml", kCases[0].scene);
  std::vector<ContentError> errors;
  auto library = ContentLibrary::Open(dir_.path(), errors);
  // A scene with a missing piece doesn't stop the library from opening; the refusal comes only
  // when the scene is loaded.
  ASSERT_NE(library, nullptr);
  // Declared after the library, so it is destroyed first and never outlives the library attached
  // to it.
  World world;
  library->AttachTo(world);
  EXPECT_FALSE(world.LoadSceneNow("S")) << "the scene must not start";
}

}  // namespace
}  // namespace reach::game::testing
