// Whole static runs of one bar, its far end moved by an imposed displacement:
// a cold concrete follows EN 1992-1-1 3.1.5 and unloads elastically to its
// plastic strain; a timber bar breaks in tension and stays broken.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "../common/scratch.h"

using namespace torva::testkit;

namespace {

// Bar from node 1 (0, 0) to node 2 (1, 0), area 1e-4 m², node 2 moved along
// x by the function `disp`; node 3 on a soil spring keeps a free equation.
std::string barRun(const std::string& material) {
  std::ostringstream s;
  s << "One bar.\n\nNNODE 3\nNDIM 2\nNDOFMAX 2\nEVERY_NODE 2\nEND_NDOF\nSOLVER CHOLESKY\nSTATIC PURE_NR\n"
       "NLOAD 1\nNO_OBLIQUE\nNOCOMEBACK\nNMAT 1\nELEMENTS\nTRUSS 1 1\nSOIL 1\nEND_ELEM\n"
       "NODES\nNODE 1 0.0 0.0\nNODE 2 1.0 0.0\nNODE 3 2.0 0.0\n"
       "FIXATIONS\nBLOCK 1 F0 F0\nBLOCK 2 disp F0\nBLOCK 3 NO F0\nEND_FIX\nNODOFTRUSS\n'' 1.0E-4 0. 1\n"
       "ELEM 1 1 2 1\nNODOFSOIL\nELEM 1 3 0. 1.0E9 -1.0E9 1.0E7 0.1 0. 0.\nPRECISION 1.0E-6\n"
       "LOADS\nFUNCTION F1PS\nNODELOAD 3 1000. 0.\nEND_LOAD\nMATERIALS\n"
    << material << "\nTIME\n 1. 3.\nEND_TIME\nNOEPSTH\nOUTPUT\nTIMEPRINT\n 1. 3.\nEND_TIMEPR\nPRINTMN\nPRINTREACT\n";
  return s.str();
}

// The bar's force of every printed step.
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

std::vector<double> run(const std::string& material, const std::string& disp) {
  ScratchDir dir;
  dir.write("disp", disp);
  dir.write("B.IN", barRun(material));
  const RunResult r = runTorva(dir, {"B"});
  EXPECT_EQ(r.status, 0) << r.console;
  return barForces(r.listing);
}

}  // namespace

// fcm = 38 N/mm², Ecm = 23.1e9 (fcm/10)^0.3 as the reader sets it: the bar
// shortened by 1 and 2 mm (Green strains -0.0009995 and -0.001998), then back
// to 1 mm: elastic from the plastic strain of the second step.
TEST(LawRuns, ColdConcreteBarFollowsTheStandardAndUnloadsElastically) {
  const auto n = run("SILCO_COLD\n 0.2 38.E6", "0. 0.\n1. -0.001\n2. -0.002\n3. -0.001\n");
  ASSERT_GE(n.size(), 3u);
  const double fcm = 38e6, E = 23.1e9 * std::pow(3.8, 0.3), ec1 = 0.7e-3 * std::pow(38.0, 0.31);
  const double k = 1.05 * E * ec1 / fcm;
  auto sigma = [&](double e) {
    const double eta = -e / ec1;
    return -fcm * (k * eta - eta * eta) / (1 + (k - 2) * eta);
  };
  const double e1 = (0.999 * 0.999 - 1) / 2, e2 = (0.998 * 0.998 - 1) / 2;
  EXPECT_NEAR(n[0], sigma(e1) * 1e-4 * 0.999, 2.0);  // the listing's 4 digits
  EXPECT_NEAR(n[1], sigma(e2) * 1e-4 * 0.998, 2.0);
  const double epl = e2 - sigma(e2) / E;
  EXPECT_NEAR(n[2], E * (e1 - epl) * 1e-4 * 0.999, 0.5);
}

// E 11 GPa, ft 18 N/mm²: 1 mm carries E eps A L/L0; 3 mm breaks it; back at
// 1 mm it carries nothing.
TEST(LawRuns, TimberBarBreaksInTensionForGood) {
  const auto n = run("WOODEC5\n 11.E9 0.3 25.E6 18.E6", "0. 0.\n1. 0.001\n2. 0.003\n3. 0.001\n");
  ASSERT_GE(n.size(), 3u);
  EXPECT_NEAR(n[0], 11e9 * (1.001 * 1.001 - 1) / 2 * 1e-4 * 1.001, 1.0);
  EXPECT_EQ(n[1], 0.0);
  EXPECT_EQ(n[2], 0.0);
}
