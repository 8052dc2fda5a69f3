// Equivalent nodal loads of distributed loads on beams and shells: the nodal
// forces and moments must carry the whole applied load and its moment, for
// any orientation of the element; plus the hand cases of the load echo.
#include <gtest/gtest.h>
#include <omp.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "blockfixture.h"
#include "frame/globpar.h"
#include "reader/distrload.h"

using namespace torva;
using namespace torva::testing_blocks;

namespace {

using V3d = std::array<double, 3>;

V3d sub(const V3d& a, const V3d& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
V3d cross(const V3d& a, const V3d& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double norm(const V3d& a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }
V3d scale(const V3d& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }

// One beam: nodes 1 (N1), 2 (N2), 3 (N3, middle) [, 4 orientation]; node n's
// degree of freedom d has equation 7 (n - 1) + d.
struct OneBeam {
  int ndim;
  std::vector<double> COORD, BEAMLEN, AXES, VLOAD;
  std::vector<int32_t> NODES, NEQDOF;
  explicit OneBeam(int nd) : ndim(nd) {
    GLOBPAR.NDIM = nd;
    GLOBPAR.NLOAD = 1;
    COORD.assign(3 * 4, 0.0);
    BEAMLEN.assign(2, 0.0);
    AXES.assign(nd * nd, 0.0);
    VLOAD.assign(28, 0.0);
    NODES = {1, 2, 3, 4};
    NEQDOF.assign(7 * 4, 0);
    for (int n = 1; n <= 4; ++n)
      for (int d = 1; d <= 7; ++d) NEQDOF[(n - 1) * 7 + d - 1] = 7 * (n - 1) + d;
  }
  // Places the beam from P1 to P2 (orientation point P4 in 3D) and sets its
  // length and axes as the beam block does.
  void place(const V3d& P1, const V3d& P2, const V3d& P4) {
    for (int i = 0; i < 3; ++i) {
      COORD[i] = P1[i];
      COORD[3 + i] = P2[i];
      COORD[9 + i] = P4[i];
    }
    const V3d d = sub(P2, P1);
    const double L = norm(d);
    BEAMLEN = {L, L};
    const V3d a1 = scale(d, 1.0 / L);
    if (ndim == 2) {
      AXES = {a1[0], -a1[1], a1[1], a1[0]};  // R(i, j) = axis i, component j
    } else {
      V3d a3 = cross(d, sub(P4, P1));
      a3 = scale(a3, 1.0 / norm(a3));
      const V3d a2 = cross(a3, a1);
      const V3d ax[3] = {a1, a2, a3};
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) AXES[i + 3 * j] = ax[i][j];
    }
  }
  Mat2<const double> len() const { return {BEAMLEN.data(), 2, 1}; }
  Mat2<const int32_t> nodes() const { return {NODES.data(), 4, 1}; }
  Mat2<const int32_t> neq() const { return {NEQDOF.data(), 7, 4}; }
  Mat2<double> vload() { return {VLOAD.data(), 1, 28}; }
  std::span<const double> R() const { return {AXES.data(), AXES.size()}; }
  double at(int n, int d) const { return VLOAD[7 * (n - 1) + d - 1]; }
  V3d P(int n) const { return {COORD[3 * (n - 1)], COORD[3 * (n - 1) + 1], COORD[3 * (n - 1) + 2]}; }
  // Resultant force and moment about the origin of the nodal loads of N1, N2.
  void resultant(V3d& F, V3d& M) const {
    F = {0, 0, 0};
    M = {0, 0, 0};
    for (int n = 1; n <= 2; ++n) {
      const V3d f = {at(n, 1), at(n, 2), ndim == 3 ? at(n, 3) : 0.0};
      const V3d r = cross(P(n), f);
      for (int i = 0; i < 3; ++i) {
        F[i] += f[i];
        M[i] += r[i];
      }
      if (ndim == 2) M[2] += at(n, 3);
      else for (int i = 0; i < 3; ++i) M[i] += at(n, 4 + i);
    }
  }
  // Global components of a local vector.
  V3d toGlobal(const V3d& l) const {
    V3d g{0, 0, 0};
    for (int j = 0; j < ndim; ++j)
      for (int i = 0; i < ndim; ++i) g[j] += AXES[i + ndim * j] * l[i];
    return g;
  }
};

// Exact resultant of a load varying linearly (global components q1 at P1, q2
// at P2) along the beam, by Simpson's rule (exact for the quadratic moment).
void exactResultant(const V3d& P1, const V3d& P2, const V3d& q1, const V3d& q2, V3d& F, V3d& M) {
  const double L = norm(sub(P2, P1));
  F = {0, 0, 0};
  M = {0, 0, 0};
  const double w[3] = {1.0 / 6.0, 4.0 / 6.0, 1.0 / 6.0};
  for (int k = 0; k < 3; ++k) {
    const double t = 0.5 * k;
    V3d r, q;
    for (int i = 0; i < 3; ++i) {
      r[i] = P1[i] + t * (P2[i] - P1[i]);
      q[i] = q1[i] + t * (q2[i] - q1[i]);
    }
    const V3d m = cross(r, q);
    for (int i = 0; i < 3; ++i) {
      F[i] += w[k] * L * q[i];
      M[i] += w[k] * L * m[i];
    }
  }
}

void expectNear(const V3d& a, const V3d& b, double tol) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], tol) << "component " << i + 1;
}

class DistrLoad : public BlockFixture {};

TEST_F(DistrLoad, BeamLoadsCarryTheTotalLoadAndMomentAtAnyOrientation) {
  ASSERT_TRUE(UNITS.openOutput(UNIT_LISTING, "T.OUT"));
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> u(-3.0, 3.0), q(-5000.0, 5000.0);
  for (int nd : {2, 3}) {
    for (int trial = 0; trial < 30; ++trial) {
      SCOPED_TRACE("NDIM " + std::to_string(nd) + ", trial " + std::to_string(trial));
      OneBeam B(nd);
      V3d P1{u(gen), u(gen), nd == 3 ? u(gen) : 0.0}, P2{u(gen), u(gen), nd == 3 ? u(gen) : 0.0};
      V3d P4{u(gen), u(gen), nd == 3 ? u(gen) : 0.0};
      B.place(P1, P2, P4);
      const int mode = trial % 3;  // 0 local trapezoid, 1 global trapezoid, 2 uniform
      V3d a{q(gen), q(gen), nd == 3 ? q(gen) : 0.0}, b{q(gen), q(gen), nd == 3 ? q(gen) : 0.0};
      if (mode == 2) b = a;
      std::vector<double> Q;
      for (int i = 0; i < nd; ++i) Q.push_back(a[i]);
      for (int i = 0; i < nd; ++i) Q.push_back(b[i]);
      V3d g1 = a, g2 = b;
      if (mode == 0) {
        g1 = B.toGlobal(a);
        g2 = B.toGlobal(b);
        TRAPLOAD(1, B.len(), Q, B.nodes(), B.neq(), B.vload(), 1, B.R(), true);
      } else if (mode == 1) {
        TRAPLOAD(1, B.len(), Q, B.nodes(), B.neq(), B.vload(), 1, B.R(), false);
      } else {
        DISTRBM(1, B.len(), Q, B.nodes(), B.neq(), B.vload(), 1, B.R());
      }
      V3d F, M, Fx, Mx;
      B.resultant(F, M);
      exactResultant(P1, P2, g1, g2, Fx, Mx);
      expectNear(F, Fx, 1e-7);
      expectNear(M, Mx, 1e-6);
      // The axial degree of freedom of the middle node: L (qx1 + qx2) / 3 of
      // the local axial components, for the trapezoids only.
      const double L = B.BEAMLEN[0];
      double ax1 = 0, ax2 = 0;
      for (int j = 0; j < nd; ++j) {
        ax1 += B.AXES[0 + nd * j] * g1[j];
        ax2 += B.AXES[0 + nd * j] * g2[j];
      }
      EXPECT_NEAR(B.at(3, 1), mode == 2 ? 0.0 : L * (ax1 + ax2) / 3.0, 1e-7);
    }
  }
}

TEST_F(DistrLoad, HandCasesOfTheBeamLoads) {
  ASSERT_TRUE(UNITS.openOutput(UNIT_LISTING, "T.OUT"));
  // A 2D beam along x, L = 2, local trapezoid of constant 10 across it.
  OneBeam B(2);
  B.place({0, 0, 0}, {2, 0, 0}, {0, 0, 0});
  const std::vector<double> Q{0, 10, 0, 10};
  TRAPLOAD(1, B.len(), Q, B.nodes(), B.neq(), B.vload(), 1, B.R(), true);
  EXPECT_DOUBLE_EQ(B.at(1, 2), 10.0);
  EXPECT_DOUBLE_EQ(B.at(2, 2), 10.0);
  EXPECT_NEAR(B.at(1, 3), 10.0 / 3.0, 1e-14);
  EXPECT_NEAR(B.at(2, 3), -10.0 / 3.0, 1e-14);
  EXPECT_EQ(B.at(1, 1), 0.0);

  // Equal end values: the same end loads as the uniform load (qL/2, qL^2/12),
  // plus L (qx1 + qx2) / 3 on the middle node's axial degree of freedom.
  OneBeam T(2), D(2);
  for (OneBeam* b : {&T, &D}) b->place({1, 1, 0}, {4, 5, 0}, {0, 0, 0});
  const std::vector<double> g{300, -1200};
  std::vector<double> Qt{300, -1200, 300, -1200};
  TRAPLOAD(1, T.len(), Qt, T.nodes(), T.neq(), T.vload(), 1, T.R(), false);
  DISTRBM(1, D.len(), g, D.nodes(), D.neq(), D.vload(), 1, D.R());
  for (int n = 1; n <= 2; ++n)
    for (int d = 1; d <= 3; ++d) EXPECT_NEAR(T.at(n, d), D.at(n, d), 1e-9) << n << " " << d;
  // Local components of (300, -1200) on a beam along (0.6, 0.8): qx = -780.
  EXPECT_NEAR(T.at(3, 1), 5.0 * (-780.0 - 780.0) / 3.0, 1e-9);
  EXPECT_EQ(D.at(3, 1), 0.0);
  // qy = 0.6 * -1200 - 0.8 * 300 = -960; m = L^2 qy / 12 at N1.
  EXPECT_NEAR(D.at(1, 3), 25.0 * -960.0 / 12.0, 1e-9);

  // A middle node without axial degree of freedom receives nothing.
  OneBeam N(2);
  N.place({0, 0, 0}, {3, 0, 0}, {0, 0, 0});
  for (int d = 1; d <= 7; ++d) N.NEQDOF[2 * 7 + d - 1] = 0;
  const std::vector<double> Qa{100, 0, 100, 0};
  TRAPLOAD(1, N.len(), Qa, N.nodes(), N.neq(), N.vload(), 1, N.R(), true);
  double total = 0;
  for (double v : N.VLOAD) total += v;
  EXPECT_NEAR(total, 300.0, 1e-12);  // the end forces alone
}

TEST_F(DistrLoad, EchoRecordsOfTheBeamLoads) {
  ASSERT_TRUE(UNITS.openOutput(UNIT_LISTING, "T.OUT"));
  OneBeam B(3);
  B.place({0, 0, 0}, {2, 0, 0}, {0, 1, 0});
  // 1000 copies of the beam, for the element numbers of the echo.
  std::vector<double> len, axes;
  std::vector<int32_t> nodes;
  for (int b = 0; b < 1000; ++b) {
    len.insert(len.end(), B.BEAMLEN.begin(), B.BEAMLEN.end());
    axes.insert(axes.end(), B.AXES.begin(), B.AXES.end());
    nodes.insert(nodes.end(), B.NODES.begin(), B.NODES.end());
  }
  const Mat2<const double> L(len.data(), 2, 1000);
  const Mat2<const int32_t> N(nodes.data(), 4, 1000);
  auto R = [&](int b) { return std::span<const double>(axes.data() + 9 * (b - 1), 9); };
  const std::vector<double> Q{1.4, -2.6, 1000, 0, -1e6, 12345.6};
  TRAPLOAD(7, L, Q, N, B.neq(), B.vload(), 1, R(7), true);
  TRAPLOAD(7, L, Q, N, B.neq(), B.vload(), 1, R(7), false);
  DISTRBM(999, L, Q, N, B.neq(), B.vload(), 1, R(999));
  DISTRBM(1000, L, Q, N, B.neq(), B.vload(), 1, R(1000));
  GLOBPAR.NDIM = 2;
  TRAPLOAD(12, L, Q, N, B.neq(), B.vload(), 1, std::span<const double>(B.AXES.data(), 4), true);
  EXPECT_EQ(listing(),
            lines({" TRAPEZOIDAL LOAD IN LOCAL AXES ON ELEMENT   7 :         1.        -3.      1000.         0.  -1000000.     12346.",
                   " TRAPEZOIDAL LOAD IN GLOBAL AXES ON ELEMENT   7 :         1.        -3.      1000.         0.  -1000000.     12346.",
                   " DISTRIBUTED LOAD ON ELEMENT999 :         1.        -3.      1000.",
                   " DISTRIBUTED LOAD ON ELEMENT1000 :         1.        -3.      1000.",
                   " TRAPEZOIDAL LOAD IN LOCAL AXES ON ELEMENT  12 :         1.        -3.      1000.         0."}));
}

// One shell, nodes 1..4 with equations 3 (n - 1) + d.
struct OneShell {
  std::vector<double> COORD = std::vector<double>(12, 0.0), VLOAD = std::vector<double>(12, 0.0);
  std::vector<int32_t> NOD{1, 2, 3, 4}, NEQDOF;
  OneShell() {
    GLOBPAR.NDIM = 3;
    GLOBPAR.NLOAD = 1;
    for (int i = 1; i <= 12; ++i) NEQDOF.push_back(i);
  }
  void corners(std::initializer_list<V3d> c) {
    int j = 0;
    for (const V3d& p : c) {
      for (int i = 0; i < 3; ++i) COORD[3 * j + i] = p[i];
      ++j;
    }
  }
  double area() const { return SHELL_AREA(1, {NOD.data(), 4, 1}, {COORD.data(), 3, 4}); }
  void load(const V3d& q) {
    DISTRSHELL(1, {NOD.data(), 4, 1}, {COORD.data(), 3, 4}, std::span<const double>(q.data(), 3), 1,
               {VLOAD.data(), 1, 12}, {NEQDOF.data(), 3, 4});
  }
};

TEST_F(DistrLoad, ShellAreaAndLoads) {
  ASSERT_TRUE(UNITS.openOutput(UNIT_LISTING, "T.OUT"));
  OneShell S;
  S.corners({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  EXPECT_DOUBLE_EQ(S.area(), 1.0);
  S.corners({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
  EXPECT_DOUBLE_EQ(S.area(), 1.0);
  S.load({0, 0, -1000});
  for (int j = 0; j < 4; ++j) {
    EXPECT_DOUBLE_EQ(S.VLOAD[3 * j + 2], -250.0);
    EXPECT_EQ(S.VLOAD[3 * j], 0.0);
  }

  // A planar trapezoid turned in space: parallel sides 4 and 2, height 3,
  // area 9 in either sense; the load sums to area times q.
  const V3d e1 = scale(V3d{1, 2, 2}, 1.0 / 3.0), e2 = scale(V3d{2, 1, -2}, 1.0 / 3.0);
  auto at = [&](double x, double y) {
    return V3d{5 + x * e1[0] + y * e2[0], -1 + x * e1[1] + y * e2[1], 2 + x * e1[2] + y * e2[2]};
  };
  OneShell T;
  T.corners({at(0, 0), at(4, 0), at(3, 3), at(1, 3)});
  EXPECT_NEAR(T.area(), 9.0, 1e-12);
  T.corners({at(1, 3), at(3, 3), at(4, 0), at(0, 0)});
  EXPECT_NEAR(T.area(), 9.0, 1e-12);
  const V3d q{120, -35, 800};
  T.load(q);
  for (int i = 0; i < 3; ++i) {
    double s = 0;
    for (int j = 0; j < 4; ++j) s += T.VLOAD[3 * j + i];
    EXPECT_NEAR(s, 9.0 * q[i], 1e-9);
  }

  EXPECT_EQ(listing(), lines({" DISTR. LOAD ON SHELL ELEMENT     1 :        0.        0.    -1000.",
                              " DISTR. LOAD ON SHELL ELEMENT     1 :      120.      -35.      800."}));
}

TEST_F(DistrLoad, ShellAreaIsTheSameForAnyNumberOfThreads) {
  OneShell S;
  S.corners({{0.1, 0.3, 0.7}, {1.37, 0.11, 0.9}, {1.5, 1.61, 1.3}, {-0.2, 1.2, 0.8}});
  const int saved = omp_get_max_threads();
  omp_set_num_threads(1);
  const double a1 = S.area();
  for (int t : {2, 3, 4, 8}) {
    omp_set_num_threads(t);
    EXPECT_EQ(S.area(), a1) << t << " threads";
  }
  omp_set_num_threads(saved);
}

TEST_F(DistrLoad, DegenerateShellEndsTheRun) {
  ASSERT_TRUE(UNITS.openOutput(UNIT_LISTING, "T.OUT"));
  OneShell S;
  // Corners 2 and 3 on corners 1 and 4: e1 has no length.
  S.corners({{0, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 1, 0}});
  const std::string out = fatalListing([&] { S.area(); });
  EXPECT_EQ(out, lines({" ERROR from subr. SHELL_AREA. AA<1.d-8 in element          1",
                        "   AA =   0.0000E+00"}));
}

}  // namespace
