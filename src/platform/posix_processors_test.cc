/*
 * Checks that the processor count follows the affinity mask: counted first as found, then with one
 * processor allowed, then with the mask restored.
 */
#include "platform/processors.h"

#include <gtest/gtest.h>

#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace dravolin {
namespace {

TEST(UsableProcessorsTest, FollowsTheAffinityOfTheProcess) {
  const unsigned all = UsableProcessors();
  EXPECT_GE(all, 1u);
  // Zero means the library cannot tell the count, so it gives no bound.
  if (std::thread::hardware_concurrency() > 0) {
    EXPECT_LE(all, std::thread::hardware_concurrency());
  }
#if defined(__linux__)
  cpu_set_t saved;
  ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
  // Searched for in the saved mask, since processor 0 may not be in it.
  int first = 0;
  while (!CPU_ISSET(first, &saved)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const unsigned limited = UsableProcessors();
  ASSERT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
  EXPECT_EQ(limited, 1u);
  EXPECT_EQ(UsableProcessors(), all);
#endif
}

}  // namespace
}  // namespace dravolin
