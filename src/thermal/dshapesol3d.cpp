/*
 * Sums the natural derivatives of the shape functions with the node coordinates into three tangent
 * vectors, then sets dA from the two that lie in the requested face. Prism and brick differ in
 * their derivatives and in their face numbering. The caller must pass a point already on the face,
 * since nothing here moves it there.
 */
#include "thermal/dshapesol3d.h"

#include <array>
#include <cmath>

#include "frame/tools.h"

namespace torva {

namespace {

using Vec3 = std::array<double, 3>;

double crossNorm(const Vec3& a, const Vec3& b) {
  double r = 0.0;
  CROSSNORM(a, b, r);
  return r;
}

// Corner signs of the brick: nodes 1..4 at zeta = -1, 5..8 the same at +1.
constexpr int XIA[8] = {-1, 1, 1, -1, -1, 1, 1, -1};
constexpr int ETAA[8] = {-1, -1, 1, 1, -1, -1, 1, 1};
constexpr int ZETAA[8] = {-1, -1, -1, -1, 1, 1, 1, 1};

}  // namespace

void DSHAPESOL3D(double xi, double eta, double zeta, std::span<const double> X,
                 std::span<const double> Y, std::span<const double> Z, int NNE, int face,
                 double& dA) {
  const bool prism = NNE == 6;
  const int n = prism ? 6 : 8;
  // Natural derivatives of the shape functions at the point.
  double dxi[8], deta[8], dzeta[8];
  if (prism) {
    // Triangle coordinates of the prism, summing to 1; nodes a and a + 3 share L[a] at the two
    // ends of zeta.
    const double L[3] = {1.0 - xi - eta, xi, eta};
    const double dLxi[3] = {-1.0, 1.0, 0.0};
    const double dLeta[3] = {-1.0, 0.0, 1.0};
    for (int a = 0; a < 3; ++a) {
      dxi[a] = dLxi[a] * (1.0 - zeta) / 2.0;
      deta[a] = dLeta[a] * (1.0 - zeta) / 2.0;
      dzeta[a] = -L[a] / 2.0;
      dxi[a + 3] = dLxi[a] * (1.0 + zeta) / 2.0;
      deta[a + 3] = dLeta[a] * (1.0 + zeta) / 2.0;
      dzeta[a + 3] = L[a] / 2.0;
    }
  } else {
    for (int a = 0; a < 8; ++a) {
      // Each factor is 2 at the node's own corner, hence the division by 8; a derivative swaps the
      // factor of its direction for the corner sign.
      const double fx = 1.0 + XIA[a] * xi, fe = 1.0 + ETAA[a] * eta, fz = 1.0 + ZETAA[a] * zeta;
      dxi[a] = XIA[a] * fe * fz / 8.0;
      deta[a] = ETAA[a] * fx * fz / 8.0;
      dzeta[a] = ZETAA[a] * fx * fe / 8.0;
    }
  }
  Vec3 txi{0, 0, 0}, teta{0, 0, 0}, tzeta{0, 0, 0};
  for (int a = 0; a < n; ++a) {
    const Vec3 p{X[a], Y[a], Z[a]};
    for (int c = 0; c < 3; ++c) {
      txi[c] += dxi[a] * p[c];
      teta[c] += deta[a] * p[c];
      tzeta[c] += dzeta[a] * p[c];
    }
  }
  if (prism) {
    switch (face) {
      case 1: dA = crossNorm(teta, tzeta); break;
      case 2: {
        // On the slanted face xi + eta = 1, so eta grows as xi falls and the tangent along it is
        // teta - txi.
        const Vec3 d{teta[0] - txi[0], teta[1] - txi[1], teta[2] - txi[2]};
        dA = crossNorm(tzeta, d);
        break;
      }
      case 3: dA = crossNorm(txi, tzeta); break;
      case 4:
      case 5: dA = crossNorm(txi, teta); break;
      default: break;
    }
  } else {
    // Opposite faces share a tangent pair and differ only in the point passed. A cube of side 2
    // has unit tangents, so dA = 1.
    switch (face) {
      case 1:
      case 3: dA = crossNorm(teta, tzeta); break;
      case 2:
      case 4: dA = crossNorm(txi, tzeta); break;
      case 5:
      case 6: dA = crossNorm(txi, teta); break;
      default: break;
    }
  }
}

}  // namespace torva
