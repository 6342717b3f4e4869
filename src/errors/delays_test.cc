// Waits read off a clock that advances as it is read, and the mouse reset.
#include "errors/delays.h"

#include <gtest/gtest.h>

#include <vector>

#include "testing/recording_mouse.h"
#include "testing/stepping_clock.h"

namespace dravolin {
namespace {

std::uint16_t Elapsed(std::uint16_t from, std::uint16_t to) {
  return static_cast<std::uint16_t>(to - from);
}

TEST(DelayTest, WaitsWholeTicks) {
  // clang-format off
  struct Case {
    std::uint16_t ms;
    std::uint16_t start, step;
    std::uint16_t ticks;  // 0: the clock is not read at all
  } cases[] = {
      {0, 0, 1, 0},
      {1, 0, 1, 0},
      {2, 0, 1, 0},  // short waits do not count ticks
      {99, 0, 1, 0},
      {100, 0, 1, 2},  // two ticks, not one
      {120, 0, 1, 2},
      {121, 0, 1, 2},  // 2.20 by computation
      {200, 0, 1, 3},
      {1000, 0, 1, 18},
      {2000, 0, 1, 36},
      {1000, 65530, 1, 18},  // across the wrap of the counter
      {2000, 65535, 1, 36},
      {1000, 65000, 7, 18},  // a coarse clock ends at the first read past the wait
      {65535, 0, 1, 1193},
  };
  // clang-format on
  for (const Case& c : cases) {
    SteppingClock clock(c.start, c.step);
    RecordingMouse mouse;
    Delays delays(clock, mouse);
    delays.Delay(c.ms);
    const std::vector<std::uint16_t>& reads = clock.reads;
    if (c.ticks == 0) {
      EXPECT_TRUE(reads.empty()) << "ms " << c.ms;
      continue;
    }
    ASSERT_GE(reads.size(), 2u) << "ms " << c.ms;
    EXPECT_EQ(reads.front(), c.start) << "ms " << c.ms;
    EXPECT_GE(Elapsed(reads.front(), reads.back()), c.ticks)
        << "ms " << c.ms << " from " << c.start;
    EXPECT_LT(Elapsed(reads.front(), reads[reads.size() - 2]), c.ticks)
        << "ms " << c.ms << " from " << c.start;
  }
}

TEST(RestoreMouseTest, ResetsAndPutsThePointerBack) {
  struct Case {
    const char* name;
    MouseState state;
    std::vector<MouseCall> calls;
  } cases[] = {
      {"no mouse", MouseState{}, {}},
      {"hidden pointer",
       MouseState{.present = true, .x = 100, .y = 50},
       {{0, 0, 0, 0}, {4, 0, 100, 50}}},
      {"shown pointer with ratios",
       MouseState{.present = true,
                  .pointerWanted = true,
                  .pointerShown = true,
                  .x = 320,
                  .y = 96,
                  .ratioSetting = 2,
                  .horizontalRatio = 8,
                  .verticalRatio = 16},
       {{2, 0, 0, 0}, {0, 0, 0, 0}, {4, 0, 320, 96}, {15, 0, 8, 16}, {1, 0, 8, 16}}},
  };
  for (const Case& c : cases) {
    SteppingClock clock;
    RecordingMouse mouse;
    Delays delays(clock, mouse);
    delays.mouseState = c.state;
    delays.RestoreMouse();
    EXPECT_EQ(mouse.calls, c.calls) << c.name;
    EXPECT_EQ(delays.mouseState.pointerShown, c.state.pointerShown) << c.name;
  }
}

}  // namespace
}  // namespace dravolin
