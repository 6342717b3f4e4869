// Opening the defect library and reading its header and field descriptors.
#include "driver/library_header.h"

#include <string>

#include "driver/diagnostics.h"
#include "records/columns.h"

namespace dravolin {

namespace {

// The one structure of library this program reads: 32 fields of fixed
// layout in records of 512 bytes.
constexpr std::uint16_t kFieldDescriptors = 32;
// Header block, descriptors and terminator: 32 + 32 * 32 + 1 = 1057.
constexpr std::uint32_t kHeaderLength = 32 + kFieldDescriptors * 32 + 1;
constexpr std::uint32_t kRecordLength = 512;
// The largest count that fits the 16 bits of recordCount.
constexpr std::uint32_t kMostRecords = 65535;
constexpr std::size_t kNameLength = 11;

// Goes through unsigned char because plain char may be signed: a stored 0x90 would then widen to
// 0xFFFFFF90 instead of 144.
std::uint32_t Byte(const HeaderBlock& block, std::size_t at) {
  return static_cast<unsigned char>(block[at]);
}

// Low byte first: 21 04 gives 0x0421 = 1057. Both at and at + 1 must lie within the 32 bytes of
// the block.
std::uint32_t Word16(const HeaderBlock& block, std::size_t at) {
  return Byte(block, at) | Byte(block, at + 1) << 8;
}

std::uint32_t Word32(const HeaderBlock& block, std::size_t at) {
  return Word16(block, at) | Word16(block, at + 2) << 16;
}

// Tells a file that ends too early from one that could not be read, by the error left in f.
// Callers build this text as an argument of Refuse, so it is complete before the file is closed.
std::string ReadFault(FileAccess& files, const FileRecord& f, std::string_view name) {
  if (f.error == ShortTransfer) {
    return "library file '" + std::string(name) + "' ends within its header of " +
           std::to_string(kHeaderLength) + " bytes";
  }
  return FileFailure("cannot read", "library file", name, files.Calls(), f.error);
}

// Says why the library is refused and closes it.
void Refuse(FileAccess& files, FileRecord& f, const Diagnostics& diagnostics,
            std::string_view line) {
  Say(diagnostics, line);
  bool closeFailed = false;
  files.CloseFile(f, closeFailed);  // nothing more can go wrong with a refused file
}

}  // namespace

// The checks run in a fixed order and the first mismatch is the one reported, so a file wrong in
// several ways still gives a single line.
std::string LibraryStructureFault(const HeaderBlock& header, std::string_view name) {
  std::string quoted = "library file '" + std::string(name) + "'";
  std::uint32_t headerLength = Word16(header, 8);
  if (headerLength != kHeaderLength) {
    return quoted + " has a header of " + std::to_string(headerLength) +
           " bytes; a defect library has " + std::to_string(kHeaderLength);
  }
  std::uint32_t recordLength = Word16(header, 10);
  if (recordLength != kRecordLength) {
    return quoted + " has records of " + std::to_string(recordLength) +
           " bytes; a defect library has " + std::to_string(kRecordLength);
  }
  // Judged at its full 32 bits: the low half alone would turn 65536 records into 0 and let the
  // library through.
  std::uint32_t count = Word32(header, 4);
  if (count > kMostRecords) {
    return quoted + " holds " + std::to_string(count) + " records; at most " +
           std::to_string(kMostRecords) + " can be converted";
  }
  return {};
}

void ReadLibraryHeader(FileAccess& files, FileRecord& f, HeaderBlock& header,
                       std::uint16_t& recordCount, std::uint16_t& fieldCount) {
  files.ReadBlock(f, header);
  recordCount = static_cast<std::uint16_t>(Word16(header, 4));
  // Nothing uses the field count; for a header length below 33 it wraps.
  std::uint16_t headerLength = static_cast<std::uint16_t>(Word16(header, 8));
  // For a length of 1057 this is 1056 / 32 - 1 = 32. For 0 the subtraction wraps to 65535, and
  // 65535 / 32 - 1 = 2046.
  fieldCount = static_cast<std::uint16_t>(static_cast<std::uint16_t>(headerLength - 1U) / 32U - 1U);
}

void ReadFieldDescriptor(FileAccess& files, FileRecord& f, HeaderBlock& descriptor) {
  files.ReadBlock(f, descriptor);
}

void SkipHeaderEnd(FileAccess& files, FileRecord& f) { files.SkipBytes(f, 1); }

bool OpenLibrary(FileAccess& files, const FileNames& names, Settings& settings,
                 FileRecord& libraryFile, const Diagnostics& diagnostics,
                 std::uint16_t& recordCount) {
  std::string_view name = names.libraryName.view();
  // The name was found unfit earlier and its message is ready; no file is open yet, so there is
  // nothing to close.
  if (!names.libraryNameUnfit.empty()) {
    Say(diagnostics, names.libraryNameUnfit);
    return false;
  }
  bool openFailed = false;
  files.OpenFile(libraryFile, name, openFailed);
  if (openFailed) {
    Say(diagnostics,
        FileFailure("cannot open", "library file", name, files.Calls(), libraryFile.error));
    return false;
  }

  HeaderBlock header{};
  std::uint16_t count = 0;
  std::uint16_t fieldCount = 0;
  ReadLibraryHeader(files, libraryFile, header, count, fieldCount);
  // The read error is looked at before the structure: after a short read the block is not whole,
  // and the structure check would blame the header length of a file that is merely cut off.
  if (libraryFile.error != 0) {
    Refuse(files, libraryFile, diagnostics, ReadFault(files, libraryFile, name));
    return false;
  }
  if (std::string fault = LibraryStructureFault(header, name); !fault.empty()) {
    Refuse(files, libraryFile, diagnostics, fault);
    return false;
  }

  // One element more than there are descriptors, so that the index is the field number; element 0
  // stays unused.
  std::array<HeaderBlock, kFieldDescriptors + 1> descriptors{};  // 1 to 32
  for (std::uint16_t i = 1; i <= kFieldDescriptors; ++i) {
    ReadFieldDescriptor(files, libraryFile, descriptors[i]);
  }
  // The terminator byte is dropped whatever it holds.
  SkipHeaderEnd(files, libraryFile);
  // One check answers for the 32 descriptor reads and the skip. A file of 1056 bytes, lacking just
  // the terminator, is refused here.
  if (libraryFile.error != 0) {
    Refuse(files, libraryFile, diagnostics, ReadFault(files, libraryFile, name));
    return false;
  }

  // Field names are kept as stored: up to the first 0 byte of their 11.
  if (!settings.titlesFromConfig) {
    // Titles are set only once the whole header has been read, so a refused library leaves the
    // settings as they were.
    for (std::uint16_t n = 1; n <= kColumnNumbers; ++n) {
      const Column& column = ColumnOf(n);
      if (!column.titleIsFieldName) continue;
      // The view is limited to 11 bytes because a name may fill them all and then has no 0 to end
      // it.
      StrAssign(TextView(std::string_view(descriptors[column.field].data(), kNameLength)),
                settings.ColumnTitles[n]);
    }
  }
  // Assigned last, so every failing return above leaves the caller's value alone.
  recordCount = count;
  return true;
}

}  // namespace dravolin
