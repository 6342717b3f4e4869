// The frame of a library tool.
#include "tool_files.h"

#include <cstdint>
#include <iostream>
#include <iterator>
#include <memory>
#include <new>
#include <vector>

#include "driver/diagnostics.h"
#include "driver/help_text.h"
#include "platform/system.h"
#include "support/dos_calls.h"
#include "support/file_replacement.h"
#include "support/licence.h"

namespace dravolin::tools {

namespace {

// Reason words this code as a full disk, without asking DescribeDosError.
constexpr std::uint16_t kShortTransfer = 29;
// The create step of a replacement reports this code when the names it tried were taken;
// WriteOutput words that case differently.
constexpr std::uint16_t kFileExists = 80;
// Most bytes one DOS call moves here.
constexpr std::size_t kChunk = 32768;

// One failed call: the program's error code and the system's words for it.
struct Failure {
  // Either the DOS code as returned, or 30 plus the critical error's number; Done makes the
  // choice.
  std::uint16_t code = 0;
  std::string systemText;
};

// One run of a tool. Run sorts the arguments, then ReadInput loads the whole input, the tool's
// conversion builds the whole output in memory, and only then does WriteOutput touch the target. A
// refusal at any stage ends the run before the next one starts.
class ToolRun {
 public:
  // The tool, the DOS layer and the streams are held by reference, so they must outlive the run.
  ToolRun(const Tool& tool, Dos& dos, ToolStreams streams)
      : tool_(tool), dos_(dos), streams_(streams) {}

  int Run(std::span<const std::string_view> arguments);

 private:
  // Always gives false, so that a bool method can report and fail in one statement: return
  // Refuse(...). Run ignores the result and returns 1 itself.
  bool Refuse(const std::string& line) {
    Say(Diagnostics{streams_.err, tool_.name}, line);
    return false;
  }
  // The outcome of a call; FALSE with the failure kept when it failed.
  bool Done(DosResult result, std::int16_t critical, Failure& failure) const {
    if (!result.carry) return true;
    // A critical number of 0 or more wins over ax: critical 2 is kept as 32, while critical -1
    // with ax 5 stays 5. Callers therefore set critical to -1 before the call.
    failure.code = critical >= 0 ? static_cast<std::uint16_t>(30 + critical) : result.ax;
    // The system's words are taken at once, before another DOS call, such as the Close after a
    // failed read, can fail in its turn.
    failure.systemText = dos_.LastErrorText();
    return false;
  }
  std::string Reason(const Failure& failure) const {
    if (failure.code == kShortTransfer) return "the disk is full";
    return DescribeDosError(failure.code, failure.systemText);
  }
  bool ReadInput(const std::string& name, std::string& bytes);
  // Puts the output in place whole, through a new file beside it.
  bool WriteOutput(const std::string& name, const std::string& bytes);
  void Usage(std::ostream& out) const;

  const Tool& tool_;
  Dos& dos_;
  ToolStreams streams_;
};

std::string Named(std::string_view name) { return name == "-" ? "-" : Quoted(name); }

void ToolRun::Usage(std::ostream& out) const {
  out << "Usage: " << tool_.name << " [--encoding CODEPAGE] " << tool_.operands << '\n'
      << tool_.purpose << '\n'
      << "\n"
         "  -                    as a file name: standard input or standard output\n"
         "  --encoding CODEPAGE  the text file is UTF-8 and the library's texts are in\n"
         "                       code page 437, 850 or 1252 (also cp437, cp850, cp1252);\n"
         "                       without it the text file holds the library's bytes\n"
         "  --help               this text\n"
         "  --version            the version\n";
}

int ToolRun::Run(std::span<const std::string_view> arguments) {
  // Both words count only as the sole argument; with others beside them they go through the loop
  // below like any argument.
  if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "--version")) {
    if (arguments[0] == "--help") {
      Usage(streams_.out);
    } else {
      streams_.out << tool_.name << " (dravolin) " << kVersion << '\n' << kLicenceLines;
    }
    // Output may sit in a buffer until the flush, so the stream is tested only after it; a full
    // disk then gives status 1.
    streams_.out.flush();
    if (streams_.out) return 0;
    Say(Diagnostics{streams_.err, tool_.name}, "cannot write to standard output");
    return 1;
  }
  ToolOptions options;
  std::vector<std::string_view> operands;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string_view argument = arguments[i];
    // The first operand ends the options: in "IN --encoding 850" all three words are operands. A
    // lone dash is an operand, and so is a name with a single leading dash.
    if (!operands.empty() || argument == "-" || !argument.starts_with("--")) {
      operands.push_back(argument);
      continue;
    }
    std::string_view value;
    if (argument.starts_with("--encoding=")) {
      // 11 is the length of "--encoding=", so "--encoding=850" leaves "850".
      value = argument.substr(11);
    } else if (argument == "--encoding" && i + 1 < arguments.size()) {
      // The step of i consumes the value, which would otherwise be taken as the first operand. A
      // closing "--encoding" with no value after it falls to the unknown option below.
      value = arguments[++i];
    } else {
      Refuse("unknown option " + Quoted(argument) + " (try '" + tool_.name + " --help')");
      return 1;
    }
    options.encoding = CodePageNamed(value);
    if (!options.encoding) {
      Refuse("the code page " + Quoted(value) + " is not one of 437, 850 and 1252");
      return 1;
    }
  }
  if (operands.size() != 2) {
    streams_.err << "usage: " << tool_.name << " [--encoding CODEPAGE] " << tool_.operands
                 << '\n';
    return 1;
  }
  std::string input(operands[0]);
  std::string output(operands[1]);
  // Writing over the input, by its own name or through a link, would lose
  // it before the conversion is known to be good.
  if (input != "-" && output != "-" && dos_.SameFile(output.c_str(), input.c_str())) {
    Refuse(Named(output) + " is the input " + Named(input) + "; it was not overwritten");
    return 1;
  }
  std::string read;
  if (!ReadInput(input, read)) return 1;
  std::string converted;
  std::string error;
  // The conversion sees the input complete and fills a string, so refusing a bad input leaves the
  // target untouched. The name is passed for its messages, hence words in place of the dash.
  if (!tool_.convert(read, input == "-" ? std::string("standard input") : input, options,
                     converted, error)) {
    Refuse(error);
    return 1;
  }
  return WriteOutput(output, converted) ? 0 : 1;
}

bool ToolRun::ReadInput(const std::string& name, std::string& bytes) {
  if (name == "-") {
    // Stream buffer iterators take the bytes as they are; formatted input would skip blanks and
    // line ends.
    bytes.assign(std::istreambuf_iterator<char>(streams_.in), std::istreambuf_iterator<char>());
    if (streams_.in.bad()) return Refuse("cannot read standard input");
    return true;
  }
  Failure failure;
  std::int16_t critical = -1;
  DosResult opened = dos_.Open(name.c_str(), 0, critical);
  if (!Done(opened, critical, failure)) {
    return Refuse("cannot open " + Quoted(name) + ": " + Reason(failure));
  }
  std::vector<char> chunk(kChunk);
  while (true) {
    critical = -1;
    DosResult got =
        dos_.Read(opened.ax, chunk.data(), static_cast<std::uint16_t>(chunk.size()), critical);
    if (!Done(got, critical, failure)) {
      critical = -1;
      dos_.Close(opened.ax, critical);  // the read's failure is what the user needs to know
      return Refuse("cannot read " + Quoted(name) + ": " + Reason(failure));
    }
    // Only a read of 0 bytes is the end. A read shorter than the chunk is appended and the loop
    // asks again.
    if (got.ax == 0) break;
    bytes.append(chunk.data(), got.ax);
  }
  critical = -1;
  if (!Done(dos_.Close(opened.ax, critical), critical, failure)) {
    return Refuse("cannot close " + Quoted(name) + ": " + Reason(failure));
  }
  return true;
}

bool ToolRun::WriteOutput(const std::string& name, const std::string& bytes) {
  if (name == "-") {
    streams_.out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    streams_.out.flush();
    if (!streams_.out) return Refuse("cannot write to standard output");
    return true;
  }
  const FileReplacement written = ReplaceFile(dos_, name, bytes);
  if (written.Done()) return true;
  const std::string reason = Reason({written.code, written.systemText});
  using Step = FileReplacement::Step;
  // A device is written where it stands, so the message cannot promise that it is as it was. For a
  // device the create step is its opening.
  if (written.device) {
    return Refuse((written.failed == Step::kCreate ? "cannot open " : "cannot write ") +
                  Quoted(name) + ": " + reason);
  }
  const std::string kept = "; " + Quoted(name) + " is as it was";
  // Empty when no incomplete file stayed behind; otherwise a second reason, made from the code and
  // text of the failed removal.
  const std::string discard =
      written.leftBehindCode == 0
          ? std::string()
          : "; the incomplete " + Quoted(written.newName) + " could not be removed: " +
                Reason({written.leftBehindCode, written.leftBehindText});
  switch (written.failed) {
    // Nothing was created at this step, so neither message adds the sentence about an incomplete
    // file.
    case Step::kCreate:
      if (written.code == kFileExists) {
        return Refuse("cannot create a new file beside " + Quoted(name) + ": " +
                      Quoted(written.newName) + " and the names before it exist" + kept);
      }
      return Refuse("cannot create " + Quoted(written.newName) + " to replace " + Quoted(name) +
                    ": " + reason + kept);
    case Step::kRename:
      return Refuse("cannot replace " + Quoted(name) + " by " + Quoted(written.newName) + ": " +
                    reason + kept + discard);
    // Failures of the new file's contents, such as the write or the commit, are all told as a
    // failure to write the target the user named.
    default:
      return Refuse("cannot write " + Quoted(name) + ": " + reason + kept + discard);
  }
}

}  // namespace

int RunTool(const Tool& tool, std::span<const std::string_view> arguments, Dos& dos,
            ToolStreams streams) {
  try {
    // Only memory failure is turned into a status here; any other exception passes on to the
    // caller.
    return ToolRun(tool, dos, streams).Run(arguments);
  } catch (const std::bad_alloc&) {
    // A library or text too large for the memory left: nothing has been
    // put in the target's place, and the memory taken is free again.
    Say(Diagnostics{streams.err, tool.name}, "out of memory");
    return 1;
  }
}

int ToolMain(const Tool& tool, int argc, char** argv) {
  ReportFailedWrites();
  // With argc 0 there is no program name to skip, and starting at argv + 1 would put the start of
  // the range past its end.
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::unique_ptr<Dos> dos = MakeSystemDos();
  // Must come before RunTool uses the streams: a library is binary, and a system with a text mode
  // would alter its line-end bytes.
  MakeStandardStreamsBinary();
  return RunTool(tool, arguments, *dos, ToolStreams{std::cin, std::cout, std::cerr});
}

}  // namespace dravolin::tools
