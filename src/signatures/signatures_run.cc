// The signature program's run.
#include "signatures/signatures_run.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "driver/configuration.h"
#include "driver/diagnostics.h"
#include "driver/library_header.h"
#include "signatures/peak_check.h"
#include "signatures/ranking.h"
#include "signatures/signature_plot.h"
#include "support/licence.h"
#include "support/number_text.h"
#include "support/text.h"

namespace dravolin {
namespace {

constexpr std::string_view kDefaultLibraryName = "LIBRARY.DBF";
constexpr std::string_view kDefaultOutputName = "SIGNATURES.TEX";
// The largest block one DOS call moves.
constexpr std::size_t kBlock = 32768;

// Rows of cells written in columns as wide as their widest cell, two blanks
// apart; the columns named in rightAligned are aligned on the right.
std::string Columns(const std::vector<std::vector<std::string>>& rows,
                    const std::vector<bool>& rightAligned) {
  std::vector<std::size_t> widths(rightAligned.size(), 0);
  for (const auto& row : rows) {
    for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], row[c].size());
  }
  std::string text;
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (c > 0) line += "  ";
      const std::string padding(widths[c] - row[c].size(), ' ');
      line += rightAligned[c] ? padding + row[c] : row[c] + padding;
    }
    line.erase(line.find_last_not_of(' ') + 1);
    text += line + '\n';
  }
  return text;
}

std::string CarrierName(std::uint16_t carrier) { return carrier == 1 ? "electrons" : "holes"; }

}  // namespace

std::uint16_t DiagnosticsHandlerRunner::RunHandler(std::string_view, std::uint16_t code,
                                                   std::string_view text) {
  diagnostics_ << kSignaturesName << ": the material constants report error " << code << ": "
               << text << '\n';
  return kHandlerRan;
}

SignaturesRun::SignaturesRun(Dos& dos, std::ostream& out, std::ostream& diagnostics)
    : out_(out),
      diagnostics_(diagnostics),
      dosCalls_(dos, breakKey_),
      files_(dosCalls_),
      console_(screen_),
      pathFile_(files_),
      textScreen_(screen_),
      handlers_(diagnostics),
      delays_(clock_, mouse_),
      reports_(textScreen_, delays_, pathFile_, handlers_),
      emission_(reports_) {}

void SignaturesRun::Say(std::string_view line) {
  // The conversion's own form of a message, control bytes shown as codes.
  std::ostringstream said;
  dravolin::Say(said, line);
  Relay(said.str());
}

void SignaturesRun::Relay(const std::string& said) {
  std::istringstream lines(said);
  std::string line;
  constexpr std::string_view kTheirs = "dravolin: ";
  while (std::getline(lines, line)) {
    if (std::string_view(line).starts_with(kTheirs)) line.erase(0, kTheirs.size());
    diagnostics_ << kSignaturesName << ": " << line << '\n';
  }
  diagnostics_.flush();
}

int SignaturesRun::Run(std::span<const std::string_view> arguments) {
  if (std::string error = ParseSignatureOptions(arguments, options_); !error.empty()) {
    Say(error + " (see " + std::string(kSignaturesName) + " --help)");
    return kSignaturesBadUsage;
  }
  if (options_.help) {
    out_ << SignatureUsage();
    return kSignaturesDone;
  }
  if (options_.version) {
    out_ << kSignaturesName << ' ' << kSignaturesVersion << '\n' << kLicenceLines;
    return kSignaturesDone;
  }
  if (!options_.pointsName.empty() && !ReadPoints()) return kSignaturesFailed;
  if (!ReadLibrary()) return kSignaturesFailed;
  if (options_.check) {
    Check();
  } else {
    Plot();
  }
  out_.flush();
  return status_;
}

bool SignaturesRun::ReadPoints() {
  const std::string& name = options_.pointsName;
  std::uint16_t handle = 0;
  std::uint16_t error = 0;
  dosCalls_.DosOpen(handle, name, 0, error);
  if (error != 0) {
    Say(FileFailure("cannot open", "points file", name, dosCalls_, error));
    return false;
  }
  std::string text;
  std::vector<char> block(kBlock);
  for (;;) {
    std::uint16_t count = 0;
    dosCalls_.DosRead(handle, block.data(), static_cast<std::uint16_t>(block.size()), count, error);
    if (error != 0 || count == 0) break;
    text.append(block.data(), count);
  }
  std::uint16_t closeError = 0;
  dosCalls_.DosClose(handle, closeError);
  if (error != 0) {
    Say(FileFailure("cannot read", "points file", name, dosCalls_, error));
    return false;
  }
  if (std::string problem = ParseMeasuredPoints(text, points_); !problem.empty()) {
    Say("points file " + Quoted(name) + " " + problem);
    return false;
  }
  return true;
}

bool SignaturesRun::ReadLibrary() {
  names_.configName = RunFileName(options_.configName);
  names_.libraryName = RunFileName(kDefaultLibraryName);
  names_.outputName = RunFileName(kDefaultOutputName);
  std::ostringstream said;
  bool failed = false;
  ReadConfigurationFile(files_, console_, names_, settings_, said, failed);
  if (failed) {
    Relay(said.str());
    return false;
  }
  if (!options_.libraryName.empty()) names_.libraryName = RunFileName(options_.libraryName);
  if (!options_.outputName.empty()) names_.outputName = RunFileName(options_.outputName);
  window_ = options_.window.value_or(settings_.tmaxTimeConstant);
  // Refused before any work, as the table refuses it.
  if (!options_.check && OutputIsAnInput()) return false;

  FileRecord libraryFile;
  std::uint16_t recordCount = 0;
  OpenLibrary(files_, names_, settings_, libraryFile, said, failed, recordCount);
  if (failed) {
    Relay(said.str());
    return false;
  }
  SignaturePhysics physics(settings_, emission_);
  CollectSignatures(files_, libraryFile, recordCount, settings_, physics, window_, library_);
  bool closeFailed = false;
  files_.CloseFile(libraryFile, closeFailed);
  if (library_.recordsRead < recordCount) {
    // As the table does: what could be read is shown, and the run says so.
    Say("library file " + Quoted(names_.libraryName.view()) + " ends after " +
        std::to_string(library_.recordsRead) + " of " + std::to_string(recordCount) + " records");
    status_ = kSignaturesFailed;
  }
  return true;
}

void SignaturesRun::Check() {
  SignaturePhysics physics(settings_, emission_);
  const PeakCheck check = CheckPeaks(library_.signatures, physics, options_.tolerance);
  std::vector<std::vector<std::string>> rows;
  if (!check.mismatches.empty()) {
    rows.push_back({"identifier", "material", "measured (K)", "computed (K)", "difference (K)"});
  }
  for (const PeakMismatch& m : check.mismatches) {
    const Signature& s = library_.signatures[m.index];
    const bool found = m.computed > 0.0;
    rows.push_back({s.identifier, s.material, NumberText(s.measuredTemperature, 1, 5),
                    found ? NumberText(m.computed, 1, 5) : "none",
                    found ? (m.difference > 0.0 ? "+" : "") + NumberText(m.difference, 1, 5) : "-"});
  }
  out_ << Columns(rows, {false, false, true, true, true});
  out_ << check.mismatches.size() << " of " << check.checked
       << " records with a measured peak are more than " << PlotNumber(options_.tolerance)
       << " K off their computed T-max\n";
}

void SignaturesRun::Plot() {
  SignaturePhysics physics(settings_, emission_);
  const std::vector<Signature>& signatures = library_.signatures;
  const double rangeLow = options_.rangeLow.value_or(0.0);
  const double rangeHigh = options_.rangeHigh.value_or(kHighestRangeTemperature * 10.0);
  const auto inRange = [rangeLow, rangeHigh](const Signature& s) {
    return s.lowTemperature < rangeHigh && s.highTemperature > rangeLow;
  };
  const auto drawable = [&inRange](const Signature& s) { return s.HasRange() && inRange(s); };

  SignaturePlot plot;
  plot.libraryName = std::string(names_.libraryName.view());
  plot.window = window_;
  plot.rangeLow = options_.rangeLow;
  plot.rangeHigh = options_.rangeHigh;
  plot.points = points_;

  std::vector<bool> taken(signatures.size(), false);
  const auto take = [&](std::uint32_t index, std::uint32_t rank, double rms) {
    if (plot.lines.size() >= kMaxPlotLines || !drawable(signatures[index])) return;
    plot.lines.push_back(PlotLine{&signatures[index], rank, rms});
    taken[index] = true;
  };

  if (!points_.empty()) {
    const Ranking ranking = RankSignatures(signatures, points_, physics);
    // The fit's cross-section is for the material and carrier the
    // configuration selects, else for those of the best match.
    std::string material(settings_.materialFilter.view());
    std::uint16_t carrier = settings_.carrierFilter;
    const Signature* best = ranking.ranked.empty() ? nullptr : &signatures[ranking.ranked[0].index];
    if (material == "ALL") material = best != nullptr ? best->material : "";
    if (carrier != 1 && carrier != 2) carrier = best != nullptr ? best->carrier : 1;
    physics.SelectMaterial(material, carrier);
    plot.fit = FitPoints(points_, physics.PrefactorAtOneKelvin(carrier));
    plot.fitDescription = "for the masses of " + (material.empty() ? "other materials" : material) +
                          ", " + CarrierName(carrier);

    out_ << "fit: E = " << NumberText(plot.fit->energy, 3, 5) << " eV, sigma = "
         << NumberText(plot.fit->crossSection, -2, 8) << " cm2 " << plot.fitDescription << ", from "
         << points_.size() << " points\n";
    std::vector<std::vector<std::string>> rows;
    rows.push_back(
        {"rank", "identifier", "material", "", "E (eV)", "sigma (cm2)", "RMS ln tau", "points"});
    for (std::uint32_t r = 0; r < ranking.ranked.size(); ++r) {
      const RankedSignature& ranked = ranking.ranked[r];
      const Signature& s = signatures[ranked.index];
      rows.push_back({std::to_string(r + 1), s.identifier, s.material, s.carrier == 1 ? "n" : "p",
                      NumberText(s.energy, 3, 5), NumberText(s.crossSection, -2, 8), NumberText(ranked.rms, 3, 5),
                      std::to_string(ranked.points)});
      take(ranked.index, r + 1, ranked.rms);
    }
    out_ << Columns(rows, {true, false, false, false, true, true, true, true});
    switch (ranking.over) {
      case RankedOver::kCoveringAll:
        if (ranking.leftOut > 0) {
          Say(std::to_string(ranking.leftOut) + " of " + std::to_string(signatures.size()) +
              " records are not ranked: their temperature ranges do not hold every measured "
              "temperature");
        }
        break;
      case RankedOver::kWithinRange:
        Say("no record's temperature range holds every measured temperature: each record is "
            "ranked over the points within its range, if two or more");
        break;
      case RankedOver::kEverySignature:
        Say("no record's temperature range holds two of the measured temperatures: every record "
            "is ranked over every point");
        break;
    }
  }
  // Then every other line in library order, as room is left.
  std::uint32_t drawableCount = 0;
  std::uint32_t outside = 0;
  for (std::uint32_t i = 0; i < signatures.size(); ++i) {
    if (drawable(signatures[i])) ++drawableCount;
    if (signatures[i].HasRange() && !inRange(signatures[i])) ++outside;
    if (!taken[i]) take(i, 0, 0.0);
  }
  plot.leftOut = drawableCount - static_cast<std::uint32_t>(plot.lines.size());
  if (plot.leftOut > 0) {
    Say(std::to_string(plot.leftOut) + " of " + std::to_string(drawableCount) +
        " lines are left out: a plot holds at most " + std::to_string(kMaxPlotLines) +
        (points_.empty() ? " (the first in the library are drawn)" : " (the best-ranked are drawn)"));
  }
  if (outside > 0) {
    Say(std::to_string(outside) + " of " + std::to_string(library_.selectedCount) +
        " selected records lie outside the range " + PlotNumber(rangeLow) + ":" +
        PlotNumber(rangeHigh) + " K");
  }
  const std::uint32_t withoutLine = library_.selectedCount - drawableCount - outside;
  if (withoutLine > 0) {
    Say(std::to_string(withoutLine) + " of " + std::to_string(library_.selectedCount) +
        " selected records have no line: no valid energy, no cross-section or no temperature "
        "range");
  }
  if (!WriteDocument(SignatureDocument(plot, physics))) status_ = kSignaturesFailed;
}

bool SignaturesRun::OutputIsAnInput() {
  const std::string_view name = names_.outputName.view();
  for (auto [input, role] : {std::pair{names_.configName.view(), "configuration"},
                             std::pair{names_.libraryName.view(), "library"},
                             std::pair{std::string_view(options_.pointsName), "points file"}}) {
    if (!input.empty() && dosCalls_.SameFile(name, input)) {
      Say("output file " + Quoted(name) + " is the " + role + " of this run; it was not overwritten");
      return true;
    }
  }
  return false;
}

bool SignaturesRun::WriteDocument(const std::string& document) {
  const std::string_view name = names_.outputName.view();
  std::uint16_t handle = 0;
  std::uint16_t error = 0;
  dosCalls_.DosCreate(handle, name, error);
  if (error != 0) {
    Say(FileFailure("cannot create", "output file", name, dosCalls_, error));
    return false;
  }
  std::size_t written = 0;
  while (error == 0 && written < document.size()) {
    const auto n = static_cast<std::uint16_t>(std::min(kBlock, document.size() - written));
    std::uint16_t count = 0;
    dosCalls_.DosWrite(handle, document.data() + written, n, count, error);
    if (error == 0 && count < n) error = ShortTransfer;  // the disk is full
    written += count;
  }
  std::uint16_t closeError = 0;
  dosCalls_.DosClose(handle, closeError);
  if (error == 0) error = closeError;
  if (error != 0) {
    Say(FileFailure("cannot write", "output file", name, dosCalls_, error));
    return false;
  }
  return true;
}

}  // namespace dravolin
