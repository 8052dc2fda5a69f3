// First stage of the four-node shell: reference frame, side data, the side
// system, the operators at the area points against closed forms, the rule
// through the thickness, and the checks with their messages.
#include <gtest/gtest.h>

#include <cmath>

#include "../common/scratch.h"
#include "shell_fixture.h"

using namespace torva;
using namespace torva::shelltest;

namespace {

const double a = 1.0 / std::sqrt(3.0);

struct Stage {
  SHELLWORK W;
  ShellFirstStage out;
  double area = 0.0;
};

Stage firstStage(const Corners& x, double h = 0.2, int ngthick = 3) {
  Stage s;
  OneShell(x).firstStage(s.W, s.out, h, ngthick);
  s.area = 0.0;
  for (int g = 1; g <= 4; ++g) s.area += s.W.shape.WGT(g);
  return s;
}

// Shoelace area of the corners in their own plane.
double polygonArea(const ShellShape& S) {
  double A = 0.0;
  for (int i = 1; i <= 4; ++i) {
    const int j = i % 4 + 1;
    A += S.XL0(i) * S.YL0(j) - S.XL0(j) * S.YL0(i);
  }
  return A / 2.0;
}

// The flat distorted quadrilaterals, also turned and moved in space.
std::vector<Corners> distortedInSpace() {
  std::vector<Corners> all = distortedFlat();
  const auto R = rotation({0.3, -0.5, 0.8}, 1.1);
  for (const auto& q : distortedFlat()) all.push_back(placed(q, R, {5.0, -2.0, 1.5}));
  return all;
}

}  // namespace

TEST(ShellFirstStage, UnitSquareFrameSidesAndWeights) {
  const Stage s = firstStage({{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}});
  const double e[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int r = 1; r <= 3; ++r)
    for (int k = 1; k <= 3; ++k) EXPECT_NEAR(s.W.TLOC(r, k), e[r - 1][k - 1], 1e-15);
  const double L[6] = {1, 1, 1, 1, std::sqrt(2.0), std::sqrt(2.0)};
  for (int k = 1; k <= 6; ++k) EXPECT_NEAR(s.W.SIDEL(k), L[k - 1], 1e-15);
  for (int g = 1; g <= 4; ++g) {
    EXPECT_NEAR(s.W.shape.WGT(g), 0.25, 1e-15);
    EXPECT_EQ(s.W.EPS0X(g), 0.0);
    EXPECT_EQ(s.W.EPS0Y(g), 0.0);
    EXPECT_EQ(s.W.EPS0XY(g), 0.0);
  }
  EXPECT_NEAR(s.area, 1.0, 1e-15);
  EXPECT_NEAR(s.W.shape.DNX(1, 1), -(1 + a) / 2, 1e-15);
  for (double v : s.W.BNLX.v) EXPECT_EQ(v, 0.0);
  for (double v : s.W.BNLY.v) EXPECT_EQ(v, 0.0);
  for (double v : s.W.BNLXY.v) EXPECT_EQ(v, 0.0);
}

// A plane rectangle turned in space: no warping anywhere, and the frame lies
// along its sides.
TEST(ShellFirstStage, PlaneRectangleHasNoWarpingTerms) {
  const auto R = rotation({1.0, 2.0, -0.5}, 0.7);
  const Stage s = firstStage(placed({{{0, 0, 0}, {3, 0, 0}, {3, 1.5, 0}, {0, 1.5, 0}}}, R, {1, 2, 3}));
  for (int k = 1; k <= 3; ++k) {
    EXPECT_NEAR(s.W.TLOC(1, k), R[k - 1][0], 1e-14);
    EXPECT_NEAR(s.W.TLOC(2, k), R[k - 1][1], 1e-14);
    EXPECT_NEAR(s.W.TLOC(3, k), R[k - 1][2], 1e-14);
  }
  const ShellShape& S = s.W.shape;
  for (int i = 1; i <= 4; ++i) {
    EXPECT_NEAR(S.ZL0(i), 0.0, 1e-14);
    for (int d = 1; d <= 3; ++d) EXPECT_NEAR(S.WROT0(d, i), 0.0, 1e-14);
  }
  for (int k = 1; k <= 8; ++k) EXPECT_NEAR(s.W.SLOPE(k), 0.0, 1e-14);
  for (const auto* B : {&s.W.BNLX, &s.W.BNLY, &s.W.BNLXY})
    for (double v : B->v) EXPECT_NEAR(v, 0.0, 1e-13);
  EXPECT_NEAR(s.area, 4.5, 1e-13);
}

// On non-parallelogram elements the bilinear derivatives reproduce any linear
// field, the drilling terms have zero mean and vanish for equal rotations, a
// rigid translation strains nothing, and the DKQ curvatures of a quadratic
// deflection with its own corner slopes are its constant curvatures: with
// theta_x = dw/dy, theta_y = -dw/dx, kappa = (-w,xx, -w,yy, -2 w,xy).
TEST(ShellFirstStage, OperatorsAgainstClosedFormsOnDistortedElements) {
  for (const auto& q : distortedInSpace()) {
    const Stage s = firstStage(q);
    const ShellShape& S = s.W.shape;
    EXPECT_NEAR(s.area, polygonArea(S), 1e-13);
    const double A = 0.7, B = -0.3, C = 1.1, D = 0.2, E = -0.1;
    std::array<double, 12> U{};
    for (int n = 1; n <= 4; ++n) {
      const double x = S.XL0(n), y = S.YL0(n);
      U[3 * (n - 1)] = 0.5 * A * x * x + B * x * y + 0.5 * C * y * y + D * x + E * y + 3.0;
      U[3 * (n - 1) + 1] = B * x + C * y + E;
      U[3 * (n - 1) + 2] = -(A * x + B * y + D);
    }
    for (int g = 1; g <= 4; ++g) {
      double fx = 0, fy = 0, onex = 0, oney = 0, dx = 0, dy = 0, dxy = 0;
      for (int i = 1; i <= 4; ++i) {
        const double f = 2.5 * S.XL0(i) - 1.5 * S.YL0(i) + 4.0;
        fx += S.DNX(i, g) * f;
        fy += S.DNY(i, g) * f;
        onex += S.DNX(i, g);
        oney += S.DNY(i, g);
        dx += S.GDX(i, g);
        dy += S.GDY(i, g);
        dxy += S.GDXY(i, g);
      }
      EXPECT_NEAR(fx, 2.5, 1e-13);
      EXPECT_NEAR(fy, -1.5, 1e-13);
      EXPECT_NEAR(onex, 0.0, 1e-13);
      EXPECT_NEAR(oney, 0.0, 1e-13);
      EXPECT_NEAR(dx, 0.0, 1e-13);
      EXPECT_NEAR(dy, 0.0, 1e-13);
      EXPECT_NEAR(dxy, 0.0, 1e-13);
      double kx = 0, ky = 0, kxy = 0, tx = 0, ty = 0, txy = 0;
      for (int m = 1; m <= 12; ++m) {
        kx += S.BKX(m, g) * U[m - 1];
        ky += S.BKY(m, g) * U[m - 1];
        kxy += S.BKXY(m, g) * U[m - 1];
        if (m % 3 == 1) {  // unit w at every corner
          tx += S.BKX(m, g);
          ty += S.BKY(m, g);
          txy += S.BKXY(m, g);
        }
      }
      EXPECT_NEAR(kx, -A, 1e-12);
      EXPECT_NEAR(ky, -C, 1e-12);
      EXPECT_NEAR(kxy, -2 * B, 1e-12);
      EXPECT_NEAR(tx, 0.0, 1e-12);
      EXPECT_NEAR(ty, 0.0, 1e-12);
      EXPECT_NEAR(txy, 0.0, 1e-12);
    }
    for (int i = 1; i <= 4; ++i) {
      double mx = 0, my = 0, mxy = 0;
      for (int g = 1; g <= 4; ++g) {
        mx += S.WGT(g) * S.GDX(i, g);
        my += S.WGT(g) * S.GDY(i, g);
        mxy += S.WGT(g) * S.GDXY(i, g);
      }
      EXPECT_NEAR(mx, 0.0, 1e-13);
      EXPECT_NEAR(my, 0.0, 1e-13);
      EXPECT_NEAR(mxy, 0.0, 1e-13);
    }
  }
}

// A rigid translation of a warped element: equal w at the corners gives no
// second-order membrane strain either.
TEST(ShellFirstStage, RigidTranslationOfAWarpedElementStrainsNothing) {
  const Stage s = firstStage({{{0, 0, 0}, {1.2, 0.1, 0.15}, {1.0, 1.1, -0.1}, {-0.1, 0.9, 0.2}}});
  double big = 0.0;
  for (int g = 1; g <= 4; ++g) {
    double ex = 0, ey = 0, exy = 0;
    for (int n = 1; n <= 4; ++n) {
      ex += s.W.BNLX(3 * n - 2, g);
      ey += s.W.BNLY(3 * n - 2, g);
      exy += s.W.BNLXY(3 * n - 2, g);
      big = std::max(big, std::fabs(s.W.BNLX(3 * n - 2, g)));
    }
    EXPECT_NEAR(ex, 0.0, 1e-14);
    EXPECT_NEAR(ey, 0.0, 1e-14);
    EXPECT_NEAR(exy, 0.0, 1e-14);
  }
  EXPECT_GT(big, 1e-3);
}

// The side system: its columns are the elongation strains of the sides (and
// of diagonal 1->3 less diagonal 4->2), its right-hand sides lie in its
// range, and the elimination gives what an independent solve of the normal
// equations in extended precision gives.
TEST(ShellFirstStage, SideSystemSolutionMatchesAnIndependentSolve) {
  std::vector<Corners> all = distortedInSpace();
  all.push_back({{{0, 0, 0}, {1, 0, 0.3}, {1.2, 0.9, -0.2}, {-0.1, 1.1, 0.25}}});  // warped
  for (const auto& q : all) {
    Stage s = firstStage(q);
    SHELLWORK W = s.W;
    SIDESYSTEM(W);
    const FArr<8, 5> A0 = W.INVA;
    const FArr<8, 9> G0 = W.INVG;
    // A uniform strain (ex, ey, gxy) stretches side (c, s) by c2 ex + s2 ey + cs gxy.
    const double ex = 1e-3, ey = -2e-3, gxy = 5e-4;
    std::array<double, 8> d{};
    for (int n = 1; n <= 4; ++n) {
      const double x = W.shape.XL0(n), y = W.shape.YL0(n);
      d[2 * (n - 1)] = ex * x + 0.5 * gxy * y;
      d[2 * (n - 1) + 1] = ey * y + 0.5 * gxy * x;
    }
    auto sideStrain = [&](int k) {
      const double c = W.SIDEC(k), sn = W.SIDES(k);
      return c * c * ex + sn * sn * ey + c * sn * gxy;
    };
    for (int col = 1; col <= 5; ++col) {
      double v = 0.0;
      for (int i = 1; i <= 8; ++i) v += A0(i, col) * d[i - 1];
      const double expect = col <= 4 ? sideStrain(col) : sideStrain(5) - sideStrain(6);
      EXPECT_NEAR(v, expect, 1e-15);
    }

    // Independent solve: (A'A) X = A'G by Gauss-Jordan in long double.
    long double N[5][5 + 9] = {};
    for (int r = 0; r < 5; ++r) {
      for (int c = 0; c < 5; ++c)
        for (int i = 1; i <= 8; ++i) N[r][c] += (long double)A0(i, r + 1) * A0(i, c + 1);
      for (int c = 0; c < 9; ++c)
        for (int i = 1; i <= 8; ++i) N[r][5 + c] += (long double)A0(i, r + 1) * G0(i, c + 1);
    }
    for (int j = 0; j < 5; ++j) {
      const long double p = N[j][j];
      for (int c = 0; c < 14; ++c) N[j][c] /= p;
      for (int r = 0; r < 5; ++r)
        if (r != j) {
          const long double f = N[r][j];
          for (int c = 0; c < 14; ++c) N[r][c] -= f * N[j][c];
        }
    }
    LawLog log;
    INV62A(W, IEL, log);
    EXPECT_TRUE(log.empty());
    for (int c = 1; c <= 9; ++c) {
      double scale = 0.0;
      for (int r = 1; r <= 5; ++r) scale = std::max(scale, std::fabs((double)N[r - 1][4 + c]));
      for (int r = 1; r <= 5; ++r) EXPECT_NEAR(W.INVG(r, c), (double)N[r - 1][4 + c], 1e-12 * (1.0 + scale));
      // The system is consistent: the solution satisfies all eight rows.
      for (int i = 1; i <= 8; ++i) {
        double res = -G0(i, c);
        for (int r = 1; r <= 5; ++r) res += A0(i, r) * W.INVG(r, c);
        EXPECT_NEAR(res, 0.0, 1e-12);
      }
    }
  }
}

TEST(ShellFirstStage, ThicknessRuleIntegratesToDegreeTwoNMinusOne) {
  for (int n = 1; n <= 10; ++n) {
    std::array<double, 11> x{}, w{};
    LawLog log;
    INTRAN(n, x, w, log);
    EXPECT_TRUE(log.empty());
    for (int i = 1; i < n; ++i) EXPECT_LT(x[i - 1], x[i]) << n;
    for (int k = 0; k <= 2 * n - 1; ++k) {
      double sum = 0.0;
      for (int i = 0; i < n; ++i) sum += w[i] * std::pow(x[i], k);
      EXPECT_NEAR(sum, k % 2 == 0 ? 2.0 / (k + 1) : 0.0, 1e-9) << "n=" << n << " k=" << k;
    }
  }
}

// The section values and the rule in length units handed back by the stage.
TEST(ShellFirstStage, SectionValuesAndThicknessPoints) {
  const Corners sq = {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}};
  const double E = 2.1e11, nu = 0.3, h = 0.2;
  Stage s = firstStage(sq, h, 3);
  EXPECT_NEAR(s.out.K, E * h / (1 - nu * nu), 1e-4);
  EXPECT_NEAR(s.out.D, E * h * h * h / (12 * (1 - nu * nu)), 1e-6);
  EXPECT_EQ(s.out.HALF1MNU, (1 - nu) / 2);
  EXPECT_NEAR(s.out.Z[0], -0.07745966692, 1e-12);
  EXPECT_EQ(s.out.Z[1], 0.0);
  EXPECT_NEAR(s.out.Z[2], 0.07745966692, 1e-12);
  // Ten-digit weights: their sum is 2 to 1e-10.
  EXPECT_NEAR(s.out.W[0] + s.out.W[1] + s.out.W[2], h, 1e-10);
  for (int p = 0; p < 44; ++p) {
    EXPECT_EQ(s.out.P1[p], 0.0);
    EXPECT_EQ(s.out.P3[p], 0.0);
    EXPECT_EQ(s.out.P2[p], p < 12 ? 3.5e8 : 0.0);
    EXPECT_EQ(s.out.P4[p], p < 12 ? 3.5e8 : 0.0);
  }
  Stage one = firstStage(sq, h, 1);
  EXPECT_EQ(one.out.Z[0], 0.0);
  EXPECT_EQ(one.out.W[0], h);
}
