// The code pages as UTF-8 and back: every byte comes back, letters are the
// code page's, and text the page cannot hold is refused where it stands.
#include "support/code_pages.h"

#include <gtest/gtest.h>

#include <string>

namespace dravolin {
namespace {

constexpr CodePage kPages[] = {CodePage::k437, CodePage::k850, CodePage::k1252};

TEST(CodePages, EveryByteComesBackFromItsUtf8) {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  for (CodePage page : kPages) {
    SCOPED_TRACE(CodePageNumber(page));
    std::string utf8;
    AppendUtf8(page, bytes, utf8);
    std::string back;
    std::size_t at = 0;
    ASSERT_TRUE(AppendFromUtf8(page, utf8, back, at)) << at;
    EXPECT_EQ(back, bytes);
  }
}

TEST(CodePages, BytesAreTheLettersOfTheirPage) {
  struct Case {
    CodePage page;
    unsigned char byte;
    const char* utf8;
  } cases[] = {
      {CodePage::k437, 0x81, "\u00FC"},   {CodePage::k850, 0x81, "\u00FC"},
      {CodePage::k437, 0xE1, "\u00DF"},   {CodePage::k850, 0xE1, "\u00DF"},
      {CodePage::k437, 0x9B, "\u00A2"},   {CodePage::k850, 0x9B, "\u00F8"},
      {CodePage::k437, 0xDB, "\u2588"},   {CodePage::k850, 0xD5, "\u0131"},
      {CodePage::k1252, 0x80, "\u20AC"},  {CodePage::k1252, 0xFC, "\u00FC"},
      {CodePage::k1252, 0x81, "\u0081"},  {CodePage::k1252, 0x9D, "\u009D"},
      {CodePage::k850, 'A', "A"},         {CodePage::k850, 0x01, "\x01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(CodePageNumber(c.page)) + " byte " + std::to_string(c.byte));
    std::string utf8;
    AppendUtf8(c.page, std::string(1, static_cast<char>(c.byte)), utf8);
    EXPECT_EQ(utf8, c.utf8);
  }
}

TEST(CodePages, WhatThePageCannotHoldIsRefusedWhereItStands) {
  struct Case {
    CodePage page;
    std::string text;
    std::size_t at;
  } cases[] = {
      {CodePage::k850, "ab\u20ACc", 2},         // the euro sign is not in 850
      {CodePage::k1252, "x\u2588", 1},          // nor a block in 1252
      {CodePage::k850, "a\x80", 1},             // a continuation byte alone
      {CodePage::k850, "a\xC3", 1},             // a character cut short
      {CodePage::k850, "\xC0\x81", 0},          // an overlong form
      {CodePage::k850, "ok\xED\xA0\x80", 2},    // a surrogate
      {CodePage::k850, "\xF4\x90\x80\x80", 0},  // beyond U+10FFFF
      {CodePage::k437, "\U0001F600", 0},        // outside every page
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string out;
    std::size_t at = 99;
    EXPECT_FALSE(AppendFromUtf8(c.page, c.text, out, at));
    EXPECT_EQ(at, c.at);
    EXPECT_EQ(out, c.text.substr(0, c.at));
  }
}

TEST(CodePages, NamesWithAndWithoutCp) {
  struct Case {
    const char* name;
    std::optional<CodePage> page;
  } cases[] = {
      {"437", CodePage::k437},  {"850", CodePage::k850},   {"cp850", CodePage::k850},
      {"CP1252", CodePage::k1252}, {"1252", CodePage::k1252}, {"utf-8", std::nullopt},
      {"cp", std::nullopt},     {"8500", std::nullopt},    {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CodePageNamed(c.name), c.page) << c.name;
  }
}

}  // namespace
}  // namespace dravolin
