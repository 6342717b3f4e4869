// The row text keeps every character appended, across growing its room.
#include "driver/row_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace dravolin {
namespace {

TEST(RowText, KeepsEverythingAppendedWhateverItsLength) {
  RowText row;
  std::string expected;
  // Past the first room several times, in pieces of every size.
  for (std::size_t n = 0; expected.size() < 50000; n = (n * 7 + 3) % 3001) {
    const std::string piece(n, static_cast<char>('a' + n % 26));
    row.Append(piece);
    row.Append('|');
    expected += piece + '|';
    ASSERT_EQ(row.size(), expected.size());
  }
  char* room = row.Room(20000);
  std::memcpy(room, "written", 7);
  row.AddedUpTo(room + 7);
  expected += "written";
  EXPECT_EQ(row.view(), expected);
  row.clear();
  EXPECT_EQ(row.view(), "");
  row.Append("next row");
  EXPECT_EQ(row.view(), "next row");
}

}  // namespace
}  // namespace dravolin
