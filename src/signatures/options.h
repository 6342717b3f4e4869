// The command line of the signature program: GNU-style long options, each
// with its value as the next argument or after "=", and unambiguous
// abbreviations of their names.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace dravolin {

struct SignatureOptions {
  bool help = false;
  bool version = false;
  std::string configName = "DRAVOLIN.CON";
  // Empty when not given: the configuration's names hold then.
  std::string libraryName;
  std::string outputName;
  std::string pointsName;
  // The rate window in s; not given: the configuration's line 35.
  std::optional<double> window;
  // The temperatures in K the plot shows: each line over the part of its
  // own range within them; not given: every line over its whole range.
  std::optional<double> rangeLow;
  std::optional<double> rangeHigh;
  // The band of time constants within which lines are drawn, s; not
  // given: the plot's default band.
  std::optional<double> tauLow;
  std::optional<double> tauHigh;
  // How many lines are drawn in colour and labelled; not given: the plot's default.
  std::optional<std::uint32_t> colouredLines;
  // The simulated spectra: beside the Arrhenius plot, or in its place.
  bool spectrum = false;
  bool spectrumOnly = false;
  // The boxcar's gates t1 and t2 in s; not given: from the rate window.
  std::optional<double> gateFirst;
  std::optional<double> gateSecond;
  // The lock-in's period in s, in place of the boxcar.
  std::optional<double> lockInPeriod;
  bool check = false;
  double tolerance = 5.0;  // K
  // The sample the points were measured on; not given: the configuration's
  // material and carrier filters, when they name one.
  std::optional<std::string> material;  // as given
  std::optional<std::uint16_t> carrier;  // 1 electrons, 2 holes
  // The largest RMS of the temperature differences, K, at which the best
  // record matches the points.
  double matchWithin = 3.0;
};

// Fills options from the arguments after the program name. Gives the empty
// text on success, otherwise the one line that says what is wrong with the
// command line.
std::string ParseSignatureOptions(std::span<const std::string_view> arguments,
                                  SignatureOptions& options);

// The text of --help.
std::string SignatureUsage();

}  // namespace dravolin
