// Tests of the read-ahead and write-behind on a system file in memory that
// takes only so many bytes, as a disk fills, and fails on demand.
#include "platform/file_buffers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "testing/fake_break_key.h"

namespace dravolin {
namespace {

struct MemoryFile final : SystemFile {
  long long ReadSome(char* buffer, std::size_t n) override {
    ++reads;
    if (failReads) return -1;
    Transferring();
    std::size_t take = std::min({n, bytes.size() - position, perCall});
    bytes.copy(buffer, take, position);
    position += take;
    return static_cast<long long>(take);
  }
  long long WriteSome(const char* buffer, std::size_t n) override {
    ++writes;
    if (failWrites) return -1;
    Transferring();
    std::size_t take = std::min({n, room, perCall});
    room -= take;
    bytes.replace(position, take, buffer, take);
    position += take;
    return static_cast<long long>(take);
  }
  void MoveBack(std::size_t n) override { position -= n; }
  bool SeekTo(std::uint64_t to) override {
    position = static_cast<std::size_t>(to);
    return true;
  }
  Transfer Sync() override { return Transfer::kComplete; }
  Transfer Close() override { return Transfer::kComplete; }

  std::string bytes;
  std::size_t position = 0;
  std::size_t room = std::string::npos;  // bytes the medium still takes
  bool failReads = false;
  bool failWrites = false;
  int reads = 0;
  int writes = 0;
  // As a pipe: at most so many bytes a call, and a break that comes while
  // one waits.
  std::size_t perCall = std::string::npos;
  FakeBreakKey* breakDuringTransfer = nullptr;

 private:
  void Transferring() {
    if (breakDuringTransfer != nullptr) breakDuringTransfer->pressed = true;
  }
};

TEST(FileBuffersTest, AFullMediumShowsAsDosShowsIt) {
  constexpr std::size_t kBig = FileBuffers::kBufferSize;
  struct Case {
    std::string what;
    std::size_t room;
    std::size_t first, second;  // two writes
    std::size_t firstMoved, secondMoved;
    Transfer secondOutcome;
    Transfer flushOutcome;  // at the close
    std::size_t onDisk;
  } cases[] = {
      // Small writes wait in the buffer and count as written; the loss
      // shows when they are given to the system.
      {"small writes, room for them", 100, 3, 4, 3, 4, Transfer::kComplete, Transfer::kComplete, 7},
      {"small writes, no room", 5, 3, 4, 3, 4, Transfer::kComplete, Transfer::kMediumFull, 5},
      // A write as big as the buffer goes to the system at once and comes
      // back short.
      {"big write cut short", 10, 3, kBig, 3, 7, Transfer::kMediumFull, Transfer::kComplete, 10},
      // Bytes before a big write that did not fit are lost, and the big
      // write moves nothing after the gap.
      {"buffered bytes lost", 2, 3, kBig, 3, 0, Transfer::kMediumFull, Transfer::kComplete, 2},
  };
  for (const Case& c : cases) {
    MemoryFile file;
    file.room = c.room;
    FileBuffers buffers;
    std::string data(kBig, 'x');
    std::size_t moved = 99;
    EXPECT_EQ(buffers.Write(file, data.data(), c.first, moved), Transfer::kComplete) << c.what;
    EXPECT_EQ(moved, c.firstMoved) << c.what;
    EXPECT_EQ(buffers.Write(file, data.data(), c.second, moved), c.secondOutcome) << c.what;
    EXPECT_EQ(moved, c.secondMoved) << c.what;
    EXPECT_EQ(buffers.Flush(file), c.flushOutcome) << c.what;
    EXPECT_FALSE(buffers.Pending()) << c.what;
    EXPECT_EQ(file.bytes.size(), c.onDisk) << c.what;
  }
}

TEST(FileBuffersTest, FailuresAreTold) {
  MemoryFile file;
  file.bytes = "abcdef";
  FileBuffers buffers;
  char buffer[4];
  std::size_t moved = 0;
  file.failReads = true;
  EXPECT_EQ(buffers.Read(file, buffer, 4, moved), Transfer::kReadFailed);
  file.failReads = false;

  // A read gives the waiting bytes to the system first, and tells when that fails.
  EXPECT_EQ(buffers.Write(file, "XY", 2, moved), Transfer::kComplete);
  file.failWrites = true;
  EXPECT_EQ(buffers.Read(file, buffer, 4, moved), Transfer::kWriteFailed);
  EXPECT_EQ(moved, 0u);
  EXPECT_EQ(file.reads, 1);
}

TEST(FileBuffersTest, AWriteAfterAReadLandsWhereTheCallerIs) {
  MemoryFile file;
  file.bytes = "abcdef";
  FileBuffers buffers;
  char buffer[2];
  std::size_t moved = 0;
  ASSERT_EQ(buffers.Read(file, buffer, 2, moved), Transfer::kComplete);
  EXPECT_EQ(std::string(buffer, moved), "ab");
  EXPECT_EQ(file.position, 6u);  // the whole file was read ahead
  ASSERT_EQ(buffers.Write(file, "XY", 2, moved), Transfer::kComplete);
  ASSERT_EQ(buffers.Flush(file), Transfer::kComplete);
  EXPECT_EQ(file.bytes, "abXYef");
  EXPECT_EQ(file.reads, 1);
}

// The read-ahead view is what the record loop hands to its workers: it must
// hold exactly the bytes the following reads give, and nothing once those
// are no longer next.
TEST(FileBuffersTest, ReadAheadIsWhatTheNextReadsGive) {
  constexpr std::size_t kBig = FileBuffers::kBufferSize;
  MemoryFile file;
  for (std::size_t i = 0; i < kBig + 5000; ++i) file.bytes += static_cast<char>('a' + i % 23);
  FileBuffers buffers;
  EXPECT_TRUE(buffers.ReadAhead().empty()) << "nothing read yet";

  std::string buffer(kBig, '\0');
  std::size_t position = 0;
  // A read of each size, then the view: whether it must hold bytes, and
  // whether the step then reads all of it.
  struct Step {
    std::size_t read;
    bool holdsBytes;
    bool readsTheView;
  } steps[] = {
      {1, true, false},           // a block read ahead
      {511, true, false},         // within the block
      {kBig - 1512, true, true},  // the last 1000 bytes of the block, then all of them
      {512, true, false},         // the next block, shorter than the buffer
      {kBig, false, false},       // past the end of the file
  };
  for (const Step& step : steps) {
    std::size_t moved = 0;
    ASSERT_EQ(buffers.Read(file, buffer.data(), step.read, moved), Transfer::kComplete);
    position += moved;
    const std::string ahead(buffers.ReadAhead());
    SCOPED_TRACE(testing::Message() << "after reading to " << position);
    EXPECT_EQ(!ahead.empty(), step.holdsBytes);
    EXPECT_EQ(ahead, file.bytes.substr(position, ahead.size()));
    if (!step.readsTheView) continue;
    // Reading the view's bytes gives them, without asking the system.
    const int reads = file.reads;
    ASSERT_EQ(buffers.Read(file, buffer.data(), ahead.size(), moved), Transfer::kComplete);
    EXPECT_EQ(std::string(buffer.data(), moved), ahead);
    EXPECT_EQ(file.reads, reads);
    position += moved;
    EXPECT_TRUE(buffers.ReadAhead().empty()) << "all of it was taken";
  }
  EXPECT_EQ(position, file.bytes.size());
}

TEST(FileBuffersTest, ReadAheadIsEmptyOnceItIsNoLongerNext) {
  MemoryFile file;
  file.bytes = "abcdefghij";
  char buffer[4];
  std::size_t moved = 0;
  struct Case {
    std::string what;
    void (*after)(FileBuffers&, MemoryFile&);
  } cases[] = {
      {"position set", [](FileBuffers& b, MemoryFile&) { b.ForgetReadAhead(); }},
      {"write pending",
       [](FileBuffers& b, MemoryFile& f) {
         std::size_t written = 0;
         b.Write(f, "XY", 2, written);
       }},
  };
  for (const Case& c : cases) {
    FileBuffers buffers;
    file.position = 0;
    ASSERT_EQ(buffers.Read(file, buffer, 2, moved), Transfer::kComplete);
    ASSERT_EQ(buffers.ReadAhead(), "cdefghij") << c.what;
    c.after(buffers, file);
    EXPECT_TRUE(buffers.ReadAhead().empty()) << c.what;
  }
  // The next read writes the pending bytes out and reads on after them.
  FileBuffers buffers;
  file.position = 0;
  ASSERT_EQ(buffers.Read(file, buffer, 2, moved), Transfer::kComplete);
  ASSERT_EQ(buffers.Write(file, "XY", 2, moved), Transfer::kComplete);
  ASSERT_EQ(buffers.Read(file, buffer, 1, moved), Transfer::kComplete);
  EXPECT_EQ(std::string(buffer, moved), "e");
  EXPECT_EQ(buffers.ReadAhead(), "fghij");
}

// A top-up reads on behind what is left of the block, once less than half
// of it is left, so that the view holds the next bytes before the reads
// reach them; every read still gives exactly the file's bytes in order.
TEST(FileBuffersTest, ATopUpReadsOnWithoutChangingWhatTheReadsGive) {
  constexpr std::size_t kBig = FileBuffers::kBufferSize;
  MemoryFile file;
  for (std::size_t i = 0; i < 3 * kBig + 777; ++i) file.bytes += static_cast<char>('a' + i % 23);
  FileBuffers buffers;
  buffers.TopUp(file);
  EXPECT_EQ(file.reads, 0) << "nothing is read before the first read";
  std::string buffer(512, '\0');
  std::string taken;
  std::size_t longest = 0;
  while (taken.size() < file.bytes.size()) {
    std::size_t moved = 0;
    ASSERT_EQ(buffers.Read(file, buffer.data(), buffer.size(), moved), Transfer::kComplete);
    ASSERT_GT(moved, 0u);
    taken.append(buffer.data(), moved);
    const int reads = file.reads;
    buffers.TopUp(file);
    const std::string_view ahead = buffers.ReadAhead();
    ASSERT_EQ(ahead, std::string_view(file.bytes).substr(taken.size(), ahead.size()))
        << "at " << taken.size();
    // Half a block is left whenever the file holds as much.
    EXPECT_GE(ahead.size(), std::min(kBig / 2, file.bytes.size() - taken.size()))
        << "at " << taken.size();
    if (file.reads > reads) longest = std::max(longest, ahead.size());
  }
  EXPECT_EQ(taken, file.bytes);
  EXPECT_EQ(longest, kBig) << "a top-up fills the block";
  const int reads = file.reads;
  buffers.TopUp(file);
  buffers.TopUp(file);
  EXPECT_LE(file.reads, reads + 1) << "the end is not asked for again and again";
}

TEST(FileBuffersTest, ATopUpThatFailsFailsTheReadThatNeedsItsBytes) {
  constexpr std::size_t kBig = FileBuffers::kBufferSize;
  MemoryFile file;
  file.bytes = std::string(2 * kBig, 'x');
  FileBuffers buffers;
  std::string buffer(kBig - 1000, '\0');
  std::size_t moved = 0;
  ASSERT_EQ(buffers.Read(file, buffer.data(), buffer.size(), moved), Transfer::kComplete);
  file.failReads = true;
  buffers.TopUp(file);
  EXPECT_EQ(buffers.ReadAhead().size(), 1000u) << "what was read ahead before stays";
  file.failReads = false;
  // The bytes in memory are given; the read that needs more fails, as the
  // read of the system would have, and the system is not asked again.
  ASSERT_EQ(buffers.Read(file, buffer.data(), 1000, moved), Transfer::kComplete);
  EXPECT_EQ(moved, 1000u);
  const int reads = file.reads;
  EXPECT_EQ(buffers.Read(file, buffer.data(), 1, moved), Transfer::kReadFailed);
  EXPECT_EQ(file.reads, reads);
  // Once the position is set again, reads go to the system as ever.
  buffers.ForgetReadAhead();
  file.position = 0;
  ASSERT_EQ(buffers.Read(file, buffer.data(), 1, moved), Transfer::kComplete);
  EXPECT_EQ(moved, 1u);
}

// A break that comes while a transfer waits cuts it short; the call then
// ends, instead of waiting again for the rest, as a second break would be
// needed to end it.
TEST(FileBuffersTest, ABreakEndsATransferItCutShort) {
  constexpr std::size_t kBig = FileBuffers::kBufferSize;
  const std::string big(kBig, 'x');
  struct Case {
    std::string what;
    Transfer (*transfer)(FileBuffers&, MemoryFile&, const std::string&);
  } cases[] = {
      {"buffered bytes written out",
       [](FileBuffers& b, MemoryFile& f, const std::string&) {
         std::size_t moved = 0;
         b.Write(f, "0123456789", 10, moved);
         f.breakDuringTransfer->pressed = false;
         return b.Flush(f);
       }},
      {"write as big as the buffer",
       [](FileBuffers& b, MemoryFile& f, const std::string& bytes) {
         std::size_t moved = 0;
         return b.Write(f, bytes.data(), bytes.size(), moved);
       }},
      {"read as big as the buffer",
       [](FileBuffers& b, MemoryFile& f, const std::string& bytes) {
         std::string buffer(bytes.size(), '\0');
         std::size_t moved = 0;
         return b.Read(f, buffer.data(), buffer.size(), moved);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeBreakKey key;
    MemoryFile file;
    file.bytes = big;
    file.perCall = 4;
    file.breakDuringTransfer = &key;
    file.breakKey = &key;
    FileBuffers buffers;
    EXPECT_EQ(c.transfer(buffers, file, big), Transfer::kInterrupted);
    EXPECT_EQ(file.reads + file.writes, 1) << "no transfer after the break";
  }
}

}  // namespace
}  // namespace dravolin
