// Tests of the break key on signals.
#include "platform/posix_break_key.h"

#include <gtest/gtest.h>

#include <csignal>

namespace dravolin {
namespace {

// The handlers stay for the rest of the process, so the signals go one way
// only: from not pressed to pressed.
TEST(SignalBreakKeyTest, InterruptSignalPressesTheKey) {
  SignalBreakKey key;
  EXPECT_FALSE(key.Pressed());
  ASSERT_EQ(std::raise(SIGINT), 0);
  EXPECT_TRUE(key.Pressed());
  ASSERT_EQ(std::raise(SIGTERM), 0);  // handled too: the process lives on
  EXPECT_TRUE(key.Pressed());
}

}  // namespace
}  // namespace dravolin
