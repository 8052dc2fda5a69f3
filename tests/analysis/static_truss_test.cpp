// Whole static runs of one bar against closed forms: a bar stretched far
// enough that its Green strain differs from the engineering strain, a
// restrained steel bar heated in its linear range, and the stops of a bar
// that loses its length or whose temperature file ends too soon.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>

#include "../common/scratch.h"

using namespace torva::testkit;

namespace {

// Bar 1 from node 1 (0, 0) to node 2 (1, 0), area 1e-4 m²; node 3 on a soil
// spring so that the model keeps a free equation. FIX2 is the x support of
// node 2, GROUP the group line, MATERIAL the material block, EPSTH the
// thermal-strain word.
std::string barModel(const std::string& solver, const std::string& fix2, const std::string& group,
                     const std::string& material, const std::string& epsth, const std::string& time,
                     const std::string& print) {
  std::ostringstream s;
  s << "One bar.\n\nNNODE 3\nNDIM 2\nNDOFMAX 2\nEVERY_NODE 2\nEND_NDOF\nSOLVER " << solver
    << "\nSTATIC PURE_NR\nNLOAD 1\nNO_OBLIQUE\nNOCOMEBACK\nNMAT 1\nELEMENTS\nTRUSS 1 1\nSOIL 1\nEND_ELEM\n"
       "NODES\nNODE 1 0.0 0.0\nNODE 2 1.0 0.0\nNODE 3 2.0 0.0\n"
       "FIXATIONS\nBLOCK 1 F0 F0\nBLOCK 2 "
    << fix2
    << " F0\nBLOCK 3 NO F0\nEND_FIX\nNODOFTRUSS\n"
    << group
    << "\nELEM 1 1 2 1\nNODOFSOIL\nELEM 1 3 0. 1.0E9 -1.0E9 1.0E7 0.1 0. 0.\nPRECISION 1.0E-6\n"
       "LOADS\nFUNCTION F1PS\nNODELOAD 3 1000. 0.\nEND_LOAD\nMATERIALS\n"
    << material << "\nTIME\n" << time << "\nEND_TIME\n" << epsth << "\nOUTPUT\nTIMEPRINT\n" << print
    << "\nEND_TIMEPR\nPRINTMN\nPRINTREACT\n";
  return s.str();
}

// Axial forces of every truss block of a listing (element 1).
std::vector<double> barForces(const std::string& out) {
  std::vector<double> n;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line))
    if (line == " ELEM.      N" && std::getline(in, line)) {
      std::istringstream r(line);
      int e = 0;
      double v = 0;
      if (r >> e >> v) n.push_back(v);
    }
  return n;
}

// Thermal strain of carbon steel below 750 °C and the reduction of its
// elastic modulus (EN 1993-1-2, 3.4.1.1 and Table 3.1).
double steelThermalStrain(double T) { return 1.2e-5 * T + 0.4e-8 * T * T - 2.416e-4; }
double steelModulusFactor(double T) { return T <= 100.0 ? 1.0 : 1.0 - 0.1 * (T - 100.0) / 100.0; }

}  // namespace

// A bar stretched by 10 % of its length: the law takes the Green strain
// (L² - L0²)/(2 L0²) = 0.105, not 0.1, and the force is sigma A L/L0. The
// support reactions carry it: -N at node 1, +N at node 2.
TEST(StaticTruss, StretchedBarCarriesItsGreenStrain) {
  const double E = 2.1e11, A = 1.0e-4, L0 = 1.0, L = 1.1;
  const double green = (L * L - L0 * L0) / (2 * L0 * L0), N = E * green * A * L / L0;
  ASSERT_GT(std::fabs(N - E * 0.1 * A * L / L0), 0.04 * N);  // the two strains are told apart
  for (const char* solver : {"CHOLESKY", "PARDISO"}) {
    SCOPED_TRACE(solver);
    ScratchDir dir;
    dir.write("stretch", "0. 0.\n1. 0.1\n");
    dir.write("B.IN", barModel(solver, "stretch", "'' 1.0E-4 0. 1", "ELASTIC\n 2.1E11 0.3", "NOEPSTH",
                               " 0.5 1.", " 1. 1."));
    const RunResult r = runTorva(dir, {"B"});
    ASSERT_EQ(r.status, 0) << r.console;
    const auto forces = barForces(r.listing);
    ASSERT_EQ(forces.size(), 2u) << r.listing;
    EXPECT_NEAR(forces[0], N, 5e-4 * N);
    // Reactions of the last printed step, node by node.
    std::istringstream rows(r.listing.substr(r.listing.rfind(" TOTAL REACTIONS.")));
    std::string line;
    std::map<int, double> R;
    while (std::getline(rows, line)) {
      std::istringstream f(line);
      int node = 0;
      double rx = 0;
      if (line.rfind("    ", 0) == 0 && f >> node >> rx) R[node] = rx;
      if (line.rfind(" TOTAL    DOF", 0) == 0) break;
    }
    EXPECT_NEAR(R.at(1), -N, 5e-4 * N);
    EXPECT_NEAR(R.at(2), N, 5e-4 * N);
  }
}

// A bar held at both ends and heated uniformly by its group file (20 °C at
// 0 s to the end temperature at 3600 s) cannot lengthen: in the linear range
// of the steel it carries sigma = -E_theta eps_th(theta).
TEST(StaticTruss, RestrainedHeatedBarCarriesMinusEThetaTimesThermalStrain) {
  const double E = 2.1e11, A = 1.0e-4;
  for (double Tend : {100.0, 120.0}) {
    SCOPED_TRACE(Tend);
    ScratchDir dir;
    dir.write("bar.tem", "0. 20.\n3600. " + std::to_string(Tend) + "\n");
    dir.write("B.IN", barModel("CHOLESKY", "F0", "bar.tem 1.0E-4 0. 1", "STEELEC3\n 2.1E11 0.3 355.E6 1200. 0.",
                               "EPSTH", " 600. 3600.", " 1800. 3600."));
    const RunResult r = runTorva(dir, {"B"});
    ASSERT_EQ(r.status, 0) << r.console;
    const auto forces = barForces(r.listing);
    ASSERT_EQ(forces.size(), 3u) << r.listing;
    const double Tmid = (20.0 + Tend) / 2.0;
    for (auto [T, n] : {std::pair{Tmid, forces[0]}, std::pair{Tend, forces[1]}}) {
      const double N = -steelModulusFactor(T) * E * steelThermalStrain(T) * A;
      EXPECT_NEAR(n, N, 5e-4 * std::fabs(N)) << T;
    }
  }
}

// A bar pushed until its two nodes meet has no direction: the run stops with
// a message naming it. A time beyond the end of a group file stops the run,
// naming the unit of the file.
TEST(StaticTruss, StopsOfTheBar) {
  struct Case {
    const char* name;
    const char* fix2;
    const char* group;
    const char* time;
    std::string message;
  } cases[] = {
      {"zero length", "squeeze", "'' 1.0E-4 0. 1", " 0.5 1.",
       "   The truss element     1 has no length: its two nodes are at the same place.\n"},
      {"end of the group file", "F0", "bar.tem 1.0E-4 0. 1", " 600. 1200.",
       " ERROR from subr. RTTRUSS. E.O.F. encountered on # 16\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ScratchDir dir;
    dir.write("squeeze", "0. 0.\n1. -1.\n");
    dir.write("bar.tem", "0. 20.\n600. 100.\n");
    dir.write("B.IN", barModel("CHOLESKY", k.fix2, k.group, "ELASTIC\n 2.1E11 0.3", "NOEPSTH", k.time, " 1. 1200."));
    const RunResult r = runTorva(dir, {"B"});
    EXPECT_EQ(r.status, 1) << r.console;
    EXPECT_NE(r.listing.find(k.message), std::string::npos) << r.listing;
    EXPECT_EQ(r.listing.find("   ENDTIME OF THIS RUN"), std::string::npos);
  }
}

// The bundled heated truss: its bottom chord carries about 34 kN on 2 cm²,
// so it yields where the steel's yield strength at temperature has fallen to
// about 170 N/mm², ky near 0.48 (EN 1993-1-2 Table 3.1: 0.78 at 500 °C, 0.47
// at 600 °C); the chord heats at 780 °C per hour from 20 °C. The last
// converged step lies between the times of 560 °C and 600 °C.
TEST(StaticTruss, BundledHeatedTrussFailsWhenItsChordYields) {
  ScratchDir dir;
  dir.copyExample("truss_heated.IN");
  dir.copyExample("truss_chord.tem");
  const RunResult r = runTorva(dir, {"truss_heated"});
  ASSERT_EQ(r.status, 0) << r.console;
  EXPECT_NE(r.listing.find(" THE TIME STEP HAS REACHED THE MINIMUM VALUE\n"), std::string::npos);
  std::istringstream log(dir.read("truss_heated.LOG"));
  std::string word, semi;
  double time = 0;
  ASSERT_TRUE(log >> word >> semi >> time);
  EXPECT_GT(time, (560.0 - 20.0) / 780.0 * 3600.0);
  EXPECT_LT(time, (600.0 - 20.0) / 780.0 * 3600.0);
}

// The bars are formed over threads: a truss grid gives the same listing and
// log, byte for byte, for 1 and 16 threads. Its 1776 bars are enough work
// for the pass to wake the team.
TEST(StaticTruss, SameListingForOneAndSixteenThreads) {
  const int n = 24, m = n + 1;
  auto id = [&](int i, int j) { return 1 + i + m * j; };
  std::string outs[2], logs[2];
  for (int t = 0; t < 2; ++t) {
    std::ostringstream s;
    s << "Truss grid.\n\nNNODE " << m * m << "\nNDIM 2\nNDOFMAX 2\nEVERY_NODE 2\nEND_NDOF\nNCORES " << (t ? 16 : 1)
      << "\nSTATIC PURE_NR\nNLOAD 1\nNO_OBLIQUE\nNOCOMEBACK\nNMAT 1\nELEMENTS\nTRUSS " << 3 * n * n + 2 * n
      << " 1\nEND_ELEM\nNODES\n";
    for (int j = 0; j < m; ++j)
      for (int i = 0; i < m; ++i) s << "NODE " << id(i, j) << ' ' << i << ".0 " << j << ".0\n";
    s << "FIXATIONS\n";
    for (int i = 0; i < m; ++i) s << "BLOCK " << id(i, 0) << " F0 F0\n";
    s << "END_FIX\nNODOFTRUSS\n'' 1.0E-4 0. 1\n";
    int e = 0;
    for (int j = 0; j < m; ++j)
      for (int i = 0; i < m; ++i) {
        if (i < n) s << "ELEM " << ++e << ' ' << id(i, j) << ' ' << id(i + 1, j) << " 1\n";
        if (j < n) s << "ELEM " << ++e << ' ' << id(i, j) << ' ' << id(i, j + 1) << " 1\n";
        if (i < n && j < n) s << "ELEM " << ++e << ' ' << id(i, j) << ' ' << id(i + 1, j + 1) << " 1\n";
      }
    s << "PRECISION 1.0E-6\nLOADS\nFUNCTION F1PS\n";
    for (int i = 0; i < m; ++i) s << "NODELOAD " << id(i, n) << " 2.0E3 -1.0E3\n";
    s << "END_LOAD\nMATERIALS\nSTEELEC3\n 2.1E11 0.3 355.E6 1200. 0.\nTIME\n 1. 3.\nEND_TIME\nNOEPSTH\nOUTPUT\n"
         "TIMEPRINT\n 1. 3.\nEND_TIMEPR\nPRINTMN\nPRINTREACT\n";
    ScratchDir dir;
    dir.write("G.IN", s.str());
    const RunResult r = runTorva(dir, {"G"});
    ASSERT_EQ(r.status, 0) << r.console;
    outs[t] = listingBody(r.listing);
    ASSERT_FALSE(outs[t].empty());
    logs[t] = dir.read("G.LOG");
  }
  EXPECT_EQ(outs[0], outs[1]);
  EXPECT_EQ(logs[0], logs[1]);
  EXPECT_NE(outs[0].find(" INTERNAL SOLLICITATIONS IN THE TRUSS ELEMENTS."), std::string::npos);
}
