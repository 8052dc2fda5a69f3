#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "frame/globpar.h"
#include "frame/io.h"
#include "solid_fixture.h"
#include "thermal/dshapesol3d.h"
#include "thermal/fgsolid.h"

using namespace torva;
using torva::testing::SolidModel;

namespace {

constexpr double SIG = 5.67e-8;

class FgSolidTest : public ::testing::Test {
 protected:
  void SetUp() override {
    initGlobPar();
    GLOBPAR.TEMPERAT = true;
    GLOBPAR.PRECISION = 1e-3;
    torva::testing::useSolidRule(2);
    prop.assign(17, 0.0);
    prop[5] = 25.0;  // h hot
    prop[6] = 9.0;   // h cold
    prop[7] = 0.7;   // emissivity
  }
  void setDim(int ndim) {
    GLOBPAR.NDIM = ndim;
    GLOBPAR.MAXNODSOLID = ndim == 2 ? 4 : 8;
    GLOBPAR.NFACESOLID = ndim == 2 ? 4 : 6;
  }
  // Exposes face f of element 1 to front function `fr` and/or flux `fl`
  // (empty: none) and runs FGSOLID.
  void run(SolidModel& m, int nne, int f, const std::string& fr, const std::string& fl, int iter = 0) {
    const int nf = GLOBPAR.NFACESOLID;
    ifront.assign(nf * m.nsolid(), 0);
    iflux.assign(nf * m.nsolid(), 0);
    fctfront = {pad10(fr.empty() ? "FIRE" : fr)};
    fctflux = {pad10(fl.empty() ? "Q" : fl)};
    if (!fr.empty()) ifront[f - 1] = 1;
    if (!fl.empty()) iflux[f - 1] = 1;
    runAgain(m, nne, iter);
  }
  void runAgain(SolidModel& m, int nne, int iter) {
    const int nf = GLOBPAR.NFACESOLID;
    dfor.assign(m.nnode(), 0.0);
    keb.assign(nne * nne, -99.0);
    qcfd.resize(nf * m.nsolid(), 0.0);
    FgSolidArgs a;
    a.FCTFRONT = {fctfront.data(), 1};
    a.e = 1;
    a.NNE = nne;
    a.TEMPNODE = m.TEMPNODE();
    a.ttheta = 600.0;
    a.PROP = {prop.data(), 17, 1};
    a.m = 1;
    a.dfor = {dfor.data(), m.nnode()};
    a.NEQDOF = m.NEQDOF();
    a.IFRONT = {ifront.data(), nf, m.nsolid()};
    a.NODSOLID = m.NODSOLID();
    a.COORD = m.COORD();
    a.KEB = {keb.data(), nne, nne};
    a.FCTFLUX = {fctflux.data(), 1};
    a.IFLUX = {iflux.data(), nf, m.nsolid()};
    a.NI_DIRECTI = 2;
    a.TABCFD = {tabcfd.data(), 3, 5};
    a.QCFD = {qcfd.data(), nf, m.nsolid()};
    a.ITER = iter;
    if (gas) a.fonction = [this](std::string_view, double) { return gasValue; };
    a.fluxHasemi = hasemi;
    a.fluxCfd = cfd;
    n = nne;
    FGSOLID(a);
  }
  double K(int i, int j) const { return keb[(i - 1) + n * (j - 1)]; }
  double sumKEB() const {
    double s = 0.0;
    for (double v : keb) s += v;
    return s;
  }
  double sumDfor() const {
    double s = 0.0;
    for (double v : dfor) s += v;
    return s;
  }

  std::vector<double> prop, dfor, keb, qcfd;
  std::vector<double> tabcfd = std::vector<double>(15, 0.0);
  std::vector<int32_t> ifront, iflux;
  std::vector<std::string> fctfront, fctflux;
  bool gas = true;
  double gasValue = 800.0;
  LocalFireFluxFn hasemi;
  OutsideFluxFn cfd;
  int n = 0;
};

std::string captured(const std::function<void()>& f) {
  ::testing::internal::CaptureStdout();
  EXPECT_THROW(f(), FatalError);
  return ::testing::internal::GetCapturedStdout();
}

// Quadrilateral whose face 2 (nodes 2 and 3) runs from (0, 1) to (1.5, 3).
SolidModel quad2D() { return SolidModel(2, {0, 0, 0, 1, 1.5, 3, 1, 0}, {1, 2, 3, 4}); }

SolidModel box(double lx, double ly, double lz) {
  return SolidModel(3, {0, 0, 0, lx, 0, 0, lx, ly, 0, 0, ly, 0, 0, 0, lz, lx, 0, lz, lx, ly, lz, 0, ly, lz},
                    {1, 2, 3, 4, 5, 6, 7, 8});
}

// Right prism: unit-leg triangle base, height 2.
SolidModel prism() {
  return SolidModel(3, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 2, 1, 0, 2, 0, 1, 2}, {1, 2, 3, 4, 5, 6, 0, 0});
}

}  // namespace

TEST_F(FgSolidTest, UnexposedElementLeavesEverythingAlone) {
  setDim(2);
  SolidModel m = quad2D();
  run(m, 4, 1, "", "");
  for (double v : dfor) EXPECT_EQ(v, 0.0);
  for (double v : keb) EXPECT_EQ(v, 0.0);
}

TEST_F(FgSolidTest, UniformEdgeUnderAFrontierMatchesTheExactIntegral) {
  setDim(2);
  SolidModel m = quad2D();
  for (int nd = 1; nd <= 4; ++nd) m.temp(nd, 1) = 500.0;
  const double L = 2.5;
  const double T = 773.15, Tg = 1073.15, h = 25.0, e = 0.7;
  const double r = h * (T - Tg) + SIG * e * (T * T * T * T - Tg * Tg * Tg * Tg);
  const double c = 4 * SIG * e * T * T * T + h;
  for (int ng : {2, 3}) {
    torva::testing::useSolidRule(ng);
    run(m, 4, 2, "FIRE", "");
    EXPECT_NEAR(dfor[1], -L * r / 2, 1e-9 * std::fabs(L * r));
    EXPECT_NEAR(dfor[2], -L * r / 2, 1e-9 * std::fabs(L * r));
    EXPECT_EQ(dfor[0], 0.0);
    EXPECT_EQ(dfor[3], 0.0);
    EXPECT_NEAR(K(2, 2), -L * c / 3, 1e-12 * L * c);
    EXPECT_NEAR(K(3, 3), -L * c / 3, 1e-12 * L * c);
    EXPECT_NEAR(K(2, 3), -L * c / 6, 1e-12 * L * c);
    EXPECT_EQ(K(2, 3), K(3, 2));
    EXPECT_EQ(K(1, 1), 0.0);
  }
  // A linear temperature along the edge, convection only: R_a = -h int N_a (T - Tg).
  prop[7] = 0.0;
  m.temp(2, 1) = 100.0;
  m.temp(3, 1) = 400.0;
  run(m, 4, 2, "FIRE", "");
  EXPECT_NEAR(dfor[1], -h * L * ((2 * 100.0 + 400.0) / 6 - 800.0 / 2), 1e-9);
  EXPECT_NEAR(dfor[2], -h * L * ((100.0 + 2 * 400.0) / 6 - 800.0 / 2), 1e-9);
}

TEST_F(FgSolidTest, GasAtTwentyDegreesUsesTheColdSideCoefficient) {
  setDim(2);
  prop[7] = 0.0;
  SolidModel m = quad2D();
  const double L = 2.5;
  for (auto [gv, h] : {std::pair{20.0, 9.0}, std::pair{20.0 + 2e-3, 25.0}, std::pair{15.0, 9.0}}) {
    gasValue = gv;
    run(m, 4, 2, "FIRE", "");
    EXPECT_NEAR(K(2, 2), -L * h / 3, 1e-12) << gv;
  }
}

TEST_F(FgSolidTest, NamedFluxAddsItsIntegralAndNothingToTheMatrix) {
  // The built-in function F1000 is a constant 1000 W/m2.
  gas = false;
  setDim(2);
  SolidModel m = quad2D();
  run(m, 4, 2, "", "F1000");
  EXPECT_NEAR(dfor[1], 1000 * 2.5 / 2, 1e-10);
  EXPECT_NEAR(dfor[2], 1000 * 2.5 / 2, 1e-10);
  for (double v : keb) EXPECT_EQ(v, 0.0);

  setDim(3);
  SolidModel b = box(2.0, 0.5, 3.0);
  run(b, 8, 5, "", "F1000");  // bottom face, nodes 1, 4, 3, 2
  for (int nd : {1, 2, 3, 4}) EXPECT_NEAR(dfor[nd - 1], 1000 * 1.0 / 4, 1e-10);
  for (int nd : {5, 6, 7, 8}) EXPECT_EQ(dfor[nd - 1], 0.0);
  for (double v : keb) EXPECT_EQ(v, 0.0);
}

TEST_F(FgSolidTest, FaceMatricesOfBrickAndPrismMatchTheExactIntegrals) {
  setDim(3);
  prop[7] = 0.0;  // convection only: c = h
  gasValue = 20.0;
  prop[6] = 10.0;
  // Box faces: rectangles, bilinear mass A/36 (4 diagonal, 2 along an edge, 1 across).
  const double lx = 2.0, ly = 0.5, lz = 3.0;
  SolidModel b = box(lx, ly, lz);
  const int faces[6][4] = {{1, 5, 8, 4}, {4, 8, 7, 3}, {3, 7, 6, 2}, {2, 6, 5, 1}, {1, 4, 3, 2}, {8, 5, 6, 7}};
  const double area[6] = {ly * lz, lx * lz, ly * lz, lx * lz, lx * ly, lx * ly};
  for (int f = 1; f <= 6; ++f) {
    run(b, 8, f, "FIRE", "");
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        const int d = std::abs(i - j);
        const double w = i == j ? 4 : (d == 2 ? 1 : 2);
        EXPECT_NEAR(K(faces[f - 1][i], faces[f - 1][j]), -10.0 * area[f - 1] * w / 36, 1e-12) << "face " << f;
      }
    EXPECT_NEAR(sumKEB(), -10.0 * area[f - 1], 1e-12);
  }
  // Prism: triangles A/12 (2 diagonal, 1 off), quadrilateral faces are
  // rectangles of 1 x 2, sqrt(2) x 2 and 1 x 2.
  SolidModel p = prism();
  const double parea[5] = {2.0, 2.0 * std::sqrt(2.0), 2.0, 0.5, 0.5};
  for (int ng : {1, 2, 3}) {
    torva::testing::useSolidRule(ng);
    for (int f = 1; f <= 5; ++f) {
      run(p, 6, f, "FIRE", "");
      EXPECT_NEAR(sumKEB(), -10.0 * parea[f - 1], 1e-12) << "face " << f << " ng " << ng;
      if (f >= 4 && ng >= 2) {
        const int t[2][3] = {{1, 3, 2}, {4, 6, 5}};
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(K(t[f - 4][i], t[f - 4][j]), -10.0 * 0.5 * (i == j ? 2 : 1) / 12, 1e-12);
      }
    }
  }
}

TEST_F(FgSolidTest, ParallelepipedFacesIntegrateAConstantFluxOverTheirAreas) {
  gas = false;
  setDim(3);
  const double e1[3] = {1, 0.2, 0.1}, e2[3] = {0.3, 1.5, 0}, e3[3] = {0.2, 0.1, 0.8};
  const int c[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  std::vector<double> xyz;
  for (auto& cc : c)
    for (int d = 0; d < 3; ++d) xyz.push_back(cc[0] * e1[d] + cc[1] * e2[d] + cc[2] * e3[d]);
  SolidModel m(3, xyz, {1, 2, 3, 4, 5, 6, 7, 8});
  auto crossNorm = [](const double* a, const double* b) {
    const double x = a[1] * b[2] - a[2] * b[1], y = a[2] * b[0] - a[0] * b[2], z = a[0] * b[1] - a[1] * b[0];
    return std::sqrt(x * x + y * y + z * z);
  };
  // Faces 1, 3 span e2 and e3; 2, 4 span e1 and e3; 5, 6 span e1 and e2.
  const double area[6] = {crossNorm(e2, e3), crossNorm(e1, e3), crossNorm(e2, e3),
                          crossNorm(e1, e3), crossNorm(e1, e2), crossNorm(e1, e2)};
  for (int f = 1; f <= 6; ++f) {
    run(m, 8, f, "", "F1000");
    EXPECT_NEAR(sumDfor(), 1000 * area[f - 1], 1e-9) << "face " << f;
    // A parallelogram: every corner takes a quarter.
    for (double v : dfor) EXPECT_TRUE(v == 0.0 || std::fabs(v - 250 * area[f - 1]) < 1e-9);
  }
}

TEST_F(FgSolidTest, ThreeDimensionalFacesUseTheSinglePrecisionKelvinOffset) {
  setDim(3);
  prop[7] = 0.0;
  gasValue = 20.0;
  prop[6] = 10.0;
  SolidModel b = box(1, 1, 1);  // every node at 20 °C
  run(b, 8, 6, "FIRE", "");
  EXPECT_NEAR(sumDfor(), -10.0 * (273.1499938964844 - 273.15), 1e-15);
  EXPECT_NE(sumDfor(), 0.0);
}

TEST_F(FgSolidTest, LocalFireAndOutsideDataNamesAreRefusedInAFrontier) {
  setDim(2);
  SolidModel m = quad2D();
  for (std::string nm : {"HASEMI", "HASEMI_FR", "CFD"}) {
    EXPECT_EQ(captured([&] { run(m, 4, 1, nm, ""); }),
              "\n\n ERROR from subr. FGSOLID.\n   The function \"" + nm +
                  "\" cannot be used in a FRONTIER command.\n   It can only be used in a \"FLUX\" command.\n");
  }
}

TEST_F(FgSolidTest, LocalFireFluxInTwoDimensionsAddsItsExchangeTerm) {
  setDim(2);
  SolidModel m = quad2D();
  // Without the localised-fire data the run stops with a clear message.
  const std::string msg = captured([&] { run(m, 4, 2, "", "HASEMI"); });
  EXPECT_NE(msg.find(" ERROR from subr. FGSOLID."), std::string::npos);
  EXPECT_NE(msg.find("\"HASEMI\""), std::string::npos);

  for (int nd = 1; nd <= 4; ++nd) m.temp(nd, 1) = 300.0;
  hasemi = [](const FgSolidArgs&, double t) { return t == 600.0 ? 40000.0 : 0.0; };
  const double L = 2.5, T = 573.15, Tg = 1073.15, h = 25.0, e = 0.7, q = 40000.0;
  const double rh = h * (T - 293.15) + SIG * e * (T * T * T * T - 7385154648.771004) - q;
  const double rf = h * (T - Tg) + SIG * e * (T * T * T * T - Tg * Tg * Tg * Tg);
  const double c = 2 * (4 * SIG * e * T * T * T + h);
  run(m, 4, 2, "FIRE", "HASEMI");
  EXPECT_NEAR(dfor[1], -L * (rh + rf) / 2, 1e-8);
  EXPECT_NEAR(K(2, 3), -L * c / 6, 1e-10);
  // HASEMI_FR: 0.85 of the flux; the gas at the cold-side temperature still
  // takes the hot-side coefficient on a flux face.
  gasValue = 20.0;
  run(m, 4, 2, "FIRE", "HASEMI_FR");
  const double rh2 = h * (T - 293.15) + SIG * e * (T * T * T * T - 7385154648.771004) - 0.85 * q;
  const double rf2 = h * (T - 293.15) + SIG * e * (T * T * T * T - std::pow(293.15, 4));
  EXPECT_NEAR(dfor[1], -L * (rh2 + rf2) / 2, 1e-8);

  // A 3D flux face receives the flux alone.
  setDim(3);
  SolidModel b = box(1, 2, 1);
  run(b, 8, 5, "", "HASEMI");
  EXPECT_NEAR(sumDfor(), q * 2.0, 1e-8);
  for (double v : keb) EXPECT_EQ(v, 0.0);
}

TEST_F(FgSolidTest, OutsideDataFluxIsComputedAtTheFirstIterationOnly) {
  setDim(2);
  SolidModel m = quad2D();
  for (int nd = 1; nd <= 4; ++nd) m.temp(nd, 1) = 300.0;
  tabcfd[2 + 3 * 2] = 900.0;  // TABCFD(3, NI_DIRECTI + 1): gas temperature, K
  int calls = 0;
  cfd = [&calls](const FgSolidArgs&, int face) {
    ++calls;
    return face == 2 ? 30000.0 : 0.0;
  };
  const double L = 2.5, T = 573.15, h = 25.0, e = 0.7, q = 30000.0;
  const double r = e * (SIG * T * T * T * T - q) + h * (T - 900.0);
  run(m, 4, 2, "", "CFD", 0);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(qcfd[1], q);  // QCFD(2, 1)
  EXPECT_NEAR(dfor[1], -L * r / 2, 1e-8);
  EXPECT_NEAR(K(2, 2), -L * (4 * SIG * e * T * T * T + h) / 3, 1e-10);
  // Later iterations of the attempt reuse the stored flux, whatever the temperatures.
  for (int nd = 1; nd <= 4; ++nd) m.temp(nd, 1) = 400.0;
  runAgain(m, 4, 1);
  EXPECT_EQ(calls, 1);
  const double T2 = 673.15;
  EXPECT_NEAR(dfor[1], -L * (e * (SIG * std::pow(T2, 4) - q) + h * (T2 - 900.0)) / 2, 1e-8);
}

TEST_F(FgSolidTest, AFaceTheElementDoesNotHaveIsRefused) {
  setDim(2);
  SolidModel m(2, {0, 0, 0, 1, 1, 0}, {1, 2, 3, 0});
  const std::string msg = captured([&] { run(m, 3, 4, "FIRE", ""); });
  EXPECT_NE(msg.find(" ERROR from subr. FGSOLID."), std::string::npos);
}

TEST(DShapeSol3D, AreaFactorsOfPrismAndBrickFaces) {
  const std::vector<double> px = {0, 1, 0, 0, 1, 0}, py = {0, 0, 1, 0, 0, 1}, pz = {0, 0, 0, 2, 2, 2};
  // Face 2 of a right prism with unit legs and height 2: sqrt(2) everywhere.
  for (auto [xi, zeta] : {std::pair{0.5, 0.0}, std::pair{0.2, -0.7}, std::pair{0.9, 1.0}}) {
    double dA = 0.0;
    DSHAPESOL3D(xi, 1 - xi, zeta, px, py, pz, 6, 2, dA);
    EXPECT_NEAR(dA, std::sqrt(2.0), 1e-14);
  }
  double dA = 0.0;
  DSHAPESOL3D(0.2, 0.3, -1, px, py, pz, 6, 4, dA);
  EXPECT_NEAR(dA, 1.0, 1e-14);  // |t_xi x t_eta| of the unit-leg triangle
  DSHAPESOL3D(0.0, 0.3, 0.1, px, py, pz, 6, 1, dA);
  EXPECT_NEAR(dA, 1.0, 1e-14);  // eta spans 1, zeta spans 2 over [-1, 1]
  // Brick 2 x 0.5 x 3: a quarter of each face's area.
  const std::vector<double> bx = {0, 2, 2, 0, 0, 2, 2, 0}, by = {0, 0, 0.5, 0.5, 0, 0, 0.5, 0.5},
                            bz = {0, 0, 0, 0, 3, 3, 3, 3};
  const double want[6] = {0.375, 1.5, 0.375, 1.5, 0.25, 0.25};
  for (int f = 1; f <= 6; ++f) {
    DSHAPESOL3D(0.3, -0.4, 0.5, bx, by, bz, 8, f, dA);
    EXPECT_NEAR(dA, want[f - 1], 1e-14) << f;
  }
  dA = -7.0;
  DSHAPESOL3D(0.3, -0.4, 0.5, bx, by, bz, 8, 7, dA);
  EXPECT_EQ(dA, -7.0);
}

namespace {

// Area and centroid of a planar convex polygon given by its corners in any order.
void planarPolygon(std::vector<std::array<double, 3>> p, double& area, std::array<double, 3>& cen) {
  std::array<double, 3> m{0, 0, 0};
  for (auto& q : p)
    for (int d = 0; d < 3; ++d) m[d] += q[d] / p.size();
  auto sub = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return std::array<double, 3>{a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  };
  auto cross = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return std::array<double, 3>{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  };
  auto dot = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  };
  const auto e1 = sub(p[0], m);
  std::array<double, 3> n{0, 0, 0};
  for (std::size_t k = 1; k < p.size() && dot(n, n) < 1e-20; ++k) n = cross(e1, sub(p[k], m));
  const auto e2 = cross(n, e1);
  std::sort(p.begin(), p.end(), [&](const auto& a, const auto& b) {
    return std::atan2(dot(sub(a, m), e2), dot(sub(a, m), e1)) < std::atan2(dot(sub(b, m), e2), dot(sub(b, m), e1));
  });
  area = 0.0;
  cen = {0, 0, 0};
  for (std::size_t k = 1; k + 1 < p.size(); ++k) {
    const auto c = cross(sub(p[k], p[0]), sub(p[k + 1], p[0]));
    const double a = 0.5 * std::sqrt(dot(c, c));
    area += a;
    for (int d = 0; d < 3; ++d) cen[d] += a * (p[0][d] + p[k][d] + p[k + 1][d]) / 3;
  }
  for (int d = 0; d < 3; ++d) cen[d] /= area;
}

}  // namespace

TEST_F(FgSolidTest, FluxOnDistortedFacesHasTheAreaAndFirstMomentOfTheFace) {
  // Frustums of a square and of a triangular pyramid with off-centre apexes:
  // planar trapezoidal faces, all of different shapes. Sum R_a = q A and sum R_a x_a = q A x_c hold
  // for the right face measure and the right pairing of face nodes.
  gas = false;
  setDim(3);
  struct Body {
    int nne;
    std::vector<double> xyz;
    std::vector<int32_t> nodes;
    std::vector<std::vector<int>> faces;  // corner nodes of each face, from the natural coordinates
  };
  const std::vector<Body> bodies = {
      {8,
       {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0.12, 0.32, 1.2, 0.72, 0.32, 1.2, 0.72, 0.92, 1.2, 0.12, 0.92, 1.2},
       {1, 2, 3, 4, 5, 6, 7, 8},
       {{1, 4, 5, 8}, {3, 4, 7, 8}, {2, 3, 6, 7}, {1, 2, 5, 6}, {1, 2, 3, 4}, {5, 6, 7, 8}}},
      {6,
       {0, 0, 0, 2, 0.2, 0, 0.3, 1, 0, 0.25, 0.2, 1.25, 1.25, 0.3, 1.25, 0.4, 0.7, 1.25},
       {1, 2, 3, 4, 5, 6, 0, 0},
       {{1, 3, 4, 6}, {2, 3, 5, 6}, {1, 2, 4, 5}, {1, 2, 3}, {4, 5, 6}}},
  };
  for (const Body& bd : bodies) {
    SolidModel m(3, bd.xyz, bd.nodes);
    for (std::size_t f = 1; f <= bd.faces.size(); ++f) {
      std::vector<std::array<double, 3>> corners;
      for (int nd : bd.faces[f - 1]) corners.push_back({m.coord[3 * (nd - 1)], m.coord[3 * (nd - 1) + 1], m.coord[3 * (nd - 1) + 2]});
      double area = 0.0;
      std::array<double, 3> cen{};
      planarPolygon(corners, area, cen);
      run(m, bd.nne, static_cast<int>(f), "", "F1000");
      EXPECT_NEAR(sumDfor(), 1000 * area, 1e-9) << bd.nne << " face " << f;
      for (int d = 0; d < 3; ++d) {
        double mom = 0.0;
        for (int nd = 1; nd <= bd.nne; ++nd) mom += dfor[nd - 1] * m.coord[3 * (nd - 1) + d];
        EXPECT_NEAR(mom, 1000 * area * cen[d], 1e-9) << bd.nne << " face " << f << " axis " << d;
      }
    }
  }
}

TEST(SolidFaceRule, FacePointsLieWhereTheElementMapPutsThem) {
  // At every point of every face rule the face interpolation of the corner
  // positions equals the element's own map at the point's natural
  // coordinates, on a strongly distorted prism and brick: the face tables, the
  // natural coordinates and the face functions agree. The weights add up to
  // 4 on a brick face, 1/2 on a triangle and 2 on the prism's quadrilateral
  // faces (their v covers half the natural range of the triangle's side).
  initGlobPar();
  GLOBPAR.NDIM = 3;
  const double X[8][3] = {{0.1, 0.0, -0.2}, {2.0, 0.3, 0.1}, {2.2, 1.9, 0.0}, {-0.1, 1.4, 0.3},
                          {0.3, -0.2, 1.7}, {1.8, 0.2, 2.1}, {2.5, 2.2, 1.6}, {0.0, 1.7, 2.4}};
  const int xa[8] = {-1, 1, 1, -1, -1, 1, 1, -1}, ea[8] = {-1, -1, 1, 1, -1, -1, 1, 1},
            za[8] = {-1, -1, -1, -1, 1, 1, 1, 1};
  for (int ng : {1, 2, 3}) {
    torva::testing::useSolidRule(ng);
    for (int nne : {6, 8}) {
      for (int f = 1; f <= (nne == 6 ? 5 : 6); ++f) {
        const FaceRule rule = solidFaceRule(nne, f);
        double wsum = 0.0;
        for (int ip = 0; ip < rule.npts; ++ip) {
          const FaceRulePoint& p = rule.pts[ip];
          double N[8];
          if (nne == 6) {
            const double L[3] = {1 - p.xi - p.eta, p.xi, p.eta};
            for (int a = 0; a < 3; ++a) {
              N[a] = L[a] * (1 - p.zeta) / 2;
              N[a + 3] = L[a] * (1 + p.zeta) / 2;
            }
          } else {
            for (int a = 0; a < 8; ++a) N[a] = (1 + xa[a] * p.xi) * (1 + ea[a] * p.eta) * (1 + za[a] * p.zeta) / 8;
          }
          for (int d = 0; d < 3; ++d) {
            double byElement = 0.0, byFace = 0.0;
            for (int a = 0; a < nne; ++a) byElement += N[a] * X[a][d];
            for (int k = 0; k < rule.nnodes; ++k) byFace += p.N[k] * X[rule.nodes[k] - 1][d];
            EXPECT_NEAR(byFace, byElement, 1e-14) << "nne " << nne << " face " << f << " point " << ip;
          }
          wsum += p.weight;
        }
        const double ref = nne == 8 ? 4.0 : (f >= 4 ? 0.5 : 2.0);
        EXPECT_NEAR(wsum, ref, 1e-14) << "nne " << nne << " face " << f;
      }
    }
  }
  // 2D edges: local nodes f and f + 1, the last edge closing on node 1.
  const FaceRule t3 = solidFaceRule(3, 3), q4 = solidFaceRule(4, 4), q2 = solidFaceRule(4, 2);
  EXPECT_EQ(t3.nodes[0], 3);
  EXPECT_EQ(t3.nodes[1], 1);
  EXPECT_EQ(q4.nodes[1], 1);
  EXPECT_EQ(q2.nodes[0], 2);
  EXPECT_EQ(q2.nodes[1], 3);
}
