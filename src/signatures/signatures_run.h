// One run of the signature program: the command line, the measured points,
// the configuration and the library read through the conversion's own
// readers and selection, then the plot with its ranking, or the check.
#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "driver/diagnostics.h"
#include "driver/settings.h"
#include "errors/delays.h"
#include "errors/error_reports.h"
#include "errors/text_screen.h"
#include "platform/break_key.h"
#include "platform/dos.h"
#include "platform/handler_runner.h"
#include "platform/mouse.h"
#include "platform/screen_buffer.h"
#include "platform/tick_clock.h"
#include "records/emission.h"
#include "records/module_chain.h"
#include "signatures/measured_points.h"
#include "signatures/options.h"
#include "signatures/ranking.h"
#include "signatures/signature_plot.h"
#include "signatures/signature.h"
#include "signatures/simulated_scan.h"
#include "support/console.h"
#include "support/dos_calls.h"
#include "support/file_access.h"
#include "support/path_file.h"

namespace dravolin {

inline constexpr std::string_view kSignaturesName = "dravolin-signatures";
inline constexpr std::string_view kSignaturesVersion = "1.0";

// Exit statuses.
inline constexpr int kSignaturesDone = 0;
inline constexpr int kSignaturesFailed = 1;  // a file could not be read or written
inline constexpr int kSignaturesBadUsage = 2;

// The most lines one plot holds: pdflatex compiles a document of this many
// in a few seconds and well within its memory.
inline constexpr std::uint32_t kMaxPlotLines = 1000;

// The break key of a program without a screen: never pressed, so the break
// ends the program as the system ends any other.
class UnpressedBreakKey final : public BreakKey {
 public:
  bool Pressed() override { return false; }
};

// The look-up's reports, were one made, as one line on standard error each:
// the program has no screen for a notice and runs no handler programs.
class DiagnosticsHandlerRunner final : public HandlerRunner {
 public:
  explicit DiagnosticsHandlerRunner(std::ostream& diagnostics) : diagnostics_(diagnostics) {}
  std::uint16_t RunHandler(std::string_view path, std::uint16_t code,
                           std::string_view text) override;

 private:
  std::ostream& diagnostics_;
};

class SignaturesRun {
 public:
  // out receives --help, --version, the fit, the ranking and the check;
  // diagnostics the one-line messages.
  SignaturesRun(Dos& dos, std::ostream& out, std::ostream& diagnostics);

  // The whole run; gives the exit status.
  int Run(std::span<const std::string_view> arguments);

 private:
  // Each gives FALSE after saying why.
  bool ReadPoints();
  bool ReadLibrary();
  bool OutputIsAnInput();
  bool WriteDocument(const std::string& document);
  // The sample's material and carrier, from the options or the
  // configuration; FALSE after saying which is missing.
  bool ChooseSample();
  // The fit, the ranking and the verdict on standard output, and the
  // ranked lines into the plot, best first.
  bool Rank(SignaturePhysics& physics, SignaturePlot& plot);
  // The sample's material as the user reads it.
  std::string SampleMaterialName() const;
  void Check();
  void Plot();
  // Names on standard error the measured points that --range leaves out.
  void SayPointsOutsideRange();
  void Say(std::string_view line);

  Dos& dos_;
  std::ostream& out_;
  // The messages of this program and of the conversion's readers, all
  // under this program's name.
  Diagnostics diagnostics_;
  // The machine of a program without a screen: the configuration reader's
  // console line goes nowhere.
  UnpressedBreakKey breakKey_;
  ScreenBuffer screen_;
  MonotonicTickClock clock_;
  NoMouse mouse_;
  DiagnosticsHandlerRunner handlers_;
  ModuleChain modules_;
  // The modules the run uses by name.
  DosCalls& dosCalls_ = modules_.dosCalls;
  FileAccess& files_ = modules_.files;
  Console& console_ = modules_.console;
  Emission& emission_ = modules_.emission;

  SignatureOptions options_;
  std::vector<MeasuredPoint> points_;
  Sample sample_;
  std::string sampleMaterialText_;
  std::string tableName_;  // the table's output that line 5 (or the default) names  // the sample's material as the user or line 25 gave it
  std::vector<ScanPoint> scan_;  // a measured scan, for the spectra
  FileNames names_;
  Settings settings_;
  double window_ = 0.0;
  LibrarySignatures library_;
  int status_ = kSignaturesDone;
  int failStatus_ = kSignaturesFailed;  // of a run that stops before its work
};

}  // namespace dravolin
