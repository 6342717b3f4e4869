// The DOS and Windows code pages that libraries and their texts are written
// in (437, 850 and 1252), each byte as Unicode and back, so that text can
// leave the program as UTF-8 and come back to the same bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace dravolin {

enum class CodePage { k437, k850, k1252 };

// The code page a user names: "437", "850" or "1252", also with "cp" or
// "CP" before the number; nullopt for any other name.
std::optional<CodePage> CodePageNamed(std::string_view name);

// The number of the code page, "850".
std::string_view CodePageNumber(CodePage page);

// The character a byte stands for. Bytes below 128 are themselves; every
// byte of 128 and more stands for a character of its own, so that the
// mapping goes back: in 1252 the five bytes that name no character stand for
// the control character of the same number.
char32_t CodePoint(CodePage page, unsigned char byte);

// Appends the UTF-8 of each byte of `bytes`.
void AppendUtf8(CodePage page, std::string_view bytes, std::string& out);

// The bytes of the code page for UTF-8 text: appends them to out. FALSE at
// the first byte that does not begin a well-formed UTF-8 character, or that
// begins a character the code page does not hold; `at` is then its offset
// in `text` and out holds the bytes of the characters before it.
bool AppendFromUtf8(CodePage page, std::string_view text, std::string& out, std::size_t& at);

// The length in bytes of the well-formed UTF-8 character that begins at
// text[at], or 0 when none begins there.
std::size_t Utf8CharacterLength(std::string_view text, std::size_t at);

}  // namespace dravolin
