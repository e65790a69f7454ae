#include "ads/ad_data_rotator.h"

#include <charconv>
#include <string_view>

#include "engine/content/content_check.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace reach::game {

int AdDataRotator::randomIndex(int start, int end) { return world().random().Range(start, end); }

const std::string& AdDataRotator::getMiddleInterData() {
  static const std::string kNone;
  const int count = static_cast<int>(interRotatedData.size());
  // With fewer than two slots no other slot exists: the redraw would never end.
  if (count == 0) return kNone;
  int index = 0;
  if (count == 1) {
    index = 0;
  } else {
    do {
      index = randomIndex(0, count);
    } while (index == lastPlacementIndex);
  }
  lastPlacementIndex = index;
  // Written into a buffer: a timed advert in play allocates nothing.
  static constexpr std::string_view kLine = "current Ad Placement Index";
  char line[kLine.size() + 12];
  kLine.copy(line, kLine.size());
  const auto end = std::to_chars(line + kLine.size(), line + sizeof line, index).ptr;
  Log::Info(std::string_view(line, static_cast<size_t>(end - line)));
  return interRotatedData[static_cast<size_t>(index)];
}

void AdDataRotator::CheckScene(const AdDataRotator& self, const GameObject& host,
                               ContentCheck& out) {
  (void)host;
  // The rotation never hands out the same unit twice in a row.
  if (self.interRotatedData.size() < 2)
    out.FieldError("interRotatedData", "needs at least 2 mid-game ad units, has " +
                                           std::to_string(self.interRotatedData.size()));
}

void AdDataRotator::Reflect(TypeBuilder<AdDataRotator>& t) {
  t.Check(&AdDataRotator::CheckScene);
  t.Field("interRotatedData", &AdDataRotator::interRotatedData)
      .Field("levelStartInter", &AdDataRotator::levelStartInter)
      .Field("levelWinInter", &AdDataRotator::levelWinInter)
      .Field("levelLooseInter", &AdDataRotator::levelLooseInter)
      .Field("lastPlacementIndex", &AdDataRotator::lastPlacementIndex)
      .Method("getMiddleInterData", &AdDataRotator::getMiddleInterData);
}

}  // namespace reach::game
