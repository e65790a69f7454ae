#pragma once
// Holds the interstitial ad unit identifiers and hands out a different
// mid-game one each time.

#include <string>
#include <vector>

#include "engine/core/component.h"

namespace reach::game {

class AdDataRotator : public Component {
 public:
  std::vector<std::string> interRotatedData;
  std::string levelStartInter;
  std::string levelWinInter;
  std::string levelLooseInter;
  int lastPlacementIndex = 0;

  // A slot other than the last one handed out (so the first call never gives
  // slot 0). A reference into interRotatedData (or to an empty string), so
  // the caller copies it into a buffer of its own.
  const std::string& getMiddleInterData();
  std::string _getLevelStartInter() { return levelStartInter; }
  std::string _getLevelWinInter() { return levelWinInter; }
  std::string _getLevelLooseInter() { return levelLooseInter; }
  // Uniform in [start, end).
  int randomIndex(int start, int end);

  void Start() override { lastPlacementIndex = 0; }

  static void Reflect(TypeBuilder<AdDataRotator>& t);
  // What it needs from the scene around it (content_check.h).
  static void CheckScene(const AdDataRotator& self, const GameObject& host, ContentCheck& out);
};

}  // namespace reach::game
