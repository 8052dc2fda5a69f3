#include <gtest/gtest.h>

#include <vector>

#include "analysis/sbtime.h"
#include "listing_capture.h"

using namespace torva;
using torva::testing::ListingCapture;

namespace {

// A time-step table of 100 lines as the data-file reader leaves it.
struct Table {
  std::vector<double> tend = std::vector<double>(100, 0.0);
  std::vector<double> dtstep = std::vector<double>(100, 0.0);
  std::vector<int32_t> div = std::vector<int32_t>(100, 1);
  SbtimeArgs args() {
    SbtimeArgs a;
    a.TEND = Vec1<double>(tend.data(), 100);
    a.DTSTEP = Vec1<double>(dtstep.data(), 100);
    a.idiviseurtimestep = Vec1<int32_t>(div.data(), 100);
    return a;
  }
};

}  // namespace

TEST(SBTIME, StaticTableHalvingCutStretchAndEnd) {
  ListingCapture lst;
  GLOBPAR.STATIC = true;
  GLOBPAR.DTMIN = 1.0;
  GLOBPAR.PRECISION2 = 1e-6;
  Table tab;
  tab.dtstep[0] = 10.0;  tab.tend[0] = 100.0;
  tab.dtstep[1] = 25.0;  tab.tend[1] = 200.0;

  struct Step {
    double timeold;
    bool failed;
    double tnew;     // expected
    int32_t div1;    // divisor of line 1 after the call
    int32_t div2;    // divisor of line 2 after the call
  };
  const Step steps[] = {
      {0.0, false, 10.0, 1, 1},
      {10.0, false, 20.0, 1, 1},
      {20.0, true, 25.0, 2, 1},    // first failure: 10 / 2
      {20.0, true, 22.5, 4, 1},    // second failure: 10 / 4
      {22.5, false, 25.0, 4, 1},   // the divisor is kept for the rest of the line
      {97.0, false, 99.5, 4, 1},
      {99.5, false, 100.0, 4, 1},  // cut at the line's end
      {99.99999995, false, 124.99999995, 4, 1},  // within 1E-7 of the end: next line
      {150.0, true, 162.5, 4, 2},
      {187.49999995, false, 200.0, 4, 2},  // would end 5E-8 s short: stretched
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.timeold);
    auto a = tab.args();
    a.TIMEOLD = s.timeold;
    a.limcomingback = s.failed;
    a.TNEW = -1;
    a.DT = -7;
    SBTIME(a);
    EXPECT_FALSE(a.IEND);
    EXPECT_FALSE(a.IERR);
    EXPECT_NEAR(a.TNEW, s.tnew, 1e-9);
    EXPECT_EQ(a.DT, -7);  // a static run leaves DT alone
    EXPECT_EQ(tab.div[0], s.div1);
    EXPECT_EQ(tab.div[1], s.div2);
  }
  EXPECT_EQ(lst.text(), "");

  auto a = tab.args();
  a.TIMEOLD = 200.0 - 5e-8;
  a.TNEW = 123.0;
  SBTIME(a);
  EXPECT_TRUE(a.IEND);
  EXPECT_EQ(a.TNEW, 123.0);
  EXPECT_EQ(lst.text(), "\n THE FINAL TIME HAS BEEN REACHED.\n --------------------------------\n");
}

TEST(SBTIME, MinimumStepAfterFailures) {
  ListingCapture lst;
  GLOBPAR.STATIC = true;
  GLOBPAR.DTMIN = 2.5;
  GLOBPAR.PRECISION2 = 1e-6;
  Table tab;
  tab.dtstep[0] = 10.0;
  tab.tend[0] = 100.0;
  const double expected[] = {35.0, 32.5};  // 5 s, then exactly DTMIN: accepted
  for (double e : expected) {
    auto a = tab.args();
    a.TIMEOLD = 30.0;
    a.limcomingback = true;
    SBTIME(a);
    EXPECT_FALSE(a.IERR);
    EXPECT_DOUBLE_EQ(a.TNEW, e);
  }
  auto a = tab.args();
  a.TIMEOLD = 30.0;
  a.limcomingback = true;
  a.TNEW = 32.5;
  SBTIME(a);
  EXPECT_TRUE(a.IERR);
  EXPECT_FALSE(a.IEND);
  EXPECT_EQ(a.TNEW, 32.5);
  EXPECT_EQ(tab.div[0], 8);
  EXPECT_EQ(lst.text(), " THE TIME STEP HAS REACHED THE MINIMUM VALUE\n DURING THE BACKWARD STEPS.\n");
}

TEST(SBTIME, DynamicWithoutStepControlGivesTheStep) {
  ListingCapture lst;
  GLOBPAR.DYNAMIC = true;
  Table tab;
  tab.dtstep[0] = 0.3;
  tab.tend[0] = 1.0;
  auto a = tab.args();
  a.TIMEOLD = 0.3;
  a.limcomingback = true;  // no halving in a dynamic run
  SBTIME(a);
  EXPECT_DOUBLE_EQ(a.DT, 0.3);
  EXPECT_DOUBLE_EQ(a.TNEW, 0.6);
  EXPECT_EQ(tab.div[0], 1);
  a.TIMEOLD = 0.9;
  SBTIME(a);
  EXPECT_DOUBLE_EQ(a.TNEW, 1.0);
  EXPECT_NEAR(a.DT, 0.1, 1e-15);
}

TEST(SBTIME, DynamicStepControlHalvesDividesAndDoubles) {
  ListingCapture lst;
  GLOBPAR.DYNAMIC = true;
  GLOBPAR.COMEBACK = true;
  GLOBPAR.DTMIN = 0.001;
  Table tab;
  tab.dtstep[0] = 0.2;
  tab.tend[0] = 100.0;
  // Every attempt needs more than 3 iterations: 0.2 -> 0.1 -> 0.0125 ->
  // 0.0015625 -> 0.001 (the minimum) -> 0.001.
  const double shorter[] = {0.1, 0.0125, 0.0015625, 0.001, 0.001};
  for (double s : shorter) {
    auto a = tab.args();
    a.TIMEOLD = 1.0;
    a.DTMAX = 0.2;
    a.ITER = 4;
    SBTIME(a);
    EXPECT_DOUBLE_EQ(tab.dtstep[0], s);
    EXPECT_DOUBLE_EQ(a.DT, s);
    EXPECT_DOUBLE_EQ(a.TNEW, 1.0 + s);
  }
  // Easy steps: the step doubles while it stays within DTMAX.
  tab.dtstep[0] = 0.05;
  auto a = tab.args();
  a.TIMEOLD = 1.0;
  a.DTMAX = 0.2;
  a.ITER = 2;
  a.NITPREV1 = a.NITPREV2 = a.NITPREV3 = 2;
  SBTIME(a);
  EXPECT_DOUBLE_EQ(tab.dtstep[0], 0.1);
  EXPECT_EQ(a.NITPREV1, 4);  // no doubling again before three more easy steps
  SBTIME(a);
  EXPECT_DOUBLE_EQ(tab.dtstep[0], 0.1);  // NITPREV1 now blocks it
  a.NITPREV1 = 2;
  SBTIME(a);
  EXPECT_DOUBLE_EQ(tab.dtstep[0], 0.2);
  a.NITPREV1 = 2;
  SBTIME(a);
  EXPECT_DOUBLE_EQ(tab.dtstep[0], 0.2);  // 0.4 would pass DTMAX
  // Three iterations: neither doubled nor shortened; the step is cut at the end.
  a.ITER = 3;
  a.TIMEOLD = 99.9;
  SBTIME(a);
  EXPECT_DOUBLE_EQ(tab.dtstep[0], 0.2);
  EXPECT_DOUBLE_EQ(a.TNEW, 100.0);
  EXPECT_NEAR(a.DT, 0.1, 1e-12);
  EXPECT_EQ(lst.text(), "");
}

TEST(SBTIME, DynamicStepControlRefusesASecondLine) {
  ListingCapture lst;
  GLOBPAR.DYNAMIC = true;
  GLOBPAR.COMEBACK = true;
  GLOBPAR.DTMIN = 0.001;
  Table tab;
  tab.dtstep[0] = 0.1;  tab.tend[0] = 1.0;
  tab.dtstep[1] = 0.1;  tab.tend[1] = 2.0;
  auto a = tab.args();
  a.TIMEOLD = 1.0;
  EXPECT_THROW(SBTIME(a), FatalError);
  EXPECT_EQ(lst.text(),
            "\nERROR in subr. SBTIME /The Comeback procedure can only be used with a si ngle time "
            "step definition in a dynamic analysis\n");
}

TEST(SBTIME, NonPositiveStepOrMinimumStopsTheRun) {
  ListingCapture lst;
  GLOBPAR.STATIC = true;
  Table tab;
  tab.dtstep[0] = 0.0;
  tab.tend[0] = 10.0;
  auto a = tab.args();
  EXPECT_THROW(SBTIME(a), FatalError);  // would never advance
  tab.dtstep[0] = 1.0;
  GLOBPAR.DTMIN = 0.0;
  a.limcomingback = true;
  EXPECT_THROW(SBTIME(a), FatalError);  // the divisor would double without end
  EXPECT_EQ(tab.div[0], 1);
  tab.div[0] = 0;
  a.limcomingback = false;
  EXPECT_THROW(SBTIME(a), FatalError);
  EXPECT_EQ(lst.text(),
            "  ERROR in subr. SBTIME\n"
            " The time step of line 1 of the time table is 0.00: it must be positive.\n"
            "  ERROR in subr. SBTIME\n"
            " The minimum time step is 0.00: it must be positive to reduce the time step.\n"
            "  ERROR in subr. SBTIME\n"
            " limcomingback = F\n"
            "  i = 1\n"
            "  idiviseurtimestep(i) = 0\n");
}

TEST(SBTIME, FinalTimeOfABeamTemperatureRunEndsItsFile) {
  ListingCapture lst;
  GLOBPAR.TEMPERAT = true;
  GLOBPAR.MAKETEM = true;
  UNITS.openOutput(UNIT_TEMP_OUT, (lst.path() / "T.TEM").string());
  Table tab;
  tab.dtstep[0] = 10.0;
  tab.tend[0] = 10.0;
  auto a = tab.args();
  a.TIMEOLD = 10.0;
  SBTIME(a);
  EXPECT_TRUE(a.IEND);
  UNITS.close(UNIT_TEMP_OUT);
  EXPECT_EQ(lst.read("T.TEM"), "  \n");
  // A shell-section run writes no end record.
  GLOBPAR.MAKETEM = false;
  GLOBPAR.MAKETSH = true;
  UNITS.openOutput(UNIT_TEMP_OUT, (lst.path() / "T.TSH").string());
  SBTIME(a);
  UNITS.close(UNIT_TEMP_OUT);
  EXPECT_EQ(lst.read("T.TSH"), "");
}
