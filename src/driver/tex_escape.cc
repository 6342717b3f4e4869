// TeX escaping of cell and title texts: what each special character
// becomes, looked for sixteen characters at a time.
#include "driver/tex_escape.h"

#include <array>
#include <bit>
#include <cstring>

#include "support/text.h"
#include "support/text_utilities.h"

namespace dravolin {
namespace {

// What a TeX special character becomes. Backslash, braces, hash and tilde
// stay as they are.
constexpr std::string_view Replacement(char ch) {
  switch (ch) {
    case '"': return "'";
    case '$': return "\\$";
    case '%': return "\\%";
    case '&': return "\\&";
    case '_': return "\\_";
    case '<': return "$<$";
    case '>': return "$>$";
    case '|': return "$|$";
    case '^': return "$\\uparrow$";
    default: return {};
  }
}

// The longest of them, which the room for an escaped text allows for.
constexpr std::size_t kLongestReplacement = 10;
static_assert(EscapeRoom(1) == kLongestReplacement + 16);

// What each character becomes, by code: its replacement, or itself.
struct Escape {
  char text[16];
  std::uint8_t length;
};
constexpr std::array<Escape, 256> kEscapes = [] {
  std::array<Escape, 256> escapes{};
  for (int code = 0; code < 256; ++code) {
    Escape& escape = escapes[static_cast<std::size_t>(code)];
    const std::string_view replacement = Replacement(static_cast<char>(code));
    if (replacement.empty()) {
      escape.text[0] = static_cast<char>(code);
      escape.length = 1;
      continue;
    }
    for (std::size_t k = 0; k < replacement.size(); ++k) escape.text[k] = replacement[k];
    escape.length = static_cast<std::uint8_t>(replacement.size());
  }
  return escapes;
}();

using escape_detail::SpecialsMask;
using sixteen::Sixteen;

// Whether any of the sixteen characters at p has a replacement.
[[gnu::always_inline]] inline bool AnySpecial(const char* p) {
  return SpecialsMask(sixteen::Load(p)) != 0;
}

// The n characters (fewer than sixteen) at p, followed by 0 bytes up to
// sixteen, which have no replacement.
struct Padded {
  char chars[16];
};
[[gnu::always_inline]] inline Padded PaddedText(const char* p, std::size_t n) {
  Padded padded{};
  RowText::CopyText(padded.chars, p, n);
  return padded;
}

}  // namespace

void AppendEscaped(std::uint16_t outputMode, std::string_view text, RowText& out) {
  if (outputMode != 0 && outputMode != 1) {
    out.Append(text);
    return;
  }
  out.AddedUpTo(EscapeTo(outputMode, text, out.Room(EscapeRoom(text.size()))));
}

char* EscapeTo(std::uint16_t outputMode, std::string_view text, char* out) {
  const std::size_t n = text.size();
  const char* in = text.data();
  if (outputMode != 0 && outputMode != 1) {
    RowText::CopyText(out, in, n);
    return out + n;
  }
  // Each character is looked at once, in order, and what it becomes is
  // never looked at again. Most texts hold nothing to escape: a short one
  // is looked through whole in sixteen characters of which the rest are 0
  // bytes, and copied from there.
  if (n < 16) {
    const Padded padded = PaddedText(in, n);
    if (!AnySpecial(padded.chars)) {
      std::memcpy(out, padded.chars, sizeof padded.chars);
      return out + n;
    }
  }
  // The sixteen characters from each place are written at once, and as
  // many of them count as come before the first special character among
  // them; that character's replacement follows (written as sixteen bytes,
  // of which its length counts), and the next sixteen begin after it.
  char* end = out;
  std::size_t i = 0;
  const auto escapeOne = [&](std::size_t at) {
    const Escape& escape = kEscapes[static_cast<unsigned char>(in[at])];
    std::memcpy(end, escape.text, sizeof escape.text);
    end += escape.length;
  };
  while (n - i >= 16) {
    const Sixteen v = sixteen::Load(in + i);
    std::memcpy(end, &v, sizeof v);
    const unsigned specials = SpecialsMask(v);
    if (specials == 0) {
      end += 16;
      i += 16;
      continue;
    }
    const auto before = static_cast<std::size_t>(std::countr_zero(specials));
    end += before;
    i += before;
    escapeOne(i);
    ++i;
  }
  // The last few, followed by 0 bytes, which have no replacement.
  while (i < n) {
    // Fewer than sixteen are left once the loop above has ended.
    const std::size_t left = n - i;
    if (left >= 16) __builtin_unreachable();
    const Sixteen v = sixteen::Load(PaddedText(in + i, left).chars);
    std::memcpy(end, &v, sizeof v);
    const unsigned specials = SpecialsMask(v) & sixteen::First(left);
    if (specials == 0) {
      end += left;
      break;
    }
    const auto before = static_cast<std::size_t>(std::countr_zero(specials));
    end += before;
    i += before;
    escapeOne(i);
    ++i;
  }
  return end;
}

void EscapeTeX(std::uint16_t outputMode, std::span<char> text) {
  if (outputMode != 0 && outputMode != 1) return;
  // Escaping goes from left to right and each character's replacement
  // depends on that character alone, so escaping in place and dropping what
  // passes the capacity keeps exactly the beginning of the whole escaped text.
  RowText escaped;
  AppendEscaped(outputMode, TextView(text), escaped);
  StrAssign(escaped.view(), text);
}

}  // namespace dravolin
