#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

#include "thermal/fonction.h"
#include "../analysis/listing_capture.h"

using namespace torva;
using torva::testing::ListingCapture;

// Standard curves against their closed forms and published values.
TEST(FONCTION, BuiltInCurvesMatchTheirClosedForms) {
  struct Case {
    const char* name;
    double t;
    double value;
  };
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
  EXPECT_NEAR(FONCTION("ASTME119", 2.5 * 60.0), 279.0, 1e-9);
  EXPECT_NEAR(FONCTION("ASTME119", 125.0 * 60.0), 1013.5, 1e-9);
  EXPECT_NEAR(FONCTION("ASTME119", 28799.0), 1259.988, 5e-4);
}

TEST(FONCTION, CurvesOutsideTheirRangeStopTheRun) {
  ListingCapture lst;
  EXPECT_THROW(FONCTION("ASTME119", 28800.0), FatalError);
  EXPECT_THROW(FONCTION("ASTME119", -1.0), FatalError);
  EXPECT_THROW(FONCTION("F1000THPS", -30.0), FatalError);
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
  lst.write("ramp.txt", "0 0\n\n 100, 1.0\n200 3\n300\n 5\n");
  EXPECT_DOUBLE_EQ(FONCTION("ramp.txt  ", -50.0), -0.5);  // first segment extended
  EXPECT_DOUBLE_EQ(FONCTION("ramp.txt  ", 0.0), 0.0);
  EXPECT_DOUBLE_EQ(FONCTION("ramp.txt  ", 50.0), 0.5);
  EXPECT_DOUBLE_EQ(FONCTION("ramp.txt  ", 100.0), 1.0);  // the segment ending there
  EXPECT_DOUBLE_EQ(FONCTION("ramp.txt  ", 150.0), 2.0);
  EXPECT_DOUBLE_EQ(FONCTION("ramp.txt  ", 250.0), 4.0);  // a pair over two records
  // A changed file is read again: the change shows at once.
  lst.write("ramp.txt", "0 10\n100 20\n");
  EXPECT_DOUBLE_EQ(FONCTION("ramp.txt  ", 50.0), 15.0);
  // A jump (two pairs at one time) takes the value after it, never a NaN.
  lst.write("jump.txt", "0 0\n10 0\n10 5\n20 5\n");
  EXPECT_DOUBLE_EQ(FONCTION("jump.txt  ", 10.0), 0.0);
  EXPECT_DOUBLE_EQ(FONCTION("jump.txt  ", 15.0), 5.0);
  EXPECT_EQ(lst.text(), "");
}

TEST(FONCTION, UserFileMissingOrTooShortStopsTheRunNamingFileAndTime) {
  ListingCapture lst;
  lst.write("ramp", "0 0\n100 1\n");
  lst.write("one", "0 0\n");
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

// The table kept from one read gives, for every time, the bits and the
// messages of a fresh read of the file: inside, on breakpoints, on a jump,
// beyond the end, and past an unreadable record.
TEST(FONCTION, UserFileKeptGivesTheValuesAndMessagesOfAFreshRead) {
  ListingCapture lst;
  lst.write("curve.txt", "0 20\n60 345.3\n\n 120, 540.7\n120 600\n600\n 800.1\n900 1e3\n");
  lst.write("cut.txt", "0 0\n10 1\n20 x\n30 3\n");
  const std::vector<double> times = {-10.0, 0.0, 0.1, 59.999, 60.0, 77.7, 120.0, 120.5, 333.3, 900.0, 1e4};
  auto evaluate = [&](const char* name, double t) {
    try {
      return FONCTION(name, t);
    } catch (const FatalError&) {
      return -1e300;
    }
  };
  std::vector<double> fresh, kept;
  std::string freshText, keptText;
  for (bool keep : {false, true}) {
    keepFunctionFiles(keep);
    const std::size_t mark = lst.text().size();
    for (int pass = 0; pass < 2; ++pass)
      for (double t : times) {
        (keep ? kept : fresh).push_back(evaluate("curve.txt ", t));
        (keep ? kept : fresh).push_back(evaluate("cut.txt   ", t));
      }
    (keep ? keptText : freshText) = lst.text().substr(mark);
  }
  keepFunctionFiles(true);
  ASSERT_EQ(fresh.size(), kept.size());
  for (std::size_t i = 0; i < fresh.size(); ++i)
    EXPECT_EQ(std::memcmp(&fresh[i], &kept[i], sizeof(double)), 0) << i << ": " << fresh[i] << " " << kept[i];
  EXPECT_EQ(keptText, freshText);
  // The unreadable third record stops every time beyond 10 s, as a fresh read does.
  EXPECT_NE(freshText.find("   Record 3 of file \"cut.txt   \" does not hold a time and a value: \"20 x\""),
            std::string::npos);
  EXPECT_NE(freshText.find("An End_Of_File has been encountered in file \"curve.txt \""), std::string::npos);
}

// A file rewritten between two calls of a run is read again, whether its size
// or only its time of change differs; a removed file stops the run as it
// always did.
TEST(FONCTION, UserFileChangedDuringARunIsReadAgain) {
  namespace fs = std::filesystem;
  ListingCapture lst;
  keepFunctionFiles(true);
  lst.write("fire.txt", "0 100\n100 200\n");
  EXPECT_DOUBLE_EQ(FONCTION("fire.txt  ", 50.0), 150.0);
  // Same size, other values, a later time of change.
  const auto before = fs::last_write_time("fire.txt");
  lst.write("fire.txt", "0 300\n100 400\n");
  fs::last_write_time("fire.txt", before + std::chrono::seconds(2));
  EXPECT_DOUBLE_EQ(FONCTION("fire.txt  ", 50.0), 350.0);
  // Same size, same time of change as the last read: the kept table serves.
  const auto kept = fs::last_write_time("fire.txt");
  lst.write("fire.txt", "0 500\n100 600\n");
  fs::last_write_time("fire.txt", kept);
  EXPECT_DOUBLE_EQ(FONCTION("fire.txt  ", 50.0), 350.0);
  // Another size.
  lst.write("fire.txt", "0 10\n100 20\n200 30\n");
  EXPECT_DOUBLE_EQ(FONCTION("fire.txt  ", 150.0), 25.0);
  // Removed: the run stops as with a file never there.
  fs::remove("fire.txt");
  EXPECT_THROW(FONCTION("fire.txt  ", 50.0), FatalError);
  EXPECT_NE(lst.text().find("   The file \"fire.txt  \" cannot be opened."), std::string::npos);
}
