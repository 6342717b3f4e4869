// Tests of the DOS calls on the in-memory DOS.
#include "support/dos_calls.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/run_time.h"
#include "testing/fake_break_key.h"
#include "testing/memory_dos.h"

namespace dravolin {
namespace {

struct DosCallsTest : ::testing::Test {
  MemoryDos dos;
  FakeBreakKey breakKey;
  DosCalls calls{dos, breakKey};
};

TEST_F(DosCallsTest, ErrorCodeOfEachOutcome) {
  dos.files["A"] = "abc";
  std::uint16_t handle = 0;
  std::uint16_t error = 99;
  calls.DosOpen(handle, "A", 0, error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(handle, 5);

  // A read at the end gives no error and a count of 0.
  char buffer[8];
  std::uint16_t count = 99;
  calls.DosRead(handle, buffer, 8, count, error);
  EXPECT_EQ(count, 3);
  calls.DosRead(handle, buffer, 8, count, error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(count, 0);

  // Carry: AX is the code; a device fault: 30 + its number whatever AX held.
  calls.DosOpen(handle, "MISSING", 0, error);
  EXPECT_EQ(error, 2);
  dos.criticalOnNextCall = 2;
  calls.DosOpen(handle, "A", 0, error);
  EXPECT_EQ(error, 32);
  EXPECT_EQ(calls.CriticalErrorNumber, 2);
  dos.writeProtected = true;
  calls.DosCreate(handle, "B", error);
  EXPECT_EQ(error, 30);
  dos.writeProtected = false;

  // The number is set back before the next call.
  calls.DosCreate(handle, "B", error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(calls.CriticalErrorNumber, -1);
  dos.errorOnCall[MemoryDos::Call::kClose] = 6;
  calls.DosClose(handle, error);
  EXPECT_EQ(error, 6);
  dos.criticalOnCall[MemoryDos::Call::kWrite] = 10;
  calls.DosWrite(handle, "x", 1, count, error);
  EXPECT_EQ(error, 40);
}

// The walk through every call's failure relies on this: a fault set for
// call N meets call N of any kind, and no other.
TEST_F(DosCallsTest, FaultOnTheNthCallOnly) {
  using Fault = MemoryDos::CallFault;
  dos.files["A"] = "abcdef";
  std::uint16_t handle = 0;
  std::uint16_t error = 0;
  std::uint16_t count = 0;
  char buffer[8];
  auto readAt = [&](Fault fault) {
    dos.faultOnCall = fault;
    dos.callCount = 0;
    calls.DosOpen(handle, "A", 0, error);  // call 1
    EXPECT_EQ(error, 0);
    std::vector<std::pair<std::uint16_t, std::uint16_t>> reads;  // count, error of calls 2 to 4
    for (int k = 0; k < 3; ++k) {
      calls.DosRead(handle, buffer, 2, count, error);
      reads.push_back({error == 0 ? count : 0, error});
    }
    calls.DosClose(handle, error);
    return reads;
  };
  using Reads = std::vector<std::pair<std::uint16_t, std::uint16_t>>;
  EXPECT_EQ(readAt({3, Fault::kCritical, 11}), (Reads{{2, 0}, {0, 41}, {2, 0}}));
  EXPECT_EQ(readAt({2, Fault::kError, 5}), (Reads{{0, 5}, {2, 0}, {2, 0}}));
  EXPECT_EQ(readAt({4, Fault::kShortTransfer, 0}), (Reads{{2, 0}, {2, 0}, {1, 0}}));
  EXPECT_EQ(dos.callCount, 5u);
  dos.faultOnCall = Fault{1, Fault::kError, 2};
  dos.callCount = 0;
  calls.DosOpen(handle, "A", 0, error);
  EXPECT_EQ(error, 2);
}

// What the in-memory DOS holds ahead is no call: the fault counts, the log
// and the break key cannot tell whether a run looked at it, so a run that
// does makes the calls of one that does not.
TEST_F(DosCallsTest, ReadAheadIsNoCall) {
  dos.files["A"] = "abcdefghij";
  std::uint16_t handle = 0;
  std::uint16_t error = 0;
  calls.DosOpen(handle, "A", 0, error);
  char buffer[8];
  std::uint16_t count = 0;
  calls.DosRead(handle, buffer, 3, count, error);
  // The next call, whatever it is, meets each of these.
  dos.faultOnCall = {dos.callCount + 1, MemoryDos::CallFault::kError, 5};
  dos.criticalOnNextCall = 2;
  breakKey.pressed = true;
  const std::vector<std::string> log = dos.log;
  const std::size_t callCount = dos.callCount;
  struct Case {
    std::size_t limit;
    std::string_view ahead;
  } cases[] = {{SIZE_MAX, "defghij"}, {7, "defghij"}, {2, "de"}, {0, ""}};
  for (const Case& c : cases) {
    dos.readAheadLimit = c.limit;
    EXPECT_EQ(calls.ReadAhead(handle), c.ahead) << c.limit;
  }
  EXPECT_TRUE(calls.ReadAhead(handle + 1).empty()) << "a handle not open";
  EXPECT_EQ(dos.log, log);
  EXPECT_EQ(dos.callCount, callCount);
  ASSERT_TRUE(dos.criticalOnNextCall.has_value());
  breakKey.pressed = false;
  dos.criticalOnNextCall.reset();
  calls.DosRead(handle, buffer, 8, count, error);
  EXPECT_EQ(error, 5) << "the fault still meets the next call";

  dos.readAheadLimit = SIZE_MAX;
  dos.faultOnCall.reset();
  calls.DosRead(handle, buffer, 8, count, error);
  EXPECT_EQ(std::string(buffer, count), "defghij");
  EXPECT_TRUE(calls.ReadAhead(handle).empty()) << "at the end";
  calls.DosSeek(handle, 0, 8, error);
  EXPECT_EQ(calls.ReadAhead(handle), "ij") << "from the new position";
}

TEST_F(DosCallsTest, NameReachesDosWholeUpToItsFirstZero) {
  std::string longName(4095, 'N');
  struct Case {
    std::string name;
    std::string logged;
  } cases[] = {
      {longName.substr(0, 78), "create " + longName.substr(0, 78)},
      // As long as the system takes: the run refuses longer names before.
      {longName, "create " + longName},
      {std::string("AB\0CD", 5), "create AB"},
  };
  for (const Case& c : cases) {
    dos.log.clear();
    std::uint16_t handle = 0;
    std::uint16_t error = 0;
    calls.DosCreate(handle, c.name, error);
    ASSERT_EQ(dos.log.size(), 1u);
    EXPECT_EQ(dos.log[0], c.logged) << c.name;
  }
  // Blanks around a name are no part of it.
  std::uint16_t handle = 0;
  std::uint16_t error = 0;
  calls.DosCreate(handle, " VORTAB.TEX ", error);
  EXPECT_EQ(dos.files.count("VORTAB.TEX"), 1u);
  // A view of no memory at all is the empty name.
  dos.log.clear();
  calls.DosOpen(handle, std::string_view(), 0, error);
  EXPECT_EQ(dos.log, std::vector<std::string>{"open  0"});
  EXPECT_EQ(error, 2);
}

TEST_F(DosCallsTest, BreakKeyStopsBeforeTheCall) {
  breakKey.pressed = true;
  std::uint16_t handle = 0;
  std::uint16_t error = 0;
  try {
    calls.DosCreate(handle, "OUT", error);
    FAIL() << "no stop";
  } catch (const RunTimeStop& stop) {
    EXPECT_EQ(stop.reason, "warning");
    EXPECT_EQ(stop.status, 1);
    EXPECT_EQ(RunTimeStopText(stop), "\r\n===>  warning\r\n");
  }
  EXPECT_TRUE(dos.log.empty());
  EXPECT_EQ(dos.files.count("OUT"), 0u);
}

TEST_F(DosCallsTest, DescribeError) {
  dos.failureText = "Too many levels of symbolic links";
  std::uint16_t handle = 0;
  std::uint16_t error = 0;
  calls.DosOpen(handle, "MISSING", 0, error);
  EXPECT_EQ(calls.DescribeError(2), "file not found");
  EXPECT_EQ(calls.DescribeError(32), "drive not ready");
  // A general failure and a code without words of its own take the system's.
  EXPECT_EQ(calls.DescribeError(31), "Too many levels of symbolic links");
  EXPECT_EQ(calls.DescribeError(99), "Too many levels of symbolic links");
  EXPECT_EQ(ErrorCodeText(99), "DOS error 99");
  EXPECT_EQ(ErrorCodeText(29), "end of file or disk full");
}

}  // namespace
}  // namespace dravolin
