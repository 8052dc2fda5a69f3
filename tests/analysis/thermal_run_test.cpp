// Whole thermal runs checked against values worked out here: a bar of bricks
// whose ends are stepped (Fourier series), one element whose two steps are
// solved by hand, and a fire curve read from a user file. The strip cases of
// the closed forms (steady profile, stepped slab, semi-infinite bodies, thin
// steel plate) are cases V1 to V5 of the validation record
// (tests/validation/validation_test.cpp), which runs them once.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "../common/closed_forms.h"
#include "thermal_strip.h"

using torva::testing::listedTemperatures;
using torva::testing::runTorva;
using torva::testing::ScratchDir;
using torva::testing::Strip;
using namespace torva::closedform;

namespace {

// Runs the strip as S.IN and returns the listing; the run must end normally.
std::string run(const ScratchDir& dir, const Strip& s, const std::string& base = "S") {
  dir.write(base + ".IN", s.text());
  const int rc = runTorva(base);
  EXPECT_EQ(rc, 0) << dir.read("console.txt") << dir.read(base + ".OUT");
  return dir.read(base + ".OUT");
}

}  // namespace

// The same slab as a bar of 20 bricks (5 mm x 10 mm x 10 mm), the four
// corner nodes of each end held at 100 degrees: the 3D element gives the
// series solution as well.
TEST(ThermalRun, BarOfBricksSteppedAtItsEndsFollowsTheSeriesSolution) {
  ScratchDir dir;
  Strip s;
  s.bricks = true;
  s.n = 20;
  s.leftFix = s.rightFix = "F100";
  s.material = "INSULATION\n10. 1000. 1000. 0. 25. 9. 0.0\n";
  s.teta = 0.5;
  s.dt = 0.5;
  s.tend = 200.0;
  s.printStep = 200.0;
  const std::string out = run(dir, s);
  const double a = 1.0E-5, t = 200.0;
  const auto T = listedTemperatures(out, t);
  ASSERT_EQ(T.size(), static_cast<std::size_t>(4 * (s.n + 1)));
  for (int i = 0; i <= s.n; ++i) {
    const double expected = steppedSlab(s.x(i), t, s.L, a, 20.0, 100.0);
    for (int c = 1; c <= 4; ++c) EXPECT_NEAR(T.at(s.corner(i, c)), expected, 0.5) << "x = " << s.x(i);
  }
}

// One quadrilateral 0.1 m x 0.01 m (conductivity 1, capacity 10^4 J/m3K),
// its left nodes held by F100 from a start at 20 degrees, theta 0.5, two steps
// of 100 s. The discrete step is solved by hand: with the consistent matrices
// of the bilinear element (symmetry in y), the free right nodes at the theta
// point obey a (u - 100) + b (u - T0)/tau + c (100 - 20)/tau = 0, with
// a = k H/(2L) = 1/20, b = rc L H/6 = 5/3, c = rc L H/12 = 5/6 (the imposed
// nodes' capacity coupling, only while they rise), tau = theta dt = 50. Step
// 1: u = 52, end value (52 - 0.5 20)/0.5 = 84. Step 2 (T0 = 84, imposed nodes
// steady): u = 93.6, end value 103.2. The fibre of the .TEM file holds the
// element's mean: 92.0, then 101.6. Both solvers.
TEST(ThermalRun, OneElementStepsSolvedByHand) {
  for (bool cholesky : {false, true}) {
    SCOPED_TRACE(cholesky ? "skyline" : "sparse");
    ScratchDir dir;
    Strip s;
    s.n = 1;
    s.leftFix = "F100";
    s.material = "INSULATION\n1.0 100. 100. 0. 25. 9. 0.0\n";
    s.teta = 0.5;
    s.dt = 100.0;
    s.tend = 200.0;
    s.printStep = 100.0;
    s.makeTem = true;
    s.cholesky = cholesky;
    const std::string out = run(dir, s);
    const std::string head = " TOTAL TEMPERATURES.\n --------------------\n"
                             "  NODE  TEMP.  NODE  TEMP.  NODE  TEMP.  NODE  TEMP.  NODE  TEMP.\n";
    const auto first = out.find(" CONVERGENCE HAS BEEN OBTAINED.\n =============================\n"
                                "    TIME =   100.00000\n\n\n" +
                                head + "     1  100.0     2   84.0     3  100.0     4   84.0\n");
    EXPECT_NE(first, std::string::npos) << out;
    EXPECT_NE(out.find(head + "     1  100.0     2  103.2     3  100.0     4  103.2\n", first), std::string::npos);
    const std::string tem = dir.read("S.TEM");
    const std::string rule = " " + std::string(43, '=') + "\n";
    const std::string block1 = "\n TIME=    100.0000 SECONDS   OR   1 MIN. 40 SEC.\n" + rule + "    1   92.0\n";
    const std::string block2 = "\n TIME=    200.0000 SECONDS   OR   3 MIN. 20 SEC.\n" + rule + "    1  101.6\n";
    const auto at = tem.find("       HOT\n");
    ASSERT_NE(at, std::string::npos) << tem;
    // The blank end record between the last block and the final one.
    EXPECT_EQ(tem.substr(at + 11), block1 + block2 + "  \n" + block2);
  }
}

// A strip heated through a user fire-curve file of several records that all
// hold 1000 degrees, read once and kept for the run, prints the same
// temperatures, to the bit of the listing, as the built-in constant F1000:
// the kept table is walked like the file at every call. (That the kept values
// equal a fresh read at any time, and that a changed file is read again, is
// checked on the function itself.)
TEST(ThermalRun, UserFireCurveFileKeptForTheRunGivesTheValuesOfTheFile) {
  ScratchDir dir;
  dir.write("fire.txt", "0 1000\n60 1000.\n120 1000\n\n300, 1.0E3\n1200 1000\n");
  Strip s;
  s.n = 2;
  s.L = 0.005;
  s.H = 0.005;
  s.material = "STEELEC3\n25. 9. 0.7\n";
  s.dt = 30.0;
  s.tend = 600.0;
  s.printStep = 300.0;
  s.leftFire = s.rightFire = "fire.txt";
  const std::string fromFile = run(dir, s, "K");
  s.leftFire = s.rightFire = "F1000";
  const std::string builtIn = run(dir, s, "B");
  for (double t : {300.0, 600.0}) {
    const auto T = listedTemperatures(fromFile, t);
    ASSERT_EQ(T.size(), 6u) << "t = " << t;
    EXPECT_EQ(T, listedTemperatures(builtIn, t)) << "t = " << t;
  }
}
