// A space cantilever whose section file is the torsion file of a torsion run:
// the tip displacements against PL^3/3EI about each axis (EI of the fibres
// of that file), the tip slope against PL^2/2EI, and the twist of uniform
// torsion with free warping against TL/GJ (GJ of that file).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "../common/scratch.h"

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

  const auto file = testkit::splitLines(s.read("isection_torsion.T0R"));
  std::vector<double> area, w;
  std::size_t k = 0;
  for (; k < file.size() && file[k] != "         w"; ++k) {
    std::istringstream in(file[k]);
    std::vector<std::string> items;
    for (std::string x; in >> x;) items.push_back(x);
    if (items.size() == 5) area.push_back(std::stod(items[2]));
  }
  for (std::size_t i = 0; i < area.size(); ++i) w.push_back(std::stod(file[k + 1 + i]));
  const double E = 2.1e11, L = 4.0, T = 100.0;
  double EIw = 0.0;
  for (std::size_t i = 0; i < area.size(); ++i) EIw += E * area[i] * w[i] * w[i];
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
    const auto from = r.listing.find(" THE NUMBER OF INTEGRATION POINTS");
    const auto to = r.listing.find("   ENDTIME OF THIS RUN");
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    outs[t] = r.listing.substr(from, to - from);
  }
  EXPECT_EQ(outs[0], outs[1]);
  EXPECT_NE(outs[0].find(" TOTAL DISPLACEMENTS."), std::string::npos);
}
