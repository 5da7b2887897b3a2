// The working values of the schedule page options dialog: the preferred and the largest
// number of lines per page, kept in step, and the 2-up choice.
#pragma once

#include <cstdint>

namespace rozurazi {

constexpr int kScheduleLinesLow = 32;
constexpr int kScheduleLinesHigh = 64;
constexpr int kScheduleLinesStep = 4;

struct SchedulePageOptions {
  int optimum = kScheduleLinesLow;
  int maximum = kScheduleLinesHigh;
  bool twoUp = false;

  // A new optimum above the maximum pulls the maximum up with it.
  void SetOptimum(int lines) {
    optimum = lines;
    if (optimum > maximum) maximum = optimum;
  }
  // A new maximum below the optimum pulls the optimum down with it.
  void SetMaximum(int lines) {
    maximum = lines;
    if (maximum < optimum) optimum = maximum;
  }
};

}  // namespace rozurazi
