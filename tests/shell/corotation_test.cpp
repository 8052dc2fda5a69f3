// The current geometry of the shell: the co-rotational update of the corners,
// frame and corner rotations, the second-order terms of the current shape,
// the initial-stress coefficients of the node pairs and the start of the
// stress-stage pass.
#include <gtest/gtest.h>

#include <cmath>

#include "../common/scratch.h"
#include "shell/qscrb.h"
#include "shell_fixture.h"

using namespace torva;
using namespace torva::shelltest;

namespace {

using V3 = std::array<double, 3>;

// A warped, distorted element turned in space.
Corners warped() {
  return placed({{{0, 0, 0}, {1.2, 0.1, 0.08}, {1.0, 1.1, -0.05}, {-0.1, 0.9, 0.1}}},
                rotation({0.2, 1.0, 0.4}, 0.6), {2.0, 1.0, -1.0});
}

// The element after its first stage, loaded as the element driver loads it:
// current set = reference set, corner rotations zero.
SHELLWORK reference(const Corners& x) {
  SHELLWORK W;
  ShellFirstStage out;
  OneShell(x).firstStage(W, out);
  return W;
}

V3 cross(const V3& a, const V3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// Increment that turns the current corners by R about P, every corner
// turning by the rotation vector theta.
std::array<double, 24> rigidIncrement(const SHELLWORK& W, const std::array<std::array<double, 3>, 3>& R, V3 P,
                                      V3 theta) {
  std::array<double, 24> d{};
  for (int n = 1; n <= 4; ++n) {
    const V3 x = {W.XG(n, 1), W.XG(n, 2), W.XG(n, 3)};
    const V3 y = apply(R, {x[0] - P[0], x[1] - P[1], x[2] - P[2]});
    for (int k = 0; k < 3; ++k) {
      d[6 * (n - 1) + k] = y[k] + P[k] - x[k];
      d[6 * (n - 1) + 3 + k] = theta[k];
    }
  }
  return d;
}

void expectNoLocalDisplacement(const SHELLWORK& W, double tol) {
  for (int n = 1; n <= 4; ++n) {
    EXPECT_NEAR(W.UL(n), 0.0, tol);
    EXPECT_NEAR(W.VL(n), 0.0, tol);
    EXPECT_NEAR(W.WL(n), 0.0, tol);
  }
}

}  // namespace

TEST(ShellCorotation, RigidTranslationChangesNothingLocal) {
  SHELLWORK W = reference(warped());
  const FArr<3, 3> T0 = W.TLOC;
  std::array<double, 24> d{};
  for (int n = 0; n < 4; ++n) {
    d[6 * n] = 3.5;
    d[6 * n + 1] = -1.25;
    d[6 * n + 2] = 0.75;
  }
  SHELLGEOM(W, d);
  expectNoLocalDisplacement(W, 1e-14);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(W.TLOC.v[i], T0.v[i], 1e-15);
  for (double r : W.ROTL.v) EXPECT_NEAR(r, 0.0, 1e-15);
}

// A rigid rotation by a large angle about an arbitrary axis, with every
// corner turning with the element: no local displacement, the frame turned by
// the same rotation, and each corner rotation r moved only by the terms the
// update neglects, (alpha - sin alpha) (n + n x r / 2) with n the axis in the
// previous frame. In one increment and in several.
TEST(ShellCorotation, LargeRigidRotationInOneOrSeveralIncrements) {
  const V3 axis0 = {0.36, -0.48, 0.8};  // unit
  const V3 P = {0.7, -3.0, 2.2};
  const double alpha = 1.2;
  for (int steps : {1, 4}) {
    SCOPED_TRACE(steps);
    SHELLWORK W = reference(warped());
    // Some corner rotations already there.
    for (int n = 1; n <= 4; ++n)
      for (int k = 1; k <= 3; ++k) W.ROTL(n, k) = 0.01 * (n + 2 * k) * (k == 2 ? -1 : 1);
    const double a = alpha / steps;
    const auto R = rotation(axis0, a);
    for (int s = 0; s < steps; ++s) {
      const FArr<3, 3> T = W.TLOC;
      const FArr<4, 3> r0 = W.ROTL;
      const V3 n = {T(1, 1) * axis0[0] + T(1, 2) * axis0[1] + T(1, 3) * axis0[2],
                    T(2, 1) * axis0[0] + T(2, 2) * axis0[1] + T(2, 3) * axis0[2],
                    T(3, 1) * axis0[0] + T(3, 2) * axis0[1] + T(3, 3) * axis0[2]};
      SHELLGEOM(W, rigidIncrement(W, R, P, {a * axis0[0], a * axis0[1], a * axis0[2]}));
      expectNoLocalDisplacement(W, 1e-13);
      for (int i = 1; i <= 3; ++i) {
        const V3 e = apply(R, {T(i, 1), T(i, 2), T(i, 3)});
        for (int k = 1; k <= 3; ++k) EXPECT_NEAR(W.TLOC(i, k), e[k - 1], 1e-14);
      }
      for (int c = 1; c <= 4; ++c) {
        const V3 r = {r0(c, 1), r0(c, 2), r0(c, 3)};
        const V3 nr = cross(n, r);
        for (int k = 0; k < 3; ++k)
          EXPECT_NEAR(W.ROTL(c, k + 1), r[k] + (a - std::sin(a)) * (n[k] + 0.5 * nr[k]), 1e-14);
      }
    }
  }
}

// In-plane motion and drilling rotations of a flat element keep it flat: no
// second-order terms of an out-of-plane shape.
TEST(ShellCorotation, PlaneElementThatStaysPlaneHasNoSecondOrderTerms) {
  const auto R0 = rotation({-0.4, 0.3, 1.0}, 0.9);
  for (const auto& q : distortedFlat()) {
    SHELLWORK W = reference(placed(q, R0, {1.0, 0.0, -2.0}));
    for (int pass = 0; pass < 3; ++pass) {
      std::array<double, 24> d{};
      for (int n = 1; n <= 4; ++n) {
        const double du = 0.05 * n - 0.1 * pass, dv = 0.03 * (n % 3) + 0.02 * pass, th = 0.04 * n - 0.07;
        for (int k = 1; k <= 3; ++k) {
          d[6 * (n - 1) + k - 1] = du * W.TLOC(1, k) + dv * W.TLOC(2, k);
          d[6 * (n - 1) + 3 + k - 1] = th * W.TLOC(3, k);
        }
      }
      SHELLGEOM(W, d);
      for (const auto* B : {&W.BNLX, &W.BNLY, &W.BNLXY})
        for (double v : B->v) EXPECT_NEAR(v, 0.0, 1e-13);
      for (int n = 1; n <= 4; ++n) EXPECT_NEAR(W.WL(n), 0.0, 1e-14);
    }
  }
}

TEST(ShellCorotation, WarpedElementWithoutIncrementGivesTheFirstStageTerms) {
  SHELLWORK W = reference(warped());
  const auto X = W.BNLX, Y = W.BNLY, XY = W.BNLXY;
  double big = 0.0;
  for (double v : X.v) big = std::max(big, std::fabs(v));
  ASSERT_GT(big, 1e-3);  // the element is really warped
  SHELLGEOM(W, std::array<double, 24>{});
  for (int i = 0; i < 48; ++i) {
    EXPECT_NEAR(W.BNLX.v[i], X.v[i], 1e-13);
    EXPECT_NEAR(W.BNLY.v[i], Y.v[i], 1e-13);
    EXPECT_NEAR(W.BNLXY.v[i], XY.v[i], 1e-13);
  }
}

TEST(ShellCorotation, NodePairBlocks) {
  // The ten blocks of the pairs a <= b, in order, and symmetric.
  int next = 1;
  for (int a = 1; a <= 4; ++a)
    for (int b = a; b <= 4; ++b) {
      EXPECT_EQ(PAIRIDX(a, b), next++);
      EXPECT_EQ(PAIRIDX(b, a), PAIRIDX(a, b));
    }
}

// One pair alone adds the same amount to its two diagonal blocks and its
// negative to its off-diagonal block, nothing elsewhere; its coefficients are
// 1/L^2 and, for the rotations, the side's direction over 12.
TEST(ShellCorotation, EdgeCoefficientsOfOnePair) {
  const SHELLWORK ref = reference(warped());
  for (int row = 1; row <= 5; ++row) {
    SCOPED_TRACE(row);
    SHELLWORK W = ref;
    for (int r = 1; r <= 5; ++r)
      if (r != row)
        for (int c = 1; c <= 3; ++c)
          for (int g = 1; g <= 4; ++g) W.shape.KWARP(r, c, g) = 0.0;
    QSCRBEDGE(W);
    // Pairs using this row: the side itself, or both diagonals with opposite signs.
    std::vector<std::pair<int, double>> pairs = {{row, 1.0}};
    if (row == 5) pairs.push_back({6, -1.0});
    std::array<bool, 11> touched{};
    for (auto [k, sg] : pairs) {
      const int p = SIDEPAIR[k - 1][0], q = SIDEPAIR[k - 1][1];
      const int A = PAIRIDX(q, q), B = PAIRIDX(p, q), C = PAIRIDX(p, p);
      touched[A] = touched[B] = touched[C] = true;
      const double dx = W.shape.XL0(p) - W.shape.XL0(q), dy = W.shape.YL0(p) - W.shape.YL0(q);
      const double L2 = dx * dx + dy * dy;
      for (int g = 1; g <= 4; ++g)
        for (int s = 0; s < 3; ++s) {
          const FArr<4, 4, 10>& G = s == 0 ? W.GEOX : s == 1 ? W.GEOY : W.GEOXY;
          const double f = sg * W.shape.KWARP(row, s + 1, g);
          for (int m = 1; m <= 4; ++m) {
            EXPECT_EQ(G(m, g, A), G(m, g, C));
            EXPECT_EQ(G(m, g, B), -G(m, g, A));
          }
          EXPECT_NEAR(G(1, g, A), f / L2, 1e-12 * std::fabs(f / L2) + 1e-300);
          EXPECT_NEAR(G(2, g, A) + G(4, g, A), f / 12, 1e-12 * std::fabs(f) + 1e-300);
          EXPECT_NEAR(G(2, g, A) * G(4, g, A), G(3, g, A) * G(3, g, A), 1e-12 * f * f + 1e-300);
        }
    }
    for (int b = 1; b <= 10; ++b)
      if (!touched[b])
        for (int m = 1; m <= 4; ++m)
          for (int g = 1; g <= 4; ++g) {
            EXPECT_EQ(W.GEOX(m, g, b), 0.0);
            EXPECT_EQ(W.GEOY(m, g, b), 0.0);
            EXPECT_EQ(W.GEOXY(m, g, b), 0.0);
          }
  }
}

// The first pass after the first factorisation moves the corners by the
// total displacements and says so in the listing; other passes by the
// increment, silently.
TEST(ShellCorotation, StressPassTakesTotalOrIncrement) {
  for (int ntot2 : {1, 2, 3}) {
    SCOPED_TRACE(ntot2);
    testkit::ListingFile lf;
    SHELLWORK W = reference(warped());
    const FArr<4, 3> X0 = W.XG;
    W.ntot2 = ntot2;
    for (int n = 0; n < 4; ++n)
      for (int k = 0; k < 3; ++k) {
        W.deptot(6 * n + k + 1, 1) = 0.5 * (k + 1);
        W.deptot(6 * n + k + 1, 2) = -0.1 * (k + 1);
      }
    QscrbOut out;
    out.Lerror = true;
    LawLog log;
    QSCRB(W, out, log);
    flushLawLog(log);
    EXPECT_FALSE(out.Lerror);
    EXPECT_EQ(lf.listing(), ntot2 == 1 ? "  Dans QSCRB, deptot(2) = deptot(1)\n" : "");
    for (int n = 1; n <= 4; ++n)
      for (int k = 1; k <= 3; ++k) EXPECT_NEAR(W.XG(n, k) - X0(n, k), (ntot2 == 1 ? 0.5 : -0.1) * k, 1e-15);
    // A translation leaves no in-plane displacement for the second-order terms.
    for (const auto* A : {&W.AXU, &W.AYU, &W.AXYU, &W.AXV, &W.AYV, &W.AXYV})
      for (double v : A->v) EXPECT_NEAR(v, 0.0, 1e-13);
  }
}

// The second-order in-plane terms of a stretched element: each point's terms
// sum to zero over the corners, as a uniform corner displacement strains
// nothing.
TEST(ShellCorotation, SecondOrderInPlaneTermsSumToZero) {
  SHELLWORK W = reference(warped());
  W.ntot2 = 3;
  for (int n = 1; n <= 4; ++n)
    for (int k = 1; k <= 3; ++k)
      W.deptot(6 * (n - 1) + k, 2) = 0.02 * W.shape.XL0(n) * W.TLOC(1, k) - 0.03 * W.shape.YL0(n) * W.TLOC(2, k);
  QscrbOut out;
  LawLog log;
  QSCRB(W, out, log);
  EXPECT_TRUE(log.empty());
  double big = 0.0;
  for (int p = 1; p <= 4; ++p)
    for (const auto* A : {&W.AXU, &W.AYU, &W.AXYU, &W.AXV, &W.AYV, &W.AXYV}) {
      double s = 0.0;
      for (int j = 1; j <= 4; ++j) {
        s += (*A)(j, p);
        big = std::max(big, std::fabs((*A)(j, p)));
      }
      EXPECT_NEAR(s, 0.0, 1e-15);
    }
  EXPECT_GT(big, 1e-6);
}
