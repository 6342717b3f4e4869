// The text of one output row as it is assembled: characters appended at its
// end, as many as the row needs. The room it has grown to is kept for the
// rows after it, so a run makes room a few times at most.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

namespace dravolin {

class RowText {
 public:
  RowText();

  std::string_view view() const { return {chars_.get(), size_}; }
  std::size_t size() const { return size_; }
  void clear() { size_ = 0; }

  void Append(std::string_view text) {
    char* end = Room(text.size());
    CopyText(end, text.data(), text.size());
    size_ += text.size();
  }

  // n characters from `from` to `to`; most texts of a row are short, and a
  // short one is moved in two words without a call.
  static void CopyText(char* to, const char* from, std::size_t n) {
    if (n > 16) {
      std::memcpy(to, from, n);
    } else if (n >= 8) {
      CopyTwo<std::uint64_t>(to, from, n);
    } else if (n >= 4) {
      CopyTwo<std::uint32_t>(to, from, n);
    } else if (n > 0) {
      to[0] = from[0];
      to[n / 2] = from[n / 2];
      to[n - 1] = from[n - 1];
    }
  }
  void Append(char ch) { *Room(1) = ch; ++size_; }

  // Room for n more characters at the end: where to write them. AddedUpTo
  // then counts those that were written: end is where the writer stopped,
  // within the room it was given.
  char* Room(std::size_t n) {
    if (capacity_ - size_ < n) Grow(n);
    return chars_.get() + size_;
  }
  void AddedUpTo(const char* end) { size_ = static_cast<std::size_t>(end - chars_.get()); }

 private:
  // The first and the last sizeof(Word) characters, which overlap when n is
  // below twice that; n is at least sizeof(Word).
  template <typename Word>
  static void CopyTwo(char* to, const char* from, std::size_t n) {
    Word first;
    Word last;
    std::memcpy(&first, from, sizeof first);
    std::memcpy(&last, from + n - sizeof last, sizeof last);
    std::memcpy(to, &first, sizeof first);
    std::memcpy(to + n - sizeof last, &last, sizeof last);
  }

  void Grow(std::size_t n);

  std::unique_ptr<char[]> chars_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace dravolin
