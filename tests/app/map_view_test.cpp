// The --map area: five numbers, the second corner north-east of the first.

#include "app/map_view.h"

#include <gtest/gtest.h>

namespace reach::app {
namespace {

TEST(MapViewTest, ReadsTheAreaAndRefusesAnythingElse) {
  std::string error;
  const std::optional<MapView> view = ParseMapView("-22,-12.5,24,42,-2.6", error);
  ASSERT_TRUE(view) << error;
  EXPECT_EQ(view->x0, -22);
  EXPECT_EQ(view->z0, -12.5f);
  EXPECT_EQ(view->x1, 24);
  EXPECT_EQ(view->z1, 42);
  EXPECT_EQ(view->ceiling, -2.6f);
  for (const char* bad : {"", "1,2,3,4", "1,2,3,4,5,6", "0,0,x,1,1", "0,0,1,1,inf", "5,0,1,1,0",
                          "0,5,1,1,0", "0,0,1,1,"}) {
    error.clear();
    EXPECT_FALSE(ParseMapView(bad, error)) << bad;
    EXPECT_NE(error.find("--map"), std::string::npos) << bad;
  }
}

}  // namespace
}  // namespace reach::app
