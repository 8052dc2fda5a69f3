// Truss element: tangent against central differences of the bar forces (an
// elastic law on the Green strain written here), the rotation to global axes
// and the force routines.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "frame/globpar.h"
#include "members/truss.h"

using namespace torva;

namespace {

// Bar from P to P + X0, displaced by u (2 NDIM values): nodal forces N d at
// node 2 and -N d at node 1, N = E A eps L / L0 with eps the Green strain
// plus a prestrain; KE in global axes.
struct Bar {
  int ndim = 2;
  std::vector<double> X0;
  double E = 2e11, A = 1e-3, eps0 = 0.0;
  std::vector<double> f, ke;
  void evaluate(const std::vector<double>& u) {
    std::vector<double> d(ndim);
    double sq = 0;
    for (int i = 0; i < ndim; ++i) {
      d[i] = X0[i] + u[ndim + i] - u[i];
      sq += d[i] * d[i];
    }
    double L0 = 0;
    for (double x : X0) L0 += x * x;
    L0 = std::sqrt(L0);
    const double L = std::sqrt(sq);
    for (double& x : d) x /= L;
    const double eps = (L * L - L0 * L0) / (2 * L0 * L0) + eps0;
    const double N = E * eps * A * L / L0;
    f.assign(2 * ndim, 0.0);
    for (int i = 0; i < ndim; ++i) {
      f[i] = -N * d[i];
      f[ndim + i] = N * d[i];
    }
    const int n = 2 * ndim;
    ke.assign(n * n, 0.0);
    Mat2<double> KE(ke.data(), n, n);
    KTRUSS(E, A, L0, L, KE, n, N);
    ROTTRUSS(d, KE, n);
  }
};

double tangentError(Bar& b, const std::vector<double>& u) {
  b.evaluate(u);
  const auto ke = b.ke;
  const int n = 2 * b.ndim;
  const double h = 1e-7;
  double err = 0, big = 0;
  for (double v : ke) big = std::max(big, std::abs(v));
  for (int j = 0; j < n; ++j) {
    auto up = u, um = u;
    up[j] += h;
    um[j] -= h;
    b.evaluate(up);
    const auto fp = b.f;
    b.evaluate(um);
    for (int i = 0; i < n; ++i) err = std::max(err, std::abs((fp[i] - b.f[i]) / (2 * h) - ke[i + n * j]));
  }
  return err / big;
}

}  // namespace

TEST(Truss, TangentEqualsCentralDifferencesAtTheInitialLength) {
  struct Case {
    int ndim;
    std::vector<double> X0;
    double eps0;
  };
  const Case cases[] = {{2, {3.0, 4.0}, 0.0},
                        {2, {-1.0, 2.0}, -2e-3},
                        {3, {1.0, 2.0, 2.0}, 1e-3},
                        {3, {2.0, 0.0, 0.0}, -1e-3},
                        {3, {1.0, 0.0, std::sqrt(3.0)}, 5e-4}};
  for (const Case& c : cases) {
    Bar b;
    b.ndim = c.ndim;
    b.X0 = c.X0;
    b.eps0 = c.eps0;
    EXPECT_LT(tangentError(b, std::vector<double>(2 * c.ndim, 0.0)), 1e-6) << c.ndim << " " << c.eps0;
    for (int i = 0; i < 2 * c.ndim; ++i)
      for (int j = 0; j < 2 * c.ndim; ++j)
        EXPECT_EQ(b.ke[i + 2 * c.ndim * j], b.ke[j + 2 * c.ndim * i]);
  }
}

TEST(Truss, AwayFromTheInitialLengthTheDifferenceShrinksWithTheStretch) {
  Bar b;
  b.ndim = 3;
  b.X0 = {1.0, 1.0, 0.5};
  const std::vector<double> shape = {0.01, -0.02, 0.0, 0.03, 0.01, -0.01};
  double prev = 0;
  for (double s : {1.0, 0.1, 0.01}) {
    std::vector<double> u(6);
    for (int i = 0; i < 6; ++i) u[i] = s * shape[i];
    const double e = tangentError(b, u);
    if (s < 1.0) {
      EXPECT_LT(e, prev / 5) << s;
    }
    prev = e;
  }
}

TEST(Truss, WithoutAxialForceOnlyTheAxialPairIsStiff) {
  // N = 0, plane: Et A L^2 / L0^3 on (1,1), (3,3) and -that on (1,3), (3,1).
  double ke[16];
  Mat2<double> KE(ke, 4, 4);
  KTRUSS(2e11, 1e-3, 2.0, 2.2, KE, 4, 0.0);
  const double c = 2e11 * 1e-3 * 2.2 * 2.2 / 8.0;
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j) {
      const double want = (i % 2 == 1 && j % 2 == 1) ? (i == j ? c : -c) : 0.0;
      EXPECT_DOUBLE_EQ(KE(i, j), want) << i << "," << j;
    }
}

TEST(Truss, SpaceRotationTakesTheSecondAuxiliaryAxisOnlyBeyondOneHalf) {
  // The local matrix coupling axes 1 and 2 (KE(1,2) = KE(2,1) = 1) turned to
  // global axes gives d v' + v d' in the node-1 block, which shows v.
  struct Case {
    std::array<double, 3> d, v;
  };
  const double s3 = std::sqrt(3.0) / 2.0;
  const Case cases[] = {
      {{1.0, 0.0, 0.0}, {0.0, 0.0, 1.0}},   // e = (0, 1, 0): v = d x e
      {{0.5, 0.0, s3}, {0.0, 1.0, 0.0}},    // |d1| = 0.5: e stays (1, 0, 0)
      {{0.0, 0.6, 0.8}, {0.0, 0.8, -0.6}},  // e = (1, 0, 0)
  };
  for (const Case& c : cases) {
    double ke[36] = {};
    Mat2<double> KE(ke, 6, 6);
    KE(1, 2) = KE(2, 1) = 1.0;
    ROTTRUSS(c.d, KE, 6);
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j)
        EXPECT_NEAR(KE(i, j), c.d[i - 1] * c.v[j - 1] + c.v[i - 1] * c.d[j - 1], 1e-7)
            << c.d[0] << " " << i << "," << j;
    // Blocks of node 2 hold nothing: the local matrix had none.
    EXPECT_EQ(KE(4, 4), 0.0);
  }
}

TEST(Truss, NodalForcesAreTheAxialForceAlongTheBar) {
  initGlobPar();
  // Node 1 equations 1, 2; node 2 equations 3 (free) and 5 (imposed).
  int32_t neq[4] = {1, 2, 3, 5};
  double vf[6] = {};
  const double d[2] = {0.6, 0.8};
  std::vector<std::string> lines;
  FHETRUSS(7, d, 1, 2, Mat2<const int32_t>(neq, 2, 2), Vec1<double>(vf, 6), 10.0, false, lines);
  const double want[6] = {-6.0, -8.0, 6.0, 0.0, 8.0, 0.0};
  for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(vf[i], want[i]) << i;
  EXPECT_TRUE(lines.empty());
  FHETRUSS(7, d, 1, 2, Mat2<const int32_t>(neq, 2, 2), Vec1<double>(vf, 6), 10.0, true, lines);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind(" ELT TRUSS, N", 0), 0u);
  EXPECT_DOUBLE_EQ(TRUSSPROJ(d, std::array<double, 2>{3.0, 4.0}), 5.0);
  EXPECT_DOUBLE_EQ(TRUSSPROJ(std::span<const double>(), std::span<const double>()), 0.0);
}

