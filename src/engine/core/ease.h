#pragma once
// Easing curves: map linear progress t in [0, 1] to eased progress.

#include "engine/core/type_desc.h"

namespace reach {

// clang-format off
enum class Ease {
  Linear,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InSine, OutSine, InOutSine,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
  InElastic, OutElastic, InOutElastic,
  Punch,  // out and back: 0 at both ends
};
// clang-format on

// f(0) = 0 and f(1) = 1 for every curve but Punch (which returns to 0).
float EvaluateEase(Ease ease, float t);

}  // namespace reach

// clang-format off
REACH_ENUM(reach::Ease,
           {{"Linear", 0},      {"InQuad", 1},      {"OutQuad", 2},     {"InOutQuad", 3},
            {"InCubic", 4},     {"OutCubic", 5},    {"InOutCubic", 6},  {"InQuart", 7},
            {"OutQuart", 8},    {"InOutQuart", 9},  {"InSine", 10},     {"OutSine", 11},
            {"InOutSine", 12},  {"InExpo", 13},     {"OutExpo", 14},    {"InOutExpo", 15},
            {"InCirc", 16},     {"OutCirc", 17},    {"InOutCirc", 18},  {"InBack", 19},
            {"OutBack", 20},    {"InOutBack", 21},  {"InBounce", 22},   {"OutBounce", 23},
            {"InOutBounce", 24}, {"InElastic", 25}, {"OutElastic", 26}, {"InOutElastic", 27},
            {"Punch", 28}});
// clang-format on
