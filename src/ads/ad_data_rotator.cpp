#include "ads/ad_data_rotator.h"

#include "engine/content/content_check.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace reach::game {

int AdDataRotator::randomIndex(int start, int end) { return world().random().Range(start, end); }

std::string AdDataRotator::getMiddleInterData() {
  const int count = static_cast<int>(interRotatedData.size());
  // With fewer than two slots no other slot exists: the redraw would never end.
  if (count == 0) return {};
  int index = 0;
  if (count == 1) {
    index = 0;
  } else {
    do {
      index = randomIndex(0, count);
    } while (index == lastPlacementIndex);
  }
  lastPlacementIndex = index;
  Log::Info("current Ad Placement Index" + std::to_string(index));
  return interRotatedData[index];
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
