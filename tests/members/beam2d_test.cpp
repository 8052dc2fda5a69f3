// Plane fibre beam element: stiffness against the Euler-Bernoulli beam,
// tangent against central differences of the nodal forces, rigid motions,
// the geometric part of an axial force, and equivalent nodal loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "beam_fixture.h"
#include "frame/globpar.h"

using namespace torva;
using namespace torva::beamtest;

namespace {

// Element matrix of the plane Euler-Bernoulli beam with a hierarchical
// quadratic axial mode at the middle node, in the element's order, for a
// beam along x.
std::array<double, 49> classicBeam(double EA, double EI, double L) {
  std::array<double, 49> k{};
  auto at = [&](int i, int j) -> double& { return k[static_cast<std::size_t>((i - 1) + 7 * (j - 1))]; };
  at(1, 1) = at(4, 4) = EA / L;
  at(1, 4) = at(4, 1) = -EA / L;
  at(7, 7) = 16.0 * EA / (3.0 * L);
  const int v[4] = {2, 3, 5, 6};
  const double b[4][4] = {{12, 6 * L, -12, 6 * L},
                          {6 * L, 4 * L * L, -6 * L, 2 * L * L},
                          {-12, -6 * L, 12, -6 * L},
                          {6 * L, 2 * L * L, -6 * L, 4 * L * L}};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) at(v[i], v[j]) = EI / (L * L * L) * b[i][j];
  return k;
}

double maxAbs(const std::array<double, 49>& k) {
  double m = 0;
  for (double v : k) m = std::max(m, std::abs(v));
  return m;
}

// Largest difference between KE and the central differences of the nodal
// forces at d, relative to the largest entry of KE.
double tangentError(Beam2D& b, const std::array<double, 7>& d, int steps) {
  b.evaluate(d, steps);
  const std::array<double, 49> ke = b.ke;
  const double h = 1e-7 * b.L0();
  double err = 0;
  for (int j = 0; j < 7; ++j) {
    std::array<double, 7> dp = d, dm = d;
    dp[j] += h;
    dm[j] -= h;
    b.evaluate(dp, steps);
    const auto fp = b.f;
    b.evaluate(dm, steps);
    const auto fm = b.f;
    for (int i = 0; i < 7; ++i) err = std::max(err, std::abs((fp[i] - fm[i]) / (2 * h) - ke[i + 7 * j]));
  }
  return err / maxAbs(ke);
}

}  // namespace

TEST(Beam2D, UndeformedElementIsTheEulerBernoulliBeam) {
  for (int ng : {2, 3}) {
    gaussTables(ng);
    Beam2D b;
    b.x2 = 3.0;  // along x: the global matrix is the local one
    b.sec = ElasticSection::rectangle(0.2, 0.4, 40);
    b.evaluate({});
    const auto ref = classicBeam(b.sec.EA(), b.sec.EI(), 3.0);
    for (int i = 1; i <= 7; ++i)
      for (int j = 1; j <= 7; ++j)
        EXPECT_NEAR(b.K(i, j), ref[(i - 1) + 7 * (j - 1)], 1e-12 * maxAbs(ref)) << ng << " " << i << "," << j;
    for (double f : b.f) EXPECT_EQ(f, 0.0);
  }
}

TEST(Beam2D, TangentEqualsCentralDifferencesWhereItIsExact) {
  gaussTables(3);
  struct Case {
    const char* what;
    double eps0;
    double stretch;  // uniform axial strain imposed by U2 along the chord
  };
  const Case cases[] = {{"undeformed", 0.0, 0.0},
                        {"undeformed under an axial force", -1e-3, 0.0},
                        {"uniform axial strain", 0.0, 1e-4}};
  for (const Case& c : cases) {
    Beam2D b;
    b.x1 = 1.0;
    b.y1 = 2.0;
    b.x2 = 1.0 + 2.0 * std::cos(0.5);
    b.y2 = 2.0 + 2.0 * std::sin(0.5);
    b.sec = ElasticSection::rectangle(0.1, 0.3, 20);
    b.sec.eps0 = c.eps0;
    std::array<double, 7> d{};
    d[3] = c.stretch * 2.0 * std::cos(0.5);
    d[4] = c.stretch * 2.0 * std::sin(0.5);
    EXPECT_LT(tangentError(b, d, 1), 1e-6) << c.what;
    for (int i = 1; i <= 7; ++i)
      for (int j = 1; j <= 7; ++j) EXPECT_EQ(b.K(i, j), b.K(j, i)) << c.what;
  }
}

TEST(Beam2D, AwayFromThoseStatesTheDifferenceShrinksWithTheDeformation) {
  gaussTables(2);
  Beam2D b;
  b.x2 = 2.0;
  b.y2 = 1.0;
  b.sec = ElasticSection::rectangle(0.1, 0.3, 20);
  const std::array<double, 7> shape = {0.01, -0.02, 0.05, 0.03, 0.04, -0.08, 0.002};
  double prev = 0;
  for (double s : {1.0, 0.1, 0.01}) {
    std::array<double, 7> d{};
    for (int i = 0; i < 7; ++i) d[i] = s * shape[i];
    const double e = tangentError(b, d, 1);
    if (s < 1.0) {
      EXPECT_LT(e, prev / 5) << s;
    }
    prev = e;
  }
  EXPECT_LT(prev, 1e-3);
}

TEST(Beam2D, RigidMotionGivesNoStrainAndNoForce) {
  gaussTables(3);
  Beam2D b;
  b.x1 = -1.0;
  b.y1 = 0.5;
  b.x2 = 2.0;
  b.y2 = 4.5;  // L0 = 5
  b.sec = ElasticSection::rectangle(0.2, 0.5, 10);
  for (double alpha : {0.3, 2.5, -3.0}) {
    // Rotation alpha about node 1, then a translation (7, -3).
    const double c = std::cos(alpha), s = std::sin(alpha);
    const double rx = b.x2 - b.x1, ry = b.y2 - b.y1;
    std::array<double, 7> d{};
    d[0] = 7.0;
    d[1] = -3.0;
    d[2] = alpha;
    d[3] = 7.0 + (c * rx - s * ry) - rx;
    d[4] = -3.0 + (s * rx + c * ry) - ry;
    d[5] = alpha;
    b.evaluate(d, 40);
    EXPECT_NEAR(b.rot[0], 0.0, 1e-12) << alpha;
    EXPECT_NEAR(b.rot[1], 0.0, 1e-12) << alpha;
    for (double f : b.f) EXPECT_LT(std::abs(f), 1e-10 * b.sec.EA()) << alpha;
  }
}

TEST(Beam2D, PureBendingHasConstantCurvatureAndMoment) {
  // End rotations -a and a about a straight chord: curvature 2a / L at every
  // point, the moment EI 2a / L at both ends.
  gaussTables(3);
  Beam2D b;
  b.x2 = 4.0;
  b.sec = ElasticSection::rectangle(0.1, 0.2, 50);
  const double a = 1e-3;
  b.evaluate({0, 0, -a, 0, 0, a, 0});
  BeamDeform bd;
  bd.L0 = bd.L = 4.0;
  bd.t1 = -a;
  bd.t2 = a;
  for (int ig = 1; ig <= 3; ++ig) EXPECT_NEAR(BEAMSTRAINS(2, bd, ig)(3), 2 * a / 4.0, 1e-18);
  // The second-order strain (2(t1^2 + t2^2) - t1 t2) / 30 = a^2 / 6 stretches
  // it: N = EA a^2 / 6, whose work on the end rotations adds N L (4t1 - t2) /
  // 30 to the end moments.
  const double M = b.sec.EI() * 2 * a / 4.0, N = b.sec.EA() * a * a / 6.0;
  EXPECT_NEAR(b.f[3], N, 1e-9 * N);
  EXPECT_NEAR(b.f[2], -M - N * 4.0 * a / 6.0, 1e-9 * M);
  EXPECT_NEAR(b.f[5], M + N * 4.0 * a / 6.0, 1e-9 * M);
}

TEST(Beam2D, AxialForceAddsTheGeometricStiffness) {
  // Same undeformed beam with and without a uniform prestrain: the matrices
  // differ by the geometric terms of N = EA eps0 only.
  gaussTables(2);
  Beam2D b;
  b.x2 = 2.0;
  b.sec = ElasticSection::rectangle(0.1, 0.1, 8);
  b.evaluate({});
  const auto k0 = b.ke;
  b.sec.eps0 = -2e-3;
  b.evaluate({});
  const double N = b.sec.EA() * b.sec.eps0, R = 1.0;
  auto dK = [&](int i, int j) { return b.K(i, j) - k0[(i - 1) + 7 * (j - 1)]; };
  const double tol = 1e-9 * std::abs(N);
  EXPECT_NEAR(dK(2, 2), 0.6 * N / R, tol);  // lowered by 0.6 |N| / R in compression
  EXPECT_NEAR(dK(5, 5), 0.6 * N / R, tol);
  EXPECT_NEAR(dK(2, 5), -0.6 * N / R, tol);
  EXPECT_NEAR(dK(2, 3), 0.1 * N, tol);
  EXPECT_NEAR(dK(5, 6), -0.1 * N, tol);
  EXPECT_NEAR(dK(3, 3), 4 * R * N / 15, tol);
  EXPECT_NEAR(dK(3, 6), -R * N / 15, tol);
  EXPECT_NEAR(dK(1, 1), 0.0, tol);
  EXPECT_NEAR(dK(7, 7), 0.0, tol);
}

TEST(Beam2D, SymmetricSectionUncouplesAxialForceAndBending) {
  gaussTables(3);
  Beam2D b;
  b.x2 = 1.0;
  b.sec = ElasticSection::rectangle(0.3, 0.6, 12);
  b.evaluate({0, 0, 0, 1e-4, 0, 0, 0});  // stretched, not bent
  for (int ig = 0; ig < 3; ++ig) {
    EXPECT_NEAR(b.ksect[ig + 3 * 1], 0.0, 1e-9 * b.ksect[ig]);
    EXPECT_NEAR(b.fsect[ig + 3 * 1], 0.0, 1e-9 * std::abs(b.fsect[ig]));
  }
  for (int j : {2, 3, 5, 6}) EXPECT_NEAR(b.K(1, j), 0.0, 1e-9 * b.K(1, 1));
}

TEST(TrapLoadBeam, NodalLoadsDoTheWorkOfTheDistributedLoad) {
  // Equivalent nodal loads = integrals of the cubic (transverse) and linear
  // (axial) shape functions times the load, checked by Simpson's rule.
  const double L = 3.0;
  auto hermite = [&](int k, double x) {
    const double t = x / L;
    switch (k) {
      case 0: return 1 - 3 * t * t + 2 * t * t * t;
      case 1: return L * (t - 2 * t * t + t * t * t);
      case 2: return 3 * t * t - 2 * t * t * t;
      default: return L * (-t * t + t * t * t);
    }
  };
  auto integral = [&](auto fn) {
    const int n = 600;
    double s = 0;
    for (int i = 0; i <= n; ++i) s += (i == 0 || i == n ? 1 : (i % 2 ? 4 : 2)) * fn(L * i / n);
    return s * L / (3 * n);
  };
  const double qa = 2.0, qb = 5.0;
  auto q = [&](double x) { return qa + (qb - qa) * x / L; };
  const double F1 = integral([&](double x) { return hermite(0, x) * q(x); });
  const double M1 = integral([&](double x) { return hermite(1, x) * q(x); });
  const double F2 = integral([&](double x) { return hermite(2, x) * q(x); });
  const double M2 = integral([&](double x) { return hermite(3, x) * q(x); });
  const double A1 = integral([&](double x) { return (1 - x / L) * q(x); });
  const double A2 = integral([&](double x) { return x / L * q(x); });

  // Plane beam turned by 90 degrees: local y is global -x.
  const double ax2[4] = {0.0, -1.0, 1.0, 0.0};
  double n1[3] = {}, n2[3] = {};
  const double q1[1] = {qa}, q2[1] = {qb};
  TRAPLOADBEAM(2, ax2, L, q1, q2, 1, n1);
  TRAPLOADBEAM(2, ax2, L, q1, q2, 2, n2);
  EXPECT_NEAR(n1[0], -F1, 1e-9);
  EXPECT_NEAR(n1[1], 0.0, 1e-9);
  EXPECT_NEAR(n1[2], M1, 1e-9);
  EXPECT_NEAR(n2[0], -F2, 1e-9);
  EXPECT_NEAR(n2[2], M2, 1e-9);

  // Space beam along x: axial, y and z components; a load along z turns the
  // ends about -y.
  const double ax3[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  double s1[6] = {}, s2[6] = {};
  const double p1[3] = {qa, qa, qa}, p2[3] = {qb, qb, qb};
  TRAPLOADBEAM(3, ax3, L, p1, p2, 1, s1);
  TRAPLOADBEAM(3, ax3, L, p1, p2, 2, s2);
  const double e1[6] = {A1, F1, F1, 0.0, -M1, M1}, e2[6] = {A2, F2, F2, 0.0, -M2, M2};
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(s1[i], e1[i], 1e-9) << i;
    EXPECT_NEAR(s2[i], e2[i], 1e-9) << i;
  }
}
