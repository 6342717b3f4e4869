// Reading measured points: the lines that are skipped, and each malformed
// line refused with its number.
#include "signatures/measured_points.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dravolin {
namespace {

TEST(MeasuredPointsTest, HeaderCommentsBlankLinesAndEitherLineEnd) {
  std::vector<MeasuredPoint> points;
  ASSERT_EQ(ParseMeasuredPoints("# EL2, 20 ms to 2 s\r\n"
                                "T (K), tau (s)\r\n"
                                "\r\n"
                                "350.5, 2.0E-02   # first window\r\n"
                                " 360 ,1.1e-2\n"
                                "+370,6e-3",
                                points),
            "");
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[0].temperature, 350.5);
  EXPECT_EQ(points[0].timeConstant, 0.02);
  EXPECT_EQ(points[1].temperature, 360.0);
  EXPECT_EQ(points[2].timeConstant, 6e-3);
}

// Rates of Laplace DLTS, and the separators of other programs' CSV.
TEST(MeasuredPointsTest, RatesUnderTheirHeaderAndEverySeparator) {
  struct Case {
    const char* text;
    double tau0, tau1;
  } cases[] = {
      {"T (K);rate (1/s)\n300;100\n310;400\n", 0.01, 0.0025},
      {"T\tRate\n300\t100\n310\t400\n", 0.01, 0.0025},
      // The symbols and units of a rate name one too.
      {"temperature,e_n\n300,100\n310,400\n", 0.01, 0.0025},
      {"T (K) e (1/s)\n300 100\n310 400\n", 0.01, 0.0025},
      {"T;1/tau\n300;100\n310;400\n", 0.01, 0.0025},
      {"T,energy\n300,100\n310,400\n", 100.0, 400.0},  // no rate: time constants
      {"T (K)  tau (s)\n300  100\n310\t 400\n", 100.0, 400.0},
      {"300\t100\n310, 400\n", 100.0, 400.0},
      // A byte-order mark before a first line of numbers keeps that point.
      {"\xEF\xBB\xBF" "300,100\n310,400\n", 100.0, 400.0},
  };
  for (const Case& c : cases) {
    std::vector<MeasuredPoint> points;
    ASSERT_EQ(ParseMeasuredPoints(c.text, points), "") << c.text;
    ASSERT_EQ(points.size(), 2u) << c.text;
    EXPECT_EQ(points[0].temperature, 300.0) << c.text;
    EXPECT_DOUBLE_EQ(points[0].timeConstant, c.tau0) << c.text;
    EXPECT_DOUBLE_EQ(points[1].timeConstant, c.tau1) << c.text;
  }
}

TEST(MeasuredPointsTest, MalformedLinesAreRefusedWithTheirNumber) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"T,tau\n300,0.01\n310 0.005 2\n", "line 3: '310 0.005 2' holds more than T,tau"},
      // A first line that is a number gone wrong is no header: its point
      // would be lost.
      {"nan,0.01\n310,0.005\n", "line 1: 'nan' is not a number"},
      {"0x1p8,0.01\n310,0.005\n", "line 1: '0x1p8' is not a number"},
      {",0.01\n310,0.005\n", "line 1: '' is not a number"},
      {"300.5 K,0.01\n310,0.005\n", "line 1: '300.5 K' is not a number"},
      {"T,rate\n300,100\n310\n", "line 3: '310' is not a pair T,rate"},
      {"300;0.01\n310;0,005\n", "line 2: '310;0,005' holds more than T,tau"},
      {"300,0.01\n310,0.005,2\n", "line 2: '310,0.005,2' holds more than T,tau"},
      {"300,0.01\n310,abc\n", "line 2: 'abc' is not a number"},
      {"300,0.01\n,0.005\n", "line 2: '' is not a number"},
      {"300,0.01\n310,1e999\n", "line 2: '1e999' is not a number"},
      // Nothing a measurement can give, nor what overflows the fit.
      {"300,0.01\n-310,0.005\n", "line 2: the temperature -310 is not from 1 to 3000 K"},
      {"300,0.01\n1E-300,0.005\n", "line 2: the temperature 1E-300 is not from 1 to 3000 K"},
      {"300,0.01\n0.5,0.005\n", "line 2: the temperature 0.5 is not from 1 to 3000 K"},
      {"300,0.01\n3001,0.005\n", "line 2: the temperature 3001 is not from 1 to 3000 K"},
      {"300,0.01\n310,0\n", "line 2: the time constant 0 is not from 1E-12 to 1E12 s"},
      {"300,0.01\n310,1E308\n", "line 2: the time constant 1E308 is not from 1E-12 to 1E12 s"},
      {"300,0.01\n310,1E-13\n", "line 2: the time constant 1E-13 is not from 1E-12 to 1E12 s"},
      {"T,rate (1/s)\n300,10\n310,2E12\n", "line 3: the rate 2E12 is not from 1E-12 to 1E12 1/s"},
      // Only the first line may be a header.
      {"300,0.01\nT,tau\n", "line 2: 'T' is not a number"},
      {"# nothing\n\n",
       "holds too few points: a fit needs points at two temperatures at least, "
       "and the file holds none"},
      {"300,0.01\n300,0.02\n",
       "holds too few points: a fit needs points at two temperatures at least, "
       "and the file holds only one"},
  };
  for (const Case& c : cases) {
    std::vector<MeasuredPoint> points;
    EXPECT_EQ(ParseMeasuredPoints(c.text, points), c.error) << c.text;
  }
}

}  // namespace
}  // namespace dravolin
