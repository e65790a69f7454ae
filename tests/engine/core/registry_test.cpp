// Registration refusals: the same in every build type (the normal build has
// NDEBUG, the sanitizer build does not), each with a message and without
// touching the first entry.

#include "engine/core/registry.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/world_system.h"

namespace reach {
namespace {

struct First : Component {
  int a = 0;
  static void Reflect(TypeBuilder<First>& t) { t.Field("a", &First::a); }
};
// Its one field is called b where First has a, so a lookup by field name tells which of the two
// types an entry describes.
struct Second : Component {
  float b = 0;
  static void Reflect(TypeBuilder<Second>& t) { t.Field("b", &Second::b); }
};
struct Unlisted : Component {};
struct Service : WorldSystem {};

// True when a single captured line is an error, comes from the engine and contains part. The text
// is matched as a substring, so a test pins the telling words and not the full message.
bool HasError(const CaptureLog& log, const std::string& part) {
  for (const LogLine& line : log.lines())
    if (line.level == LogLevel::Error && line.origin == LogOrigin::Engine &&
        line.text.find(part) != std::string::npos)
      return true;
  return false;
}

TEST(Registry, ASecondTypeUnderATakenNameIsRefusedAndTheFirstStaysWhole) {
  Registry registry;
  TypeInfo* first = registry.Add<First>("Shared");
  ASSERT_NE(first, nullptr);
  // Capture starts after the first Add, so what it holds comes from the refused one.
  CaptureLog log;
  EXPECT_EQ(registry.Add<Second>("Shared"), nullptr);
  EXPECT_TRUE(HasError(log, "\"Shared\" is already registered for another type (First)"));
  // The first entry is still the one found both ways, fields intact.
  EXPECT_EQ(registry.Find("Shared"), first);
  EXPECT_EQ(registry.Find<First>(), first);
  // The refused type must not be reachable by its C++ type either, or a later lookup would find
  // half an entry.
  EXPECT_EQ(registry.Find<Second>(), nullptr);
  ASSERT_NE(first->FindField("a"), nullptr);
  EXPECT_EQ(first->FindField("b"), nullptr);
}

TEST(Registry, RefusalsAreReportedAndLeaveTheRegistryAsItWas) {
  struct Case {
    const char* what;
    bool seal;
    const char* second_name;  // registering First again under this name
    const char* message;
  };
  // Both cases add First again under a new name, one while the registry is open and one after
  // Seal.
  const Case cases[] = {
      {"a type under a second name", false, "Other", "names a type already registered as"},
      {"after start-up", true, "Late", "is registered after start-up"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Registry registry;
    ASSERT_NE(registry.Add<First>("First"), nullptr);
    if (c.seal) registry.Seal();
    CaptureLog log;
    EXPECT_EQ(registry.Add<First>(c.second_name), nullptr);
    EXPECT_TRUE(HasError(log, c.message));
    // Neither the new name nor a second entry may remain after a refusal.
    EXPECT_EQ(registry.Find(c.second_name), nullptr);
    EXPECT_EQ(registry.All().size(), 1u);
  }
}

TEST(Registry, TheSameTypeUnderItsOwnNameIsTheFirstEntry) {
  // Plain data is added through the fields using it, possibly before its own line.
  Registry registry;
  TypeInfo* first = registry.Add<First>("First");
  CaptureLog log;
  EXPECT_EQ(registry.Add<First>("First"), first);
  EXPECT_TRUE(log.lines().empty());
}

TEST(Registry, WorldSystemsAreRefusedTwiceAndAfterStartUp) {
  Registry registry;
  CaptureLog log;
  EXPECT_TRUE(registry.AddWorldSystem<Service>(10));
  EXPECT_FALSE(registry.AddWorldSystem<Service>(20));
  EXPECT_TRUE(HasError(log, "is registered twice as a world system"));
  registry.Seal();
  // A fresh type, so this refusal can't come from the duplicate check that stopped the second
  // Service.
  struct LateService : WorldSystem {};
  EXPECT_FALSE(registry.AddWorldSystem<LateService>(30));
  EXPECT_TRUE(HasError(log, "is registered after start-up"));
  ASSERT_EQ(registry.worldSystems().size(), 1u);
  // Still 10: the refused call with 20 did not overwrite the first entry's priority.
  EXPECT_EQ(registry.worldSystems()[0].priority, 10);
}

TEST(Registry, AComponentUsedButNeverListedIsReportedOnceWhenSealed) {
  Registry registry;
  registry.Seal();
  CaptureLog log;
  const TypeInfo& type = registry.Ensure<Unlisted>();
  // Equal addresses show that the second call returned the same entry, and the single log line
  // below that it did not report again.
  EXPECT_EQ(&registry.Ensure<Unlisted>(), &type) << "the caller still gets an entry";
  EXPECT_TRUE(HasError(log, "\"Unlisted\" is used but was never registered"));
  EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
}  // namespace reach
