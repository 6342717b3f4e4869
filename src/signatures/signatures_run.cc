// The signature program's run.
#include "signatures/signatures_run.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "driver/configuration.h"
#include "driver/diagnostics.h"
#include "driver/library_header.h"
#include "signatures/peak_check.h"
#include "signatures/ranking.h"
#include "signatures/signature_plot.h"
#include "support/file_replacement.h"
#include "support/licence.h"
#include "support/number_text.h"
#include "support/text.h"
#include "support/text_utilities.h"

namespace dravolin {
namespace {

// Runs the signature program once: it checks the options, reads the measured points or scan, the
// configuration and the library, then either compares stored peaks with computed ones or ranks the
// records and writes a plot. Each stage leaves its result in members that the next one reads, so
// the order in Run and ReadLibrary matters: the sample depends on the points and the
// configuration, and the signatures on the settings and the window. Results go to the output
// stream, failures and remarks to the diagnostics. A run can finish its report and still return a
// failure status, which status_ carries to the end.
constexpr std::string_view kDefaultLibraryName = "LIBRARY.DBF";
constexpr std::string_view kDefaultOutputName = "SIGNATURES.TEX";
// The largest block one DOS call moves.
constexpr std::size_t kBlock = 32768;

// Rows of cells written in columns as wide as their widest cell, two blanks
// apart; the columns named in rightAligned are aligned on the right.
std::string Columns(const std::vector<std::vector<std::string>>& rows,
                    const std::vector<bool>& rightAligned) {
  // There is one width for each entry of rightAligned, so no row may have more cells than that; a
  // shorter row is fine. Widths count bytes: beside a widest cell of 6, the cell 0.50 gets two
  // blanks, in front when right-aligned and behind otherwise.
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
    // Removes the padding that a left-aligned or empty last cell leaves. In a line of blanks only,
    // find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole line is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    text += line + '\n';
  }
  return text;
}

// Only code 1 means electrons; any other value reads as holes, so callers must have settled the
// carrier before.
std::string CarrierName(std::uint16_t carrier) { return carrier == 1 ? "electrons" : "holes"; }

// A text of the library for standard output: its control bytes would act
// on the terminal, so they are shown as codes, as in every message.
std::string Shown(std::string_view text) { return Visible(text); }

}  // namespace

// No handler program is started: the code and text become one message line, and the caller is told
// that a handler ran. The first argument is not used.
std::uint16_t DiagnosticsHandlerRunner::RunHandler(std::string_view, std::uint16_t code,
                                                   std::string_view text) {
  Say(Diagnostics(diagnostics_, kSignaturesName),
      "the material constants report error " + std::to_string(code) + ": " + std::string(text));
  return kHandlerRan;
}

// The run's own messages and those of handlers_ go to the same stream, and both are given the
// program's name, so the user sees one kind of message line. The streams are the caller's and must
// outlive this object.
SignaturesRun::SignaturesRun(Dos& dos, std::ostream& out, std::ostream& diagnostics)
    : dos_(dos),
      out_(out),
      diagnostics_(diagnostics, kSignaturesName),
      handlers_(diagnostics),
      modules_(dos, breakKey_, screen_, clock_, mouse_, handlers_) {}

// The qualified name is needed: inside the class, plain Say finds this one-argument member and
// hides the function of the namespace.
void SignaturesRun::Say(std::string_view line) { dravolin::Say(diagnostics_, line); }

// A usage error is reported before anything else, then help wins over version, and neither of
// these touches a file. The returned status comes from one of three places: a constant here,
// failStatus_ when ReadLibrary gives up, or status_ when the work went to its end.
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
  // The points must be read before the library: ReadLibrary calls ChooseSample, which takes empty
  // points_ to mean that nothing will be ranked and then asks for no material or carrier.
  if (!options_.pointsName.empty() && !ReadPoints()) return kSignaturesFailed;
  if (!ReadLibrary()) return failStatus_;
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
  // Only a count of zero or an error ends the loop; a block that is not full does not. A file of
  // 70000 bytes comes as 32768, 32768 and 4464 bytes, then zero. The block size must stay below
  // 65536 to fit the 16-bit count.
  for (;;) {
    std::uint16_t count = 0;
    dosCalls_.DosRead(handle, block.data(), static_cast<std::uint16_t>(block.size()), count, error);
    if (error != 0 || count == 0) break;
    text.append(block.data(), count);
  }
  // The close has an error variable of its own, so that it cannot overwrite the read's error,
  // which is tested only after the handle is given back.
  std::uint16_t closeError = 0;
  dosCalls_.DosClose(handle, closeError);
  if (error != 0) {
    Say(FileFailure("cannot read", "points file", name, dosCalls_, error));
    return false;
  }
  // The content of the file decides its kind, not an option. A scan fills scan_ and leaves points_
  // empty, so it is drawn with the spectrum but never fitted or ranked. Without a spectrum it
  // would have no place in the plot and is refused.
  if (IsMeasuredScan(text)) {
    if (!options_.spectrum && !options_.spectrumOnly) {
      Say("points file " + Quoted(name) +
          " holds a measured scan (T,signal): it goes with --spectrum or --spectrum-only");
      return false;
    }
    if (std::string problem = ParseMeasuredScan(text, scan_); !problem.empty()) {
      Say("points file " + Quoted(name) + " " + problem);
      return false;
    }
    return true;
  }
  if (std::string problem = ParseMeasuredPoints(text, points_); !problem.empty()) {
    Say("points file " + Quoted(name) + " " + problem);
    return false;
  }
  return true;
}

// Default names are set first, the configuration is read over them, and the names given as options
// are applied last so that they win. Returning false ends the run with failStatus_, while a
// library that is merely short returns true and marks status_ instead.
bool SignaturesRun::ReadLibrary() {
  names_.configName = RunFileName(options_.configName);
  names_.libraryName = RunFileName(kDefaultLibraryName);
  names_.outputName = RunFileName(kDefaultOutputName);
  if (!ReadConfigurationFile(files_, console_, names_, settings_, diagnostics_)) return false;
  if (!options_.libraryName.empty()) names_.libraryName = RunFileName(options_.libraryName);
  // Line 5 names the table's output, never this program's: a plot written
  // there would replace the table.
  tableName_ = std::string(names_.outputName.view());
  names_.outputName =
      RunFileName(options_.outputName.empty() ? kDefaultOutputName
                                              : std::string_view(options_.outputName));
  // An option wins over the configured time constant. The value must be settled here, because the
  // signatures collected below and the later check and plot all use it.
  window_ = options_.window.value_or(settings_.tmaxTimeConstant);
  // Refused before any work, as the table refuses it.
  if (!options_.check && OutputIsAnInput()) return false;
  // Needs the settings for its fallbacks, so it follows the configuration, and it comes before the
  // library is opened so that a missing material or carrier is reported at once. This is the one
  // failure here that counts as bad usage.
  if (!ChooseSample()) {
    failStatus_ = kSignaturesBadUsage;
    return false;
  }

  FileRecord libraryFile;
  std::uint16_t recordCount = 0;
  if (!OpenLibrary(files_, names_, settings_, libraryFile, diagnostics_, recordCount)) return false;
  SignaturePhysics physics(emission_);
  CollectSignatures(files_, libraryFile, recordCount, settings_, physics, window_, library_);
  // The error is copied before the close, which is handed the same file record. It tells a file
  // that ends early from a disk that fails: with 600 of 1000 records read, ShortTransfer lets the
  // run go on with those 600, and any other error stops it.
  const std::uint16_t readError = libraryFile.error;
  bool closeFailed = false;
  files_.CloseFile(libraryFile, closeFailed);
  if (library_.recordsRead < recordCount && readError != ShortTransfer) {
    // A disk that fails is no short library: the plot of a part of it
    // would replace the last one for nothing.
    Say(FileFailure("cannot read", "library file", names_.libraryName.view(), dosCalls_,
                    readError));
    return false;
  }
  if (library_.recordsRead < recordCount) {
    // As the table does: what could be read is shown, and the run says so.
    Say("library file " + Quoted(names_.libraryName.view()) + " ends after " +
        std::to_string(library_.recordsRead) + " of " + std::to_string(recordCount) + " records");
    status_ = kSignaturesFailed;
  }
  return true;
}

void SignaturesRun::Check() {
  SignaturePhysics physics(emission_);
  const PeakCheck check = CheckPeaks(library_.signatures, physics, options_.tolerance, window_);
  const auto row = [this](const PeakMismatch& m, std::string tau) {
    const Signature& s = library_.signatures[m.index];
    // A computed temperature of zero means that no T-max was found; the row then shows none and a
    // dash, as a difference from zero would mean nothing.
    const bool found = m.computed > 0.0;
    return std::vector<std::string>{s.identifier, Shown(s.material),
                                    NumberText(s.measuredTemperature, 1, 5),
                                    std::move(tau), found ? NumberText(m.computed, 1, 5) : "none",
                                    found ? SignedNumberText(m.difference, 1) : "-"};
  };
  const std::vector<bool> alignment = {false, false, true, true, true, true};
  // With no mismatch the rows stay empty, heading included, and Columns then returns an empty
  // text, so no bare heading is printed.
  std::vector<std::vector<std::string>> rows;
  if (!check.mismatches.empty()) {
    rows.push_back({"identifier", "material", "stored peak (K)", "at tau (s)", "computed (K)",
                    "difference (K)"});
  }
  for (const PeakMismatch& m : check.mismatches) {
    rows.push_back(row(m, NumberText(library_.signatures[m.index].measuredTimeConstant, -2, 8)));
  }
  out_ << Columns(rows, alignment);
  std::uint32_t offAtWindow = 0;
  if (!check.atWindow.empty()) {
    // Without a stored time constant the peak's window is not known: the
    // run's window stands in, and the difference is only a hint.
    out_ << "stored peaks without a time constant, computed at the window of "
         << NumberText(window_, -2, 8) << " s:\n";
    // Throws away the rows of the first table and starts again with this heading alone.
    rows.assign(1, {"identifier", "material", "stored peak (K)", "window (s)", "computed (K)",
                    "difference (K)"});
    // Every peak at the window is listed, whatever its difference, but only those off tolerance
    // enter the count of the closing line.
    for (const PeakMismatch& m : check.atWindow) {
      rows.push_back(row(m, NumberText(window_, -2, 8) + "*"));
      if (m.offTolerance) ++offAtWindow;
    }
    out_ << Columns(rows, alignment);
  }
  // The total covers every selected record with a stored peak, checked or not. With 20 checked and
  // 1 mismatch, 2 at the window of which 1 is off, and 3 without a signature, the line says 2 of
  // 25.
  const std::size_t stored =
      check.checked + check.atWindow.size() + library_.peaksWithoutSignature;
  out_ << check.mismatches.size() + offAtWindow << " of " << stored
       << " selected records with a stored peak are more than " << PlotNumber(options_.tolerance)
       << " K off their computed T-max";
  if (offAtWindow > 0) {
    out_ << ", " << offAtWindow << " of them at the window (marked *: no stored time constant)";
  }
  if (library_.peaksWithoutSignature > 0) {
    out_ << "; " << library_.peaksWithoutSignature
         << " have no valid energy or cross-section and are not checked";
  }
  out_ << "\n";
}

// Settles what the points are ranked against: the option if given, else the configured filter,
// provided that it names one material and one carrier. Without points it succeeds and leaves the
// sample unset. On failure it has already said what is missing; the caller sets the status.
bool SignaturesRun::ChooseSample() {
  if (points_.empty()) return true;
  std::string_view material = settings_.materialFilter.view();
  if (options_.material) {
    material = *options_.material;
  } else if (material == "ALL") {
    Say("the sample's material is needed to rank the records: give --material, as the "
        "configuration selects every material (see " + std::string(kSignaturesName) + " --help)");
    return false;
  }
  std::uint16_t carrier = settings_.carrierFilter;
  if (options_.carrier) {
    carrier = *options_.carrier;
  } else if (carrier != 1 && carrier != 2) {
    Say("the trap's carrier is needed to rank the records: give --carrier n or p, as the "
        "configuration selects " +
        std::string(carrier == 0 ? "both carriers" : "no carrier") + " (see " +
        std::string(kSignaturesName) + " --help)");
    return false;
  }
  // The text is kept as given for messages, while the normalized form is the one used for
  // matching.
  sampleMaterialText_ = std::string(material);
  Normalize(material, sample_.material);
  sample_.carrier = carrier;
  return true;
}

std::string SignaturesRun::SampleMaterialName() const {
  // The matching compares upper-cased names without blanks; the user reads
  // the material as the library writes it ("Si", not "SI"), or as it was
  // given when no selected record is of it.
  for (const Signature& s : library_.signatures) {
    // The signature's own carrier is put into the sample, so the material alone decides: a record
    // of holes can supply the spelling for a sample of electrons.
    if (OfSample(s, Sample{sample_.material, s.carrier})) return s.material;
  }
  // Only the outer blanks go: for a blank, Si and a blank, first is 1 and last is 2, which leaves
  // Si. A text of blanks only is returned unchanged, since there is no first character to start
  // from.
  const std::size_t first = sampleMaterialText_.find_first_not_of(' ');
  const std::size_t last = sampleMaterialText_.find_last_not_of(' ');
  return first == std::string::npos ? sampleMaterialText_
                                    : sampleMaterialText_.substr(first, last - first + 1);
}

// Fits the points, prints the fit, the table and the verdict, and fills the plot's fit,
// description, ranked lines and ranking. The material must be selected before the prefactor is
// asked for, as the fit turns its intercept into a cross-section with it. A fit that is not finite
// returns false before anything is printed to standard output.
bool SignaturesRun::Rank(SignaturePhysics& physics, SignaturePlot& plot) {
  physics.SelectMaterial(sample_.material.view(), sample_.carrier);
  const ArrheniusFit fit = FitPoints(points_, physics.PrefactorAtOneKelvin(sample_.carrier));
  if (!fit.Finite()) {
    Say("points file " + Quoted(options_.pointsName) +
        ": the straight line through the points leaves the range of numbers (E = " +
        PlotNumber(fit.energy) + " eV, log10 sigma = " + PlotNumber(fit.logCrossSection) +
        "): they are not the signature of a trap");
    return false;
  }
  const std::string materialName = SampleMaterialName();
  plot.fit = fit;
  plot.fitDescription = "for the masses of " + materialName + ", " + CarrierName(sample_.carrier);
  for (const std::string& warning : FitWarnings(fit)) Say(warning);

  out_ << "fit: E = " << NumberText(fit.energy, 3, 5);
  if (fit.errorsKnown) out_ << " +/- " << NumberText(fit.energyError, 3, 5);
  out_ << " eV, sigma = " << NumberText(fit.crossSection, -2, 8) << " cm2";
  if (fit.errorsKnown) {
    out_ << " (log10 sigma = " << NumberText(fit.logCrossSection, 2, 5) << " +/- "
         << NumberText(fit.logCrossSectionError, 2, 5) << ", correlation "
         << SignedNumberText(fit.correlation, 3) << ")";
  } else {
    out_ << " (errors not known)";
  }
  out_ << " " << Shown(plot.fitDescription) << ", from " << points_.size() << " points\n";

  const std::vector<Signature>& signatures = library_.signatures;
  const Ranking ranking =
      RankSignatures(signatures, points_, fit, sample_, physics, options_.matchWithin);
  std::vector<std::vector<std::string>> rows;
  rows.push_back({"rank", "identifier", "material", "", "E (eV)", "sigma (cm2)", "RMS dT (K)",
                  "dE (eV)", "dlog sigma", ""});
  // Ranks start at 1, because Plot uses rank 0 for a line that was not ranked.
  for (std::uint32_t r = 0; r < ranking.ranked.size(); ++r) {
    const RankedSignature& ranked = ranking.ranked[r];
    const Signature& s = signatures[ranked.index];
    // An RMS that is not finite marks a record for which no temperature difference could be given;
    // it stays in the table and shows none.
    const bool reached = std::isfinite(ranked.rmsDeltaT);
    rows.push_back({std::to_string(r + 1), s.identifier, Shown(s.material), s.carrier == 1 ? "n" : "p",
                    NumberText(s.energy, 3, 5), NumberText(s.crossSection, -2, 8),
                    reached ? NumberText(ranked.rmsDeltaT, 2, 5) : "none",
                    SignedNumberText(ranked.energyDifference, 3),
                    SignedNumberText(ranked.logCrossSectionDifference, 2),
                    ranked.outsideStoredRange ? "points outside the stored range" : ""});
    // The line points into library_.signatures, so that vector must not grow or be reordered while
    // the plot is in use. All ranked records are put in here; Plot later picks those that are
    // drawn.
    plot.lines.push_back(PlotLine{&s, r + 1, reached ? NumberText(ranked.rmsDeltaT, 2, 5) : "none"});
  }
  if (ranking.ranked.empty()) {
    out_ << "no selected record is of " << Shown(materialName) << " for " << CarrierName(sample_.carrier)
         << ": nothing is ranked\n";
  } else {
    out_ << Columns(rows, {true, false, false, false, true, true, true, true, true, false});
  }
  const std::string within = PlotNumber(options_.matchWithin);
  if (ranking.Matches()) {
    const RankedSignature& best = ranking.ranked.front();
    out_ << "verdict: record " << signatures[best.index].identifier << " matches within "
         << within << " K (RMS dT " << NumberText(best.rmsDeltaT, 2, 5) << " K)\n";
  } else {
    out_ << "verdict: no record of the library matches within " << within << " K\n";
  }
  plot.ranking = ranking;
  return true;
}

// Ranks the points if there are some, chooses the lines within the limit, says what is not drawn
// and why, and writes the document. A failed ranking ends it before any file is written.
void SignaturesRun::Plot() {
  SignaturePhysics physics(emission_);
  const std::vector<Signature>& signatures = library_.signatures;
  const double rangeLow = options_.rangeLow.value_or(0.0);
  const double rangeHigh = options_.rangeHigh.value_or(kHighestRangeTemperature * 10.0);
  // An overlap is enough, and touching at a limit is not: for a plot from 250 to 350 K, a record
  // of 340 to 400 K is in range and one of 350 to 400 K is not. Limits that were not given are
  // replaced by values wide enough to let ordinary ranges pass.
  const auto inRange = [rangeLow, rangeHigh](const Signature& s) {
    return s.lowTemperature < rangeHigh && s.highTemperature > rangeLow;
  };

  SignaturePlot plot;
  plot.libraryName = std::string(names_.libraryName.view());
  plot.window = window_;
  plot.rangeLow = options_.rangeLow;
  plot.rangeHigh = options_.rangeHigh;
  plot.tauLow = options_.tauLow.value_or(kDefaultTauLow);
  plot.tauHigh = options_.tauHigh.value_or(kDefaultTauHigh);
  plot.points = points_;
  plot.scan = scan_;
  plot.arrhenius = !options_.spectrumOnly;
  if (options_.spectrum || options_.spectrumOnly) {
    SpectrumWeighting weighting = DefaultGates(window_);
    // The second gate is read without a test of its own, so the options must hold both gates or
    // neither.
    if (options_.gateFirst) {
      weighting.t1 = *options_.gateFirst;
      weighting.t2 = *options_.gateSecond;
    }
    if (options_.lockInPeriod) {
      weighting.kind = SpectrumWeighting::Kind::kLockIn;
      weighting.period = *options_.lockInPeriod;
    }
    plot.spectrum = weighting;
  }
  const auto drawable = [&](const Signature& s, bool ranked) {
    return Drawable(plot, s, ranked, physics);
  };

  if (!points_.empty()) {
    if (!Rank(physics, plot)) {
      status_ = kSignaturesFailed;
      return;
    }
    SayPointsOutsideRange();
  }
  for (auto [count, what, note] :
       {std::tuple{points_.size(), "measured points", "; all are fitted and ranked"},
        std::tuple{scan_.size(), "points of the measured scan", ""}}) {
    // A stride of 1 draws every point and needs no message. Thinning concerns the drawing alone:
    // Rank has already used all of points_.
    if (DrawnStride(count) == 1) continue;
    Say("1 in " + std::to_string(DrawnStride(count)) + " of the " + std::to_string(count) +
        " " + what + " are drawn, as a plot holds at most " + std::to_string(kMostDrawnPoints) +
        note);
  }
  // The ranked lines first, best first, then every other line in library
  // order, as room is left: the first in colour, the rest grey.
  const std::uint32_t colouredLines = options_.colouredLines.value_or(kDefaultColouredLines);
  std::vector<bool> taken(signatures.size(), false);
  std::vector<PlotLine> ranked;
  // Moves the ranked lines out and leaves plot.lines empty, since take refills it with the
  // coloured lines while the ranked ones are being walked through.
  ranked.swap(plot.lines);
  std::uint32_t drawn = 0;
  // Draws a line if it is not yet drawn, there is room and it is drawable. A refused line uses up
  // no colour, so the next one gets it. Without points there are no ranked lines, and the first
  // drawable ones of the library are coloured.
  const auto take = [&](const PlotLine& line) {
    // The distance from the start of the vector is the library index, which holds only for lines
    // that point into this same vector.
    const auto index = static_cast<std::size_t>(line.signature - signatures.data());
    // A ranked line in colour reaches the points, to be compared with them.
    const bool coloured = plot.lines.size() < colouredLines;
    if (taken[index] || drawn >= kMaxPlotLines ||
        !drawable(*line.signature, coloured && line.rank > 0)) {
      return;
    }
    if (coloured) {
      plot.lines.push_back(line);
    } else {
      plot.background.push_back(line.signature);
    }
    taken[index] = true;
    ++drawn;
  };
  for (const PlotLine& line : ranked) take(line);
  std::uint32_t drawableCount = 0;
  std::uint32_t outside = 0;
  for (std::uint32_t i = 0; i < signatures.size(); ++i) {
    // A ranked line already taken is drawn out to the points, even where
    // its own range lies outside the plot's: it counts as drawn.
    if (taken[i]) {
      // Counting comes before take, so taken means drawn in the ranked pass. A ranked line refused
      // there is judged again here as an unranked one, by its own range.
      ++drawableCount;
    } else if (signatures[i].HasRange() && !inRange(signatures[i])) {
      ++outside;
    } else if (drawable(signatures[i], false)) {
      ++drawableCount;
    }
    take(PlotLine{&signatures[i], 0, ""});
  }
  // Whatever take draws must also have been counted as drawable, as this unsigned difference would
  // otherwise wrap to a huge number. A change to one test needs the same change in the other.
  plot.leftOut = drawableCount - drawn;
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
  if (library_.selectedCount == 0) {
    Say("the configuration " + Quoted(names_.configName.view()) + " selects none of the " +
        std::to_string(library_.recordsRead) + " records of " +
        Quoted(names_.libraryName.view()) + ": the plot holds no line");
  }
  // Drawable, outside and without a line add up to the selected records: of 100 selected, 70
  // drawable and 10 outside leave 20 here. Records that gave no signature at all are among them,
  // as selectedCount includes them.
  const std::uint32_t withoutLine = library_.selectedCount - drawableCount - outside;
  if (withoutLine > 0) {
    Say(std::to_string(withoutLine) + " of " + std::to_string(library_.selectedCount) +
        " selected records have no line: no valid energy, no cross-section, no temperature "
        "range, or no time constant from " + PlotNumber(plot.tauLow) + " to " +
        PlotNumber(plot.tauHigh) + " s within it");
  }
  if (plot.arrhenius && (window_ < plot.tauLow || window_ > plot.tauHigh)) {
    Say("the rate window of " + PlotNumber(window_) + " s lies outside the time constants drawn (" +
        PlotNumber(plot.tauLow) + " to " + PlotNumber(plot.tauHigh) +
        " s): its curve and the T-max marks are left out");
  }
  // The fit and ranking are already printed by now, so a failed write changes only the status.
  if (!WriteDocument(SignatureDocument(plot, physics))) status_ = kSignaturesFailed;
}

void SignaturesRun::SayPointsOutsideRange() {
  // The limits themselves count as inside: with 100:300 and points at 90, 100 and 310 K, the
  // message says 2 of 3 and lists 90 K and 310 K.
  if (!options_.rangeLow || !options_.rangeHigh) return;
  std::string outside;
  std::size_t count = 0;
  for (const MeasuredPoint& p : points_) {
    if (p.temperature >= *options_.rangeLow && p.temperature <= *options_.rangeHigh) continue;
    outside += (count++ == 0 ? "" : ", ") + PlotNumber(p.temperature) + " K";
  }
  if (count == 0) return;
  Say(std::to_string(count) + " of " + std::to_string(points_.size()) +
      " measured points lie outside the range " + PlotNumber(*options_.rangeLow) + ":" +
      PlotNumber(*options_.rangeHigh) + " K and are not drawn: " + outside);
}

// Says which input the output would overwrite and returns true. It relies on tableName_ having
// been saved before the output name was replaced, and it runs before the library is opened.
bool SignaturesRun::OutputIsAnInput() {
  const std::string_view name = names_.outputName.view();
  // The table's layout and output that the configuration names are the
  // converter's files: the plot replaces neither.
  for (auto [input, role] :
       {std::pair{names_.configName.view(), "configuration of this run"},
        std::pair{names_.libraryName.view(), "library of this run"},
        std::pair{std::string_view(options_.pointsName), "points file of this run"},
        std::pair{names_.layoutName.view(), "table's layout that the configuration names"},
        std::pair{std::string_view(tableName_), "table's output that the configuration names"}}) {
    // The files are compared through DOS rather than by their spelling. Empty names are skipped,
    // as the points file and other names may not be given.
    if (!input.empty() && dosCalls_.SameFile(name, input)) {
      Say("output file " + Quoted(name) + " is the " + role + "; it was not overwritten");
      return true;
    }
  }
  return false;
}

// The new plot is written under another name and then renamed, so each failed step gets its own
// message with both names where both matter. A device is opened directly, and for it nothing is
// said of an earlier file.
bool SignaturesRun::WriteDocument(const std::string& document) {
  const std::string_view name = names_.outputName.view();
  const FileReplacement written = ReplaceFile(dos_, name, document);
  if (written.Done()) return true;
  const std::string reason = DescribeDosError(written.code, written.systemText);
  std::string line;
  switch (written.failed) {
    case FileReplacement::Step::kCreate:
      line = written.device ? "cannot open output file " + Quoted(name) + ": " + reason
                            : "cannot create output file " + Quoted(written.newName) +
                                  " to replace " + Quoted(name) + ": " + reason;
      break;
    case FileReplacement::Step::kRename:
      line = "cannot replace output file " + Quoted(name) + " by " + Quoted(written.newName) +
             ": " + reason;
      break;
    default:
      line = "cannot write output file " + Quoted(name) + ": " + reason;
      break;
  }
  // Whatever had the name before stays as it was.
  if (!written.device) line += "; " + Quoted(name) + " is as it was";
  // Removing the unfinished file can fail as well; that second reason is added to the same line,
  // so the user gets one message with both causes.
  if (written.leftBehindCode != 0) {
    line += "; the incomplete " + Quoted(written.newName) + " could not be removed: " +
            DescribeDosError(written.leftBehindCode, written.leftBehindText);
  }
  Say(line);
  return false;
}

}  // namespace dravolin
