// The hands as a scene sets them up: nested hand data, references into the
// hand objects, and a debug flag left set in the scene.

#include <fstream>

#include <gtest/gtest.h>

#include "engine/content/content_library.h"

#include "hands_fixture.h"

namespace reach::game::testing {
namespace {

// Loads a scene written as YAML through the content library and plays it, to show that scene data
// alone sets up working hands. The test writes the text into a temporary folder, opens that folder
// as a library, attaches it to a world and loads the scene by name. The loaded fields are checked
// before any step, because the first frame already uses up the left hand's DebugLine flag and
// fires that hand. The right hand carries no flag and serves as the control.
constexpr const char* kScene = R"(
objects:
  - name: Player
    components:
      - PlayerShootController:
          Left:
            DebugLine: true
            length: 3
            moveSpeed: 0.5
            Line: {ref: ./BlueHand}
            parent: {ref: ./BlueHand}
            startPoint: {ref: ./BlueHand/Base}
            movePoint: {ref: ./BlueHand/Tip}
          Right:
            Line: {ref: ./RedHand}
            parent: {ref: ./RedHand}
            startPoint: {ref: ./RedHand/Base}
            movePoint: {ref: ./RedHand/Tip}
    children:
      - name: BlueHand
        active: false
        transform: {position: [-1, 0, 0]}
        components:
          - LineRenderer: {positions: [[-1, 0, 0.2], [-1, 0, 1.3]]}
        children:
          - name: Base
            transform: {position: [0, 0, 0.2]}
          - name: Tip
            transform: {position: [0, 0, 1.3]}
            components:
              - SphereCollider: {radius: 0.1, isTrigger: true}
              - HandGrapper: {stickedHandle: LeftHandle, controller: {ref: ../..}}
      - name: RedHand
        active: false
        transform: {position: [1, 0, 0]}
        components:
          - LineRenderer: {positions: [[1, 0, 0.2], [1, 0, 1.3]]}
        children:
          - name: Base
          - name: Tip
            transform: {position: [0, 0, 1.3]}
  - name: Shelf_LeftHandle
    transform: {position: [-1, 0, 2.5]}
    components:
      - BoxCollider: {size: [0.4, 0.4, 0.4]}
)";

TEST(HandsContentTest, ASceneSetsUpBothHandsAndItsDebugFlagFiresOnTheFirstFrame) {
  reach::testing::TempDir dir;
  // Each unnamed stream closes at the end of its statement, so both files are complete on disk
  // before Open reads them.
  std::ofstream(dir.path() / "build.yaml") << "scenes: [Hands]\n";
  std::filesystem::create_directories(dir.path() / "scenes");
  std::ofstream(dir.path() / "scenes/Hands.yaml") << kScene;
  std::vector<ContentError> errors;
  auto library = ContentLibrary::Open(dir.path(), errors);
  ASSERT_NE(library, nullptr);
  EXPECT_TRUE(errors.empty());
  World world;
  world.SetFixedDeltaTime(kDt);
  library->AttachTo(world);
  ASSERT_TRUE(world.LoadSceneNow("Hands")) << "see the [engine] lines above";
  auto* controller = world.FindByPath("/Player")->GetComponent<PlayerShootController>();
  ASSERT_NE(controller, nullptr);
  Shooter& left = controller->Left;
  ASSERT_EQ(left.points.size(), 1u);  // the line's first point, recorded at creation
  EXPECT_EQ(left.points[0], Vector3(-1, 0, 0.2f));
  // This is the base's local position: BlueHand stands at x -1, so a world position would have x
  // -1 here, not 0.
  EXPECT_EQ(left.startPontPos, Vector3(0, 0, 0.2f));

  world.Step(kDt);
  EXPECT_FALSE(left.DebugLine);
  EXPECT_TRUE(world.FindByPath("/Player/BlueHand")->activeSelf());
  EXPECT_FALSE(world.FindByPath("/Player/RedHand")->activeSelf());

  // One second in all, twice the scene's 0.5 s slide. The shelf's near face is at z 2.3, so the
  // tip, of radius 0.1, touches it near z 2.2, short of its reach of 3.
  for (int i = 0; i < kSlideFrames; ++i) world.Step(kDt);
  Transform* shelf = &world.FindByPath("/Shelf_LeftHandle")->transform();
  EXPECT_EQ(left.selecteInstance.get(), shelf);
  EXPECT_EQ(left.movePoint->position(), shelf->position());
  EXPECT_EQ(controller->Right.movePoint->localPosition(), Vector3(0, 0, 1.3f));
}

}  // namespace
}  // namespace reach::game::testing
