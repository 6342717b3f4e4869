// The first parameter decides: exactly --help or --version is answered on
// standard output, everything else is left to the run.
#include "driver/gnu_options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "driver/help_text.h"
#include "support/licence.h"

namespace dravolin {
namespace {

// Runs AnswerGnuOption on command tails held in memory and checks both the flag it returns and the
// text it writes. Answer joins a FixedCommandTail to a string stream, hands back the text as its
// result and the flag through answered. The tests start that flag at the opposite of what they
// expect, so a value left over cannot pass for an answer.
std::string Answer(const std::string& tail, bool& answered) {
  FixedCommandTail commandTail(tail);
  std::ostringstream out;
  answered = AnswerGnuOption(commandTail, out);
  return out.str();
}

TEST(GnuOptions, HelpIsTheUsageAndTheNineHelpLines) {
  for (std::string tail : {" --help", " --help LIB.DBF OUT.TEX", "   --help"}) {
    SCOPED_TRACE(tail);
    bool answered = false;
    std::string text = Answer(tail, answered);
    EXPECT_TRUE(answered);
    EXPECT_EQ(text.rfind("Usage: dravolin [CONFIG [LIBRARY [OUTPUT]]]\n", 0), 0U) << text;
    std::string lines;
    for (std::string_view line : kHelpLines) lines += std::string(line) + "\n";
    // Ends the test on a text that is too short, since the unsigned subtraction below would wrap.
    ASSERT_GE(text.size(), lines.size());
    EXPECT_EQ(text.substr(text.size() - lines.size()), lines);
  }
}

TEST(GnuOptions, VersionIsTheBannersVersion) {
  bool answered = false;
  std::string text = Answer(" --version", answered);
  EXPECT_TRUE(answered);
  EXPECT_EQ(text.substr(0, text.find('\n') + 1), "dravolin 4.0\n");
  // Ties the two separately written constants together; the comma keeps "4.0" from matching a
  // longer number such as 4.01.
  EXPECT_NE(kBanner.find("Version " + std::string(kVersion) + ","), std::string_view::npos);
  EXPECT_TRUE(text.ends_with(kLicenceLines)) << text;
  // The version line and the line about the port end in one newline each, so the licence lines
  // must bring two.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);
}

TEST(GnuOptions, EverythingElseIsLeftToTheRun) {
  // Near misses: other case, one dash, a letter too many or too few, and an option in second
  // place.
  for (std::string tail : {"", " ?", " /?", " -?", " --HELP", " -help", " --helpx", " --versio",
                           " DRAVOLIN.CON --help", " x --version"}) {
    SCOPED_TRACE(tail);
    bool answered = true;
    EXPECT_EQ(Answer(tail, answered), "");
    EXPECT_FALSE(answered);
  }
}

}  // namespace
}  // namespace dravolin
