/*
 * Checks what a run writes at its end: the closing block of the listing with date, end time and
 * duration, and the line of time and largest load added to a log file. ListingCapture calls
 * initGlobPar, so it has to be built before a test sets GLOBPAR.
 */
#include <gtest/gtest.h>

#include <vector>

#include "analysis/endrun.h"
#include "listing_capture.h"

using namespace torva;
using torva::testing::ListingCapture;

TEST(EndOfRun, DurationIsTheElapsedTimeAcrossMidnightAndDays) {
  struct Case {
    ClockTime end;
    long long elapsed;
    const char* block;
    int h, m, s;
  };
  const Case cases[] = {
      // Started 10:05:50, ended 11:05:10.
      {{2026, 3, 7, 11, 5, 10}, 3560,
       "\n   DATE OF THIS RUN :  7- 3-2026\n   ENDTIME OF THIS RUN : 11: 5:10\n"
       "   DURATION OF THE CALCULATION :  0:59:20\n\n",
       0, 59, 20},
      // Started 23:50:00, ended 00:10:00 the next day.
      {{2026, 12, 18, 0, 10, 0}, 1200,
       "\n   DATE OF THIS RUN : 18-12-2026\n   ENDTIME OF THIS RUN :  0:10: 0\n"
       "   DURATION OF THE CALCULATION :  0:20: 0\n\n",
       0, 20, 0},
      // A run of 25 h 1 min 1 s is not folded into a day.
      {{2026, 1, 2, 9, 0, 1}, 90061,
       "\n   DATE OF THIS RUN :  2- 1-2026\n   ENDTIME OF THIS RUN :  9: 0: 1\n"
       "   DURATION OF THE CALCULATION : 25: 1: 1\n\n",
       25, 1, 1},
  };
  for (const auto& c : cases) {
    ListingCapture lst;
    // The three values go in as 10, 5, 50 in every case and come back as the duration, which
    // follows the elapsed seconds: 90061 = 25·3600 + 1·60 + 1 gives 25, 1, 1.
    int32_t h = 10, m = 5, s = 50;
    writeEndBlock(c.end, c.elapsed, h, m, s);
    EXPECT_EQ(lst.text(), c.block);
    EXPECT_EQ(h, c.h);
    EXPECT_EQ(m, c.m);
    EXPECT_EQ(s, c.s);
  }
}

TEST(EndOfRun, LogLineCarriesTheLargestLoadWithItsSign) {
  ListingCapture lst;
  GLOBPAR.NDDLTOT = 4;
  GLOBPAR.NLOAD = 2;
  // VLOAD(j, i), load index first; the second load is at half its value.
  std::vector<double> vload{-5000.0, 0.0, 1000.0, 2000.0, 0.0, 10000.0, 0.0, -5000.0};
  // With these factors the four freedoms carry -5000, 1000 + 0.5·2000 = 2000, 0.5·10000 = 5000 and
  // -2500.
  std::vector<double> fval{1.0, 0.5};
  const double load = largestAppliedLoad(Mat2<double>(vload.data(), 2, 4), Vec1<double>(fval.data(), 2));
  EXPECT_EQ(load, -5000.0);  // -5000 at dof 1 and +5000 at dof 3: the first wins
  GLOBPAR.NLOAD = 0;
  EXPECT_EQ(largestAppliedLoad(Mat2<double>(vload.data(), 0, 4), Vec1<double>(fval.data(), 0)), 0.0);

  lst.write("T.LOG", " TIME ;      0.00 ; LOAD ; 0.00000E+00\n");
  // Opened with true, the file keeps the line already in it and the new one follows.
  ASSERT_TRUE(UNITS.openOutput(UNIT_LOG, (lst.path() / "T.LOG").string(), true));
  appendLogLine(1234.5678, load);
  UNITS.close(UNIT_LOG);
  EXPECT_EQ(lst.read("T.LOG"),
            " TIME ;      0.00 ; LOAD ; 0.00000E+00\n"
            " TIME ;   1234.57 ; LOAD ;-0.50000E+04\n");
}
