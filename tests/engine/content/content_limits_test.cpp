// Hostile content costs bounded time and memory: long prefab chains stop at
// the nesting limit with the chain named, lint expands each prefab once, a
// file's size and nodes are budgeted (a long comment buys no room for an
// alias bomb), and a flood of errors is listed up to a limit and counted.

#include <string>

#include <gtest/gtest.h>

#include "support/content_test_types.h"

namespace reach::content_test {
namespace {

class ContentLimitsTest : public ContentTest {
 protected:
  // p0 instances p1, which instances p2, ... up to p<n-1>: as a child, or
  // as a variant (the prefab's root is the next one's instance).
  void WriteChain(int n, bool variants = false) {
    for (int i = 0; i < n; ++i) {
      std::string text = "name: P" + std::to_string(i) + "\n";
      if (i + 1 < n)
        text +=
            (variants ? "prefab: p" : "children:\n  - prefab: p") + std::to_string(i + 1) + "\n";
      Write("prefabs/p" + std::to_string(i) + ".yaml", text);
    }
  }
};

size_t Count(const std::vector<ContentError>& errors) {
  size_t n = 0;
  for (const ContentError& e : errors) n += e.more > 0 ? e.more : 1;
  return n;
}

TEST_F(ContentLimitsTest, APrefabChainStopsAtTheNestingLimitInRunAndLint) {
  // Once a stack overflow in the expansion; lint expanded each prefab again
  // for each of its users (quadratic).
  WriteChain(20000);
  EXPECT_FALSE(Build("objects:\n  - prefab: p0\n"));
  ASSERT_EQ(errors_.size(), 1u) << ErrorText();
  EXPECT_EQ(errors_[0].file, "content/prefabs/p255.yaml");
  EXPECT_EQ(errors_[0].line, 3);
  EXPECT_NE(errors_[0].message.find("objects nest deeper than 256 levels: prefab chain p0 -> p1 -> "
                                    "p2 -> ... -> p252 -> p253 -> p254 -> p255 -> p256"),
            std::string::npos)
      << ErrorText();

  // Lint checks each prefab inside its first user: one error per 256 links.
  const std::vector<ContentError> lint = Open()->Lint();
  EXPECT_EQ(Count(lint), 20000u / 256u) << lint.front().ToString();
  for (const ContentError& e : lint)
    EXPECT_NE(e.message.find("objects nest deeper"), std::string::npos) << e.ToString();
}

// Variants nest prefabs without nesting objects: once a stack overflow too.
TEST_F(ContentLimitsTest, AChainOfVariantsStopsAtTheNestingLimitInRunAndLint) {
  WriteChain(20000, true);
  EXPECT_FALSE(Build("objects:\n  - prefab: p0\n"));
  ASSERT_EQ(errors_.size(), 1u) << ErrorText();
  EXPECT_EQ(errors_[0].ToString(),
            "content/prefabs/p255.yaml:2:9: prefabs nest deeper than 256 levels: prefab chain "
            "p0 -> p1 -> p2 -> ... -> p252 -> p253 -> p254 -> p255 -> p256");
  const std::vector<ContentError> lint = Open()->Lint();
  EXPECT_EQ(Count(lint), 20000u / 256u) << lint.front().ToString();
}

TEST_F(ContentLimitsTest, LintStillChecksEveryPrefabAndCycles) {
  Write("prefabs/used.yaml", "name: Used\ncomponents:\n  - TestProbe: {sped: 1}\n");
  Write("prefabs/user.yaml", "name: User\nchildren:\n  - prefab: used\n");
  Write("prefabs/a.yaml", "name: A\nchildren:\n  - prefab: b\n");
  Write("prefabs/b.yaml", "name: B\nchildren:\n  - prefab: a\n");
  // The cycle once, where it closes; the used prefab's error inside its user.
  const std::vector<ContentError> lint = Open()->Lint();
  ASSERT_EQ(lint.size(), 2u);
  EXPECT_EQ(lint[0].ToString(), "content/prefabs/b.yaml:3:13: prefab cycle: a -> b -> a");
  EXPECT_EQ(lint[1].ToString(), "content/prefabs/used.yaml:3:17: TestProbe has no field \"sped\"");
}

TEST_F(ContentLimitsTest, FileSizeAndNodeBudgetsHoldBeforeAndWhileParsing) {
  std::string laughs = "a0: &a0 [x, x, x, x, x, x, x, x, x, x]\n";
  for (int i = 1; i < 10; ++i) {
    const std::string p = "*a" + std::to_string(i - 1);
    std::string items = p;
    for (int j = 1; j < 10; ++j) items += ", " + p;
    laughs += "a" + std::to_string(i) + ": &a" + std::to_string(i) + " [" + items + "]\n";
  }
  std::string flow = "objects: [";
  for (int i = 0; i < 1'100'000; ++i) flow += "a, ";
  flow += "a]\n";
  struct Case {
    const char* name;
    std::string text;
    int line;
    const char* message;
  } cases[] = {
      // The comment once bought the bomb a budget of 16 nodes per byte.
      {"alias bomb after a long comment", "# " + std::string(8u << 20, 'x') + "\n" + laughs, 7,
       "more than 1000000 YAML nodes"},
      {"a file over the size limit", "objects: [" + std::string(17u << 20, 'a') + "]\n", 1,
       "file too large (17 MB; at most 16 MB)"},
      {"a flow list of more nodes than the budget", flow, 1, "more than 1000000 YAML nodes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("scenes/Main.yaml", c.text);
    std::vector<ContentError> errors;
    World world;
    EXPECT_FALSE(Open()->BuildScene(world, "Main", errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].file, "content/scenes/Main.yaml");
    EXPECT_EQ(errors[0].line, c.line) << errors[0].ToString();
    EXPECT_NE(errors[0].message.find(c.message), std::string::npos) << errors[0].ToString();
  }
}

TEST_F(ContentLimitsTest, AFloodOfErrorsIsListedUpToALimitThenCounted) {
  std::string scene = "objects:\n";
  for (int i = 0; i < 1000; ++i) scene += "  - {name: N, bogus: 1}\n";
  EXPECT_FALSE(Build(scene));
  ASSERT_EQ(errors_.size(), kMaxListedErrors + 1);
  const ContentError& last = errors_.back();
  EXPECT_EQ(last.more, 900u);
  EXPECT_EQ(last.ToString(), "inline:102:15: and 900 more errors");
  EXPECT_EQ(errors_[kMaxListedErrors - 1].line, 101);
}

}  // namespace
}  // namespace reach::content_test
