// The row text's room.
#include "driver/row_text.h"

#include <cstring>

namespace dravolin {
namespace {

// Enough for a row of every column with texts of the usual lengths.
constexpr std::size_t kFirstRoom = 4096;

}  // namespace

RowText::RowText() : chars_(new char[kFirstRoom]), capacity_(kFirstRoom) {}

void RowText::Grow(std::size_t n) {
  std::size_t capacity = capacity_ * 2;
  if (capacity - size_ < n) capacity = size_ + n;
  std::unique_ptr<char[]> chars(new char[capacity]);
  if (size_ > 0) std::memcpy(chars.get(), chars_.get(), size_);
  chars_ = std::move(chars);
  capacity_ = capacity;
}

}  // namespace dravolin
