// The text primitives. Inputs are read as values: when one shares memory with
// the result, it is moved with memmove or copied aside before the result is
// written.
#include "support/text.h"

#include <algorithm>
#include <cstring>

#include "support/text_overlap.h"

namespace dravolin {

std::uint16_t StrLength(std::string_view s) {
  return static_cast<std::uint16_t>(TextView(s).size());
}

void StrAssign(std::string_view source, std::span<char> destination) {
  source = TextView(source);
  const std::size_t n = std::min(source.size(), destination.size());
  if (n > 0) std::memmove(destination.data(), source.data(), n);
  Terminate(destination, n);
}

void StrInsert(std::string_view sub, std::span<char> s, std::uint16_t at) {
  sub = TextView(sub);
  if (sub.empty()) return;
  const std::size_t capacity = s.size();
  const std::size_t length = TextLength(s);
  const std::size_t pos = std::min<std::size_t>(at, length);
  if (pos >= capacity) return;  // a full text gains nothing at its end

  char work[kWorkLength];
  if (Overlaps(sub, s)) {
    const std::size_t n = std::min(sub.size(), kWorkLength);
    std::memcpy(work, sub.data(), std::min(n, capacity - pos));
    sub = std::string_view(work, n);
  }
  const std::size_t shift = sub.size();
  if (pos + shift >= capacity) {
    std::memcpy(s.data() + pos, sub.data(), capacity - pos);
    return;
  }
  const std::size_t tail = std::min(length - pos, capacity - pos - shift);
  std::memmove(s.data() + pos + shift, s.data() + pos, tail);
  std::memcpy(s.data() + pos, sub.data(), shift);
  Terminate(s, pos + shift + tail);
}

void StrDelete(std::span<char> s, std::uint16_t at, std::uint16_t n) {
  const std::size_t length = TextLength(s);
  if (n == 0 || at >= length) return;
  const std::size_t removed = std::min<std::size_t>(n, length - at);
  std::memmove(s.data() + at, s.data() + at + removed, length - at - removed);
  s[length - removed] = '\0';
}

std::uint16_t StrPos(std::string_view sub, std::span<const char> s) {
  sub = TextView(sub);
  const auto notFound = static_cast<std::uint16_t>(s.size());
  if (sub.empty()) return notFound;
  const std::size_t i = TextView(s).find(sub);
  return i == std::string_view::npos ? notFound : static_cast<std::uint16_t>(i);
}

void StrCopy(std::string_view s, std::uint16_t at, std::uint16_t n, std::span<char> r) {
  s = TextView(s);
  if (r.empty()) return;
  if (at >= s.size()) {
    Terminate(r, 0);
    return;
  }
  const std::size_t count = std::min({static_cast<std::size_t>(n), s.size() - at, r.size()});
  std::memmove(r.data(), s.data() + at, count);
  Terminate(r, count);
}

void StrConcat(std::string_view a, std::string_view b, std::span<char> r) {
  a = TextView(a);
  b = TextView(b);
  const std::size_t capacity = r.size();
  if (capacity == 0) return;
  std::size_t na = std::min(a.size(), capacity);
  std::size_t nb = std::min(b.size(), capacity - na);

  // Each part is moved with memmove; the only danger is writing one part over
  // the place the other is still to be read from.
  char work[kWorkLength];
  if (Overlaps(a.substr(0, na), r.data() + na, nb)) {
    if (!Overlaps(b.substr(0, nb), r.data(), na)) {
      std::memmove(r.data(), a.data(), na);
      std::memmove(r.data() + na, b.data(), nb);
      Terminate(r, na + nb);
      return;
    }
    na = std::min(na, kWorkLength);
    std::memcpy(work, a.data(), na);
    a = std::string_view(work, na);
    nb = std::min(b.size(), capacity - na);
  }
  // An empty input may be a view of no memory at all, which memmove must not see.
  if (nb > 0) std::memmove(r.data() + na, b.data(), nb);
  if (na > 0) std::memmove(r.data(), a.data(), na);
  Terminate(r, na + nb);
}

int StrCompare(std::string_view a, std::string_view b) {
  a = TextView(a);
  b = TextView(b);
  // memcmp compares as unsigned char, as the program does.
  const std::size_t n = std::min(a.size(), b.size());
  const int c = n == 0 ? 0 : std::memcmp(a.data(), b.data(), n);
  if (c != 0) return c < 0 ? -1 : 1;
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace dravolin
