// Generalized strains of a beam point and the fibre sums of the section.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "beam_fixture.h"
#include "frame/globpar.h"
#include "members/beamstrain.h"
#include "members/fibercon.h"

using namespace torva;
using namespace torva::beamtest;

TEST(BeamStrains, SpaceBeamDeformationsOfClosedForm) {
  gaussTables(3);
  const double L0 = 2.0, R = 1.0, k = 0.01, a = 0.003;
  struct Case {
    const char* what;
    BeamDeform d;
    // Expected g1..g12 at point IG from xi.
    std::function<std::array<double, 12>(double xi)> g;
  };
  auto base = [&] {
    BeamDeform d;
    d.L0 = d.L = L0;
    return d;
  };
  std::vector<Case> cases;
  {
    // Uniform twist k: end twists 0 and k L0, warping degrees of freedom k.
    BeamDeform d = base();
    d.th[3] = k * L0;
    d.w1 = d.w2 = k;
    cases.push_back({"uniform twist", d, [&](double) {
                       std::array<double, 12> g{};
                       g[7] = k * k;
                       return g;
                     }});
  }
  {
    BeamDeform d = base();
    d.th[2] = -a;
    d.th[5] = a;
    cases.push_back({"bending about z", d, [&](double) {
                       std::array<double, 12> g{};
                       g[3] = a * a / 6.0;
                       g[4] = 2 * a / L0;
                       return g;
                     }});
  }
  {
    BeamDeform d = base();
    d.th[1] = -a;
    d.th[4] = a;
    cases.push_back({"bending about y", d, [&](double) {
                       std::array<double, 12> g{};
                       g[3] = a * a / 6.0;
                       g[5] = -2 * a / L0;
                       return g;
                     }});
  }
  {
    BeamDeform d = base();
    d.L = 1.01 * L0;
    d.u3 = 1e-3;
    cases.push_back({"stretch and middle node", d, [&](double xi) {
                       std::array<double, 12> g{};
                       g[0] = 1e-3 * (-2 * xi) / R;
                       g[1] = 0.01;
                       return g;
                     }});
  }
  for (const Case& c : cases)
    for (int ig = 1; ig <= 3; ++ig) {
      const double xi = GLOBPAR.xgauss(ig, 3);
      const GenStrains s = BEAMSTRAINS(3, c.d, ig);
      const auto want = c.g(xi);
      for (int i = 1; i <= 12; ++i) EXPECT_NEAR(s(i), want[i - 1], 1e-15) << c.what << " g" << i;
      EXPECT_DOUBLE_EQ(s.XLOC, xi * R);
    }
}

TEST(FibreSums, PositionsOfTheSectionTermsAndTheHalfWeightOfTheTwistSquare) {
  // One fibre at y' = 2, z' = 3 with w = 5 (r2 = 13), Et A = 1, sigma A = 1.
  FibrePlace f;
  f.y = 2;
  f.z = 3;
  f.w = 5;
  double ks[2 * 15] = {}, fs[2 * 5] = {};
  ADDFIBRE(3, Mat2<double>(ks, 2, 15), Mat2<double>(fs, 2, 5), 2, f, 0.5, 2.0, 2.0);
  const double k3[15] = {1, 2, 4, 6, 10, 26, 3, 9, 15, 39, 5, 25, 65, 13, 169};
  const double f3[5] = {1, 2, 3, 5, 13};
  for (int k = 0; k < 15; ++k) {
    EXPECT_EQ(ks[1 + 2 * k], k3[k]) << k + 1;
    EXPECT_EQ(ks[2 * k], 0.0);  // point 1 untouched
  }
  for (int k = 0; k < 5; ++k) EXPECT_EQ(fs[1 + 2 * k], f3[k]) << k + 1;

  double k2[3] = {}, f2[2] = {};
  ADDFIBRE(2, Mat2<double>(k2, 1, 3), Mat2<double>(f2, 1, 2), 1, f, 0.5, 2.0, 2.0);
  EXPECT_EQ(k2[0], 1);
  EXPECT_EQ(k2[1], 2);
  EXPECT_EQ(k2[2], 4);
  EXPECT_EQ(f2[0], 1);
  EXPECT_EQ(f2[1], 2);

  // The square of the rate of twist enters the strain with half weight.
  GenStrains s;
  s.g[7] = 1.0;
  EXPECT_DOUBLE_EQ(FIBRESTRAIN(3, s, f, 0, 0), 6.5);
  // Shear-centre offsets: the twist curvature g7 moves with (dz, -dy).
  GenStrains t;
  t.g[6] = 1.0;
  EXPECT_DOUBLE_EQ(FIBRESTRAIN(3, t, f, 0.5, 0.25), -5.0 + 0.25 * 2.0 - 0.5 * 3.0);
  // Plane beam: the curvature shortens the fibres above the reference line.
  GenStrains p;
  p.g = {1e-3, 2e-3, 0.01, 4e-3};
  EXPECT_DOUBLE_EQ(FIBRESTRAIN(2, p, f, 0, 0), 7e-3 - 0.02);
}
