// The text utilities. Like the primitives they never fail: a result that
// does not fit is cut to its array.
#include "support/text_utilities.h"

#include <algorithm>
#include <cstring>

#include "support/number_text.h"
#include "support/text_overlap.h"

namespace dravolin {
namespace {

bool IsBlank(char ch) { return ch == ' '; }
bool IsBlankOrControl(char ch) { return static_cast<unsigned char>(ch) <= 32; }

// count copies of ch in front of s, cut to its capacity.
void PutInFront(std::size_t count, char ch, std::span<char> s) {
  const std::size_t capacity = s.size();
  if (count == 0) return;
  if (count >= capacity) {
    std::fill(s.begin(), s.end(), ch);
    return;
  }
  const std::size_t length = TextLength(s);
  const std::size_t kept = std::min(length, capacity - count);
  std::memmove(s.data() + count, s.data(), kept);
  std::fill_n(s.begin(), count, ch);
  Terminate(s, count + kept);
}

// count copies of ch after s, cut to its capacity.
void PutAfter(std::size_t count, char ch, std::span<char> s) {
  const std::size_t length = TextLength(s);
  const std::size_t n = std::min(count, s.size() - length);
  std::fill_n(s.begin() + static_cast<std::ptrdiff_t>(length), n, ch);
  Terminate(s, length + n);
}

}  // namespace

bool IsWordSeparator(char ch) {
  return ch == ' ' || ch == '/' || ch == ',' || ch == ';' || ch == '\0';
}

void Append(std::string_view source, std::span<char> destination) {
  source = TextView(source);
  const std::size_t length = TextLength(destination);
  const std::size_t n = std::min(source.size(), destination.size() - length);
  if (n > 0) std::memmove(destination.data() + length, source.data(), n);
  Terminate(destination, length + n);
}

void Concat3(std::string_view first, std::string_view second, std::string_view third,
             std::span<char> r) {
  third = TextView(third);
  char work[kWorkLength];
  if (Overlaps(third, r)) {
    const std::size_t n = std::min({third.size(), kWorkLength, r.size()});
    std::memcpy(work, third.data(), n);
    third = std::string_view(work, n);
  }
  StrConcat(first, second, r);
  Append(third, r);
}

char CharAt(std::uint16_t pos, std::span<const char> s) {
  if (pos == 0 || pos > s.size()) return '\0';
  return s[pos - 1];
}

std::uint16_t CountChars(bool countAll, std::string_view s) {
  std::uint16_t count = 0;
  std::uint16_t upToLastNonBlank = 0;
  for (char ch : TextView(s)) {
    const auto code = static_cast<unsigned char>(ch);
    if (code > 32) {
      ++count;
      upToLastNonBlank = count;
    } else if (code == 32) {
      ++count;
    }
  }
  return countAll ? count : upToLastNonBlank;
}

bool Contains(std::string_view sub, std::span<const char> s) { return StrPos(sub, s) < s.size(); }

void UpperCase(std::span<char> s) {
  const std::size_t length = TextLength(s);
  for (std::size_t i = 0; i < length; ++i) {
    if (s[i] >= 'a' && s[i] <= 'z') s[i] = static_cast<char>(s[i] - 'a' + 'A');
  }
}

void DeleteBlanks(std::span<char> s) {
  const std::size_t length = TextLength(s);
  std::size_t kept = 0;
  for (std::size_t i = 0; i < length; ++i) {
    if (!IsBlank(s[i])) s[kept++] = s[i];
  }
  if (kept < length) s[kept] = '\0';
}

void Normalize(std::string_view source, std::span<char> destination) {
  StrAssign(source, destination);
  DeleteBlanks(destination);
  UpperCase(destination);
}

bool SameNormalized(std::string_view a, std::string_view b) {
  // Each text as it would be normalized into a work text of 132
  // characters, compared as it goes: its blanks skipped, its letters
  // upper-cased.
  constexpr std::size_t kWork = 132;
  a = TextView(a).substr(0, kWork);
  b = TextView(b).substr(0, kWork);
  const auto upper = [](char ch) {
    return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
  };
  std::size_t i = 0;
  std::size_t j = 0;
  for (;;) {
    while (i < a.size() && IsBlank(a[i])) ++i;
    while (j < b.size() && IsBlank(b[j])) ++j;
    if (i == a.size() || j == b.size()) return i == a.size() && j == b.size();
    if (upper(a[i]) != upper(b[j])) return false;
    ++i;
    ++j;
  }
}

void ToAsciiz(std::string_view source, std::span<char> destination) {
  StrAssign(source, destination);
}

void TrimRight(std::span<char> s) {
  const std::size_t length = TextLength(s);
  std::size_t kept = length;
  while (kept > 0 && IsBlankOrControl(s[kept - 1])) --kept;
  if (kept < length) s[kept] = '\0';
}

void StripComment(std::span<char> s) {
  // A comment begins at the first asterisk after a blank; without one, the
  // last asterisk of the line is taken.
  const std::size_t length = TextLength(s);
  std::size_t cut = length;
  for (std::size_t i = 0; i < length; ++i) {
    if (s[i] != '*') continue;
    cut = i;
    if (i > 0 && IsBlank(s[i - 1])) break;
  }
  if (cut < length) s[cut] = '\0';
  TrimRight(s);
}

void PadLeft(std::uint16_t width, char ch, std::span<char> s) {
  const std::size_t length = TextLength(s);
  if (length >= width) return;
  PutInFront(width - length, ch, s);
}

void Align(std::uint16_t mode, std::uint16_t width, std::string_view source,
           std::span<char> destination) {
  switch (mode) {
    case 1:
      StrAssign(source, destination);
      PadLeft(width, ' ', destination);
      return;
    case 2:
      Center(width, source, destination);
      return;
    case 3:
      CenterAfterFirstWord(width, source, destination);
      return;
    default:
      StrAssign(source, destination);
      return;
  }
}

void Center(std::uint16_t width, std::string_view source, std::span<char> destination) {
  source = TextView(source);
  std::size_t lead = 0;
  while (lead < source.size() && IsBlank(source[lead])) ++lead;
  source.remove_prefix(lead);
  // Counted before the copy: destination may be the source's own array.
  const std::uint16_t n = CountChars(false, source);
  StrAssign(source, destination);
  if (n >= width) return;
  const auto fill = static_cast<std::uint16_t>(width - n);
  // The blanks for each side come from an 80-character work text.
  const std::size_t half = std::min<std::size_t>(fill / 2, 79);
  PutInFront(half, ' ', destination);
  PutAfter(half, ' ', destination);
  if (fill % 2 != 0) PutAfter(1, ' ', destination);
}

void CenterAfterFirstWord(std::uint16_t width, std::string_view source,
                          std::span<char> destination) {
  source = TextView(source);
  const std::size_t p = StrPos(" ", std::span<const char>(source.data(), source.size()));
  if (p + 2 >= source.size()) {
    Center(width, source, destination);
    return;
  }
  Text<110> left;
  StrCopy(source, 0, static_cast<std::uint16_t>(p + 1), left);
  const std::uint16_t used = CountChars(true, left);
  // The caller keeps the first word shorter than width; a longer one leaves
  // nothing to centre in rather than wrapping round.
  const std::uint16_t rest = width > used ? static_cast<std::uint16_t>(width - used) : 0;
  Center(rest, source.substr(p + 1), destination);
  StrConcat(left, TextView(destination), destination);
}

void SplitWord(bool keepSeparator, std::string_view source, std::span<char> rest,
               std::span<char> word) {
  source = TextView(source);
  const std::size_t length = source.size();
  std::size_t start = 0;
  while (start < length && IsWordSeparator(source[start])) ++start;
  if (start == length) {
    Terminate(word, 0);
    Terminate(rest, 0);
    return;
  }
  std::size_t end = start;
  while (end < length && !IsWordSeparator(source[end])) ++end;
  std::size_t next = end;
  while (next < length && IsWordSeparator(source[next])) ++next;

  std::string_view wordPart =
      keepSeparator ? source.substr(start, end - start) : source.substr(0, end);
  const std::string_view restPart = source.substr(keepSeparator ? end : next);

  // rest usually is the source's own array: the word is taken out first.
  if (!Overlaps(restPart, word)) {
    StrAssign(wordPart, word);
    StrAssign(restPart, rest);
    return;
  }
  char work[kWorkLength];
  if (Overlaps(wordPart, rest)) {
    const std::size_t n = std::min({wordPart.size(), kWorkLength, word.size()});
    std::memcpy(work, wordPart.data(), n);
    wordPart = std::string_view(work, n);
  }
  StrAssign(restPart, rest);
  StrAssign(wordPart, word);
}

void NumberText(std::int16_t v, std::span<char> s) {
  IntToText(v, s, 7);
  DeleteBlanks(s);
}

void MarkControls(bool markTrailingBlank, std::span<char> s) {
  const std::size_t capacity = s.size();
  std::size_t i = 0;
  while (i < capacity) {
    const auto code = static_cast<unsigned char>(s[i]);
    if (code == 0) {
      if (markTrailingBlank && i > 0 && IsBlank(s[i - 1])) {
        s[i - 1] = '^';
        StrInsert("|", s, static_cast<std::uint16_t>(i));
      }
      return;
    }
    if (code == '^') {
      StrInsert("^", s, static_cast<std::uint16_t>(i));
      i += 2;
    } else if (code < 32) {
      s[i] = static_cast<char>(code + 64);
      StrInsert("^", s, static_cast<std::uint16_t>(i));
      i += 2;
    } else {
      ++i;
    }
  }
}

}  // namespace dravolin
