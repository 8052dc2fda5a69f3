// A space cantilever whose section file is the torsion file of a torsion run:
// the tip displacements against PL^3/3EI about each axis (EI of the fibres
// of that file), the tip slope against PL^2/2EI, and the twist of uniform
// torsion with free warping against TL/GJ (GJ of that file).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "../common/scratch.h"
#include "torsion_file.h"

using namespace torva;

TEST(Beam3DRun, CantileverBendingAndUniformTorsionFromATorsionFile) {
  testkit::ScratchDir s;
  s.copyExample("rect_torsion.IN");
  s.copyExample("cantilever3d.IN");
  const auto t = testkit::runTorva(s, {"rect_torsion"}, "", testkit::StdErr::Apart);
  ASSERT_EQ(t.status, 0);
  const auto r = testkit::runTorva(s, {"cantilever3d"}, "", testkit::StdErr::Apart);
  ASSERT_EQ(r.status, 0) << r.errors << r.listing;
  const auto at = r.listing.rfind(" TOTAL DISPLACEMENTS.");
  ASSERT_NE(at, std::string::npos);
  const auto row = r.listing.find("\n    3 ", at);
  ASSERT_NE(row, std::string::npos);
  std::istringstream in(r.listing.substr(row + 6, 80));
  double d[7];
  for (double& v : d) in >> v;

  // The section: 8 fibres of 50 x 50 mm at y = +-25, +-75 mm, z = +-25 mm.
  const double E = 2.1e11, A = 0.0025, L = 2.0;
  const double EIz = E * A * (4 * 0.075 * 0.075 + 4 * 0.025 * 0.025), EIy = E * A * 8 * 0.025 * 0.025;
  const double GJ = std::strtod(r.listing.c_str() + r.listing.find("STIFNESS IN ROTATION :") + 22, nullptr);
  EXPECT_NEAR(GJ, 0.39950e7, 1.0);
  EXPECT_NEAR(d[1], 1e4 * L * L * L / (3 * EIz), 1e-5);
  EXPECT_NEAR(d[2], 2e3 * L * L * L / (3 * EIy), 1e-5);
  EXPECT_NEAR(d[3], 5e3 * L / GJ, 1e-5);
  EXPECT_NEAR(d[4], -2e3 * L * L / (2 * EIy), 1e-5);
  EXPECT_NEAR(d[5], 1e4 * L * L / (2 * EIz), 1e-5);
  EXPECT_NEAR(d[6], 5e3 / GJ, 1e-5);
}

// The I-section's torsion file as the section of a cantilever with its
// warping restrained at the root and a torque at the tip: the twist and its
// rate at the tip against T/GJ (L - tanh(lambda L)/lambda) and
// T/GJ (1 - 1/cosh(lambda L)), lambda^2 = GJ/EIw with EIw = E sum A w^2 over
// the fibres of the file.
TEST(Beam3DRun, WarpingTorsionOfACantilever) {
  testkit::ScratchDir s;
  s.copyExample("isection_torsion.IN");
  s.copyExample("cantilever_warping.IN");
  ASSERT_EQ(testkit::runTorva(s, {"isection_torsion"}, "", testkit::StdErr::Apart).status, 0);
  const auto r = testkit::runTorva(s, {"cantilever_warping"}, "", testkit::StdErr::Apart);
  ASSERT_EQ(r.status, 0) << r.errors;

  const auto sec = torsiontest::readSection(s.read("isection_torsion.T0R"));
  const double E = 2.1e11, L = 4.0, T = 100.0;
  double EIw = 0.0;
  for (std::size_t i = 0; i < sec.A.size(); ++i) EIw += E * sec.A[i] * sec.w[i] * sec.w[i];
  const double GJ = std::strtod(r.listing.c_str() + r.listing.find("STIFNESS IN ROTATION :") + 22, nullptr);
  const double lambda = std::sqrt(GJ / EIw);

  const auto at = r.listing.rfind(" TOTAL DISPLACEMENTS.");
  const auto row = r.listing.find("\n   17 ", at);
  ASSERT_NE(row, std::string::npos);
  std::istringstream in(r.listing.substr(row + 7, 80));
  double d[7];
  for (double& v : d) in >> v;
  EXPECT_NEAR(d[3], T / GJ * (L - std::tanh(lambda * L) / lambda), 2e-5);
  EXPECT_NEAR(d[6], T / GJ * (1.0 - 1.0 / std::cosh(lambda * L)), 2e-5);
  // Far from the uniform twist TL/GJ: the warping restraint matters.
  EXPECT_LT(d[3], 0.6 * T * L / GJ);
}

// The space beams are formed over threads: the warping cantilever, under a
// torque large enough for several iterations, lists the same bytes with 1
// and 16 threads.
TEST(Beam3DRun, SameListingForOneAndSixteenThreads) {
  std::string outs[2];
  for (int t = 0; t < 2; ++t) {
    testkit::ScratchDir s;
    s.copyExample("isection_torsion.IN");
    ASSERT_EQ(testkit::runTorva(s, {"isection_torsion"}, "", testkit::StdErr::Apart).status, 0);
    std::string data = testkit::readFile(std::filesystem::path(TORVA_SOURCE_DIR) / "examples" / "cantilever_warping.IN");
    data.replace(data.find("SOLVER CHOLESKY\n"), 16, std::string("NCORES ") + (t ? "16\n" : "1\n"));
    data.replace(data.find("1.0E2 0. 0. 0."), 14, "3.0E3 0. 0. 0.");
    s.write("C.IN", data);
    const auto r = testkit::runTorva(s, {"C"}, "", testkit::StdErr::Apart);
    ASSERT_EQ(r.status, 0) << r.errors;
    outs[t] = testkit::listingBody(r.listing);
    ASSERT_FALSE(outs[t].empty());
  }
  EXPECT_EQ(outs[0], outs[1]);
  EXPECT_NE(outs[0].find(" TOTAL DISPLACEMENTS."), std::string::npos);
}

namespace {

// A space frame of three beams, A(0,0,0) - B(2,0,0) - C(2,1.5,0) - D(2,1.5,1),
// turned rigidly about the axis (1,2,3)/sqrt(14) through A by `total` radians
// in `steps` equal steps: the translations of B, C, D and the rotations of A
// are imposed through tables of time (exact at the step times), A does not
// move, every other freedom is free.
std::string rigidRotationRun(const testkit::ScratchDir& s, int steps, double total) {
  const double n[3] = {1.0 / std::sqrt(14.0), 2.0 / std::sqrt(14.0), 3.0 / std::sqrt(14.0)};
  const double X[4][3] = {{0, 0, 0}, {2, 0, 0}, {2, 1.5, 0}, {2, 1.5, 1}};
  auto rotated = [&](double a, const double v[3], int k) {
    const double c = std::cos(a), sn = std::sin(a), d = n[0] * v[0] + n[1] * v[1] + n[2] * v[2];
    const double x[3] = {n[1] * v[2] - n[2] * v[1], n[2] * v[0] - n[0] * v[2], n[0] * v[1] - n[1] * v[0]};
    return v[k] * c + x[k] * sn + n[k] * d * (1 - c);
  };
  auto table = [&](const std::string& name, auto value) {
    std::string t;
    char b[64];
    for (int i = 0; i <= steps; ++i) {
      std::snprintf(b, sizeof b, "%d %.17g\n", i, value(total * i / steps));
      t += b;
    }
    s.write(name, t);
  };
  const char* axis = "xyz";
  for (int node = 1; node <= 3; ++node)
    for (int k = 0; k < 3; ++k)
      table(std::string("u") + char('0' + 2 * node + 1) + axis[k],
            [&](double a) { return rotated(a, X[node], k) - X[node][k]; });
  for (int k = 0; k < 3; ++k) table(std::string("r1") + axis[k], [&](double a) { return a * n[k]; });

  std::string d =
      "Rigid rotation of a space frame\n\nNNODE 8\nNDIM 3\nNDOFMAX 7\nFROM 1 TO 7 STEP 2 NDOF 7\n"
      "FROM 2 TO 6 STEP 2 NDOF 1\nFROM 8 TO 8 STEP 1 NDOF 0\nEND_NDOF\nSOLVER CHOLESKY\nSTATICCOLD PURE_NR\n"
      "NLOAD 1\nNO_OBLIQUE\nNOCOMEBACK\nNORENUM\nNMAT 1\nELEMENTS\nBEAM 3 1\nNG 2\nNFIBER 8\nEND_ELEM\n"
      "NODES\nNODE 1 0 0 0\nNODE 2 1 0 0\nNODE 3 2 0 0\nNODE 4 2 0.75 0\nNODE 5 2 1.5 0\nNODE 6 2 1.5 0.5\n"
      "NODE 7 2 1.5 1\nNODE 8 0 0 1\nFIXATIONS\nBLOCK 1 F0 F0 F0 r1x r1y r1z NO\nBLOCK 3 u3x u3y u3z NO NO NO NO\n"
      "BLOCK 5 u5x u5y u5z NO NO NO NO\nBLOCK 7 u7x u7y u7z NO NO NO NO\nEND_FIX\nNODOFBEAM\nrect_torsion.T0R\n"
      "TRANSLATE 1 1\nEND_TRANS\nELEM 1 1 2 3 8 1\nELEM 2 3 4 5 8 1\nELEM 3 5 6 7 8 1\nPRECISION 1.0E-12\n"
      "LOADS\nFUNCTION F1\nEND_LOAD\nMATERIALS\nELASTIC\n 2.1E11 0.3\nTIME\n 1. " +
      std::to_string(steps) + ".\nEND_TIME\nNOEPSTH\nOUTPUT\nTIMEPRINT\n 1. " + std::to_string(steps) +
      ".\nEND_TIMEPR\nPRINTREACT\nPRINTMN\n";
  for (int e = 1; e <= 3; ++e)
    for (int p = 1; p <= 2; ++p) d += "PRNEPSMBM " + std::to_string(e) + " " + std::to_string(p) + "\n";
  return d;
}

// The numbers of the records of `text` from the record starting with `head`
// up to the first empty record.
std::vector<std::vector<double>> rowsAfter(const std::string& text, const std::string& head) {
  std::vector<std::vector<double>> rows;
  const auto lines = testkit::splitLines(text);
  std::size_t k = 0;
  while (k < lines.size() && lines[k].rfind(head, 0) != 0) ++k;
  for (++k; k < lines.size() && !lines[k].empty(); ++k) {
    std::vector<double> row;
    // E11.4 fields may touch: read the reals by their exponent.
    const std::string& l = lines[k];
    std::size_t i = 0;
    while (i < l.size()) {
      char* end = nullptr;
      const double v = std::strtod(l.c_str() + i, &end);
      if (end == l.c_str() + i) {
        ++i;
        continue;
      }
      row.push_back(v);
      i = static_cast<std::size_t>(end - l.c_str());
    }
    rows.push_back(row);
  }
  return rows;
}

}  // namespace

// The frame turned rigidly through 120 degrees about an inclined axis, in
// three steps of 40 degrees and in twelve of 10: at the end no fibre is
// strained, the section forces and moments vanish and so do the reactions
// at every imposed freedom. The bounds are those of the equilibrium
// tolerance: moments below EI x 1e-6 /m, axial forces below EA x 1e-9, for
// EA = 4.2e9 N and EI = 1.3e7 N m^2 of the section.
TEST(Beam3DRun, LargeRigidRotationLeavesNoStrainNorForce) {
  const double total = 2.0 * 3.14159265358979323846 / 3.0;
  for (int steps : {3, 12}) {
    SCOPED_TRACE(steps);
    testkit::ScratchDir s;
    s.copyExample("rect_torsion.IN");
    ASSERT_EQ(testkit::runTorva(s, {"rect_torsion"}, "", testkit::StdErr::Apart).status, 0);
    s.write("R.IN", rigidRotationRun(s, steps, total));
    const auto r = testkit::runTorva(s, {"R"}, "", testkit::StdErr::Apart);
    ASSERT_EQ(r.status, 0) << r.errors;
    const auto end = r.listing.find(" THE FINAL TIME HAS BEEN REACHED.");
    ASSERT_NE(end, std::string::npos);
    const auto from = r.listing.rfind(" TIME=", end);
    const std::string last = r.listing.substr(from, end - from);

    const auto forces = rowsAfter(last, " ELEM. PT.    N");
    ASSERT_EQ(forces.size(), 6u);
    for (const auto& f : forces) {
      ASSERT_EQ(f.size(), 9u);
      EXPECT_LT(std::fabs(f[2]), 4.0);                           // N
      EXPECT_LT(std::max(std::fabs(f[3]), std::fabs(f[4])), 13.0);  // MY, MZ
      EXPECT_LT(std::max(std::fabs(f[5]), std::fabs(f[6])), 1.0);   // bimoment, Wagner
      EXPECT_LT(std::max(std::fabs(f[7]), std::fabs(f[8])), 13.0);  // shears over 2 m
    }
    const auto react = rowsAfter(last, " NODE     DOF 1      DOF 2");
    ASSERT_GE(react.size(), 4u);
    for (const auto& row : react)
      for (std::size_t k = 1; k < row.size() && row.size() == 8; ++k) EXPECT_LT(std::fabs(row[k]), 13.0);

    // Strains of every fibre at every point: printed as zero in F11.6.
    std::size_t blocks = 0;
    for (auto at = last.find(" MECHANICAL STRAINS IN BEAM ELEMENT"); at != std::string::npos;
         at = last.find(" MECHANICAL STRAINS IN BEAM ELEMENT", at + 1), ++blocks) {
      const auto rows = rowsAfter(last.substr(at), "  FIB.   EPSm");
      ASSERT_EQ(rows.size(), 2u);
      for (const auto& row : rows)
        for (std::size_t k = 1; k < row.size(); k += 2) EXPECT_EQ(std::fabs(row[k]), 0.0);
    }
    EXPECT_EQ(blocks, 6u);
  }
}

// PRNEIBEAM in space: the cantilever's section of 8 elastic steel fibres of
// 50 x 50 mm at y = +-25, +-75 mm, z = +-25 mm lists at each point
// EA = E sum A, ESY = E sum A y = 0, EIY = E sum A y^2, ESZ = E sum A z = 0,
// EIZ = E sum A z^2, five values to a record.
TEST(Beam3DRun, SectionStiffnessListing) {
  testkit::ScratchDir s;
  s.copyExample("rect_torsion.IN");
  ASSERT_EQ(testkit::runTorva(s, {"rect_torsion"}, "", testkit::StdErr::Apart).status, 0);
  std::string data = testkit::readFile(std::filesystem::path(TORVA_SOURCE_DIR) / "examples" / "cantilever3d.IN");
  s.write("C.IN", data + "PRNEIBEAM\n");
  const auto r = testkit::runTorva(s, {"C"}, "", testkit::StdErr::Apart);
  ASSERT_EQ(r.status, 0) << r.errors;
  const std::string head = testkit::lines({"", "", " STIFFNESS IN THE BEAM ELEMENTS.", " -------------------------------", "",
                                           " ELEM. PT.   EA          ESY         EIY         ESZ         EIZ"});
  const auto at = r.listing.rfind(head);
  ASSERT_NE(at, std::string::npos);
  const auto rows = testkit::splitLines(r.listing.substr(at + head.size()));
  const double E = 2.1e11, A = 0.0025;
  const double EA = E * 8 * A, EIY = E * A * (4 * 0.075 * 0.075 + 4 * 0.025 * 0.025), EIZ = E * A * 8 * 0.025 * 0.025;
  for (int p = 1; p <= 2; ++p) {
    const std::string& row = rows.at(static_cast<std::size_t>(p - 1));
    ASSERT_EQ(row.size(), 69u) << row;
    EXPECT_EQ(row.substr(0, 9), "    1   " + std::to_string(p));
    double v[5];
    for (int k = 0; k < 5; ++k) v[k] = std::strtod(row.substr(9 + 12 * static_cast<std::size_t>(k), 12).c_str(), nullptr);
    EXPECT_NEAR(v[0] / EA, 1.0, 5e-4);
    EXPECT_NEAR(v[2] / EIY, 1.0, 5e-4);
    EXPECT_NEAR(v[4] / EIZ, 1.0, 5e-4);
    EXPECT_LT(std::fabs(v[1]), EA * 1e-9);
    EXPECT_LT(std::fabs(v[3]), EA * 1e-9);
  }
  EXPECT_EQ(rows.at(2), "");
}

namespace {

// A cantilever of four beams, 2 m along x, rolled up by a tip moment about y
// of 1e6 t N m with a torque of 1e5 t N m and a force along z of 1e3 t N,
// with step control and the time steps of `table`.
std::string rolledCantilever(const std::string& table) {
  std::string d =
      "Cantilever rolled up\n\nNNODE 10\nNDIM 3\nNDOFMAX 7\nFROM 1 TO 9 STEP 2 NDOF 7\nFROM 2 TO 8 STEP 2 NDOF 1\n"
      "FROM 10 TO 10 STEP 1 NDOF 0\nEND_NDOF\nSOLVER CHOLESKY\nSTATICCOLD PURE_NR\nNLOAD 1\nNO_OBLIQUE\n"
      "COMEBACK 0.01\nNORENUM\nNMAT 1\nELEMENTS\nBEAM 4 1\nNG 2\nNFIBER 8\nEND_ELEM\nNODES\n";
  for (int i = 1; i <= 9; ++i) d += "NODE " + std::to_string(i) + " " + std::to_string(0.25 * (i - 1)) + " 0.0 0.0\n";
  d += "NODE 10 0.0 1.0 0.0\nFIXATIONS\nBLOCK 1 F0 F0 F0 F0 F0 F0 F0\nEND_FIX\nNODOFBEAM\nrect_torsion.T0R\n"
       "TRANSLATE 1 1\nEND_TRANS\n";
  for (int e = 1; e <= 4; ++e)
    d += "ELEM " + std::to_string(e) + " " + std::to_string(2 * e - 1) + " " + std::to_string(2 * e) + " " +
         std::to_string(2 * e + 1) + " 10 1\n";
  return d + "PRECISION 1.0E-6\nLOADS\nFUNCTION F1PS\nNODELOAD 9 0. 0. 1.0E3 1.0E5 1.0E6 0. 0.\nEND_LOAD\n"
             "MATERIALS\nELASTIC\n 2.1E11 0.3\nTIME\n" + table + "END_TIME\nNOEPSTH\nOUTPUT\nTIMEPRINT\n 1. 3.\n"
             "END_TIMEPR\nPRINTDEPL\nPRINTMN\nPRINTREACT\n";
}

}  // namespace

// The converged state saved in memory holds the frames, chord lengths and
// end rotations of the space beams: a run whose step from 1 s to 3 s meets
// a stiffness that is not positive, goes back to the state of 1 s and goes on
// in steps of 1 s, lists from its step of 2 s to its end (iterations,
// displacements, forces, reactions) the same bytes as a run that took steps
// of 1 s from the start. The cantilever's tip turns by 1.5 rad.
TEST(Beam3DRun, RestoredStepEndsLikeAnUninterruptedOne) {
  std::string tail[2], console[2];
  const char* tables[2] = {" 1. 1.\n 2. 3.\n", " 1. 1.\n 1. 3.\n"};
  for (int k = 0; k < 2; ++k) {
    testkit::ScratchDir s;
    s.copyExample("rect_torsion.IN");
    ASSERT_EQ(testkit::runTorva(s, {"rect_torsion"}, "", testkit::StdErr::Apart).status, 0);
    s.write("C.IN", rolledCantilever(tables[k]));
    const auto r = testkit::runTorva(s, {"C"}, "", testkit::StdErr::Apart);
    ASSERT_EQ(r.status, 0) << r.errors;
    const auto from = r.listing.rfind(" TIME=      2.0000");
    const auto to = r.listing.rfind("   DATE OF THIS RUN");
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    tail[k] = r.listing.substr(from, to - from);
    console[k] = r.console;
  }
  const std::string failed = " time =      3.00000 sec.\n THE STIFFNESS MATRIX IS NOT POSITIVE.\n";
  EXPECT_NE(console[0].find(failed), std::string::npos) << console[0];
  EXPECT_EQ(console[1].find("NOT POSITIVE"), std::string::npos);
  EXPECT_EQ(tail[0], tail[1]);
  // The rotation about y at the tip is large.
  const auto tip = tail[0].rfind("\n    9 ");
  ASSERT_NE(tip, std::string::npos);
  std::istringstream in(tail[0].substr(tip + 7, 80));
  double d[5];
  for (double& v : d) in >> v;
  EXPECT_GT(d[4], 1.4);
}
