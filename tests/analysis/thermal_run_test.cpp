// Whole thermal runs against closed-form solutions of heat conduction worked
// out here, independently of the program: the steady profile through a strip,
// a slab whose faces are stepped (Fourier series), a semi-infinite body with
// an imposed surface temperature (erfc) and with a convective surface, and a
// thin steel plate in the standard fire against the lumped-capacity method of
// the steel fire standard. Every strip is one quadrilateral high, so the heat
// flows along x only; the meshes and steps are stated with each case.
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

// Largest difference between the listed temperatures of the bottom row at
// time t and the closed form f(x).
template <class F>
double largestError(const std::string& out, const Strip& s, double t, F f, double xmax = 1e30) {
  const auto T = listedTemperatures(out, t);
  EXPECT_EQ(T.size(), static_cast<std::size_t>(s.nnode())) << "no temperatures at t = " << t;
  double worst = 0.0;
  for (int i = 0; i <= s.n; ++i) {
    if (s.x(i) > xmax) break;
    const auto it = T.find(s.bottom(i));
    if (it == T.end()) return 1e30;
    worst = std::max(worst, std::fabs(it->second - f(s.x(i))));
    // Both rows carry the same temperature: the flow is one-dimensional.
    EXPECT_NEAR(T.at(s.top(i)), it->second, 0.05) << "x = " << s.x(i);
  }
  return worst;
}

}  // namespace

// 10 elements over 0.1 m, faces held at 1000 and 20 degrees, implicit steps of
// 10^4 s (diffusivity 10^-6 m2/s): the steady state is the straight line.
TEST(ThermalRun, SteadyLinearProfileThroughAStrip) {
  ScratchDir dir;
  Strip s;
  s.n = 10;
  s.leftFix = "F1000";
  s.rightFix = "F20";
  s.teta = 1.0;
  s.dt = 1.0E4;
  s.tend = 2.0E5;
  s.printStep = 1.0E5;
  const std::string out = run(dir, s);
  const double err = largestError(out, s, 2.0E5, [&](double x) { return 1000.0 - 980.0 * x / s.L; });
  EXPECT_LE(err, 0.051);
}

// Slab 0.1 m thick, 20 elements of 5 mm, diffusivity 10^-5 m2/s, both faces
// stepped from 20 to 100 degrees at time 0; Crank-Nicolson steps of 0.5 s.
// T = Ts + (Ti - Ts) sum over odd n of 4/(n pi) sin(n pi x/L) exp(-n^2 pi^2 a t / L^2).
TEST(ThermalRun, SlabSteppedAtItsFacesFollowsTheSeriesSolution) {
  ScratchDir dir;
  Strip s;
  s.n = 20;
  s.leftFix = s.rightFix = "F100";
  s.material = "INSULATION\n10. 1000. 1000. 0. 25. 9. 0.0\n";
  s.teta = 0.5;
  s.dt = 0.5;
  s.tend = 200.0;
  s.printStep = 50.0;
  const std::string out = run(dir, s);
  const double a = 1.0E-5;
  for (double t : {50.0, 200.0}) {
    auto series = [&](double x) { return steppedSlab(x, t, s.L, a, 20.0, 100.0); };
    EXPECT_LE(largestError(out, s, t, series), 0.5) << "t = " << t;
  }
}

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

// Body 0.2 m deep, 40 elements of 5 mm, diffusivity 10^-5 m2/s, surface held
// at 1000 degrees from 20; steps of 0.5 s, theta 0.5; compared over the first
// 0.1 m, where the far face is not felt before 200 s.
// T = Ts + (Ti - Ts) erf(x / (2 sqrt(a t))).
TEST(ThermalRun, SemiInfiniteBodyWithImposedSurfaceTemperature) {
  ScratchDir dir;
  Strip s;
  s.n = 40;
  s.L = 0.2;
  s.leftFix = "F1000";
  s.material = "INSULATION\n10. 1000. 1000. 0. 25. 9. 0.0\n";
  s.teta = 0.5;
  s.dt = 0.5;
  s.tend = 200.0;
  s.printStep = 100.0;
  const std::string out = run(dir, s);
  const double a = 1.0E-5;
  for (double t : {100.0, 200.0}) {
    auto erfSolution = [&](double x) { return semiInfiniteImposed(x, t, a, 20.0, 1000.0); };
    EXPECT_LE(largestError(out, s, t, erfSolution, 0.1), 2.0) << "t = " << t;
  }
}

// Same body, 40 elements of 5 mm, conductivity 1 W/mK, rho c = 10^5 J/m3K,
// gas at 1000 degrees with h = 25 W/m2K and no radiation (emissivity 0);
// steps of 0.5 s, theta 0.5.
// T = Ti + (Tg - Ti) [erfc(u) - exp(h x/k + h^2 a t/k^2) erfc(u + h sqrt(a t)/k)], u = x/(2 sqrt(a t)).
TEST(ThermalRun, SemiInfiniteBodyWithConvectiveSurface) {
  ScratchDir dir;
  Strip s;
  s.n = 40;
  s.L = 0.2;
  s.leftFire = "F1000";
  s.material = "INSULATION\n1. 1000. 100. 0. 25. 9. 0.0\n";
  s.teta = 0.5;
  s.dt = 0.5;
  s.tend = 200.0;
  s.printStep = 100.0;
  const std::string out = run(dir, s);
  const double a = 1.0E-5, k = 1.0, h = 25.0;
  for (double t : {100.0, 200.0}) {
    auto conv = [&](double x) { return semiInfiniteConvective(x, t, a, k, h, 20.0, 1000.0); };
    EXPECT_LE(largestError(out, s, t, conv), 2.0) << "t = " << t;
  }
}

// Steel plate 5 mm thick heated on both faces by ISO 834 (Am/V = 400 1/m),
// 2 elements through the thickness, steps of 1 s, theta 0.5, compared away
// from the peak of the specific heat at 735 degrees.
TEST(ThermalRun, ThinSteelPlateFollowsTheLumpedCapacityMethod) {
  ScratchDir dir;
  Strip s;
  s.n = 2;
  s.L = 0.005;
  s.H = 0.005;
  s.leftFire = s.rightFire = "FISO";
  s.material = "STEELEC3\n25. 9. 0.7\n";
  s.teta = 0.5;
  s.dt = 1.0;
  s.tend = 1800.0;
  s.printStep = 300.0;
  const std::string out = run(dir, s);
  for (double t : {300.0, 600.0, 1800.0}) {
    const double expected = lumpedSteel(400.0, t);
    const auto T = listedTemperatures(out, t);
    ASSERT_EQ(T.size(), 6u) << "t = " << t;
    for (const auto& [node, value] : T) EXPECT_NEAR(value, expected, 2.0) << "node " << node << ", t = " << t;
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
