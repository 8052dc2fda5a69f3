// Patch tests of the layered shell on an irregular patch of five distorted
// quadrilaterals (elastic plane stress, drilling rotations restrained): the
// interior nodes are solved for, the boundary nodes carry the displacements
// of a homogeneous field, and every point of every element must give the
// closed-form constant stresses or moments. The patch lies in the XY plane
// and, once more, turned into the XZ plane.
#include <gtest/gtest.h>

#include <cmath>

#include "shell_fixture.h"
#include "shell_model.h"

using namespace torva;
using namespace torva::shelltest;

namespace {

// The patch 0.24 x 0.12 with four interior nodes, corners counter-clockwise.
struct Patch {
  bool turned = false;  // in the XZ plane: local (x, y, z) -> global (x, -z... see place)
  ShellModel m;

  // In-plane point (x, y) and a local vector (a, b, c) in global axes.
  std::array<double, 3> place(double x, double y) const {
    return turned ? std::array<double, 3>{x, 0.0, y} : std::array<double, 3>{x, y, 0.0};
  }
  std::array<double, 3> vec(double a, double b, double c) const {
    return turned ? std::array<double, 3>{a, -c, b} : std::array<double, 3>{a, b, c};
  }
  // Global number (0-based) of the drilling rotation of node k (1-based).
  int drill(int k) const { return 6 * (k - 1) + (turned ? 4 : 5); }

  Patch(torva::testing::Materials& mats, bool turn, double h, int ngthick) : turned(turn) {
    const double xy[8][2] = {{0, 0},       {0.24, 0},    {0.24, 0.12}, {0, 0.12},
                             {0.04, 0.02}, {0.18, 0.03}, {0.16, 0.08}, {0.08, 0.08}};
    for (const auto& p : xy) m.X.push_back(place(p[0], p[1]));
    m.els = {{1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}, {5, 6, 7, 8}};
    m.mats = &mats;
    m.h = h;
    m.NGTHICK = ngthick;
    m.build();
  }
  // A constant (xx, yy, xy) tensor of the plane in the reference frame of
  // element e (its first axis e1 at an angle in the plane), the axes in
  // which the element measures its strains.
  std::array<double, 3> inElement(int e, double txx, double tyy, double txy) const {
    const double* T = &m.tloc0[static_cast<std::size_t>(9 * (e - 1))];
    const std::array<double, 3> e1 = {T[0], T[3], T[6]}, ex = vec(1, 0, 0), ey = vec(0, 1, 0);
    const double c = e1[0] * ex[0] + e1[1] * ex[1] + e1[2] * ex[2], s = e1[0] * ey[0] + e1[1] * ey[1] + e1[2] * ey[2];
    return {c * c * txx + s * s * tyy + 2 * c * s * txy, s * s * txx + c * c * tyy - 2 * c * s * txy,
            -c * s * txx + c * s * tyy + (c * c - s * s) * txy};
  }
  double x(int k) const { return m.X[static_cast<std::size_t>(k - 1)][0]; }
  double y(int k) const { return turned ? m.X[static_cast<std::size_t>(k - 1)][2] : m.X[static_cast<std::size_t>(k - 1)][1]; }

  // Solves with the boundary nodes 1..4 at the field (u, v, w, thx, thy) of
  // their in-plane position, every drilling rotation zero.
  template <class Field>
  int solve(Field field) {
    std::vector<int> fixed;
    std::vector<double> value;
    for (int k = 1; k <= 8; ++k) {
      if (k <= 4) {
        const std::array<double, 5> f = field(x(k), y(k));
        const auto t = vec(f[0], f[1], f[2]);
        const auto r = vec(f[3], f[4], 0.0);
        for (int d = 0; d < 3; ++d) {
          fixed.push_back(6 * (k - 1) + d);
          value.push_back(t[static_cast<std::size_t>(d)]);
        }
        for (int d = 0; d < 3; ++d) {
          if (6 * (k - 1) + 3 + d == drill(k)) continue;
          fixed.push_back(6 * (k - 1) + 3 + d);
          value.push_back(r[static_cast<std::size_t>(d)]);
        }
      }
      fixed.push_back(drill(k));
      value.push_back(0.0);
    }
    return m.step(std::vector<double>(static_cast<std::size_t>(m.ndof()), 0.0), fixed, value);
  }
};

}  // namespace

// A homogeneous in-plane stretch, shear and small rotation: at every
// thickness point of every area point, the stresses D E of the Green strain
// E of the field (the element measures it in its reference axes).
TEST(ShellPatch, MembraneFieldGivesTheConstantStressesEverywhere) {
  const double E = 2.1e11, nu = 0.3;
  const double a = 1.0e-5, b = 0.4e-5, c = 0.6e-5, d = -0.3e-5;  // displacement gradient
  const double exx = a + 0.5 * (a * a + c * c), eyy = d + 0.5 * (b * b + d * d), gxy = b + c + a * b + c * d;
  const double f = E / (1 - nu * nu);
  const double sx = f * (exx + nu * eyy), sy = f * (eyy + nu * exx), sxy = f * (1 - nu) / 2 * gxy;
  for (bool turned : {false, true}) {
    SCOPED_TRACE(turned ? "XZ plane" : "XY plane");
    torva::testing::Materials mats({{"ELPLANESTR", {E, nu, 0.0}}});
    Patch P(mats, turned, 0.02, 3);
    ASSERT_GT(P.solve([&](double x, double y) {
      return std::array<double, 5>{a * x + b * y, c * x + d * y, 0.0, 0.0, 0.0};
    }), 0);
    const double tol = 1e-8 * std::fabs(sx);
    for (int e = 1; e <= 5; ++e) {
      const auto want = P.inElement(e, sx, sy, sxy);
      for (int t = 1; t <= 3; ++t)
        for (int p = 1; p <= 4; ++p)
          for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(P.m.stress(e, t, p, k + 1), want[static_cast<std::size_t>(k)], tol) << e << " " << t << " " << p;
    }
  }
}

// A quadratic deflection with its consistent rotations (theta_x = w,y,
// theta_y = -w,x) on the boundary: constant moments D (kx + nu ky),
// D (ky + nu kx) and D (1 - nu) kxy / 2 at every area point, with
// kappa = (-w,xx, -w,yy, -2 w,xy).
TEST(ShellPatch, BendingFieldGivesTheConstantMomentsEverywhere) {
  const double E = 2.1e11, nu = 0.3, h = 0.02;
  const double kx = 1.0e-5, ky = -0.6e-5, kxy = 0.8e-5;
  const double D = E * h * h * h / (12 * (1 - nu * nu));
  const double Mx = D * (kx + nu * ky), My = D * (ky + nu * kx), Mxy = D * (1 - nu) / 2 * kxy;
  for (bool turned : {false, true}) {
    SCOPED_TRACE(turned ? "XZ plane" : "XY plane");
    torva::testing::Materials mats({{"ELPLANESTR", {E, nu, 0.0}}});
    // Two thickness points integrate the linear stress exactly.
    Patch P(mats, turned, h, 2);
    ASSERT_GT(P.solve([&](double x, double y) {
      const double w = -(kx * x * x + ky * y * y + kxy * x * y) / 2;
      const double wx = -(kx * x + kxy * y / 2), wy = -(ky * y + kxy * x / 2);
      return std::array<double, 5>{0.0, 0.0, w, wy, -wx};
    }), 0);
    const double tol = 1e-8 * std::fabs(Mx);
    for (int e = 1; e <= 5; ++e) {
      const auto want = P.inElement(e, Mx, My, Mxy);
      for (int p = 1; p <= 4; ++p)
        for (int k = 0; k < 3; ++k)
          EXPECT_NEAR(P.m.rcnm(e, 4 + k, p), want[static_cast<std::size_t>(k)], tol) << e << " " << p;
    }
  }
}
