// Pieces shared by the two plane-stress concretes with a Rankine surface in
// tension and a von Mises surface in compression (SILCONC2D/CALCONC2D and
// VMRANK2D): the two surface matrices, the inverse Broyden update of their
// quasi-Newton solvers, and the consistent tangent.
#pragma once

#include <array>
#include <cmath>
#include <span>

#include "frame/tools.h"
#include "materials/small3.h"

namespace torva::twosurface {

using small3::M;
using small3::V;

// Rankine matrix: s' PR s = 2 R², R the radius of Mohr's circle.
inline constexpr M PR = {0.5, -0.5, 0, -0.5, 0.5, 0, 0, 0, 2};
// von Mises matrix: s' QV s = 2 (sx² - sx sy + sy² + 3 txy²).
inline constexpr M QV = {2, -1, 0, -1, 2, 0, 0, 0, 6};

// Broyden's update of the inverse Jacobian B (2 x 2, column-major) for the
// step dx and the change y of the residuals, skipped when its denominator
// is zero or lost in the rounding of its terms.
inline void broydenInverseUpdate(double B[4], const double dx[2], const double y[2]) {
  const double u[2] = {B[0] * y[0] + B[2] * y[1], B[1] * y[0] + B[3] * y[1]};
  const double den = dx[0] * u[0] + dx[1] * u[1];
  if (!(std::fabs(den) > 1e-12 * (std::fabs(dx[0] * u[0]) + std::fabs(dx[1] * u[1])))) return;
  const double dB[2] = {dx[0] * B[0] + dx[1] * B[1], dx[0] * B[2] + dx[1] * B[3]};  // dx' B
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i) B[i + 2 * j] += (dx[i] - u[i]) * dB[j] / den;
}

// H = (I + D C)^-1 D at the returned stress s, C the curvatures of both
// surfaces times their multipliers: for a surface sqrt(s' A s / 2) of value
// f the second derivative is (A - (As)(As)' / (2 f²)) / (2 f); f is the
// Rankine radius r for the tension multiplier lt and the von Mises stress fv
// for the compression multiplier lc. False when I + D C is singular.
inline bool consistentH(const M& D, std::span<const double, 3> s, double lt, double r, double lc, double fv, M& H) {
  const V p = small3::mul(PR, s), q = small3::mul(QV, s);
  M C{};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      const int k = i + 3 * j;
      C[k] = lt * (PR[k] - p[i] * p[j] / (2.0 * r * r)) / (2.0 * r) + lc / (2.0 * fv) * QV[k] -
             lc * q[i] * q[j] / (4.0 * fv * fv * fv);
    }
  M A = small3::mul(D, C);
  for (int k = 0; k < 9; ++k) A[k] += small3::IDENTITY[k];
  double det = 0.0;
  DET3(A, det);
  if (det == 0.0) return false;
  INV3(A, det);
  H = small3::mul(A, D);
  return true;
}

// DTAN = H - [Hn1 Hn2] G^-1 [Hn1 Hn2]' with G the consistency matrix of the
// surfaces flagged by c1, c2 (1.0 active, 0.0 not: an inactive surface has
// n = 0 and a diagonal of -1), h1 and h2 the slopes of their strengths.
// False when G is singular.
inline bool projectTangent(const M& H, const V& n1, const V& n2, double c1, double c2, double h1, double h2,
                           std::span<double, 9> DTAN) {
  const V g1 = small3::mul(H, n1), g2 = small3::mul(H, n2);
  const double G11 = small3::dot(n1, g1) - (1.0 - c1 * (h1 + 1.0));
  const double G22 = small3::dot(n2, g2) - (1.0 - c2 * (h2 + 1.0));
  const double G12 = small3::dot(n1, g2);
  const double delta = G11 * G22 - G12 * G12;
  if (delta == 0.0) return false;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      const double X = G22 * g1[i] * g1[j] + G11 * g2[i] * g2[j] - G12 * (g1[i] * g2[j] + g2[i] * g1[j]);
      DTAN[i + 3 * j] = H[i + 3 * j] - X / delta;
    }
  return true;
}

}  // namespace torva::twosurface
