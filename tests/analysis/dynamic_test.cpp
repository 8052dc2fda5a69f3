// Whole dynamic runs of a single-degree-of-freedom oscillator (a mass on a
// linear soil spring, a load applied at once from rest) against references
// computed here: the exact solution of the Newmark recurrence with
// gamma = 0.8, beta = 0.45 from its amplification matrix, the character of the
// continuous solution for a fine step, and the static run when there is no
// mass. Also the adaptive step of runs with step control and its errors.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "../common/scratch.h"

using namespace torva::testkit;

namespace {

constexpr double GAMMA = 0.8, BETA = 0.45;

// Node 1 moves along x on a soil spring of stiffness k and carries mass m on
// both translations (its y is fixed); node 2 has an imposed x displacement
// (function F1PS) and a mass; node 3 is fixed.
struct Oscillator {
  std::string solver = "SOLVER CHOLESKY";  // or "NCORES n" (sparse solver)
  std::string kind = "DYNAMIC PURE_NR";
  std::string comeback = "NOCOMEBACK";
  double k = 1.0e6, m = 1.0e4, P = 1.0e6;
  std::string loadFunction = "F1";
  bool masses = true;
  std::string springs = "ELEM 1 1 0. 1.0E12 -1.0E12 1.0E6 1.0 0. 0.";
  std::string time = " 0.05 1.";
  std::string print = " 0.05 1.";
  std::string precision = "1.0E-8";

  std::string text() const {
    std::ostringstream s;
    s << "Oscillator.\n\nNNODE 3\nNDIM 2\nNDOFMAX 2\nEVERY_NODE 2\nEND_NDOF\n" << solver << "\n" << kind
      << "\nNLOAD 1\nNO_OBLIQUE\n" << comeback << "\nNMAT 1\nELEMENTS\nSOIL "
      << std::count(springs.begin(), springs.end(), '\n') + 1
      << "\nEND_ELEM\nNODES\nNODE 1 0.0 0.0\nNODE 2 1.0 0.0\nNODE 3 2.0 0.0\n"
      << "FIXATIONS\nBLOCK 1 NO F0\nBLOCK 2 F1PS F0\nBLOCK 3 F0 F0\nEND_FIX\nNODOFSOIL\n" << springs
      << "\nPRECISION " << precision << "\nLOADS\nFUNCTION " << loadFunction << "\nNODELOAD 1 " << P
      << " 0.\nEND_LOAD\n";
    if (kind.rfind("DYNAMIC", 0) == 0) {
      s << "MASS\n";
      if (masses) s << "M_NODE 1 " << m << " " << m << "\nM_NODE 2 " << m << " " << m << "\n";
      s << "END_MASS\n";
    }
    s << "MATERIALS\nELASTIC\n 2.1E11 0.3\nTIME\n" << time << "\nEND_TIME\nNOEPSTH\nOUTPUT\nTIMEPRINT\n" << print
      << "\nEND_TIMEPR\nPRINTVELAC\n";
    return s.str();
  }
};

// The value of node `node`, degree of freedom `dof`, in every block titled
// `title` of the listing, in order.
std::vector<double> blockValues(const std::string& listing, const std::string& title, int node, int dof) {
  std::vector<double> v;
  const std::vector<std::string> ls = splitLines(listing);
  for (std::size_t i = 0; i + 3 < ls.size(); ++i) {
    if (ls[i] != title) continue;
    for (std::size_t j = i + 3; j < ls.size() && !ls[j].empty(); ++j) {
      std::istringstream in(ls[j]);
      int n = 0;
      in >> n;
      if (n != node) continue;
      double x = 0.0;
      for (int d = 1; d <= dof; ++d) in >> x;
      v.push_back(x);
      break;
    }
  }
  return v;
}

// The times of the printed steps (convergence blocks).
std::vector<double> printedTimes(const std::string& listing) {
  std::vector<double> t;
  for (const auto& l : splitLines(listing))
    if (l.rfind("    TIME =", 0) == 0) t.push_back(std::stod(l.substr(10)));
  return t;
}

int count(const std::string& s, const std::string& what) {
  int n = 0;
  for (auto p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
  return n;
}

// The exact solution of the Newmark recurrence for m a + k u = P from rest
// (u = v = a = 0 at t = 0, the load acting from the first step on), at the
// end of step n >= 1. After the first step every state satisfies m a + k u =
// P, and the deviation (w = u - P/k, v) from the static state follows the
// amplification matrix A of the free oscillator:
//   (1 + beta W^2) w' = (1 - (1/2 - beta) W^2) w + D v,
//   v' = v - D w^2 ((1 - gamma) w + gamma w'),  W = w D.
// Its powers are A^j = r^j (cos(j t) I + sin(j t)/sin t (A/r - cos t I)),
// r = sqrt(det A) the decay per step, t the numerical phase per step.
struct NewmarkReference {
  double u, v, a;
};
NewmarkReference newmarkExact(double k, double m, double P, double D, int n) {
  const double om = std::sqrt(k / m), W = om * D;
  // The first step from rest: (k + m / (beta D^2)) u1 = P.
  const double u1 = P / (k + m / (BETA * D * D));
  const double v1 = GAMMA * u1 / (BETA * D), us = P / k;
  const double den = 1.0 + BETA * W * W;
  const double A11 = (1.0 - (0.5 - BETA) * W * W) / den, A12 = D / den;
  const double A21 = -D * om * om * ((1.0 - GAMMA) + GAMMA * A11), A22 = 1.0 - D * om * om * GAMMA * A12;
  const double r = std::sqrt(A11 * A22 - A12 * A21), ct = (A11 + A22) / (2.0 * r), t = std::acos(ct);
  const int j = n - 1;
  const double rj = std::pow(r, j), cj = std::cos(j * t), sj = std::sin(j * t) / std::sin(t);
  const double w1 = u1 - us;
  const double w = rj * (cj * w1 + sj * ((A11 / r - ct) * w1 + A12 / r * v1));
  const double v = rj * (cj * v1 + sj * (A21 / r * w1 + (A22 / r - ct) * v1));
  return {us + w, v, (P - k * (us + w)) / m};
}

TEST(DynamicOscillator, FollowsTheExactNewmarkRecurrenceStepByStep) {
  struct Case {
    const char* solver;
    const char* kind;
    double D;
  } cases[] = {{"SOLVER CHOLESKY", "DYNAMIC PURE_NR", 0.1},
               {"SOLVER PARDISO", "DYNAMIC APPR_NR", 0.05},
               {"SOLVER CHOLESKY", "DYNAMIC APPR_NR", 0.02}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.solver) + " " + c.kind + " " + std::to_string(c.D));
    ScratchDir dir;
    Oscillator o;
    o.solver = c.solver;
    o.kind = c.kind;
    char b[64];
    std::snprintf(b, sizeof b, " %.17g 2.", c.D);
    o.time = o.print = b;
    dir.write("D.IN", o.text());
    const RunResult r = runTorva(dir, {"D"});
    ASSERT_EQ(r.status, 0) << r.console;
    const auto u = blockValues(r.listing, " TOTAL DISPLACEMENTS.", 1, 1);
    const auto v = blockValues(r.listing, " VELOCITY.", 1, 1);
    const auto a = blockValues(r.listing, " ACCELERATION.", 1, 1);
    const int n = static_cast<int>(std::lround(2.0 / c.D));
    // Every step, then the final state once more.
    ASSERT_EQ(u.size(), static_cast<std::size_t>(n + 1));
    ASSERT_EQ(v.size(), u.size());
    ASSERT_EQ(a.size(), u.size());
    for (int s = 1; s <= n; ++s) {
      const NewmarkReference e = newmarkExact(o.k, o.m, o.P, c.D, s);
      EXPECT_NEAR(u[s - 1], e.u, 6e-6) << s;
      EXPECT_NEAR(v[s - 1], e.v, 6e-6) << s;
      EXPECT_NEAR(a[s - 1], e.a, 6e-6 + 2e-7 * std::fabs(e.a)) << s;
    }
    EXPECT_EQ(u[n], u[n - 1]);
    EXPECT_EQ(v[n], v[n - 1]);
    EXPECT_EQ(a[n], a[n - 1]);
    // The first step by hand: the effective stiffness is k + m/(beta D^2)
    // (222.22 m at D = 0.1), the velocity 1.7777 d/D and the acceleration
    // 2.2222 d/D^2.
    const double d = o.P / (o.k + o.m / (0.45 * c.D * c.D));
    EXPECT_NEAR(u[0], d, 6e-6);
    EXPECT_NEAR(v[0], 16.0 / 9.0 * d / c.D, 6e-6);
    EXPECT_NEAR(a[0], 20.0 / 9.0 * d / (c.D * c.D), 6e-6);
    // The imposed degree of freedom moves with time but has no velocity and
    // no acceleration.
    const auto u2 = blockValues(r.listing, " TOTAL DISPLACEMENTS.", 2, 1);
    EXPECT_NEAR(u2[n - 1], 2.0, 1e-9);
    for (double x : blockValues(r.listing, " VELOCITY.", 2, 1)) EXPECT_EQ(x, 0.0);
    for (double x : blockValues(r.listing, " ACCELERATION.", 2, 1)) EXPECT_EQ(x, 0.0);
    EXPECT_EQ(count(r.listing, " ITER = 2\n"), n + 1);
    EXPECT_EQ(count(r.listing, "EIGEN VALUE"), 0);
  }
}

TEST(DynamicOscillator, FineStepShowsTheContinuousMotion) {
  // Natural period T = 2 pi sqrt(m/k) = 0.6283 s; 250 steps per period.
  ScratchDir dir;
  Oscillator o;
  const double T = 2.0 * std::acos(-1.0) * std::sqrt(o.m / o.k), D = 0.0025;
  o.time = " 0.0025 1.885";
  o.print = " 0.0025 1.885";
  dir.write("D.IN", o.text());
  const RunResult r = runTorva(dir, {"D"});
  ASSERT_EQ(r.status, 0) << r.console;
  auto u = blockValues(r.listing, " TOTAL DISPLACEMENTS.", 1, 1);
  u.pop_back();  // the final state printed twice
  const auto t = printedTimes(r.listing);
  ASSERT_EQ(u.size(), 754u);
  const double us = o.P / o.k;
  // Peaks: local maxima of the displacement.
  std::vector<std::size_t> peaks;
  for (std::size_t i = 1; i + 1 < u.size(); ++i)
    if (u[i] > u[i - 1] && u[i] >= u[i + 1]) peaks.push_back(i);
  ASSERT_EQ(peaks.size(), 3u);
  // The first peak near half the period, close to twice the static value.
  EXPECT_NEAR(t[peaks[0]], T / 2.0, 0.01 * T);
  EXPECT_GT(u[peaks[0]], 1.95 * us);
  EXPECT_LE(u[peaks[0]], 2.0 * us);
  // Peaks a period apart, amplitudes decaying with the scheme's damping
  // ((gamma - 1/2) w D / 2 per radian for a small step).
  const double xi = (GAMMA - 0.5) * std::sqrt(o.k / o.m) * D / 2.0;
  for (std::size_t p = 1; p < peaks.size(); ++p) {
    EXPECT_NEAR(t[peaks[p]] - t[peaks[p - 1]], T, 0.01 * T);
    const double ratio = (u[peaks[p]] - us) / (u[peaks[p - 1]] - us);
    EXPECT_LT(ratio, 1.0);
    EXPECT_NEAR(ratio, std::exp(-2.0 * std::acos(-1.0) * xi), 0.01);
  }
  // Over three whole periods the motion is centred on the static value.
  double mean = 0.0;
  for (std::size_t i = 0; i < 753; ++i) mean += u[i];
  mean /= 753.0;
  EXPECT_NEAR(mean, us, 0.01 * us);
}

TEST(DynamicOscillator, WithoutMassesGivesTheStaticRunStepByStep) {
  // Two springs in parallel under a growing load: the stiff one reaches its
  // limit (2.0E5 N) at 2.5 s and the node goes on along the soft one.
  for (const char* solver : {"SOLVER CHOLESKY", "SOLVER PARDISO"}) {
    SCOPED_TRACE(solver);
    std::vector<std::string> listings;
    for (const char* kind : {"STATIC PURE_NR", "DYNAMIC PURE_NR"}) {
      ScratchDir dir;
      Oscillator o;
      o.solver = solver;
      o.kind = kind;
      o.masses = false;
      o.loadFunction = "F1PS";
      o.P = 1.0e5;
      o.springs = "ELEM 1 1 0. 1.0E12 -2.0E5 1.0E6 1.0 0. 0.\nELEM 2 1 0. 1.0E12 -1.0E12 2.5E5 1.0 0. 0.";
      o.time = " 0.5 5.";
      o.print = " 0.5 5.";
      dir.write("D.IN", o.text());
      const RunResult r = runTorva(dir, {"D"});
      ASSERT_EQ(r.status, 0) << r.console;
      listings.push_back(r.listing);
    }
    const auto us = blockValues(listings[0], " TOTAL DISPLACEMENTS.", 1, 1);
    const auto ud = blockValues(listings[1], " TOTAL DISPLACEMENTS.", 1, 1);
    ASSERT_EQ(us.size(), 11u);
    EXPECT_EQ(ud, us);
    // By hand: both springs (1.25E6 N/m) up to 2.5 s, then the soft one
    // alone carries what the stiff one cannot.
    EXPECT_NEAR(us[3], 2.0e5 / 1.25e6, 6e-6);
    EXPECT_NEAR(us[9], (5.0e5 - 2.0e5) / 2.5e5, 6e-6);
  }
}

}  // namespace

namespace {

// The results part of a listing: from the first printed step to the date block.
std::string results(const std::string& listing) {
  const auto a = listing.find(" TIME=");
  const auto b = listing.find("   DATE OF THIS RUN", a == std::string::npos ? 0 : a);
  return a == std::string::npos || b == std::string::npos ? "" : listing.substr(a, b - a);
}

TEST(DynamicOscillator, BundledExampleSameOnOneAndSixteenThreads) {
  ScratchDir dir;
  const std::string data = readFile(std::filesystem::path(TORVA_SOURCE_DIR) / "examples" / "mass_spring_step.IN");
  const std::string table = "TIME\n 0.01 2.\n", solver = "SOLVER CHOLESKY\n";
  ASSERT_NE(data.find(table), std::string::npos);
  ASSERT_NE(data.find(solver), std::string::npos);
  // The example up to its first peak (six printed steps), then its first
  // ten steps on the sparse solver with 1 and 16 threads.
  auto variant = [&](const std::string& end, const std::string& cores) {
    std::string d = data;
    d.replace(d.find(table), table.size(), "TIME\n 0.01 " + end + "\n");
    if (!cores.empty()) d.replace(d.find(solver), solver.size(), cores);
    return d;
  };
  std::vector<std::string> out, logs;
  const std::pair<std::string, std::string> runs[] = {{"0.3", ""}, {"0.1", "NCORES 1\n"}, {"0.1", "NCORES 16\n"}};
  for (std::size_t k = 0; k < 3; ++k) {
    const std::string name = "T" + std::to_string(k);
    dir.write(name + ".IN", variant(runs[k].first, runs[k].second));
    const RunResult r = runTorva(dir, {name});
    ASSERT_EQ(r.status, 0) << r.console;
    out.push_back(results(r.listing));
    logs.push_back(readFile(dir.path() / (name + ".LOG")));
  }
  // The example's motion: the first peak 0.0194 m near half the period.
  const auto u = blockValues(out[0], " TOTAL DISPLACEMENTS.", 1, 1);
  ASSERT_EQ(u.size(), 7u);
  EXPECT_EQ(u[5], 0.0194);
  EXPECT_EQ(logs[0], " TIME ;      0.30 ; LOAD ; 0.10000E+05\n");
  EXPECT_GT(out[1].size(), 1000u);
  EXPECT_EQ(out[1], out[2]);
  EXPECT_EQ(logs[1], logs[2]);
  // Two printed steps and the last once more.
  EXPECT_EQ(blockValues(out[1], " TOTAL DISPLACEMENTS.", 1, 1), (std::vector<double>{u[0], u[1], u[1]}));
}

}  // namespace

namespace {

// Six springs of 1 MN/m on node 1 reaching their limits at 0.1 .. 0.6 MN: the
// load, 1.5 MN times the function `jump`, is 0.75 MN up to 0.2 s and 3 MN after.
Oscillator yieldingNode() {
  Oscillator o;
  o.springs.clear();
  for (int i = 1; i <= 6; ++i) {
    char b[100];
    std::snprintf(b, sizeof b, "%sELEM %d 1 0. 1.0E12 %.6E 1.0E6 1.0 0. 0.", i > 1 ? "\n" : "", i, -1.0e5 * i);
    o.springs += b;
  }
  o.loadFunction = "jump";
  o.P = 1.5e6;
  o.comeback = "COMEBACK 0.001";
  o.time = " 0.2 2. 0.2";
  o.print = " 0.05 2.";
  return o;
}

void writeJump(const ScratchDir& dir) { dir.write("jump", "0. 0.5\n0.2 0.5\n0.2000001 2.\n10. 2.\n"); }

std::vector<std::string> consoleTimes(const std::string& console) {
  std::vector<std::string> t;
  for (const auto& l : splitLines(console))
    if (l.rfind(" time = ", 0) == 0) t.push_back(l.substr(8, 12));
  return t;
}

TEST(DynamicStepControl, HardStepsAreComputedAgainFromTheSavedStateWithShorterSteps) {
  // With step control the step to 0.4 s needs more than three iterations: it
  // is rejected, shortened to 0.1 s, rejected again, and the run goes on with
  // steps of 0.0125 s. Every state restored (displacements, velocities,
  // accelerations, effective load, springs) is that of 0.2 s, so the printed
  // results are those of a run without step control whose table has the
  // same steps.
  std::vector<std::string> out, con;
  for (bool control : {true, false}) {
    ScratchDir dir;
    writeJump(dir);
    Oscillator o = yieldingNode();
    if (!control) {
      o.comeback = "NOCOMEBACK";
      o.time = " 0.2 0.2\n 0.0125 2.";
    }
    dir.write("D.IN", o.text());
    const RunResult r = runTorva(dir, {"D"});
    ASSERT_EQ(r.status, 0) << r.console;
    out.push_back(r.listing);
    con.push_back(r.console);
  }
  const auto t = consoleTimes(con[0]);
  ASSERT_GE(t.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(t.begin(), t.begin() + 5),
            (std::vector<std::string>{"     0.20000", "     0.40000", "     0.30000", "     0.21250", "     0.22500"}));
  const std::string group = lines({" Too many iterations would be required to converge.",
                                   "   Number of iterations (iter) :    4", "   Allowed (iter_to_decrease)  :    3", ""});
  EXPECT_EQ(count(con[0], group), 2);
  // In the listing the group is followed by the norms of the last pass.
  EXPECT_EQ(count(out[0], group + "\n Norme of the incr. energy :"), 2);
  EXPECT_EQ(count(out[1], "Too many"), 0);
  for (const char* block : {" TOTAL DISPLACEMENTS.", " VELOCITY.", " ACCELERATION."}) {
    SCOPED_TRACE(block);
    const auto a = blockValues(out[0], block, 1, 1), b = blockValues(out[1], block, 1, 1);
    EXPECT_EQ(a.size(), 38u);
    EXPECT_EQ(a, b);
  }
  EXPECT_EQ(printedTimes(out[0]), printedTimes(out[1]));
}

TEST(DynamicStepControl, FailuresShortenTheStepDownToTheMinimumThenTheRunEnds) {
  // Without mass the springs past their limits leave node 1 without
  // stiffness: every attempt beyond 0.2 s meets a zero pivot, the step goes
  // 0.2, 0.1, 0.0125, 0.0015625, 0.001 and the failure at the minimum step
  // ends the run after its last accepted step.
  ScratchDir dir;
  writeJump(dir);
  Oscillator o = yieldingNode();
  o.m = 0.0;
  dir.write("D.IN", o.text());
  const RunResult r = runTorva(dir, {"D"});
  ASSERT_EQ(r.status, 0) << r.console;
  EXPECT_EQ(consoleTimes(r.console), (std::vector<std::string>{"     0.20000", "     0.40000", "     0.30000",
                                                              "     0.21250", "     0.20156", "     0.20100"}));
  EXPECT_EQ(count(r.console, "THERE IS AT LEAST A TERM ON THE MAIN DIAGONAL OF"), 5);
  EXPECT_EQ(printedTimes(r.listing), std::vector<double>{0.2});
  EXPECT_EQ(dir.read("D.LOG"), " TIME ;      0.20 ; LOAD ; 0.75000E+06\n");
}

TEST(DynamicStepControl, EasyStepsDoubleUpToTheMaximumAndMinimumStepsArePrinted) {
  // The linear oscillator takes two iterations a step: after three such
  // steps the step doubles, and again after three more, up to DTMAX = 0.08;
  // the last step is cut at the end of the line. Steps at the minimum (the
  // first three) are printed whatever the print interval. The displacement
  // at the end is the Newmark recurrence over the same steps.
  ScratchDir dir;
  Oscillator o;
  o.comeback = "COMEBACK 0.01";
  o.time = " 0.01 0.6 0.08";
  o.print = " 1. 2.";
  dir.write("D.IN", o.text());
  const RunResult r = runTorva(dir, {"D"});
  ASSERT_EQ(r.status, 0) << r.console;
  const std::vector<double> ends = {0.01, 0.02, 0.03, 0.05, 0.07, 0.09, 0.13, 0.17, 0.21, 0.29, 0.37, 0.45, 0.53, 0.6};
  std::vector<std::string> expected;
  for (double e : ends) {
    char b[20];
    std::snprintf(b, sizeof b, "%12.5f", e);
    expected.push_back(b);
  }
  EXPECT_EQ(consoleTimes(r.console), expected);
  EXPECT_EQ(printedTimes(r.listing), (std::vector<double>{0.01, 0.02, 0.03, 0.6}));
  // The recurrence step by step (no damping): (k + m c0) u' = P + m (c0 u +
  // c1 v + c2 a), then the velocity and acceleration updates.
  double u = 0, v = 0, a = 0, t0 = 0;
  for (double e : ends) {
    const double D = e - t0, c0 = 1 / (BETA * D * D), c1 = 1 / (BETA * D), c2 = 1 / (2 * BETA) - 1;
    const double un = (o.P + o.m * (c0 * u + c1 * v + c2 * a)) / (o.k + o.m * c0), d = un - u;
    const double vn = GAMMA * d / (BETA * D) - (GAMMA / BETA - 1) * v + (1 - GAMMA / (2 * BETA)) * D * a;
    a = d / (BETA * D * D) - v / (BETA * D) + (1 - 1 / (2 * BETA)) * a;
    u = un, v = vn, t0 = e;
  }
  const auto pu = blockValues(r.listing, " TOTAL DISPLACEMENTS.", 1, 1);
  const auto pv = blockValues(r.listing, " VELOCITY.", 1, 1);
  ASSERT_EQ(pu.size(), 4u);
  EXPECT_NEAR(pu[3], u, 6e-6);
  EXPECT_NEAR(pv[3], v, 6e-6);
}

TEST(DynamicStepControl, ErrorsEndTheRunWithStatusOne) {
  struct Case {
    const char* name;
    std::string time;
    double m, P;
    std::string message;
  } cases[] = {{"two time lines", " 0.01 0.05 0.08\n 0.01 0.1 0.08", 1.0e4, 1.0e6,
                "ERROR in subr. SBTIME /The Comeback procedure can only be used with a si ngle time step definition "
                "in a dynamic analysis\n"},
               // No mass, a load beyond the capacity of the springs: the
               // first step fails before anything was saved.
               {"failure of the first step", " 0.2 2. 0.2", 0.0, 3.0e6,
                lines({" ERROR from subroutine \"READCOMEBACK\".", "   TORVA tries to do a COMEBACK,",
                       "   but no WRITECOMEBACK has yet been made.",
                       "   The most likely reason is that no converged situation has yet been encountered."})}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    writeJump(dir);
    Oscillator o = yieldingNode();
    o.loadFunction = "F1";
    o.time = c.time;
    o.m = c.m;
    o.P = c.P;
    dir.write("D.IN", o.text());
    const RunResult r = runTorva(dir, {"D"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.listing.find(c.message), std::string::npos) << r.listing.substr(r.listing.size() - 600);
    EXPECT_NE(r.console.find(c.message), std::string::npos);
    EXPECT_EQ(dir.read("D.LOG"), "");
  }
}

}  // namespace

namespace {

TEST(DynamicStepControl, WithoutStepControlFailuresArePassedOverUntilTwentyIterations) {
  // The massless node past the capacity of its springs: each solver meets
  // the zero pivot and the run goes on with the iterations. The sparse
  // solver refuses to solve with the failed factor, and only the limit of 20
  // iterations ends the run after the last accepted step. The skyline's
  // incomplete factor gives an increment that is not a number: the run stops
  // there with status 1, naming the degree of freedom and the time.
  for (const char* solver : {"SOLVER CHOLESKY", "SOLVER PARDISO"}) {
    SCOPED_TRACE(solver);
    const bool skyline = std::string(solver) == "SOLVER CHOLESKY";
    ScratchDir dir;
    writeJump(dir);
    Oscillator o = yieldingNode();
    o.solver = solver;
    o.comeback = "NOCOMEBACK";
    o.time = " 0.2 2.";
    o.m = 0.0;
    dir.write("D.IN", o.text());
    const RunResult r = runTorva(dir, {"D"});
    ASSERT_EQ(r.status, skyline ? 1 : 0) << r.console;
    EXPECT_EQ(consoleTimes(r.console), (std::vector<std::string>{"     0.20000", "     0.40000"}));
    EXPECT_GE(count(r.console, "THERE IS AT LEAST A TERM ON THE MAIN DIAGONAL OF"), 1);
    if (skyline) {
      EXPECT_EQ(count(r.listing, "NO CONVERGENCE AFTER 20 ITERATIONS."), 0);
      EXPECT_NE(r.listing.find("\n ERROR from subr. CALCUL.\n   The displacement increment is not a number (NaN)\n"
                               "   at degree of freedom 1 of node 1 (equation 1), time 0.40000 sec.\n"),
                std::string::npos)
          << r.listing;
      // The accepted step is in the listing; no log line after a failure.
      EXPECT_NE(r.listing.find(" TIME=      0.2000 SECONDS"), std::string::npos);
    } else {
      EXPECT_EQ(count(r.listing, "NO CONVERGENCE AFTER 20 ITERATIONS."), 1);
      EXPECT_EQ(dir.read("D.LOG"), " TIME ;      0.20 ; LOAD ; 0.75000E+06\n");
    }
  }
}

}  // namespace
