// The content directory as a whole: build list, layers, deployment settings,
// shared assets, and the life cycle of a built scene.

#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/core/transform.h"

#include "support/content_test_types.h"

namespace reach::content_test {
namespace {

using ContentLibraryTest = ContentTest;

// Build indexes count from 0 in the order of the list, so Second is 1 and LoadScene(1) loads it.
TEST_F(ContentLibraryTest, ScenesLoadByNameOrIndexFromTheBuildListOnly) {
  auto library = Open();
  EXPECT_EQ(library->buildList(), (std::vector<std::string>{"Main", "Second"}));
  EXPECT_EQ(library->BuildIndexOf("Second"), 1);
  library->AttachTo(world());
  ASSERT_TRUE(world().LoadSceneNow("Main"));
  EXPECT_NE(world().FindByPath("/MainRoot"), nullptr);
  world().LoadScene(1);
  // The scene asked for with LoadScene is checked after a step, while LoadSceneNow has its objects
  // in place when it returns. Loading Second also removes the objects of Main.
  Step();
  EXPECT_EQ(world().activeSceneName(), "Second");
  EXPECT_NE(world().FindByPath("/SecondRoot"), nullptr);
  EXPECT_EQ(world().FindByPath("/MainRoot"), nullptr);

  // A scene file that exists but isn't listed is not loadable, nor is a path.
  Write("scenes/Hidden.yaml", "objects: [{name: H}]\n");
  // The name is matched against the build list and not used as a path, so even the two spellings
  // that lead to the listed Main are refused. No line of build.yaml is at fault, so the error
  // points to its start, 1:1.
  for (const char* name : {"Hidden", "scenes/Main.yaml", "../content/scenes/Main"}) {
    std::vector<ContentError> errors;
    EXPECT_FALSE(library->BuildScene(world(), name, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].ToString(), "content/build.yaml:1:1: scene \"" + std::string(name) +
                                        "\" is not in the build list");
  }
}

TEST_F(ContentLibraryTest, BuildFileProblemsAreReported) {
  Write("build.yaml",
        "scenes: [Main, Main, Gone]\nlayers: {0: Mine, 8: ground, 9: ground, 40: Far}\nextra: 1\n");
  std::vector<ContentError> errors;
  auto library = ContentLibrary::Open(dir(), errors);
  // Problems inside build.yaml still give a library, along with the list of errors. Only the
  // directory that doesn't exist, tried at the end, gives null.
  ASSERT_NE(library, nullptr);
  std::vector<std::string> texts;
  for (const ContentError& e : errors) texts.push_back(e.ToString());
  // A duplicate is reported at its second use: "scenes: [Main, " is 15 characters long, so the
  // second Main is at column 16. A bad layer number is reported at the key, but a repeated layer
  // name at the name, which is why ground is at column 33 and not 30.
  EXPECT_EQ(
      texts,
      (std::vector<std::string>{
          "content/build.yaml:1:16: scene \"Main\" is listed twice",
          "content/build.yaml:1:22: no scene file content/scenes/Gone.yaml",
          "content/build.yaml:2:10: layer 0 is the built-in \"Default\"",
          "content/build.yaml:2:33: layer name \"ground\" is used twice",
          "content/build.yaml:2:41: expected a layer number 0-31, got \"40\"",
          "content/build.yaml:3:1: unknown key \"extra\" in build.yaml (scenes, layers, tags)",
      }));
  std::vector<ContentError> none;
  EXPECT_EQ(ContentLibrary::Open(dir() / "missing", none), nullptr);
  EXPECT_EQ(none.size(), 1u);
}

TEST_F(ContentLibraryTest, LayersComeFromTheBuildFile) {
  auto library = Open();
  // A layer can be given by name or by number, and a mask takes a list of names.
  ASSERT_TRUE(library->BuildSceneFromText(world(), R"(
objects:
  - name: Door
    layer: Interactable
  - name: Floor
    layer: 9
    components:
      - TestProbe: {mask: [ground, Interactable]}
)",
                                          "inline", errors_))
      << ErrorText();
  EXPECT_EQ(world().layers().NameToLayer("Interactable"), 8);
  EXPECT_EQ(world().FindByPath("/Door")->layer(), 8);
  EXPECT_EQ(world().FindByPath("/Floor")->layer(), 9);
  // A mask has one bit per layer: ground is 9 and Interactable is 8, so the value is 512 + 256 =
  // 768, whatever the order of the names.
  EXPECT_EQ(Get<TestProbe>("/Floor")->mask.value, (1u << 8) | (1u << 9));
}

TEST_F(ContentLibraryTest, DeploySettingsComeFromTheFileOrTheEnvironment) {
  Write("deploy.yaml", "ad_sdk_key: file-key\nads:\n  interstitial: unit-1\n  banner: unit-2\n");
  auto library = Open();
  EXPECT_EQ(library->Deploy("ad_sdk_key"), "file-key");
  // A dot steps into a nested map, so "ads.banner" is the banner entry under ads.
  EXPECT_EQ(library->Deploy("ads.banner"), "unit-2");
  EXPECT_EQ(library->Deploy("nothing"), std::nullopt);
  // The variable's name is the key in capitals with dots turned into underscores, after
  // REACH_DEPLOY_. It is set after the library was opened and still wins over the file, so the
  // environment is read at each call and not cached by Open.
  setenv("REACH_DEPLOY_ADS_INTERSTITIAL", "env-unit", 1);
  EXPECT_EQ(library->Deploy("ads.interstitial"), "env-unit");
  // The environment belongs to the whole process, so a variable left behind would leak into later
  // tests. Removing it also brings back the value from the file.
  unsetenv("REACH_DEPLOY_ADS_INTERSTITIAL");
  EXPECT_EQ(library->Deploy("ads.interstitial"), "unit-1");
}

// Secrets such as ad unit ids are named in scenes and prefabs by key, so the
// values live with the deployment (and reports mask them).
TEST_F(ContentLibraryTest, ScenesNameDeploySettingsByKey) {
  Write("deploy.yaml", "ads:\n  units:\n    start: 00aa11bb22cc33dd\n    win: 44ee55ff66aa77bb\n");
  Write("prefabs/p.yaml",
        "name: P\ncomponents:\n  - TestProbe: {label: {deploy: ads.units.win}}\n");
  // The scene names a setting in a plain field and in an event's argument, and the prefab names
  // one in a field of its own, so all three places have to resolve it.
  constexpr const char* kScene = R"(
objects:
  - name: A
    components:
      - TestProbe:
          label: {deploy: ads.units.start}
          OnDone: [{target: /A, component: TestReceiver, method: SetText, argument: {deploy: ads.units.win}}]
      - TestReceiver
  - prefab: p
)";
  ASSERT_TRUE(Build(kScene)) << ErrorText();
  EXPECT_EQ(Get<TestProbe>("/A")->label, "00aa11bb22cc33dd");
  EXPECT_EQ(Get<TestProbe>("/P")->label, "44ee55ff66aa77bb");
  Get<TestProbe>("/A")->OnDone.Invoke();
  EXPECT_EQ(Get<TestReceiver>("/A")->calls, std::vector<std::string>{"SetText 44ee55ff66aa77bb"});
  setenv("REACH_DEPLOY_ADS_UNITS_START", "8899aabbccddeeff", 1);
  ASSERT_TRUE(Build(kScene)) << ErrorText();
  // The label is compared after the variable is gone: the component holds the text that was
  // resolved during the build, not the key.
  unsetenv("REACH_DEPLOY_ADS_UNITS_START");
  EXPECT_EQ(Get<TestProbe>("/A")->label, "8899aabbccddeeff");

  Write("assets/items/i.yaml", "type: TestItem\nfields: {itemName: {deploy: ads.units.win}}\n");
  // The text before the value is 37 characters long, so the value starts at column 38 and what
  // follows "{deploy: " at column 47. An unknown second key is reported at that key, 62. With
  // "dploy" the map isn't taken as a setting at all, so the whole value is wrong, at 38. The key
  // ads.units exists but is a map, which counts as no setting.
  const struct {
    const char* value;
    int column;
    const char* message;
  } cases[] = {
      {"{deploy: ads.units.lose}", 47,
       "TestProbe.label: no deployment setting \"ads.units.lose\" (deploy.yaml, or "
       "$REACH_DEPLOY_ADS_UNITS_LOSE)"},
      {"{deploy: ads.units}", 47, "no deployment setting \"ads.units\""},
      {"{deploy: }", 47, "expected a deployment setting's name"},
      {"{deploy: [a]}", 47, "expected a deployment setting's name"},
      {"{deploy: ads.units.win, key: 1}", 62, "unknown key \"key\" in a deployment setting"},
      {"{dploy: ads.units.win}", 38, "expected a string"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_FALSE(Build("objects:\n  - name: A\n    components: [{TestProbe: {label: " +
                       std::string(c.value) + "}}]\n"));
    ASSERT_EQ(errors_.size(), 1u) << ErrorText();
    EXPECT_EQ(errors_[0].line, 3);
    EXPECT_EQ(errors_[0].column, c.column) << ErrorText();
    EXPECT_NE(errors_[0].message.find(c.message), std::string::npos) << ErrorText();
  }
  // Assets are shared by every deployment's build: they name none.
  EXPECT_EQ(library_->Asset("items/i"), nullptr);
  const std::vector<ContentError> lint = Open()->Lint();
  ASSERT_EQ(lint.size(), 1u);
  EXPECT_EQ(lint[0].ToString(),
            "content/assets/items/i.yaml:2:29: TestItem.itemName: deployment settings are named "
            "in scenes and prefabs only");
}

TEST_F(ContentLibraryTest, AssetsAreLoadedOnceAndSharedByIdentity) {
  // The two assets refer to each other, so loading either one must come to an end on a cycle.
  Write(
      "assets/items/market_key.yaml",
      "type: TestItem\nfields:\n  itemName: Market key\n  price: 3\n  next: {asset: items/coin}\n");
  Write("assets/items/coin.yaml",
        "type: TestItem\nfields: {itemName: Coin, next: {asset: items/market_key}}\n");
  ASSERT_TRUE(Build(R"(
objects:
  - name: A
    components:
      - TestProbe: {item: {asset: items/market_key}, items: [{asset: items/coin}]}
  - name: B
    components:
      - TestProbe: {item: {asset: items/market_key}, anything: {asset: items/coin}}
)")) << ErrorText();
  TestItem* key = Get<TestProbe>("/A")->item.get();
  ASSERT_NE(key, nullptr);
  // Pointers are compared, not contents: two equal copies would fail here. A change made through
  // one component is therefore seen by every other user of the asset.
  EXPECT_EQ(key, Get<TestProbe>("/B")->item.get());
  EXPECT_EQ(key, library_->Asset<TestItem>("items/market_key"));
  EXPECT_EQ(key->itemName, "Market key");
  EXPECT_EQ(key->price, 3);
  TestItem* coin = key->next.get();
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin->next.get(), key);  // assets may refer to each other
  EXPECT_EQ(Get<TestProbe>("/A")->items[0].get(), coin);
  EXPECT_EQ(Get<TestProbe>("/B")->anything.get(), coin);
  // Asking for an asset as the wrong type gives null, although the coin is loaded and valid.
  EXPECT_EQ(library_->Asset<TestPage>("items/coin"), nullptr);

  // The world can go; the assets stay with the library.
  world_ = std::make_unique<World>();
  EXPECT_EQ(library_->Asset("items/market_key"), key);
}

TEST_F(ContentLibraryTest, BadAssetsAreErrorsOfTheirOwnFiles) {
  Write("assets/pages/intro.yaml", "type: TestPage\nfields: {title: Hello}\n");
  Write("assets/items/broken.yaml", "type: TestItem\nfields: {itemName: X, price: lots}\n");
  Write("assets/items/unnamed.yaml", "type: TestItem\n");
  Write("assets/items/ghost.yaml", "type: TestGhost\n");
  // Only the first case is the scene's fault: the asset is good but of the wrong type, so the
  // error is in "inline". In the others the asset itself is broken, and the error names the
  // asset's file and not the scene that uses it.
  const struct {
    const char* value;
    const char* file;
    const char* message;
  } cases[] = {
      {"{asset: pages/intro}", "inline", "asset \"pages/intro\" is a TestPage, not a TestItem"},
      {"{asset: items/broken}", "content/assets/items/broken.yaml",
       "TestItem.price: expected an int"},
      {"{asset: items/unnamed}", "content/assets/items/unnamed.yaml",
       "required field TestItem.itemName is not set"},
      {"{asset: items/ghost}", "content/assets/items/ghost.yaml",
       "unknown asset type \"TestGhost\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_FALSE(
        Build(std::string("objects:\n  - name: A\n    components:\n      - TestProbe: {item: ") +
              c.value + "}\n"));
    ASSERT_EQ(errors_.size(), 1u) << ErrorText();
    EXPECT_EQ(errors_[0].file, c.file);
    EXPECT_NE(errors_[0].message.find(c.message), std::string::npos) << errors_[0].ToString();
  }
  CaptureLog log;
  // This call has no list to put errors in, so the failure shows as null and one line in the log.
  EXPECT_EQ(library_->Asset("items/broken"), nullptr);
  EXPECT_EQ(log.lines().size(), 1u);
  // Broken, unnamed and ghost. The intro page is valid by itself; it was wrong only for the field
  // that used it.
  EXPECT_EQ(library_->Lint().size(), 3u);
}

TEST_F(ContentLibraryTest, FieldsAreSetBeforeAnyAwakeAndObjectsKeepFileOrder) {
  // The counter is static and outlives a test, so it has to restart at 0 for the orders below to
  // hold.
  TestAwake::next_order = 0;
  ASSERT_TRUE(Build(R"(
objects:
  - name: First
    components:
      - TestAwake: {other: {ref: /Last}}
    children:
      - name: Child
        components: [TestAwake]
      - name: Off
        active: false
        components: [TestAwake]
  - name: Middle
    components:
      - TestReceiver: {enabled: false}
  - name: Last
    transform: {position: [1, 2, 3], rotation: [0, 90, 0], scale: [2, 2, 2]}
    components: [TestAwake]
)")) << ErrorText();
  auto* first = Get<TestAwake>("/First");
  auto* child = Get<TestAwake>("/First/Child");
  auto* last = Get<TestAwake>("/Last");
  // First refers to Last, which comes later in the file, so refs can't be resolved while objects
  // are still being created one by one.
  EXPECT_TRUE(first->other_alive_in_awake);
  EXPECT_EQ(first->roots_in_awake, 3u) << "Awake runs after the whole scene exists";
  // Awake runs down the tree in file order: First, then its Child, then Last. Off is skipped
  // without using up a number, so Last gets 2 and not 3.
  EXPECT_EQ(first->awake_order, 0);
  EXPECT_EQ(child->awake_order, 1);
  EXPECT_EQ(last->awake_order, 2);
  EXPECT_EQ(Get<TestAwake>("/First/Off")->awake_order, -1);  // inactive: no Awake yet
  EXPECT_FALSE(Get<TestReceiver>("/Middle")->enabled());
  std::vector<std::string> names;
  world().ForEachObject([&](GameObject& g) { names.push_back(g.name()); });
  // The walk visits a parent, then its children, then the next root, and it includes the inactive
  // Off.
  EXPECT_EQ(names, (std::vector<std::string>{"First", "Child", "Off", "Middle", "Last"}));
  const Transform& t = Find("/Last")->transform();
  EXPECT_EQ(t.localPosition(), Vector3(1, 2, 3));
  EXPECT_NEAR(t.localEulerAngles().y, 90, 1e-3);
  EXPECT_EQ(t.localScale(), Vector3(2, 2, 2));
}

TEST_F(ContentLibraryTest, LintFindsEveryBrokenFile) {
  // Extra isn't in the build list and no scene uses prefab p, so lint has to go through the
  // directories and not just follow the build list.
  Write("scenes/Extra.yaml", "objects:\n  - name: X\n    components: [TestNope]\n");
  Write("prefabs/p.yaml", "name: P\nlayer: Nowhere\n");
  Write("assets/items/i.yaml", "type: TestItem\nfields: {itemName: I, price: x}\n");
  Write("scenes/Main.yaml", "objects: [\n");
  auto library = Open();
  std::vector<std::string> files;
  for (const ContentError& e : library->Lint()) files.push_back(e.file);
  // The expected order is by path, not the order in which the files were written above. Each file
  // appears once because each has a single error, and the syntax error in Main doesn't keep the
  // other files from being checked.
  EXPECT_EQ(files,
            (std::vector<std::string>{"content/assets/items/i.yaml", "content/prefabs/p.yaml",
                                      "content/scenes/Extra.yaml", "content/scenes/Main.yaml"}));
}

}  // namespace
}  // namespace reach::content_test
