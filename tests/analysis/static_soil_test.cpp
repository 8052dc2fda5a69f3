// Whole static runs of soil-spring models against hand calculations: springs
// within their limits, a spring driven past its limit and unloaded, supports
// with imposed displacements and inclined supports in equilibrium, the halving
// of a failed step down to the minimum step, the stops of the engine, and the
// same listing for any number of threads.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../common/scratch.h"

using namespace torva::testkit;

namespace {

// A 2D model of soil springs on nodes with two translations each.
struct SoilModel {
  std::string solver = "CHOLESKY";
  std::string kind = "STATIC PURE_NR";
  std::string comeback = "NOCOMEBACK";
  std::string ncores;                    // "" or "NCORES n"
  std::vector<std::string> nodes;        // NODE records
  std::vector<std::string> fixations;    // BLOCK records
  std::vector<std::string> inclined;     // INCLIN records
  std::vector<std::string> springs;      // ELEM records of NODOFSOIL
  std::string loadFunction = "F1PS";
  std::vector<std::string> loads;        // NODELOAD records
  std::string time = " 1. 5.";
  std::string print = " 1. 5.";
  std::vector<std::string> options = {"PRINTMN", "PRINTREACT"};

  std::string text() const {
    std::ostringstream s;
    s << "Soil springs.\n\nNNODE " << nodes.size() << "\nNDIM 2\nNDOFMAX 2\nEVERY_NODE 2\nEND_NDOF\n";
    // One line chooses the solver or the cores (the sparse solver then).
    s << (ncores.empty() ? "SOLVER " + solver : ncores) << "\n";
    s << kind << "\nNLOAD 1\n";
    s << (inclined.empty() ? std::string("NO_OBLIQUE") : "OBLIQUE " + std::to_string(inclined.size())) << "\n";
    s << comeback << "\nNMAT 1\nELEMENTS\nSOIL " << springs.size() << "\nEND_ELEM\nNODES\n";
    for (const auto& n : nodes) s << n << "\n";
    s << "FIXATIONS\n";
    for (const auto& f : fixations) s << f << "\n";
    s << "END_FIX\n";
    s << "NODOFSOIL\n";
    for (const auto& e : springs) s << e << "\n";
    if (!inclined.empty()) {
      for (const auto& i : inclined) s << i << "\n";
      s << "END_INCLIN\n";
    }
    s << "PRECISION 1.0E-6\nLOADS\nFUNCTION " << loadFunction << "\n";
    for (const auto& l : loads) s << l << "\n";
    s << "END_LOAD\nMATERIALS\nELASTIC\n 2.1E11 0.3\nTIME\n" << time << "\nEND_TIME\nNOEPSTH\nOUTPUT\nTIMEPRINT\n"
      << print << "\nEND_TIMEPR\n";
    for (const auto& o : options) s << o << "\n";
    return s.str();
  }
};

// Spring record: node, angle (degrees), passive and active limits ep, ea
// (N/m²), K (N/m³), A (m²).
std::string spring(int e, int node, double angle, double ep, double ea, double K, double A) {
  char b[200];
  std::snprintf(b, sizeof b, "ELEM %d %d %.17g %.17g %.17g %.17g %.17g 0. 0.", e, node, angle, ep, ea, K, A);
  return b;
}

// The values of every TOTAL DISPLACEMENTS block of a listing, by node.
std::vector<std::map<int, std::vector<double>>> displacementBlocks(const std::string& out) {
  std::vector<std::map<int, std::vector<double>>> blocks;
  std::istringstream in(out);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (line == " TOTAL DISPLACEMENTS.") {
      blocks.emplace_back();
      inside = true;
      continue;
    }
    if (!inside || line.rfind(" NODE", 0) == 0 || line.rfind(" ---", 0) == 0) continue;
    std::istringstream r(line);
    int node = 0;
    if (!(r >> node)) {
      inside = false;
      continue;
    }
    double v;
    while (r >> v) blocks.back()[node].push_back(v);
  }
  return blocks;
}

// Rows (element, N in kN) of every soil-force block.
std::vector<std::map<int, double>> soilForceBlocks(const std::string& out) {
  std::vector<std::map<int, double>> blocks;
  std::istringstream in(out);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (line.rfind(" ELEM.     N[kN]", 0) == 0) {
      blocks.emplace_back();
      inside = true;
      continue;
    }
    std::istringstream r(line);
    int e = 0;
    double n = 0;
    if (inside && (r >> e >> n)) blocks.back()[e] = n;
    else inside = false;
  }
  return blocks;
}

int count(const std::string& s, const std::string& what) {
  int n = 0;
  for (auto p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
  return n;
}

// Node 1 free, held by two springs at 30 and 120 degrees (K A = 2e6 and
// 5e5 N/m); nodes 2 and 3 fixed. Load (3000, -2000) N times t.
SoilModel twoSpringClamp() {
  SoilModel m;
  m.nodes = {"NODE 1 0.0 0.0", "NODE 2 1.0 0.0", "NODE 3 2.0 0.0"};
  m.fixations = {"BLOCK 2 F0 F0", "BLOCK 3 F0 F0"};
  m.springs = {spring(1, 1, 30.0, 1.0E9, -1.0E9, 2.0E7, 0.1), spring(2, 1, 120.0, 1.0E9, -1.0E9, 5.0E6, 0.1)};
  m.loads = {"NODELOAD 1 3000. -2000."};
  return m;
}

}  // namespace

// Within its limits a spring carries the load's component along its axis,
// u·a = P·a/(K A): with two springs at right angles each takes its own share.
// The model is linear, so every kind of static run and both solvers give the
// same state, and the relative eigenvalue stays 1.
TEST(StaticSoil, ClampWithinLimitsFollowsPOverKAForEveryRunKindAndSolver) {
  const double pi = std::acos(-1.0);
  const double a1[2] = {std::cos(pi / 6), std::sin(pi / 6)}, a2[2] = {std::cos(2 * pi / 3), std::sin(2 * pi / 3)};
  struct Case {
    const char* solver;
    const char* kind;
  } cases[] = {{"CHOLESKY", "STATIC PURE_NR"},     {"CHOLESKY", "STATIC APPR_NR"},
               {"PARDISO", "STATIC PURE_NR"},      {"PARDISO", "STATIC APPR_NR"},
               {"CHOLESKY", "STATICCOLD PURE_NR"}, {"PARDISO", "STATICCOLD APPR_NR"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.solver) + " " + k.kind);
    ScratchDir dir;
    SoilModel m = twoSpringClamp();
    m.solver = k.solver;
    m.kind = k.kind;
    dir.write("S.IN", m.text());
    const RunResult r = runTorva(dir, {"S"});
    ASSERT_EQ(r.status, 0) << r.console;
    const auto disp = displacementBlocks(r.listing);
    const auto forces = soilForceBlocks(r.listing);
    // Five printed steps and the final state once more.
    ASSERT_EQ(disp.size(), 6u) << r.listing;
    ASSERT_EQ(forces.size(), 6u);
    for (int step = 1; step <= 5; ++step) {
      const double P[2] = {3000.0 * step, -2000.0 * step};
      const double s1 = P[0] * a1[0] + P[1] * a1[1], s2 = P[0] * a2[0] + P[1] * a2[1];
      const double u[2] = {s1 / 2.0e6 * a1[0] + s2 / 5.0e5 * a2[0], s1 / 2.0e6 * a1[1] + s2 / 5.0e5 * a2[1]};
      const auto& node1 = disp[step - 1].at(1);
      EXPECT_NEAR(node1[0], u[0], 6e-6) << step;
      EXPECT_NEAR(node1[1], u[1], 6e-6) << step;
      EXPECT_NEAR(forces[step - 1].at(1), s1 / 1000.0, 6e-4);
      EXPECT_NEAR(forces[step - 1].at(2), s2 / 1000.0, 6e-4);
    }
    EXPECT_EQ(count(r.listing, " INITIAL MINIMUM EIGEN VALUE ="), 1);
    // The lowest eigenvalue of the matrix is the softer spring's K A.
    EXPECT_NE(r.listing.find("\n INITIAL MINIMUM EIGEN VALUE =  0.5000E+06\n"), std::string::npos);
    EXPECT_EQ(count(r.listing, "\n ITER = 2, RELATIVE EIGEN VALUE =  1.00000\n"), 6);
  }
}

// A limited spring in parallel with an elastic one (K A = 1e6 N/m each,
// limit 1e4 N), loaded to 3e4 N and unloaded to 0 by a user function: at the
// peak the limited spring holds its limit and u = (P - Fy)/k2 = 0.02 m; its
// zero-force displacement moves to 0.01 m, so after unloading
// u = k1 u0/(k1 + k2) = 0.005 m with forces -5 kN and +5 kN.
TEST(StaticSoil, SpringPastItsLimitKeepsAPermanentOffsetAfterUnloading) {
  ScratchDir dir;
  SoilModel m;
  m.nodes = {"NODE 1 0.0 0.0", "NODE 2 1.0 0.0", "NODE 3 2.0 0.0"};
  m.fixations = {"BLOCK 1 NO F0", "BLOCK 2 F0 F0", "BLOCK 3 F0 F0"};
  m.springs = {spring(1, 1, 0.0, 1.0E9, -1.0E5, 1.0E7, 0.1), spring(2, 1, 0.0, 1.0E9, -1.0E9, 1.0E7, 0.1)};
  m.loadFunction = "upanddown";
  dir.write("upanddown", "0. 0.\n1. 1.\n2. 0.\n");
  m.loads = {"NODELOAD 1 3.0E4 0."};
  m.time = " 0.25 2.";
  m.print = " 1. 2.";
  dir.write("S.IN", m.text());
  const RunResult r = runTorva(dir, {"S"});
  ASSERT_EQ(r.status, 0) << r.console;
  const auto disp = displacementBlocks(r.listing);
  const auto forces = soilForceBlocks(r.listing);
  ASSERT_EQ(disp.size(), 3u) << r.listing;
  EXPECT_DOUBLE_EQ(disp[0].at(1)[0], 0.02);
  EXPECT_DOUBLE_EQ(forces[0].at(1), 10.0);
  EXPECT_DOUBLE_EQ(forces[0].at(2), 20.0);
  EXPECT_DOUBLE_EQ(disp[1].at(1)[0], 0.005);
  EXPECT_DOUBLE_EQ(forces[1].at(1), -5.0);
  EXPECT_DOUBLE_EQ(forces[1].at(2), 5.0);
  // The final pass commits nothing new: the last state prints twice alike.
  EXPECT_EQ(disp[2], disp[1]);
  EXPECT_EQ(forces[2], forces[1]);
}

// Supports in equilibrium with the springs and the loads. Node 1: its x
// translation imposed (0.01 m/s), held in y by springs at 30 and 120 degrees:
// uy = (Py - Kxy d)/Kyy and the reaction Rx = Kxx d + Kxy uy. Node 2 on an
// inclined support that frees only the direction (1, 1)/sqrt(2): it moves by
// s = P.t/(t'Kt) along it, and the support takes P - K u along the normal.
// Its only spring lies along that direction: without the support's penalty
// the matrix would be singular.
TEST(StaticSoil, ReactionsSpringsAndInclinedSupportsBalanceTheLoads) {
  const double pi = std::acos(-1.0);
  // A cold static run starts its later steps without an element pass, on
  // the matrix of the step before, which the support must still hold.
  const std::pair<const char*, const char*> runs[] = {
      {"CHOLESKY", "STATIC PURE_NR"}, {"PARDISO", "STATIC APPR_NR"}, {"CHOLESKY", "STATICCOLD PURE_NR"},
      {"PARDISO", "STATICCOLD APPR_NR"}};
  for (const auto& [solver, kind] : runs) {
    SCOPED_TRACE(std::string(solver) + " " + kind);
    ScratchDir dir;
    SoilModel m;
    m.solver = solver;
    m.kind = kind;
    m.nodes = {"NODE 1 0.0 0.0", "NODE 2 1.0 0.0", "NODE 3 2.0 1.0"};
    m.fixations = {"BLOCK 1 dimp NO", "BLOCK 3 F0 F0"};
    dir.write("dimp", "0. 0.\n10. 0.1\n");
    m.inclined = {"INCLIN 2 3"};
    m.springs = {spring(1, 1, 30.0, 1.0E9, -1.0E9, 2.0E7, 0.1), spring(2, 1, 120.0, 1.0E9, -1.0E9, 5.0E6, 0.1),
                 spring(3, 2, 45.0, 1.0E9, -1.0E9, 2.5E7, 0.1)};
    m.loads = {"NODELOAD 1 0. -2000.", "NODELOAD 2 1000. 3000."};
    dir.write("S.IN", m.text());
    const RunResult r = runTorva(dir, {"S"});
    ASSERT_EQ(r.status, 0) << r.console;
    const auto disp = displacementBlocks(r.listing);
    const auto forces = soilForceBlocks(r.listing);
    ASSERT_EQ(disp.size(), 6u) << r.listing;

    const double c1 = std::cos(pi / 6), s1 = std::sin(pi / 6), c2 = std::cos(2 * pi / 3), s2 = std::sin(2 * pi / 3);
    const double k1 = 2.0e6, k2 = 5.0e5;
    const double Kxx = k1 * c1 * c1 + k2 * c2 * c2, Kxy = k1 * c1 * s1 + k2 * c2 * s2, Kyy = k1 * s1 * s1 + k2 * s2 * s2;
    const int step = 5;
    const double d = 0.01 * step, Py = -2000.0 * step;
    const double uy = (Py - Kxy * d) / Kyy, Rx = Kxx * d + Kxy * uy;
    EXPECT_DOUBLE_EQ(disp[step - 1].at(1)[0], 0.05);
    EXPECT_NEAR(disp[step - 1].at(1)[1], uy, 6e-6);
    // The reaction of node 1 and the total, in E11.4.
    const std::string out = r.listing;
    const auto reactions = out.rfind(" TOTAL REACTIONS.");
    ASSERT_NE(reactions, std::string::npos);
    std::istringstream rows(out.substr(reactions));
    std::string line;
    double node1 = NAN, total = NAN;
    while (std::getline(rows, line)) {
      std::istringstream f(line);
      int n;
      if (line.rfind("    1 ", 0) == 0 && (f >> n >> node1)) continue;
      if (line.rfind("      ", 0) == 0 && line.find('E') != std::string::npos && (std::istringstream(line) >> total))
        break;
    }
    EXPECT_NEAR(node1, Rx, 1e-3 * std::fabs(Rx));
    EXPECT_EQ(node1, total);
    // Springs of node 1 balance the y load; the x force is the reaction.
    const auto& f = forces[step - 1];
    EXPECT_NEAR(1000.0 * (f.at(1) * s1 + f.at(2) * s2), Py, 1.0);
    EXPECT_NEAR(1000.0 * (f.at(1) * c1 + f.at(2) * c2), Rx, 1.0);
    // Node 2 slides along the support.
    const double u2 = 4000.0 * step / 2.0 / 2.5e6;
    EXPECT_NEAR(disp[step - 1].at(2)[0], u2, 6e-6);
    EXPECT_NEAR(disp[step - 1].at(2)[1], u2, 6e-6);
    EXPECT_NEAR(f.at(3), 4.0 * step / std::sqrt(2.0), 2e-3);
  }
}

// A spring that can carry 10 kN under a load of 1 kN/s in steps of 3 s: the
// step to 12 s finds the spring at its limit with no stiffness left, the
// driver restores the state of 9 s and halves the step: 10.5 s fails again,
// 9.75 s converges; then 10.5 and 10.125 fail, 9.9375 converges; 10.125 fails
// and the next half step (0.09375 s) is below the minimum of 0.1 s. The log
// gives the time of the last converged step and its load.
TEST(StaticSoil, FailedStepsAreHalvedFromTheRestoredStateDownToTheMinimumStep) {
  for (const char* solver : {"CHOLESKY", "PARDISO"}) {
    SCOPED_TRACE(solver);
    ScratchDir dir;
    SoilModel m;
    m.solver = solver;
    m.comeback = "COMEBACK 0.1";
    m.nodes = {"NODE 1 0.0 0.0", "NODE 2 1.0 0.0", "NODE 3 2.0 0.0"};
    m.fixations = {"BLOCK 1 NO F0", "BLOCK 2 F0 F0", "BLOCK 3 F0 F0"};
    m.springs = {spring(1, 1, 0.0, 1.0E9, -1.0E5, 1.0E7, 0.1)};
    m.loads = {"NODELOAD 1 1000. 0."};
    m.time = " 3. 15.";
    m.print = " 0.0001 15.";
    m.options = {};
    dir.write("S.IN", m.text());
    const RunResult r = runTorva(dir, {"S"});
    ASSERT_EQ(r.status, 0) << r.console;
    const double times[] = {3.0, 6.0, 9.0, 9.75, 9.9375};
    const auto disp = displacementBlocks(r.listing);
    ASSERT_EQ(disp.size(), 5u) << r.listing;
    for (int i = 0; i < 5; ++i) {
      char conv[64];
      std::snprintf(conv, sizeof conv, "\n    TIME =%12.5f\n", times[i]);
      EXPECT_NE(r.listing.find(conv), std::string::npos) << conv;
      EXPECT_NEAR(disp[static_cast<std::size_t>(i)].at(1)[0], times[i] * 1.0e-3, 6e-6);
    }
    std::string attempts;
    for (std::size_t p = r.console.find(" time = "); p != std::string::npos; p = r.console.find(" time = ", p + 1))
      attempts += r.console.substr(p + 8, 12) + ";";
    EXPECT_EQ(attempts,
              "     3.00000;     6.00000;     9.00000;    12.00000;    10.50000;     9.75000;    10.50000;"
              "    10.12500;     9.93750;    10.12500;");
    EXPECT_EQ(count(r.listing, " THE STIFFNESS MATRIX THAT IS ALMOST EQUAL TO 0."), 5);
    EXPECT_NE(r.listing.find(" THE TIME STEP HAS REACHED THE MINIMUM VALUE\n"), std::string::npos);
    EXPECT_NE(r.listing.find("   ENDTIME OF THIS RUN : "), std::string::npos);
    EXPECT_EQ(dir.read("S.LOG"), " TIME ;      9.94 ; LOAD ; 0.99375E+04\n");
  }
}

// Stops of the engine: a restore asked for before any converged step, and a
// model that cannot take its first load (a free direction without any
// stiffness), with either solver. None writes the end block or the log line.
// A failure without step control ends the run normally, with a log line of
// zeros when no step converged.
TEST(StaticSoil, StopsOfTheEngine) {
  const std::vector<std::string> restore = {
      "", " ERROR from subroutine \"READCOMEBACK\".", "   TORVA tries to do a COMEBACK,",
      "   but no WRITECOMEBACK has yet been made.",
      "   The most likely reason is that no converged situation has yet been encountered.", ""};
  // The frame still counts the factorisations (this one is not counted).
  const std::vector<std::string> zeroPivot = {" THERE IS AT LEAST A TERM ON THE MAIN DIAGONAL OF THE",
                                              "  STIFFNESS MATRIX THAT IS ALMOST EQUAL TO 0.", "",
                                              " THE STIFFNESS MATRIX HAS BEEN TRIANGULARISED     0 TIMES."};
  std::vector<std::string> sparseZeroPivot = zeroPivot;
  sparseZeroPivot.insert(sparseZeroPivot.begin() + 2, " The sparse solver stopped with the status -10, 0.");
  struct Case {
    const char* name;
    const char* solver;
    const char* comeback;
    const char* yFixation;  // "F0" holds node 1 in y, "NO" leaves it free
    int status;
    std::vector<std::string> tail;  // last lines of the listing
    bool logLine;
  } cases[] = {
      {"restore before any save", "CHOLESKY", "COMEBACK 0.1", "F0", 1, restore, false},
      {"zero pivot, skyline", "CHOLESKY", "NOCOMEBACK", "NO", 1, zeroPivot, false},
      {"zero pivot, sparse", "PARDISO", "NOCOMEBACK", "NO", 1, sparseZeroPivot, false},
      {"no step control", "CHOLESKY", "NOCOMEBACK", "F0", 0, {}, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ScratchDir dir;
    SoilModel m;
    m.solver = k.solver;
    m.comeback = k.comeback;
    m.nodes = {"NODE 1 0.0 0.0", "NODE 2 1.0 0.0", "NODE 3 2.0 0.0"};
    m.fixations = {std::string("BLOCK 1 NO ") + k.yFixation, "BLOCK 2 F0 F0", "BLOCK 3 F0 F0"};
    // 500 N at most; 1000 N at the first step.
    m.springs = {spring(1, 1, 0.0, 1.0E9, -5.0E3, 1.0E7, 0.1)};
    m.loads = {"NODELOAD 1 1000. 0."};
    dir.write("S.IN", m.text());
    const RunResult r = runTorva(dir, {"S"});
    EXPECT_EQ(r.status, k.status) << r.console;
    std::string expected;
    for (const auto& l : k.tail) expected += l + "\n";
    if (!k.tail.empty()) {
      ASSERT_GE(r.listing.size(), expected.size());
      EXPECT_EQ(r.listing.substr(r.listing.size() - expected.size()), expected);
      // The message also reaches the console.
      EXPECT_NE(r.console.find(k.tail[1]), std::string::npos);
    }
    EXPECT_EQ(r.listing.find("   ENDTIME OF THIS RUN : ") != std::string::npos, k.logLine);
    EXPECT_EQ(dir.read("S.LOG"), k.logLine ? " TIME ;      0.00 ; LOAD ; 0.00000E+00\n" : "");
  }
}

// The element pass runs over threads: 1 and 16 threads give the same listing
// and log, byte for byte, on a model of many springs (2600: enough work for
// the pass to wake the team).
TEST(StaticSoil, SameListingForOneAndSixteenThreads) {
  std::string outs[2], logs[2];
  const char* cores[2] = {"NCORES 1", "NCORES 16"};
  for (int t = 0; t < 2; ++t) {
    ScratchDir dir;
    SoilModel m;
    m.ncores = cores[t];
    m.comeback = "COMEBACK 0.1";
    for (int n = 1; n <= 1300; ++n) {
      const std::string sn = std::to_string(n);
      m.nodes.push_back("NODE " + sn + " " + sn + ".0 0.0");
      m.fixations.push_back("BLOCK " + sn + " NO F0");
      // A spring limited to 10 kN + 10 N n at an angle of n mod 60 degrees,
      // and an elastic one along x.
      m.springs.push_back(spring(2 * n - 1, n, n % 60, 1.0E9, -1.0E5 - 1.0E2 * n, 1.0E7 + 1.0E4 * n, 0.1));
      m.springs.push_back(spring(2 * n, n, 0.0, 1.0E9, -1.0E9, 2.0E7, 0.1));
      m.loads.push_back("NODELOAD " + sn + " " + std::to_string(1000 + n) + ". 0.");
    }
    m.time = " 10. 50.";
    m.print = " 10. 50.";
    dir.write("S.IN", m.text());
    const RunResult r = runTorva(dir, {"S"});
    ASSERT_EQ(r.status, 0) << r.console;
    outs[t] = listingBody(r.listing);
    ASSERT_FALSE(outs[t].empty());
    logs[t] = dir.read("S.LOG");
  }
  EXPECT_EQ(outs[0], outs[1]);
  EXPECT_EQ(logs[0], logs[1]);
  // Some springs reached their limit: the run is not linear.
  EXPECT_NE(outs[0].find("\n   1      10.010"), std::string::npos);
}

// The bundled example: node 4 carries 4 kN/s on springs that hold 70 kN in
// all, so its last converged step is at 17.5 s.
TEST(StaticSoil, BundledRampExampleEndsAtTheCapacityOfItsWeakestNode) {
  ScratchDir dir;
  dir.copyExample("soil_ramp.IN");
  const RunResult r = runTorva(dir, {"soil_ramp"});
  ASSERT_EQ(r.status, 0) << r.console;
  EXPECT_EQ(dir.read("soil_ramp.LOG"), " TIME ;     17.50 ; LOAD ; 0.70000E+05\n");
  EXPECT_NE(r.listing.find(" THE TIME STEP HAS REACHED THE MINIMUM VALUE\n"), std::string::npos);
}
