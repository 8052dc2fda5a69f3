// Numerical guards and the table lookup.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "frame/guards.h"
#include "frame_fixture.h"

using namespace torva;
using namespace torva::frametest;

// None of the four values is below zero or a NaN: -0.0 compares equal to zero, and infinity has a
// square root. The listing must stay empty as well, so an accepted value leaves no trace.
TEST(CheckSqrt, AcceptsZeroNegativeZeroAndInfinity) {
  InProcess p;
  for (double x : {0.0, -0.0, std::numeric_limits<double>::infinity(), 2.0}) {
    bool err = true;  // cleared on entry
    CHECKSQRT(x, "DISCR", "MATER1", err);
    EXPECT_FALSE(err) << x;
  }
  EXPECT_EQ(p.listing(), "");
}

TEST(CheckSqrt, ReportsANegativeValueOrANaN) {
  InProcess p;
  bool err = false;
  ::testing::internal::CaptureStdout();
  // The smallest excess below zero counts, there is no tolerance. 1e-300 is 0.100 times ten to the
  // -299, and a three-digit exponent pushes out the E, hence -0.100-299 in the message.
  CHECKSQRT(-1e-300, "DISCR", "MATER1", err);
  EXPECT_TRUE(err);
  // Lowered again so that the NaN call has to raise the flag itself.
  err = false;
  CHECKSQRT(std::nan(""), "DISCR", "MATER1", err);
  EXPECT_TRUE(err);
  const std::string console = ::testing::internal::GetCapturedStdout();
  // Both reports in the order of the calls, the same text on the listing and on the console. The
  // NaN report has no line with the value, and its first line ends in a full stop that the other
  // lacks.
  const std::string expected =
      "\n"
      " ERROR in subroutine MATER1              \n"
      "   The variable \"DISCR               \" is negative.\n"
      "   This would create problems because its square root will be calculated.\n"
      "   The value of this variable is:-0.100-299\n"
      "\n"
      "\n"
      " ERROR in subroutine MATER1              .\n"
      "   The variable \"DISCR               \" is a NaN (Not a Number).\n"
      "   This would create problems because its square root will be calculated.\n"
      "\n";
  EXPECT_EQ(p.listing(), expected);
  EXPECT_EQ(console, expected);
}

TEST(LinInterpol, InsideTheTableAndWithinTheToleranceBelowIt) {
  InProcess p;
  const std::vector<double> X = {20, 100, 200, 400, 800}, Y = {1, 2, 4, 8, 16};
  double y = 0;
  LININTERPOL(800.0, y, X, Y, 5, UNIT_LISTING);
  EXPECT_EQ(y, 16.0);
  // Halfway between 100 and 200, so halfway between 2 and 4.
  LININTERPOL(150.0, y, X, Y, 5, UNIT_LISTING);
  EXPECT_DOUBLE_EQ(y, 3.0);
  LININTERPOL(20.0, y, X, Y, 5, UNIT_LISTING);
  EXPECT_DOUBLE_EQ(y, 1.0);
  // 0.078 below the first point (a ten-thousandth of the range) is extrapolated.
  LININTERPOL(19.93, y, X, Y, 5, UNIT_LISTING);
  EXPECT_NEAR(y, 1.0 - 0.07 / 80.0, 1e-12);
  // The first point not below XT closes the segment.
  const std::vector<double> X2 = {20, 100, 100, 400}, Y2 = {1, 2, 3, 4};
  // At 100 the second point already closes the segment from 20 to 100, which gives 2; the 3 of the
  // duplicate abscissa is not reached.
  LININTERPOL(100.0, y, X2, Y2, 4, UNIT_LISTING);
  EXPECT_EQ(y, 2.0);
}

TEST(LinInterpol, OutsideTheTableEndsTheRun) {
  const std::vector<double> X = {20, 100, 200, 400, 800}, Y = {1, 2, 4, 8, 16};
  double y = 0;
  {
    InProcess p;
    ::testing::internal::CaptureStdout();
    // There is no tolerance above the last point: an excess of 0.0001 ends the run, although three
    // decimals print the value and the maximum alike.
    EXPECT_THROW(LININTERPOL(800.0001, y, X, Y, 5, UNIT_LISTING), FatalError);
    const std::string console = ::testing::internal::GetCapturedStdout();
    const std::string msg =
        " ERROR from subr. LININTERPOL.\n"
        "   It is not possible to find a linear interpolation for the value :   800.000\n"
        "   because the maximum defined value is                            :   800.000\n";
    EXPECT_EQ(p.listing(), msg);
    EXPECT_EQ(console, msg);
  }
  {
    InProcess p;
    ::testing::internal::CaptureStdout();
    // 0.1 below the first point is more than the 0.078 allowed for this table, so the value is
    // refused instead of extrapolated.
    EXPECT_THROW(LININTERPOL(19.9, y, X, Y, 5, UNIT_LISTING), FatalError);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(p.listing(),
              " ERROR from subr. LININTERPOL.\n"
              "   It is not possible to find a linear interpolation for the value :    19.900\n"
              "   because the minimum defined value is                            :    20.000\n");
  }
  {
    // A NaN (from a failed computation upstream) is refused, never looked up.
    InProcess p;
    ::testing::internal::CaptureStdout();
    EXPECT_THROW(LININTERPOL(std::nan(""), y, X, Y, 5, UNIT_LISTING), FatalError);
    ::testing::internal::GetCapturedStdout();
  }
}

// The precision is relative to the interval: 0.001 of 5 is 0.005 on either side, so 10.004 passes
// and 10.006 does not. The third argument is an offset taken off first, as in (130 - 10) / 60 = 2,
// and zero intervals count as a whole number.
TEST(IsMultiple, WithinPrecisionOfAWholeNumberOfIntervals) {
  initGlobPar();
  GLOBPAR.PRECISION = 0.001;
  EXPECT_TRUE(ISMULTIPLE(10.004, 5, 0));
  EXPECT_TRUE(ISMULTIPLE(9.996, 5, 0));
  EXPECT_FALSE(ISMULTIPLE(10.006, 5, 0));
  EXPECT_FALSE(ISMULTIPLE(7.5, 5, 0));
  EXPECT_TRUE(ISMULTIPLE(130.0, 60, 10));
  EXPECT_TRUE(ISMULTIPLE(0.0, 60, 0));
}

TEST(NnodSolid, FromTheNodeList) {
  initGlobPar();
  GLOBPAR.MAXNODSOLID = 4;
  std::vector<int32_t> n2 = {1, 2, 3, 0, 1, 2, 3, 4};
  // The flat list holds MAXNODSOLID entries per element, so element 2 starts at the fifth. A zero
  // in the fourth place marks a triangle.
  EXPECT_EQ(NNODSOLID(1, Vec1<const int32_t>(n2.data(), 8)), 3);
  EXPECT_EQ(NNODSOLID(2, Vec1<const int32_t>(n2.data(), 8)), 4);
  GLOBPAR.MAXNODSOLID = 8;
  std::vector<int32_t> n3 = {1, 2, 3, 4, 5, 6, 0, 9, 1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(NNODSOLID(1, Mat2<const int32_t>(n3.data(), 8, 2)), 6);  // only the seventh decides
  EXPECT_EQ(NNODSOLID(2, Mat2<const int32_t>(n3.data(), 8, 2)), 8);
}
