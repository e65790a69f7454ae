#pragma once
// The game's random numbers: one seeded generator per world, so headless
// runs repeat exactly. The seed is settable (`reach run --seed`).

#include <cstdint>
#include <random>

namespace reach {

class RandomSource {
 public:
  static constexpr uint64_t kDefaultSeed = 0x5EEDu;

  explicit RandomSource(uint64_t seed = kDefaultSeed) : engine_(seed) {}
  void Seed(uint64_t seed) { engine_.seed(seed); }

  // Uniform in [min, max], both ends included.
  float Range(float min, float max) {
    if (!(max > min)) return min;
    return std::uniform_real_distribution<float>(min, std::nextafter(max, max + 1))(engine_);
  }
  // Uniform integer in [min, max); min when the range is empty.
  int Range(int min, int max) {
    if (max - 1 <= min) return min;
    return std::uniform_int_distribution<int>(min, max - 1)(engine_);
  }
  float Value01() { return Range(0.0f, 1.0f); }

 private:
  std::mt19937_64 engine_;
};

}  // namespace reach
