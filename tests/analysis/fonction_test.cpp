/*
 * Evaluates time curves by name and compares them with closed forms, table points and small user
 * files. A name that is not a built-in curve is taken as a file name, looked up in the working
 * directory that ListingCapture sets. A time or file that cannot be used puts a message in the
 * listing and throws FatalError, so both are checked.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/fonction.h"
#include "listing_capture.h"

using namespace torva;
using torva::testing::ListingCapture;

// Standard curves against their closed forms and published values.
TEST(FONCTION, BuiltInCurvesMatchTheirClosedForms) {
  struct Case {
    const char* name;
    double t;
    double value;
  };
  // Times are in seconds. FLOAD rises as t / 20 and stays at 1 from 20 s on, F1PSM1000 is t - 1000
  // but not below 0, and F2PM gains 2 per minute, so 90 s gives 3.
  const Case cases[] = {
      {"F0", 123.0, 0.0},
      {"FISO", 0.0, 20.0},
      {"FISO", 3600.0, 20.0 + 345.0 * std::log10(481.0)},  // 945.3 at one hour
      {"FISO", 1800.0, 20.0 + 345.0 * std::log10(241.0)},
      {"FISO0", 0.0, 0.0},
      {"FISO0", 3600.0, 345.0 * std::log10(481.0)},
      {"F1000PS", 2.5, 2500.0},
      {"F1000", 77.0, 1000.0},
      {"F1", 77.0, 1.0},
      {"F20", 77.0, 20.0},
      {"F100", 77.0, 100.0},
      {"F1000THPS", 500.0, 0.5},
      {"F1PS", 42.5, 42.5},
      {"MOINSF1PS", 42.5, -42.5},
      {"FMOINS1PS", 42.5, -42.5},
      {"F1PSM1000", 1000.0, 0.0},
      {"F1PSM1000", 999.0, 0.0},
      {"F1PSM1000", 1500.0, 500.0},
      {"FLOAD", 10.0, 0.5},
      {"FLOAD", 20.0, 1.0},
      {"FLOAD", 300.0, 1.0},
      {"F2PM", 90.0, 3.0},
      // Hydrocarbon curve, computed with the single-precision coefficients
      // 0.325, 0.167, 0.675 of the curve (the exact decimals differ by 2E-6
      // at 5 minutes).
      {"HYDROCARB", 0.0, 20.0},
      {"HYDROCARB", 300.0, 947.707342604984},
      {"HYDROCARB", 600.0, 1033.9252795386626},
      {"HYDROCARB", 3600.0, 1099.9843801627776},
  };
  ListingCapture lst;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.t));
    // The tolerance is relative for values above 1 in size and absolute below, so that expected
    // zeros keep a margin.
    EXPECT_NEAR(FONCTION(pad10(c.name), c.t), c.value, 1e-9 * std::max(1.0, std::fabs(c.value)));
  }
  EXPECT_NEAR(FONCTION("FISO      ", 3600.0), 945.34, 0.01);
  double f = -1;
  FONCTION("F1", 0.0, f);
  EXPECT_EQ(f, 1.0);
}

TEST(FONCTION, AstmE119AtItsPointsAndBetween) {
  ListingCapture lst;
  // Breakpoints of the standard table (minutes, degrees).
  const double pts[][2] = {{0, 20},     {5, 538},    {10, 704},   {60, 927},  {115, 1006},
                           {120, 1010}, {130, 1017}, {240, 1093}, {400, 1204}, {470, 1253}};
  for (const auto& p : pts) EXPECT_NEAR(FONCTION("ASTME119", p[0] * 60.0), p[1], 1e-9) << p[0];
  // Halfway between two points the value is their mean: (20 + 538) / 2 = 279 and, below, (1010 +
  // 1017) / 2 = 1013.5.
  EXPECT_NEAR(FONCTION("ASTME119", 2.5 * 60.0), 279.0, 1e-9);
  EXPECT_NEAR(FONCTION("ASTME119", 125.0 * 60.0), 1013.5, 1e-9);
  // One second short of 480 minutes, 9.9833 minutes after the point at 470, a slope of 0.7 per
  // minute gives 1253 + 6.9883.
  EXPECT_NEAR(FONCTION("ASTME119", 28799.0), 1259.988, 5e-4);
}

TEST(FONCTION, CurvesOutsideTheirRangeStopTheRun) {
  ListingCapture lst;
  // The upper limit is itself outside the range: 28800 s is exactly 480 minutes.
  EXPECT_THROW(FONCTION("ASTME119", 28800.0), FatalError);
  EXPECT_THROW(FONCTION("ASTME119", -1.0), FatalError);
  EXPECT_THROW(FONCTION("F1000THPS", -30.0), FatalError);
  // The messages of the three calls follow each other in one listing. ASTME119 reports minutes, so
  // -1 s appears as -0.167E-01, while F1000THPS reports seconds.
  EXPECT_EQ(lst.text(),
            " ERROR from subr. FONCTION\n"
            "   time =  480.     minutes and ASTME119 is not defined for values of time beyond 480 minutes.\n"
            " ERROR from subr. FONCTION\n"
            "   time =-0.167E-01 minutes and ASTME119 is not defined for negative values of time.\n"
            " ERROR from subr. FONCTION\n"
            "   time = -30.0     seconds and F1000THPS is not defined fornegative values of time.\n");
}

TEST(FONCTION, UserFileIsInterpolatedAndExtrapolatedAlongItsEndSegments) {
  ListingCapture lst;
  // Blanks, a comma, an empty record and a split pair must all read as (0, 0), (100, 1), (200, 3),
  // (300, 5).
  lst.write("ramp.txt", "0 0\n\n 100, 1.0\n200 3\n300\n 5\n");
  EXPECT_DOUBLE_EQ(FONCTION("ramp.txt  ", -50.0), -0.5);  // first segment extended
  EXPECT_DOUBLE_EQ(FONCTION("ramp.txt  ", 0.0), 0.0);
  EXPECT_DOUBLE_EQ(FONCTION("ramp.txt  ", 50.0), 0.5);
  EXPECT_DOUBLE_EQ(FONCTION("ramp.txt  ", 100.0), 1.0);  // the segment ending there
  EXPECT_DOUBLE_EQ(FONCTION("ramp.txt  ", 150.0), 2.0);
  EXPECT_DOUBLE_EQ(FONCTION("ramp.txt  ", 250.0), 4.0);  // a pair over two records
  // The file is read at every call: a change shows at once.
  lst.write("ramp.txt", "0 10\n100 20\n");
  EXPECT_DOUBLE_EQ(FONCTION("ramp.txt  ", 50.0), 15.0);
  // A jump (two pairs at one time) takes the value after it, never a NaN.
  lst.write("jump.txt", "0 0\n10 0\n10 5\n20 5\n");
  // At 10 the segment from (0, 0) to (10, 0), which ends there, gives 0; at 15 the pairs (10, 5)
  // and (20, 5) give 5.
  EXPECT_DOUBLE_EQ(FONCTION("jump.txt  ", 10.0), 0.0);
  EXPECT_DOUBLE_EQ(FONCTION("jump.txt  ", 15.0), 5.0);
  EXPECT_EQ(lst.text(), "");
}

TEST(FONCTION, UserFileMissingOrTooShortStopsTheRunNamingFileAndTime) {
  ListingCapture lst;
  lst.write("ramp", "0 0\n100 1\n");
  lst.write("one", "0 0\n");
  // A time after the last pair, here 150 against 100, runs into the end of the file. A single pair
  // forms no segment, so the next call fails even at that pair's own time.
  EXPECT_THROW(FONCTION("ramp      ", 150.0), FatalError);
  EXPECT_THROW(FONCTION("one       ", 0.0), FatalError);
  EXPECT_THROW(FONCTION("fiso      ", 60.0), FatalError);  // not built in: a file name
  EXPECT_EQ(lst.text(),
            " ERROR from subr. FONCTION.\n"
            "   An End_Of_File has been encountered in file \"ramp      \".\n"
            "   time =  150.     seconds.\n"
            " ERROR from subr. FONCTION.\n"
            "   An End_Of_File has been encountered in file \"one       \".\n"
            "   time =  0.00     seconds.\n"
            " ERROR from subr. FONCTION.\n"
            "   The file \"fiso      \" cannot be opened.\n"
            "   time =  60.0     seconds.\n");
}
