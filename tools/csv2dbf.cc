// dravolin-csv2dbf: builds a defect library (a dBASE III table) from its
// text source, so that a library can be kept, edited and compared as text
// and rebuilt byte for byte. The source is described in library_text.h.
//
// Usage: dravolin-csv2dbf [--encoding CODEPAGE] SOURCE.CSV LIBRARY.DBF
//
// Errors name the source file and line and end the tool with status 1;
// nothing is written then, and a library the tool would replace stays as it was.
#include "library_text.h"
#include "tool_files.h"

int main(int argc, char** argv) {
  return dravolin::tools::ToolMain(dravolin::tools::kCsv2Dbf, argc, argv);
}
