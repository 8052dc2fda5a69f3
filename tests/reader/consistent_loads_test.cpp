// Equivalent nodal loads of beam loads, degree of freedom by degree of
// freedom, against the work of the load on the beam's own interpolation:
// cubic Hermite functions across the beam, linear axial functions of the end
// nodes and the axial function 4 t (1 - t) of the middle node, integrated
// along the beam by a three-point Gauss rule (exact for these quartics) and
// turned into global axes. Resultant checks alone would let a wrong split
// between the two ends pass.
#include <gtest/gtest.h>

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

V3d cross(const V3d& a, const V3d& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
V3d unit(const V3d& a) {
  const double n = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  return {a[0] / n, a[1] / n, a[2] / n};
}

// Local loads at N1 (q1) and N2 (q2), components along local x, y, z.
// Returns, in local axes, per node: forces (x, y, z) and moments (about x,
// y, z) of the end nodes, and the axial value of the middle node.
struct LocalLoads {
  V3d f1{}, m1{}, f2{}, m2{};
  double mid = 0.0;
};

LocalLoads exactLocal(const V3d& q1, const V3d& q2, double L) {
  LocalLoads r;
  const double g = 0.5 * std::sqrt(0.6);
  const double t[3] = {0.5 - g, 0.5, 0.5 + g}, w[3] = {5.0 / 18.0, 8.0 / 18.0, 5.0 / 18.0};
  for (int k = 0; k < 3; ++k) {
    const double s = t[k], dx = w[k] * L;
    V3d q;
    for (int i = 0; i < 3; ++i) q[i] = q1[i] * (1.0 - s) + q2[i] * s;
    // Displacement functions along the beam.
    const double H1 = 1 - 3 * s * s + 2 * s * s * s, H2 = L * (s - 2 * s * s + s * s * s);
    const double H3 = 3 * s * s - 2 * s * s * s, H4 = L * (s * s * s - s * s);
    r.f1[0] += q[0] * (1.0 - s) * dx;
    r.f2[0] += q[0] * s * dx;
    r.mid += q[0] * 4.0 * s * (1.0 - s) * dx;
    for (int i = 1; i <= 2; ++i) {
      r.f1[i] += q[i] * H1 * dx;
      r.f2[i] += q[i] * H3 * dx;
    }
    // Rotation about local z is dv/dx; rotation about local y is -dw/dx.
    r.m1[2] += q[1] * H2 * dx;
    r.m2[2] += q[1] * H4 * dx;
    r.m1[1] -= q[2] * H2 * dx;
    r.m2[1] -= q[2] * H4 * dx;
  }
  return r;
}

class ConsistentBeamLoads : public BlockFixture {};

TEST_F(ConsistentBeamLoads, EveryNodalValueIsTheWorkOfTheLoadOnItsInterpolationFunction) {
  ASSERT_TRUE(UNITS.openOutput(UNIT_LISTING, "T.OUT"));
  GlobPar& G = GLOBPAR;
  G.NLOAD = 1;
  std::mt19937 gen(2026);
  std::uniform_real_distribution<double> u(-4.0, 4.0), q(-3000.0, 3000.0);
  for (int nd : {2, 3}) {
    G.NDIM = nd;
    for (int trial = 0; trial < 12; ++trial) {
      SCOPED_TRACE("NDIM " + std::to_string(nd) + ", trial " + std::to_string(trial));
      // Beam axes as rows: a1 along the beam, a3 normal to the plane of the
      // beam and its orientation point, a2 = a3 x a1.
      V3d d{u(gen), u(gen), nd == 3 ? u(gen) : 0.0}, v{u(gen), u(gen), u(gen)};
      const double L = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
      const V3d a1 = unit(d);
      const V3d a3 = nd == 3 ? unit(cross(d, v)) : V3d{0, 0, 1};
      const V3d a2 = cross(a3, a1);
      const V3d ax[3] = {a1, a2, a3};
      std::vector<double> R(nd * nd);
      for (int i = 0; i < nd; ++i)
        for (int j = 0; j < nd; ++j) R[i + nd * j] = ax[i][j];
      auto toGlobal = [&](const V3d& l) {
        V3d out{0, 0, 0};
        for (int j = 0; j < 3; ++j)
          for (int i = 0; i < 3; ++i) out[j] += ax[i][j] * l[i];
        return out;
      };
      auto toLocal = [&](const V3d& g) {
        V3d out{0, 0, 0};
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j) out[i] += ax[i][j] * g[j];
        return out;
      };
      std::vector<double> len{L, L};
      std::vector<int32_t> nodes{1, 2, 3}, neq(21);
      for (int i = 0; i < 21; ++i) neq[i] = i + 1;
      const Mat2<const double> BEAMLEN(len.data(), 2, 1);
      const Mat2<const int32_t> NODES(nodes.data(), 3, 1), NEQDOF(neq.data(), 7, 3);

      for (int mode = 0; mode < 3; ++mode) {  // local trapezoid, global trapezoid, uniform
        V3d g1{q(gen), q(gen), nd == 3 ? q(gen) : 0.0}, g2{q(gen), q(gen), nd == 3 ? q(gen) : 0.0};
        if (mode == 2) g2 = g1;
        V3d l1 = toLocal(g1), l2 = toLocal(g2);
        if (nd == 2) l1[2] = l2[2] = 0.0;
        std::vector<double> Q;
        const V3d& c1 = mode == 0 ? l1 : g1;
        const V3d& c2 = mode == 0 ? l2 : g2;
        for (int i = 0; i < nd; ++i) Q.push_back(c1[i]);
        for (int i = 0; i < nd; ++i) Q.push_back(c2[i]);
        std::vector<double> vl(21, 0.0);
        const Mat2<double> VLOAD(vl.data(), 1, 21);
        if (mode == 2)
          DISTRBM(1, BEAMLEN, std::span<const double>(Q.data(), nd), NODES, NEQDOF, VLOAD, 1, R);
        else
          TRAPLOAD(1, BEAMLEN, Q, NODES, NEQDOF, VLOAD, 1, R, mode == 0);

        const LocalLoads x = exactLocal(l1, l2, L);
        const V3d F1 = toGlobal(x.f1), F2 = toGlobal(x.f2), M1 = toGlobal(x.m1), M2 = toGlobal(x.m2);
        auto at = [&](int n, int dof) { return vl[7 * (n - 1) + dof - 1]; };
        const double tol = 1e-9 * 3000.0 * (1.0 + L * L);
        for (int i = 0; i < nd; ++i) {
          EXPECT_NEAR(at(1, 1 + i), F1[i], tol) << "mode " << mode << ", force " << i + 1 << " at N1";
          EXPECT_NEAR(at(2, 1 + i), F2[i], tol) << "mode " << mode << ", force " << i + 1 << " at N2";
        }
        if (nd == 2) {
          EXPECT_NEAR(at(1, 3), x.m1[2], tol) << "mode " << mode << ", moment at N1";
          EXPECT_NEAR(at(2, 3), x.m2[2], tol) << "mode " << mode << ", moment at N2";
        } else {
          for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(at(1, 4 + i), M1[i], tol) << "mode " << mode << ", moment " << i + 1 << " at N1";
            EXPECT_NEAR(at(2, 4 + i), M2[i], tol) << "mode " << mode << ", moment " << i + 1 << " at N2";
          }
          EXPECT_EQ(at(1, 7), 0.0);
          EXPECT_EQ(at(2, 7), 0.0);
        }
        // The uniform load leaves the middle node alone; the trapezoids give
        // it the work of the axial load on its axial function.
        EXPECT_NEAR(at(3, 1), mode == 2 ? 0.0 : x.mid, tol) << "mode " << mode << ", middle node";
        for (int dof = 2; dof <= 7; ++dof) EXPECT_EQ(at(3, dof), 0.0);
      }
    }
  }
}

}  // namespace
