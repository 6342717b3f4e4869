/*
 * Narrows the running process to one processor and checks that the count follows, then restores
 * the mask and expects the first count again.
 */
#include "platform/processors.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace dravolin {
namespace {

TEST(UsableProcessorsTest, FollowsTheAffinityOfTheProcess) {
  const unsigned all = UsableProcessors();
  EXPECT_GE(all, 1u);
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  ASSERT_NE(GetProcessAffinityMask(GetCurrentProcess(), &process, &system), 0);
  // The lowest processor of the mask alone.
  const DWORD_PTR one = process & (~process + 1);
  // A process mask of 0xC gives 0x4 here, a single bit.
  ASSERT_NE(SetProcessAffinityMask(GetCurrentProcess(), one), 0);
  const unsigned limited = UsableProcessors();
  ASSERT_NE(SetProcessAffinityMask(GetCurrentProcess(), process), 0);
  EXPECT_EQ(limited, 1u);
  EXPECT_EQ(UsableProcessors(), all);
}

}  // namespace
}  // namespace dravolin
