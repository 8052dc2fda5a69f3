// Plastic multipliers of the two-surface plane-stress concretes (a Rankine
// surface in tension, a von Mises surface in compression, associated flow)
// found on the yield conditions written in principal stresses.
//
// The return keeps the principal directions of the trial stress. With DLT
// and DLC the multipliers of the two surfaces, tt and tc their strengths,
// G the shear modulus and Em = E / (1 - nu), it takes DLT Em / 2 off the
// mean stress m and scales it by 1 / (1 + DLC Em / (2 tc)), and scales the
// Mohr radius R by 1 / (1 + DLT G / R + 3 DLC G / tc), the Rankine
// curvature taken at the returned radius. R solved from that relation has
// no pole, unlike the closed-form returns that take the Rankine radius from
// the tension strength: far outside the tension surface their residuals
// have a spurious root at the apex and a singular return before it, where
// quasi-Newton iterations from zero multipliers stall or stop on the wrong
// root. The laws keep their own solvers and use this one when the answer
// of theirs does not meet the flow rule and the surfaces.
//
// Everything is on the stack; the strengths come from the law's functor
// strengths(x, tt, tc) at the multipliers x.
#pragma once

#include <algorithm>
#include <cmath>
#include <span>

namespace torva {

template <class Strengths>
struct PrincipalReturn {
  double mtr = 0.0, Rtr = 0.0;  // mean stress and Mohr radius of the trial stress
  double G = 0.0, Em = 0.0;
  const Strengths& strengths;

  PrincipalReturn(std::span<const double, 3> trial, double E, double nu, const Strengths& s)
      : mtr((trial[0] + trial[1]) / 2.0), Rtr(std::hypot((trial[0] - trial[1]) / 2.0, trial[2])),
        G(E / (2.0 * (1.0 + nu))), Em(E / (1.0 - nu)), strengths(s) {}

  // Residuals g = (largest principal stress - tt, von Mises stress - tc)
  // of the stress returned for the multipliers x. A tension surface that
  // is not active keeps x[0] = 0 and the radius scales with the compression
  // part only.
  void residuals(const double x[2], bool tensionActive, double g[2]) const {
    double tt = 0.0, tc = 0.0;
    strengths(x, tt, tc);
    if (std::fabs(tc) < static_cast<double>(0.1f)) {
      // Exhausted compressive strength: the point carries nothing, and
      // zero stress meets every condition.
      g[0] = g[1] = 0.0;
      return;
    }
    const double m = (mtr - x[0] * Em / 2.0) / (1.0 + x[1] * Em / (2.0 * tc));
    const double cd = 1.0 + 3.0 * x[1] * G / tc;
    const double R = tensionActive ? std::max(0.0, (Rtr - x[0] * G) / cd) : Rtr / cd;
    g[0] = m + R - tt;
    g[1] = std::sqrt(m * m + 3.0 * R * R) - tc;
  }
};

// The conditions hold: every flagged surface (rk[k] != 0) is within tol of
// its residual, or has no multiplier and the stress inside it; no
// multiplier is negative.
inline bool conditionsMet(const double x[2], const double g[2], const double rk[2], double tol) {
  for (int k = 0; k < 2; ++k) {
    if (x[k] < 0.0) return false;
    if (rk[k] != 0.0 && !(std::fabs(g[k]) <= tol || (x[k] == 0.0 && g[k] <= tol))) return false;
  }
  return true;
}

// Multipliers x of the flagged surfaces by projected Newton iterations
// from zero, with a difference Jacobian and a halving line search on the
// violation of the Kuhn-Tucker conditions; converged within 1 N/m². False
// when no solution is found.
template <class Strengths>
bool principalSolve(const PrincipalReturn<Strengths>& pr, const double rk[2], double x[2]) {
  const bool ta = rk[0] != 0.0;
  x[0] = x[1] = 0.0;
  double g[2];
  pr.residuals(x, ta, g);
  auto merit = [&](const double* xx, const double* gg) {
    double m = 0.0;
    for (int k = 0; k < 2; ++k) {
      if (rk[k] == 0.0) continue;
      const double v = xx[k] > 0.0 ? gg[k] : std::max(gg[k], 0.0);
      m += v * v;
    }
    return m;
  };
  for (int it = 0; it < 100; ++it) {
    if (!std::isfinite(g[0]) || !std::isfinite(g[1])) return false;
    if (conditionsMet(x, g, rk, 1.0)) return true;
    // Free components: flagged, and not held at zero by a stress inside.
    bool freeK[2];
    for (int k = 0; k < 2; ++k) freeK[k] = rk[k] != 0.0 && !(x[k] == 0.0 && g[k] < 0.0);
    double J[2][2] = {{1.0, 0.0}, {0.0, 1.0}};
    for (int j = 0; j < 2; ++j) {
      if (!freeK[j]) continue;
      double xh[2] = {x[0], x[1]}, gh[2];
      const double h = 1e-7 * std::max(x[j], 1e-6);
      xh[j] += h;
      pr.residuals(xh, ta, gh);
      for (int i = 0; i < 2; ++i) J[i][j] = freeK[i] ? (gh[i] - g[i]) / h : (i == j ? 1.0 : 0.0);
    }
    const double r0 = freeK[0] ? g[0] : 0.0, r1 = freeK[1] ? g[1] : 0.0;
    const double det = J[0][0] * J[1][1] - J[0][1] * J[1][0];
    if (!(std::fabs(det) > 0.0) || !std::isfinite(det)) return false;
    const double dx[2] = {-(J[1][1] * r0 - J[0][1] * r1) / det, -(-J[1][0] * r0 + J[0][0] * r1) / det};
    const double m0 = merit(x, g);
    bool moved = false;
    for (double t = 1.0; t > 1e-12; t /= 2.0) {
      double xt[2], gt[2];
      for (int k = 0; k < 2; ++k) xt[k] = freeK[k] ? std::max(0.0, x[k] + t * dx[k]) : x[k];
      pr.residuals(xt, ta, gt);
      if (merit(xt, gt) < (1.0 - 1e-4 * t) * m0) {
        x[0] = xt[0];
        x[1] = xt[1];
        g[0] = gt[0];
        g[1] = gt[1];
        moved = true;
        break;
      }
    }
    if (!moved) return conditionsMet(x, g, rk, 10.0);
  }
  return conditionsMet(x, g, rk, 10.0);
}

}  // namespace torva

namespace torva {

// Multipliers that meet the conditions of both surfaces: the active set
// rk of the law first, then both surfaces, tension alone and compression
// alone. On success rk holds the surfaces taken as active.
template <class Strengths>
bool principalReturn(const PrincipalReturn<Strengths>& pr, double rk[2], double x[2]) {
  const double all[2] = {1.0, 1.0};
  const double sets[4][2] = {{rk[0], rk[1]}, {1.0, 1.0}, {1.0, 0.0}, {0.0, 1.0}};
  for (const auto& set : sets) {
    double g[2];
    if (!principalSolve(pr, set, x)) continue;
    pr.residuals(x, set[0] != 0.0, g);
    if (!conditionsMet(x, g, all, 10.0)) continue;
    rk[0] = set[0];
    rk[1] = set[1];
    return true;
  }
  return false;
}

// The multipliers x of a law's own solver (solverFailed: it gave none) are
// kept when they meet the conditions of their surfaces rk within 10 N/m²
// and leave the stress inside the other one (kept = true); otherwise they
// are found again by principalReturn, which may change rk. False when
// neither gives them.
template <class Strengths>
bool checkedMultipliers(const PrincipalReturn<Strengths>& pr, bool solverFailed, double rk[2], double x[2],
                        bool& kept) {
  const double all[2] = {1.0, 1.0};
  kept = !solverFailed;
  if (kept) {
    double g[2];
    pr.residuals(x, rk[0] != 0.0, g);
    kept = conditionsMet(x, g, rk, 10.0) && conditionsMet(x, g, all, 10.0);
  }
  return kept || principalReturn(pr, rk, x);
}

// A surface taken as active without a multiplier, the stress inside it by
// more than 10 N/m², does not constrain the tangent: its flag goes to 0.
template <class Strengths>
void tangentActiveSet(const PrincipalReturn<Strengths>& pr, const double x[2], double rk[2]) {
  double g[2];
  pr.residuals(x, rk[0] != 0.0, g);
  if (x[0] == 0.0 && g[0] < -10.0) rk[0] = 0.0;
  if (x[1] == 0.0 && g[1] < -10.0) rk[1] = 0.0;
}

}  // namespace torva
