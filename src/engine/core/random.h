#pragma once
// The one random generator: SplitMix64 with its own range mappings, so a
// seed gives the same numbers on every compiler and standard library (the
// standard distributions differ between them). Each world has one, seeded
// by `reach run --seed` (default kDefaultSeed); the ad SDK keeps its own,
// seeded by `ads.seed`, so the game's draws don't move the adverts'.

#include <cstdint>

namespace reach {

class RandomSource {
 public:
  static constexpr uint64_t kDefaultSeed = 0x5EEDu;

  explicit RandomSource(uint64_t seed = kDefaultSeed) : state_(seed) {}
  void Seed(uint64_t seed) { state_ = seed; }

  // The next 64 random bits.
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

  // Uniform in [0, 1), 53 bits.
  double Double01() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

  // Uniform in [min, max], both ends included; min when the range is empty.
  float Range(float min, float max) {
    if (!(max > min)) return min;
    // 24 bits over [0, 1] inclusive, in double so no compiler fuses or rounds differently.
    const double t = static_cast<double>(Next() >> 40) / double((1u << 24) - 1);
    const double v = double(min) + (double(max) - double(min)) * t;
    return v > max ? max : static_cast<float>(v);
  }
  // Uniform integer in [min, max); min when the range is empty.
  int Range(int min, int max) {
    if (int64_t(max) - 1 <= int64_t(min)) return min;
    const uint64_t span = static_cast<uint64_t>(int64_t(max) - int64_t(min));
    // The high half of a 64x64 product: no modulo bias worth the name for spans below 2^32.
    const uint64_t pick =
        static_cast<uint64_t>((static_cast<unsigned __int128>(Next()) * span) >> 64);
    return static_cast<int>(int64_t(min) + static_cast<int64_t>(pick));
  }
  float Value01() { return Range(0.0f, 1.0f); }

 private:
  uint64_t state_;
};

}  // namespace reach
