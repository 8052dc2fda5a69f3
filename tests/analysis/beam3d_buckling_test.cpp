// Lateral-torsional buckling of a simply supported I-beam under uniform
// moment, whole runs: the section (fibres, warping values, GJ) comes from a
// torsion run, the beam is loaded by opposite end moments about its strong
// axis growing with time, and step control halves the step until the
// first load at which the tangent stiffness is no longer positive is
// bracketed. The bracket is set against the elastic critical moment
//   Mcr = (pi/L) sqrt(EIz GJ (1 + pi^2 EIw / (L^2 GJ)))
// and against the same moment raised by the in-plane curvature before
// buckling (a large-displacement beam sees it),
//   Mcr / sqrt((1 - EIz/EIy)(1 - (GJ/EIy)(1 + pi^2 EIw / (GJ L^2)))),
// with EIz, EIy, EIw = E sum A (y^2, z^2, w^2) over the fibres of the file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "../common/scratch.h"
#include "torsion_file.h"
#include "torsion_mesh.h"

using namespace torva;
using namespace torva::torsiontest;

namespace {

constexpr double PI = 3.14159265358979323846;

// A simply supported beam along x on fork supports (deflections and twist
// held at both ends, warping and end rotations free, the axial displacement
// held at node 1), ne elements, end moments -+M(t) about y with M = t.
std::string beamData(const std::string& sectionFile, std::size_t nfib, double L, int ne, double dt,
                     double tend, double dtmin, bool cholesky) {
  const int nn = 2 * ne + 2, last = 2 * ne + 1;
  std::string s = "Fork-supported I-beam under uniform moment\n\nNNODE " + std::to_string(nn) +
                  "\nNDIM 3\nNDOFMAX 7\nFROM 1 TO " + std::to_string(last) + " STEP 2 NDOF 7\nFROM 2 TO " +
                  std::to_string(2 * ne) + " STEP 2 NDOF 1\nFROM " + std::to_string(nn) + " TO " +
                  std::to_string(nn) + " STEP 1 NDOF 0\nEND_NDOF\n" + (cholesky ? "SOLVER CHOLESKY\n" : "") +
                  "STATICCOLD PURE_NR\n" +
                  "NLOAD 1\nNO_OBLIQUE\nCOMEBACK " + num(dtmin) + "\nNORENUM\nNMAT 1\nELEMENTS\nBEAM " +
                  std::to_string(ne) + " 1\nNG 2\nNFIBER " + std::to_string(nfib) + "\nEND_ELEM\nNODES\n";
  for (int i = 1; i <= last; ++i)
    s += "NODE " + std::to_string(i) + " " + num(L * (i - 1) / (2 * ne)) + " 0.0 0.0\n";
  s += "NODE " + std::to_string(nn) + " 0.0 1.0 0.0\nFIXATIONS\nBLOCK 1 F0 F0 F0 F0 NO NO NO\nBLOCK " +
       std::to_string(last) + " NO F0 F0 F0 NO NO NO\nEND_FIX\nNODOFBEAM\n" + sectionFile +
       "\nTRANSLATE 1 1\nEND_TRANS\n";
  for (int e = 1; e <= ne; ++e)
    s += "ELEM " + std::to_string(e) + " " + std::to_string(2 * e - 1) + " " + std::to_string(2 * e) + " " +
         std::to_string(2 * e + 1) + " " + std::to_string(nn) + " 1\n";
  s += "PRECISION 1.0E-4\nLOADS\nFUNCTION F1PS\nNODELOAD 1 0. 0. 0. 0. -1.0 0. 0.\nNODELOAD " +
       std::to_string(last) + " 0. 0. 0. 0. 1.0 0. 0.\nEND_LOAD\nMATERIALS\nELASTIC\n 2.1E11 0.3\nTIME\n " +
       num(dt) + " " + num(tend) + "\nEND_TIME\nNOEPSTH\nOUTPUT\nTIMEPRINT\n " + num(tend) + " " + num(tend) +
       "\nEND_TIMEPR\n";
  return s;
}

// From the console of a run with step control, which shows the time of
// every attempt: an attempt followed by one at an earlier time failed, and
// so did the last one when the run ended at the minimum step. The bracket is
// the last time reached and the first failed time above it.
struct Bracket {
  double converged = 0.0, failed = std::nan("");
};

Bracket bracket(const std::string& console) {
  std::vector<double> times;
  for (const auto& line : testkit::splitLines(console))
    if (line.rfind(" time =", 0) == 0) times.push_back(std::strtod(line.c_str() + 7, nullptr));
  const bool endedAtMinimum = console.find("THE TIME STEP HAS REACHED THE MINIMUM VALUE") != std::string::npos;
  Bracket b;
  std::vector<double> failed;
  for (std::size_t k = 0; k < times.size(); ++k) {
    const bool bad = k + 1 < times.size() ? times[k + 1] <= times[k] : endedAtMinimum;
    if (bad) failed.push_back(times[k]);
    else b.converged = std::max(b.converged, times[k]);
  }
  for (double t : failed)
    if (t > b.converged && !(t >= b.failed)) b.failed = t;
  return b;
}

// A doubly symmetric welded I: flanges B x tf, web tw, h between the
// flanges' mid-planes, n cells per piece of the grid; warping fixed at the
// centre.
Mesh iSection(double B, double tf, double tw, double h, int n) {
  const double zf = h / 2 - tf / 2, zt = h / 2 + tf / 2;
  Mesh m = gridMesh(lines({-B / 2, -tw / 2, 0.0, tw / 2, B / 2}, n), lines({-zt, -zf, 0.0, zf, zt}, n),
                    [&](double y, double z) { return std::fabs(z) > zf || std::fabs(y) < tw / 2; });
  m.fixed = {nodeAt(m, 0, 0)};
  m.E = 2.1e11;
  return m;
}

}  // namespace

// Two sections (300 mm between the flanges' mid-planes, flanges 10 mm and
// web 6 mm thick), each flange meshed in 16 x 4 cells and the web in 8 x 8
// (192 fibres), over spans of 4 m and 6 m in 8 beams each: a narrow deep I
// (flanges 100 x 10, EIz/EIy = 0.03), whose bracket falls within 2 % of the
// classical Mcr, and a wide one (flanges 200 x 10, EIz/EIy = 0.13), where the
// in-plane curvature raises the critical moment by 7 % and the bracket meets
// the raised value. The step starts at 1 % of Mcr and is halved down to
// 1e-4 of it, so the bracket is that narrow. The narrow I is run with both
// solvers: the skyline one stops on the negative pivot, the sparse one counts
// the negative pivots of its factorisation.
TEST(Beam3DBuckling, LateralTorsionalBucklingUnderUniformMoment) {
  struct Case {
    double B, L, classicalTol;
    bool cholesky;
  } cases[] = {{0.1, 4.0, 0.02, true}, {0.2, 6.0, 0.08, true}, {0.1, 4.0, 0.02, false}};
  const double E = 2.1e11;
  for (const auto& c : cases) {
    SCOPED_TRACE("flange width " + std::to_string(c.B) + (c.cholesky ? ", skyline" : ", sparse"));
    testkit::ScratchDir s;
    s.write("SECT.IN", dataFile(iSection(c.B, 0.01, 0.006, 0.3, 4)));
    ASSERT_EQ(testkit::runTorva(s, {"SECT"}, "", testkit::StdErr::Apart).status, 0);
    const Section sec = readSection(s.read("SECT.T0R"));
    ASSERT_GT(sec.A.size(), 50u);
    ASSERT_GT(sec.GJ, 0.0);
    double EIz = 0.0, EIy = 0.0, EIw = 0.0;
    for (std::size_t i = 0; i < sec.A.size(); ++i) {
      EIz += E * sec.A[i] * sec.y[i] * sec.y[i];
      EIy += E * sec.A[i] * sec.z[i] * sec.z[i];
      EIw += E * sec.A[i] * sec.w[i] * sec.w[i];
    }
    const double GJ = sec.GJ, L = c.L;
    const double warp = 1.0 + PI * PI * EIw / (L * L * GJ);
    const double Mcr = PI / L * std::sqrt(EIz * GJ * warp);
    const double raised = Mcr / std::sqrt((1.0 - EIz / EIy) * (1.0 - GJ / EIy * warp));

    s.write("BEAM.IN", beamData("SECT.T0R", sec.A.size(), L, 8, 0.01 * Mcr, 3.0 * Mcr, 1e-4 * Mcr, c.cholesky));
    const auto r = testkit::runTorva(s, {"BEAM"}, "", testkit::StdErr::Apart);
    EXPECT_EQ(r.status, 0) << r.errors;
    // The failed attempts met a tangent with one negative pivot.
    if (c.cholesky)
      EXPECT_NE(r.console.find(" THE STIFFNESS MATRIX IS NOT POSITIVE.\n"), std::string::npos);
    else
      EXPECT_NE(r.listing.find(" There are     1 negative terms on the main diagonal\n"), std::string::npos);
    EXPECT_EQ(r.console.find("NO CONVERGENCE"), std::string::npos);
    const Bracket b = bracket(r.console);
    ASSERT_FALSE(std::isnan(b.failed)) << r.console;
    EXPECT_LT(b.failed - b.converged, 3e-4 * Mcr);
    // The critical moment lies in the bracket (up to the discretisation).
    EXPECT_NEAR(b.converged / raised, 1.0, 0.006);
    EXPECT_NEAR(b.failed / raised, 1.0, 0.006);
    EXPECT_NEAR(b.failed / Mcr, 1.0, c.classicalTol);
    EXPECT_GT(b.converged, Mcr);
  }
}
