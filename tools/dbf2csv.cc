// dravolin-dbf2csv: writes a defect library (a dBASE III table) as the text
// source that dravolin-csv2dbf builds it from: every record, deleted ones
// with their mark, the header's date and every value exactly as stored.
// The source is described in library_text.h.
//
// Usage: dravolin-dbf2csv [--encoding CODEPAGE] LIBRARY.DBF SOURCE.CSV
//
// A file that is not a defect library, or that holds a byte the source
// cannot carry, is refused with a message naming the file and the record;
// nothing is written then (status 1).
#include "library_text.h"
#include "tool_files.h"

int main(int argc, char** argv) {
  return dravolin::tools::ToolMain(dravolin::tools::kDbf2Csv, argc, argv);
}
