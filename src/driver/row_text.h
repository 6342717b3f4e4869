// The text of one output row as it is assembled: characters appended at its
// end, as many as the row needs. The room it has grown to is kept for the
// rows after it, so a run makes room a few times at most.
#pragma once

#include <cstddef>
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
    if (!text.empty()) std::memcpy(end, text.data(), text.size());
    size_ += text.size();
  }
  void Append(char ch) { *Room(1) = ch; ++size_; }

  // Room for n more characters at the end: where to write them. Added then
  // counts those that were written (at most n).
  char* Room(std::size_t n) {
    if (capacity_ - size_ < n) Grow(n);
    return chars_.get() + size_;
  }
  void Added(std::size_t n) { size_ += n; }

 private:
  void Grow(std::size_t n);

  std::unique_ptr<char[]> chars_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace dravolin
