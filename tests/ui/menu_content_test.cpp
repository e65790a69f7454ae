// The menu, guide and tip components as content wires them: every field,
// asset and event-list call named in a scene file loads, lints clean and
// works.

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/content/content_library.h"
#include "engine/core/settings_store.h"

#include "ui/chpt_selector.h"
#include "ui/guidance.h"
#include "ui/guidance_implementer.h"
#include "ui/in_game_guide.h"
#include "ui/ui_fixture.h"

namespace reach::game {
namespace {

// Writes a small content tree into a temporary directory, opens it as a ContentLibrary, lints it
// and builds its one scene into the world. The test then finds buttons by path and presses them,
// so each expected text, texture or stored chapter depends on a reference, asset name or event
// call having been resolved from the YAML. The fixture constructor writes the files, which must
// happen before the library is opened, and the progress must be stored before the scene is built.
// Names in the YAML have to match the reflected component fields and methods exactly, odd
// spellings included.
constexpr const char* kChapterPrefab = R"(name: Chapter
components:
  - RectTransform
  - Image
  - Button
children:
  - name: txtChapterNo
    components:
      - RectTransform
      - Text: {text: "CH 1"}
  - name: lock
    components: [RectTransform, Image]
  - name: SelectImage
    active: false
    components:
      - RectTransform
      - Image: {type: Filled}
)";

// References starting with "./" are resolved from the object that holds the component, ".." is its
// parent and a leading "/" starts at the scene root. The chapters share one prefab and override
// just the label, because the label decides which chapter a button stands for. NoThanks is wired
// through its own click list to ShowPages, while the advert button is reached through the guide's
// btnAds field.
constexpr const char* kScene = R"(objects:
  - name: Canvas
    components: [Canvas, RectTransform]
    children:
      - name: Menu
        components:
          - RectTransform
          - chptSelector:
              Chpts: [{ref: ./Chapter1}, {ref: ./Chapter2}, {ref: ./Chapter3}, {ref: ./Chapter4}]
              rImage: {ref: ./Preview}
              TextureRendererCameras:
                [{ref: /Cameras/Cam1}, {ref: /Cameras/Cam2}, {ref: /Cameras/Cam3}, {ref: /Cameras/Cam4}]
              txtChapterName: {ref: ./Name}
              degubcurrent_chpter: 0
        children:
          - prefab: menu/chapter
            name: Chapter1
          - prefab: menu/chapter
            name: Chapter2
            overrides: {txtChapterNo: {components: [{Text: {text: "CH 2"}}]}}
          - prefab: menu/chapter
            name: Chapter3
            overrides: {txtChapterNo: {components: [{Text: {text: "CH 3"}}]}}
          - prefab: menu/chapter
            name: Chapter4
            overrides: {txtChapterNo: {components: [{Text: {text: "CH 4"}}]}}
          - name: Preview
            components: [RectTransform, RawImage]
            children:
              - name: Overlay
                active: false
                components: [RectTransform, Image]
          - name: Name
            components: [RectTransform, Text]
      - name: Event5
        components:
          - RectTransform
          - Image
          - Button
          - EventBtn:
              onClick:
                - {target: ., component: EventBtn, method: SaveEventLID, argument: 5}
      - name: Guide
        components:
          - RectTransform
          - GuidanceImplementer:
              guadicanes: [{asset: guides/market_1}, {asset: guides/market_2}]
              txtDetails: {ref: ./Details}
              imgDetails: {ref: ./Picture}
              btnAds: {ref: ./Ads}
              noThanks: {ref: ./NoThanks}
              btnNext: {ref: ./Next}
              btnPervious: {ref: ./Previous}
              txtCounter: {ref: ./Counter}
        children:
          - name: Details
            components: [RectTransform, Text]
          - name: Picture
            components: [RectTransform, Image]
          - name: Counter
            components: [RectTransform, Text]
          - name: Ads
            components: [RectTransform, Image, Button]
          - name: NoThanks
            components:
              - RectTransform
              - Image
              - Button:
                  onClick:
                    - {target: .., component: GuidanceImplementer, method: ShowPages}
          - name: Next
            components: [RectTransform, Image, Button]
          - name: Previous
            components: [RectTransform, Image, Button]
      - name: Tips
        components:
          - RectTransform
          - InGameGuide: {NoHides: false, disableTime: 1}
        children:
          - name: BGPanel
            components: [RectTransform]
            children:
              - name: TextDetails
                components: [RectTransform, Text]
          - name: hidePanel
            components: [RectTransform]
          - name: startPanel
            components: [RectTransform]
      - name: TipButton
        components:
          - RectTransform
          - Image
          - Button
          - btnClicker:
              onClick:
                - {target: /Guidance, component: GuidanceManager, method: InGameGuide, argument: "Find the key"}
  - name: Guidance
    components:
      - GuidanceManager:
          inGameGuide: {ref: /Canvas/Tips}
          inGameTopGuide: ~
          Chapter_Guides: [{ref: /Canvas/Guide}]
  - name: Cameras
    children:
      - name: Cam1
        components: [{Camera: {targetTexture: {asset: previews/chapter1}}}]
      - name: Cam2
        active: false
        components: [{Camera: {targetTexture: {asset: previews/chapter2}}}]
      - name: Cam3
        active: false
        components: [{Camera: {targetTexture: {asset: previews/chapter3}}}]
      - name: Cam4
        active: false
        components: [{Camera: {targetTexture: {asset: previews/chapter4}}}]
)";

class MenuContentTest : public testing::UITest {
 protected:
  MenuContentTest() {
    Write("build.yaml", "scenes: [MainScene]\n");
    // The path below prefabs/ without its extension is the name the scene uses, here menu/chapter.
    // Assets follow the same pattern, so renaming a file means changing its references.
    Write("prefabs/menu/chapter.yaml", kChapterPrefab);
    Write("scenes/MainScene.yaml", kScene);
    for (int i = 1; i <= 4; ++i)
      Write("assets/previews/chapter" + std::to_string(i) + ".yaml", "type: RenderTexture\n");
    // Each guide page refers to the sprite with the same number, so a test can check text and
    // picture together and notice if the two get mixed up.
    for (int i = 1; i <= 2; ++i) {
      const std::string n = std::to_string(i);
      Write("assets/sprites/market_" + n + ".yaml",
            "type: Sprite\nfields: {texture: textures/market_" + n + ".png}\n");
      Write("assets/guides/market_" + n + ".yaml",
            "type: Guidance\nfields:\n  txtDetails: \"Market page " + n +
                "\"\n  spriteDetails: {asset: sprites/market_" + n + "}\n");
    }
  }
  ~MenuContentTest() override { world_.reset(); }  // the library outlives the world

  void Write(const std::string& relative, const std::string& text) {
    const std::filesystem::path file = tmp_.path() / "content" / relative;
    std::filesystem::create_directories(file.parent_path());
    // Binary mode keeps the line ends as written on every platform. The temporary stream closes at
    // the end of the statement, so the content is on disk before the library reads it.
    std::ofstream(file, std::ios::binary) << text;
  }
  // Gives null both when the path leads nowhere and when the object has no Button, so callers must
  // be sure of the path before dereferencing.
  Button* ButtonAt(const char* path) {
    GameObject* go = world().FindByPath(path);
    return go ? go->GetComponent<Button>() : nullptr;
  }
  template <class T>
  T* At(const char* path) {
    GameObject* go = world().FindByPath(path);
    return go ? go->GetComponent<T>() : nullptr;
  }

  // Members are destroyed in reverse order, so the library goes before the directory it was opened
  // from.
  reach::testing::TempDir tmp_;
  std::unique_ptr<ContentLibrary> library_;
};

TEST_F(MenuContentTest, SceneLintsCleanAndEveryWiredCallWorks) {
  // One list collects the problems from opening and linting, and each entry is reported as a
  // failure of its own, so a single run shows them all.
  std::vector<ContentError> errors;
  library_ = ContentLibrary::Open(tmp_.path() / "content", errors);
  ASSERT_NE(library_, nullptr);
  for (const ContentError& e : library_->Lint()) errors.push_back(e);
  for (const ContentError& e : errors) ADD_FAILURE() << e.ToString();

  // Progress 6 unlocks all four chapters and is high enough for event 5 to be stored uncapped, as
  // min(5, 6) = 5.
  world().settings().SetInt("TotalPassChapter", 6);
  ASSERT_TRUE(library_->BuildScene(world(), "MainScene", errors));
  Step();
  auto* selector = At<chptSelector>("/Canvas/Menu");
  ASSERT_NE(selector, nullptr);
  // The scene doesn't set chapterNames, so this value can come only from the component's own
  // defaults.
  EXPECT_EQ(selector->chapterNames[3], "Midnight Thriller") << "defaults survive the load";

  // The prefab's label is "CH 1" and the override makes it "CH 2", so the stored index 1 also
  // shows that the override was applied.
  Press(*ButtonAt("/Canvas/Menu/Chapter2"));
  StepSeconds(0.21);
  EXPECT_EQ(world().settings().GetInt("chapter", -1), 1);
  EXPECT_EQ(At<Text>("/Canvas/Menu/Name")->text(), "Misty Mystery");
  EXPECT_EQ(At<RawImage>("/Canvas/Menu/Preview")->texture().get(),
            library_->Asset<RenderTexture>("previews/chapter2"));
  EXPECT_TRUE(world().FindByPath("/Cameras/Cam2")->activeSelf());
  EXPECT_FALSE(world().FindByPath("/Cameras/Cam1")->activeSelf());

  Press(*ButtonAt("/Canvas/Event5"));
  StepSeconds(0.21);
  EXPECT_EQ(world().settings().GetInt("chapter", -1), 5);

  // The scene has no ad controller, so the pages open at once. Page 0 is the first entry of
  // guadicanes, market_1.
  Press(*ButtonAt("/Canvas/Guide/Ads"));
  EXPECT_EQ(At<Text>("/Canvas/Guide/Details")->text(), "Market page 1");
  EXPECT_EQ(At<Image>("/Canvas/Guide/Picture")->sprite().get(),
            library_->Asset<Sprite>("sprites/market_1"));
  // Two pages make the last index 1, so the second page is counted as "1/1".
  Press(*ButtonAt("/Canvas/Guide/Next"));
  EXPECT_EQ(At<Text>("/Canvas/Guide/Counter")->text(), "1/1");
  EXPECT_EQ(At<Text>("/Canvas/Guide/Details")->text(), "Market page 2");

  Press(*ButtonAt("/Canvas/TipButton"));
  // The tip is called from a btnClicker list, which runs when the press animation ends, not at the
  // press itself.
  StepSeconds(0.21);
  EXPECT_EQ(At<Text>("/Canvas/Tips/BGPanel/TextDetails")->text(), "Tips: Find the key");
  EXPECT_TRUE(At<InGameGuide>("/Canvas/Tips")->IsInvoking("DisableInGameGuide"));
  // The scene sets disableTime to 1, so 1.6 s covers the delay and the closing animation of about
  // half a second. With the 2 s delay seen in the tip panel tests the panel would still be
  // showing, so this also checks that the field was loaded.
  StepSeconds(1.6);
  EXPECT_FLOAT_EQ(world().FindByPath("/Canvas/Tips/BGPanel")->transform().localScale().x, 0);
}

}  // namespace
}  // namespace reach::game
