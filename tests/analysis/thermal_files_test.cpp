// Thermal runs: the temperature file a structural run will read (header,
// fibres, origin word, time blocks, end record and repeated final block), the
// two solvers giving one answer, pivot failures that end the run with their
// message, bad thermal input, and the driver's tables behind them (print
// decision, failure reactions, factors after a restore).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/convergence.h"
#include "analysis/runstate.h"
#include "analysis/solve.h"
#include "analysis/stepattempt.h"
#include "frame/globpar.h"
#include "thermal_strip.h"

using namespace torva;
using torva::testing::listedTemperatures;
using torva::testing::runTorva;
using torva::testing::ScratchDir;
using torva::testing::Strip;

namespace {

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

// A strip of 2 elements, 0.1 m, heated by ISO 834 on its left face, writing
// FILENAME.TEM; steps of 10 s to 20 s, printed every 10 s.
Strip temStrip() {
  Strip s;
  s.n = 2;
  s.leftFire = "FISO";
  s.makeTem = true;
  s.material = "INSULATION\n1. 1000. 100. 0. 25. 9. 0.8\n";
  s.dt = 10.0;
  s.tend = 20.0;
  s.printStep = 10.0;
  return s;
}

}  // namespace

TEST(ThermalFiles, TemFileHasHeaderFibresOriginBlocksEndRecordAndFinalBlock) {
  ScratchDir dir;
  const Strip s = temStrip();
  dir.write("S.IN", s.text());
  ASSERT_EQ(runTorva("S"), 0) << dir.read("console.txt");
  const auto tem = lines(dir.read("S.TEM"));
  const std::vector<std::string> head = {
      "  NFIBERBEAM     2",
      "      FIBERS",
      "  NODELINE  0.0000E+00  0.0000E+00",
      "     YC_ZC  0.0000E+00  0.0000E+00",
      // y, z (element centres), area 0.05 x 0.01, material 1, residual strain 0
      "  0.250000E-01  0.500000E-02  0.500000E-03   1  0.000000E+00",
      "  0.750000E-01  0.500000E-02  0.500000E-03   1  0.000000E+00",
      "       HOT",
  };
  ASSERT_GE(tem.size(), head.size() + 3 * 5 + 1);
  for (std::size_t i = 0; i < head.size(); ++i) EXPECT_EQ(tem[i], head[i]) << "record " << i + 1;

  // Three blocks of 5 records (empty record, time, rule, two fibres): 10 s,
  // 20 s, then the end record and the final block of 20 s again.
  const auto out = dir.read("S.OUT");
  auto block = [&](std::size_t at, double t, const char* timeRecord) {
    EXPECT_EQ(tem[at], "");
    EXPECT_EQ(tem[at + 1], timeRecord);
    EXPECT_EQ(tem[at + 2], " " + std::string(43, '='));
    const auto T = listedTemperatures(out, t);
    ASSERT_EQ(T.size(), 6u);
    // Fibre e holds the mean of the four nodes of element e (5(I5, F7.1)).
    for (int e = 1; e <= 2; ++e) {
      const double mean = (T.at(s.bottom(e - 1)) + T.at(s.top(e - 1)) + T.at(s.top(e)) + T.at(s.bottom(e))) / 4;
      const std::string rec = tem[at + 2 + e];
      ASSERT_EQ(rec.size(), 12u) << rec;
      EXPECT_EQ(std::stoi(rec.substr(0, 5)), e);
      EXPECT_NEAR(std::stod(rec.substr(5, 7)), mean, 0.051) << rec;
    }
  };
  std::size_t at = head.size();
  block(at, 10.0, " TIME=     10.0000 SECONDS   OR   0 MIN. 10 SEC.");
  block(at + 5, 20.0, " TIME=     20.0000 SECONDS   OR   0 MIN. 20 SEC.");
  EXPECT_EQ(tem[at + 10].find_first_not_of(' '), std::string::npos) << "end record: \"" << tem[at + 10] << "\"";
  EXPECT_FALSE(tem[at + 10].empty());
  block(at + 11, 20.0, " TIME=     20.0000 SECONDS   OR   0 MIN. 20 SEC.");
  for (int k = 0; k < 5; ++k) EXPECT_EQ(tem[at + 11 + k], tem[at + 5 + k]);
  EXPECT_EQ(tem.size(), at + 16);

  // The listing prints the final state a second time after the final-time lines.
  const auto fin = out.find(" THE FINAL TIME HAS BEEN REACHED.\n --------------------------------\n");
  ASSERT_NE(fin, std::string::npos);
  EXPECT_NE(out.find(" CONVERGENCE HAS BEEN OBTAINED.\n =============================\n    TIME =    20.00000\n", fin),
            std::string::npos);
  EXPECT_NE(out.find(" TOTAL TEMPERATURES.\n --------------------\n"
                     "  NODE  TEMP.  NODE  TEMP.  NODE  TEMP.  NODE  TEMP.  NODE  TEMP.\n",
                     fin),
            std::string::npos);
}

// A shell-family file: the positions written with the nodes, then per printed
// step the time header and (F10.4, F10.2) position and temperature of the
// nodes 1 .. NNODE/2 (the bottom row of the strip); no end record, and the
// final block repeated.
TEST(ThermalFiles, TshFileHasPositionsAndBlocksWithoutEndRecord) {
  ScratchDir dir;
  Strip s = temStrip();
  s.makeTem = false;
  s.makeTsh = true;
  dir.write("H.IN", s.text());
  ASSERT_EQ(runTorva("H"), 0) << dir.read("console.txt");
  const auto tsh = lines(dir.read("H.TSH"));
  const auto out = dir.read("H.OUT");
  const std::vector<std::string> head = {"       HOT", " POSITIONS OF THE NODES.", " =======================",
                                         " NUMBER OF POSITIONS:   3", "  0.0000E+00  0.5000E-01  0.1000E+00"};
  ASSERT_EQ(tsh.size(), head.size() + 3 * 6) << dir.read("H.TSH");
  for (std::size_t i = 0; i < head.size(); ++i) EXPECT_EQ(tsh[i], head[i]);
  const double times[3] = {10.0, 20.0, 20.0};
  for (int b = 0; b < 3; ++b) {
    const std::size_t at = head.size() + 6 * b;
    EXPECT_EQ(tsh[at], "");
    EXPECT_EQ(tsh[at + 1].substr(0, 18), b == 0 ? " TIME=     10.0000" : " TIME=     20.0000");
    const auto T = listedTemperatures(out, times[b]);
    for (int i = 0; i <= 2; ++i) {
      const std::string rec = tsh[at + 3 + i];
      ASSERT_EQ(rec.size(), 20u) << rec;
      EXPECT_NEAR(std::stod(rec.substr(0, 10)), s.x(i), 1e-9);
      EXPECT_NEAR(std::stod(rec.substr(10)), T.at(s.bottom(i)), 0.051) << rec;
    }
  }
}

// Convective strip of 20 elements, 20 steps of 5 s, theta 0.9: the skyline
// Cholesky and the sparse solver (the default) list the same temperatures.
TEST(ThermalFiles, BothSolversGiveTheSameTemperatures) {
  ScratchDir dir;
  Strip s;
  s.n = 20;
  s.leftFire = "FISO";
  s.rightFire = "F20";
  s.makeTem = true;
  s.material = "INSULATION\n1. 1000. 100. 0. 25. 9. 0.8\n";
  s.dt = 5.0;
  s.tend = 100.0;
  s.printStep = 50.0;
  dir.write("P.IN", s.text());
  s.cholesky = true;
  dir.write("C.IN", s.text());
  ASSERT_EQ(runTorva("P"), 0) << dir.read("console.txt");
  ASSERT_EQ(runTorva("C"), 0) << dir.read("console.txt");
  const auto outP = dir.read("P.OUT"), outC = dir.read("C.OUT");
  EXPECT_EQ(outP.find("SOLVED BY CHOLESKY"), std::string::npos);
  EXPECT_NE(outC.find("SOLVED BY CHOLESKY"), std::string::npos);
  for (double t : {50.0, 100.0}) {
    const auto a = listedTemperatures(outP, t), b = listedTemperatures(outC, t);
    ASSERT_EQ(a.size(), static_cast<std::size_t>(s.nnode()));
    ASSERT_EQ(b.size(), a.size());
    for (const auto& [node, v] : a) EXPECT_NEAR(b.at(node), v, 0.1) << "node " << node << ", t = " << t;
  }
  const auto temP = lines(dir.read("P.TEM")), temC = lines(dir.read("C.TEM"));
  ASSERT_EQ(temP.size(), temC.size());
  for (std::size_t i = 0; i < temP.size(); ++i) {
    if (temP[i] == temC[i]) continue;
    ASSERT_EQ(temP[i].size(), 12u) << temP[i];
    EXPECT_NEAR(std::stod(temP[i].substr(5)), std::stod(temC[i].substr(5)), 0.1) << temP[i] << " / " << temC[i];
  }
}

// A material without conductivity or capacity (a specific heat of 0, its
// density being a density) and a face without exchange: the matrix is zero. Both solvers stop at the first factorisation with the
// zero-pivot message; the run ends after its last converged step (none).
TEST(ThermalFiles, ZeroMatrixIsAPivotFailureWithBothSolvers) {
  for (bool cholesky : {false, true}) {
    ScratchDir dir;
    Strip s = temStrip();
    s.leftFire.clear();
    s.material = "INSULATION\n0. 0. 1. 0. 0. 0. 0.0\n";
    s.cholesky = cholesky;
    dir.write("Z.IN", s.text());
    ASSERT_EQ(runTorva("Z"), 0) << dir.read("console.txt");
    const auto out = dir.read("Z.OUT");
    SCOPED_TRACE(cholesky ? "skyline" : "sparse");
    EXPECT_NE(out.find(" THERE IS AT LEAST A TERM ON THE MAIN DIAGONAL OF\n"
                       "  THE STIFFNESS MATRIX THAT IS ALMOST EQUAL TO 0.\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("CONVERGENCE HAS BEEN OBTAINED"), std::string::npos);
    EXPECT_EQ(out.find("THE FINAL TIME HAS BEEN REACHED"), std::string::npos);
    EXPECT_NE(out.find("   DATE OF THIS RUN : "), std::string::npos);
    EXPECT_NE(dir.read("console.txt").find("ALMOST EQUAL TO 0."), std::string::npos);
  }
}

// Bad thermal input ends the run with its message and status 1.
TEST(ThermalFiles, BadThermalInputEndsWithItsMessage) {
  struct Case {
    const char* what;
    void (*edit)(Strip&, std::string&);
    std::vector<std::string> message;
  };
  const std::vector<Case> cases = {
      {"element numbered anticlockwise",
       [](Strip&, std::string& text) {
         const std::string from = "ELEM 1 1 4 5 2 1 0.0", to = "ELEM 1 1 2 5 4 1 0.0";
         text.replace(text.find(from), from.size(), to);
       },
       {" ERROR in subr. KSOLID.", "   AREA =-0.500E-03 < 0 in element    1"}},
      {"brick numbered left-handed",
       [](Strip& s, std::string& text) {
         s.bricks = true;
         s.leftFire.clear();
         s.makeTem = false;
         text = s.text();
         const std::string from = "ELEM 1 1 2 3 4 5 6 7 8 ", to = "ELEM 1 5 6 7 8 1 2 3 4 ";
         text.replace(text.find(from), from.size(), to);
       },
       {" ERROR in KSOLID.", "   Determinant of the Jacobian < 0 in element :      1"}},
      {"unknown fire function",
       [](Strip& s, std::string& text) {
         s.leftFire = "FNOSUCH";
         text = s.text();
       },
       {" ERROR from subr. FONCTION.", "   The file \"FNOSUCH   \" cannot be opened."}},
      {"missing file of an imposed temperature",
       [](Strip& s, std::string& text) {
         s.leftFire.clear();
         s.leftFix = "TWALL.TXT";
         text = s.text();
       },
       {" ERROR from subr. FONCTION.", "   The file \"TWALL.TXT \" cannot be opened."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    Strip s = temStrip();
    std::string text = s.text();
    c.edit(s, text);
    dir.write("B.IN", text);
    EXPECT_EQ(runTorva("B"), 1);
    const auto out = dir.read("B.OUT");
    std::string expected;
    for (const auto& l : c.message) expected += l + "\n";
    EXPECT_NE(out.find(expected), std::string::npos) << out.substr(out.size() > 2000 ? out.size() - 2000 : 0);
    EXPECT_NE(dir.read("console.txt").find(c.message[0]), std::string::npos);
  }
}

TEST(ThermalDriver, PrintDecisionFollowsTheTimePrintLines) {
  initGlobPar();
  GLOBPAR.PRECISION = 1.0E-3;
  // Every 10 s up to 60 s, then every 100 s up to 1000 s.
  std::vector<double> dtp = {10.0, 100.0, 0.0}, tep = {60.0, 1000.0, 0.0};
  const Vec1<const double> DTPRINT(dtp.data(), 3), TENDPRINT(tep.data(), 3);
  struct Case {
    double t;
    bool before, expected;
  };
  const std::vector<Case> cases = {
      {10.0, false, true},   {15.0, true, false}, {60.0, false, true},
      {160.0, false, true},  // 100 s after the end of the first line
      {100.0, true, false},  {1200.0, true, true},  // beyond the last line: kept
      {1200.0, false, false},
  };
  for (const auto& c : cases) {
    bool p = c.before;
    printDecision(c.t, DTPRINT, TENDPRINT, p);
    EXPECT_EQ(p, c.expected) << "t = " << c.t;
  }
}

TEST(ThermalDriver, FailureReactionsOfEveryRunKind) {
  using K = FailureKind;
  using O = FailureOutcome;
  struct Run {
    const char* name;
    bool stat, dyn, therm, comeback;
  };
  const std::vector<Run> runs = {{"static, COMEBACK", true, false, false, true},
                                 {"static", true, false, false, false},
                                 {"dynamic, COMEBACK", false, true, false, true},
                                 {"dynamic", false, true, false, false},
                                 {"thermal", false, false, true, false}};
  const std::vector<K> kinds = {K::FibreError, K::ShellError, K::EnergyNaN, K::PivotFailure, K::NotPositive,
                                K::NoConvergence};
  // Rows: the kinds above; columns: the runs above.
  const std::vector<std::vector<O>> table = {
      {O::RestoreAndRetry, O::EndOfRun, O::DynamicRetry, O::GoOn, O::EndOfRun},
      {O::RestoreAndRetry, O::EndOfRun, O::DynamicRetry, O::GoOn, O::EndOfRun},
      {O::RestoreAndRetry, O::EndOfRun, O::DynamicRetry, O::GoOn, O::EndOfRun},
      {O::RestoreAndRetry, O::EndOfRun, O::DynamicRetry, O::GoOn, O::EndOfRun},
      {O::RestoreAndRetry, O::EndOfRun, O::DynamicRetry, O::GoOn, O::EndOfRun},
      {O::RestoreAndRetry, O::EndOfRun, O::DynamicRetry, O::EndOfRun, O::AcceptStep},
  };
  for (std::size_t r = 0; r < runs.size(); ++r) {
    initGlobPar();
    GLOBPAR.STATIC = runs[r].stat;
    GLOBPAR.DYNAMIC = runs[r].dyn;
    GLOBPAR.TEMPERAT = runs[r].therm;
    GLOBPAR.COMEBACK = runs[r].comeback;
    GLOBPAR.DTMIN = 0.001;
    for (std::size_t k = 0; k < kinds.size(); ++k)
      EXPECT_EQ(failureReaction(kinds[k], 0.01), table[k][r]) << runs[r].name << ", kind " << k;
  }
  // A dynamic run with step control at its minimum step ends (the comparison
  // is less than or equal).
  initGlobPar();
  GLOBPAR.DYNAMIC = GLOBPAR.COMEBACK = true;
  GLOBPAR.DTMIN = 0.001;
  EXPECT_EQ(failureReaction(K::PivotFailure, 0.001 + 1.0E-7), O::EndOfRun);
}

TEST(ThermalDriver, ColdStaticRunFactorisesAgainAfterARestore) {
  LoopState L;
  initGlobPar();
  GLOBPAR.STATIC = true;
  factorsAfterRestore(L);
  EXPECT_TRUE(L.LKFACTORED);  // its next attempt begins with an element pass
  GLOBPAR.STATICCOLD = true;
  factorsAfterRestore(L);
  EXPECT_FALSE(L.LKFACTORED);  // its next attempt solves at once: factorise first
}

// A tolerance no iteration can meet: after 21 solutions the step is taken as
// converged, printed and written like a converged one, and the run goes on
// to its final time.
TEST(ThermalFiles, StepThatDoesNotConvergeIsAccepted) {
  ScratchDir dir;
  Strip s = temStrip();
  s.precision = 1.0E-300;
  dir.write("N.IN", s.text());
  ASSERT_EQ(runTorva("N"), 0) << dir.read("console.txt");
  const auto out = dir.read("N.OUT");
  std::size_t count = 0;
  for (auto at = out.find(" NO CONVERGENCE AFTER 20 ITERATIONS.\n"); at != std::string::npos;
       at = out.find(" NO CONVERGENCE AFTER 20 ITERATIONS.\n", at + 1))
    ++count;
  EXPECT_EQ(count, 2u);  // both steps
  EXPECT_EQ(listedTemperatures(out, 10.0).size(), 6u);
  EXPECT_NE(out.find(" THE FINAL TIME HAS BEEN REACHED."), std::string::npos);
  // 21 factorisations per step.
  EXPECT_NE(out.find(" THE STIFFNESS MATRIX HAS BEEN TRIANGULARISED    42 TIMES."), std::string::npos);
  EXPECT_NE(dir.read("console.txt").find("NO CONVERGENCE AFTER 20 ITERATIONS."), std::string::npos);
  EXPECT_EQ(lines(dir.read("N.TEM")).size(), 7u + 3 * 5 + 1);
}

// The bundled quarter-section example runs to its end and writes its file.
TEST(ThermalFiles, QuarterSectionExampleRuns) {
  ScratchDir dir;
  std::ifstream in(std::string(TORVA_SOURCE_DIR) + "/examples/section_iso.IN", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  dir.write("section_iso.IN", text.str());
  ASSERT_EQ(runTorva("section_iso"), 0) << dir.read("console.txt");
  const auto tem = lines(dir.read("section_iso.TEM"));
  // 144 elements and two symmetry axes: 576 fibres; 7 printed steps and the final block.
  ASSERT_GT(tem.size(), 600u);
  EXPECT_EQ(tem[0], "  NFIBERBEAM   576");
  EXPECT_EQ(tem[4 + 576], "       HOT");
  EXPECT_EQ(tem.size(), 4u + 576 + 1 + 7 * (3 + 576) + 1);
}
