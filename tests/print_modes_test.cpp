// The print mode selector's rules and the schedule page options' coupling, without a window.
#include <gtest/gtest.h>

#include "print/print_modes.h"
#include "print/print_request.h"
#include "print/schedule_options.h"

namespace rozurazi {
namespace {

TEST(PrintModes, SelectorRunsAgainstTheTable) {
  for (int mode = 0; mode <= kLastPrintMode; ++mode) {
    EXPECT_EQ(SelectorPositionOf(mode), 7 - mode);
    EXPECT_EQ(PrintModeAt(SelectorPositionOf(mode)), mode);
  }
  EXPECT_EQ(PrintModeAt(0), 7);
  EXPECT_EQ(LayoutLetterOf(PrintModeAt(0)), 'G');
  EXPECT_TRUE(IsPclMode(PrintModeAt(0)));
  EXPECT_FALSE(IsPclMode(PrintModeAt(4)));
}

TEST(PrintModes, OptionFlagsKeepTheModeAndTheTwoBoxes) {
  struct Case {
    int mode;
    bool legal, duplex;
    std::uint16_t flags;
  };
  const Case cases[] = {
      {0, false, false, 0x00}, {7, false, false, 0x07}, {4, true, false, 0x0C},
      {2, false, true, 0x12},  {5, true, true, 0x1D},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    EXPECT_EQ(OptionFlagsFor(c.mode, c.legal, c.duplex), c.flags);
  }
}

TEST(SchedulePageOptions, OptimumAndMaximumPullEachOther) {
  struct Step {
    bool optimum;  // which control moves
    int lines;
    int expectOptimum, expectMaximum;
  };
  const Step steps[] = {
      {true, 48, 48, 64},   // within the maximum: alone
      {false, 40, 40, 40},  // maximum below the optimum pulls it down
      {true, 56, 56, 56},   // optimum above the maximum pulls it up
      {false, 64, 56, 64},  // maximum up: alone
      {true, 32, 32, 64},
  };
  SchedulePageOptions options;
  EXPECT_EQ(options.optimum, 32);
  EXPECT_EQ(options.maximum, 64);
  EXPECT_FALSE(options.twoUp);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.lines);
    if (s.optimum)
      options.SetOptimum(s.lines);
    else
      options.SetMaximum(s.lines);
    EXPECT_EQ(options.optimum, s.expectOptimum);
    EXPECT_EQ(options.maximum, s.expectMaximum);
  }
}

}  // namespace
}  // namespace rozurazi
