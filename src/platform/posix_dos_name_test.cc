// Tests of DOS names on the host file system.
#include "platform/posix_dos_name.h"

#include <gtest/gtest.h>

#include "testing/temporary_directory.h"

namespace dravolin {
namespace {

TEST(DosNameTest, Translate) {
  struct Case {
    std::string_view name;
    std::string_view path;
  } cases[] = {
      {"VORTAB.TEX", "VORTAB.TEX"},
      // Blanks around the name go; blanks inside stay.
      {" VORTAB.TEX", "VORTAB.TEX"},
      {"  A B.TXT  ", "A B.TXT"},
      {"   ", ""},
      {"", ""},
      {"DATA\\LIBRARY.DBF", "DATA/LIBRARY.DBF"},
      {"\\PATH.0IA", "/PATH.0IA"},
      // The drive goes, the rest of the path keeps its meaning.
      {"C:\\X\\Y", "/X/Y"},
      {"c:LIB.DBF", "LIB.DBF"},
      {"1:X", "1:X"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TranslateDosName(c.name), c.path) << "name '" << c.name << "'";
  }
}

TEST(DosNameTest, ResolveMatchesEachPartIgnoringCase) {
  TemporaryDirectory dir;
  ASSERT_FALSE(dir.path().empty());
  std::filesystem::create_directory(dir.Path("Data"));
  dir.Write("Data/library.dbf", "x");
  dir.Write("exact.TXT", "x");
  dir.Write("twin", "x");
  dir.Write("TWIN", "x");

  struct Case {
    std::string_view asked;
    std::string_view found;
  } cases[] = {
      {"exact.TXT", "exact.TXT"},
      {"EXACT.txt", "exact.TXT"},
      {"DATA/LIBRARY.DBF", "Data/library.dbf"},
      {"data/Library.Dbf", "Data/library.dbf"},
      // An exact name wins over its twins.
      {"twin", "twin"},
      // Two entries fit: no guessing, the name stays as asked.
      {"Twin", "Twin"},
      // Nothing fits: unchanged, so the open fails on the asked name.
      {"DATA/MISSING.DBF", "DATA/MISSING.DBF"},
      {"NOWHERE/LIBRARY.DBF", "NOWHERE/LIBRARY.DBF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResolveExisting(dir.Path(c.asked)), dir.Path(c.found)) << "asked " << c.asked;
  }
}

}  // namespace
}  // namespace dravolin
