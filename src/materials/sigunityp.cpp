/*
 * Evaluates a uniaxial stress and its tangent directly from the strain, with no history kept
 * between calls. The type selects a branch; most are closed formulas, while types 4 and 5 give
 * strain as a function of stress and go through the Newton helper. Both outputs start at zero, and
 * several branches return early relying on that.
 */
#include "materials/sigunityp.h"

#include <cmath>

namespace torva {

namespace {

// Newton's method on strain(SIG) = EPS from a stress above the root (the
// strain functions are convex and rising, so the iterates come down to it
// monotonically); tol on the correction.
template <class Strain, class Slope>
double invert(double eps, double sig, double tol, Strain strain, Slope slope) {
  // The negated comparison also ends the loop on a NaN correction; after 200 passes the last
  // iterate is returned as it is.
  for (int it = 0; it < 200; ++it) {
    const double d = (strain(sig) - eps) / slope(sig);
    sig -= d;
    if (!(std::fabs(d) >= tol)) break;
  }
  return sig;
}

}  // namespace

void SIGUNITYP(double EPS, double& SIG, double& ET, std::span<const double> PAR, int ITYPE, int ISUB) {
  auto P = [&](int k) { return PAR[static_cast<std::size_t>(k - 1)]; };
  const double E = P(1);
  SIG = 0.0;
  ET = 0.0;
  switch (ITYPE) {
    case 2:
      SIG = P(3) + (EPS - P(7)) * P(4);
      ET = P(4);
      return;
    case 3:
      if (EPS <= P(8)) {
        SIG = P(3) + (EPS - P(7)) * P(4);
        ET = P(4);
      } else {
        SIG = P(5) + (EPS - P(8)) * P(6);
        ET = P(6);
      }
      return;
    case 4: {
      const double e = std::fabs(EPS), sgn = EPS < 0.0 ? -1.0 : 1.0;
      // The strain tested is the curve's own strain at stress P(6), so the cap joins the curve
      // without a jump.
      if (P(6) >= 0.0 && e >= P(6) / E + std::pow(P(6) / P(4), P(5))) {
        SIG = sgn * P(6);
        return;
      }
      if (e == 0.0) {
        ET = E;
        return;
      }
      auto strain = [&](double s) { return s / E + std::pow(s / P(4), P(5)); };
      auto slope = [&](double s) { return 1.0 / E + P(5) / P(4) * std::pow(s / P(4), P(5) - 1.0); };
      // The start leaves out the elastic term, so its strain is too large by s / E and it lies
      // above the root. With E = 200000, P(4) = 1000, P(5) = 5 and e = 0.01 it is about 398, whose
      // strain is 0.012.
      const double s = invert(e, P(4) * std::pow(e, 1.0 / P(5)), P(8), strain, slope);
      SIG = sgn * s;
      ET = 1.0 / slope(s);
      return;
    }
    case 5: {
      const double e = std::fabs(EPS), sgn = EPS < 0.0 ? -1.0 : 1.0;
      if (P(7) >= 0.0 && e >= P(10)) {
        SIG = sgn * P(7);
        return;
      }
      // Returning here also keeps s - P(3) from starting negative below, where pow with a
      // fractional exponent would give NaN.
      if (e * E <= P(3)) {
        SIG = sgn * E * e;
        ET = E;
        return;
      }
      const double span = P(5) - P(3);
      auto strain = [&](double s) { return s / E + P(4) * std::pow((s - P(3)) / span, P(6)); };
      auto slope = [&](double s) { return 1.0 / E + P(4) * P(6) / span * std::pow((s - P(3)) / span, P(6) - 1.0); };
      const double start = P(3) + span * std::pow((e - P(3) / E) / P(4), 1.0 / P(6));
      const double s = invert(e, start, P(8), strain, slope);
      SIG = sgn * s;
      ET = 1.0 / slope(s);
      return;
    }
    case 6:
      SIG = P(3) * std::pow(EPS * P(5) - (P(4) - 1.0), P(6));
      // Uses the stress just set, so the order matters; it is the slope of the line above when
      // P(4) P(6) = 1 and P(3) P(5) P(6) = E.
      ET = E * std::pow(P(3) / SIG, P(4) - 1.0);
      return;
    case 7: {
      const double y = E * EPS - P(3);
      const double t = 1.0 + std::pow(y / P(8), P(5));
      SIG = P(3) + y * std::pow(t, P(6));
      // This is the exact slope when P(5) P(6) = -1.
      ET = E * std::pow(t, (P(5) + 1.0) * P(6));
      return;
    }
    case 8: {
      const double x = std::exp(-EPS * (P(8) / P(4)) * (1.0 + EPS * P(7) * P(8) / P(4)));
      SIG = P(6) * EPS + P(4) * (1.0 - x);
      ET = P(6) + (P(8) + 2.0 * EPS * P(7) * P(8)) * x;
      return;
    }
    case 9:
      return;
    case 11:
    case 12: {
      // The count is used as the number of leading pairs, so the pairs must be packed from P(3)
      // on, without a zero strain among them.
      int n = 0;
      for (int k = 3; k <= 17; k += 2)
        if (std::fabs(P(k)) > 1.0e-8) ++n;
      if (n < 2) {
        SIG = P(3) + (EPS - P(3) / E) * P(4);
        ET = P(4);
        return;
      }
      auto ep = [&](int i) { return P(3 + 2 * i); };
      auto sg = [&](int i) { return P(4 + 2 * i); };
      if (EPS <= ep(0)) {
        SIG = sg(0);
        return;
      }
      // Strains must not decrease. A repeated strain never divides by zero, because the earlier
      // pair already catches it. Between (0.001, 200) and (0.003, 300), EPS = 0.002 gives ET =
      // 50000 and SIG = 250.
      for (int i = 1; i < n; ++i)
        if (EPS <= ep(i)) {
          ET = (sg(i) - sg(i - 1)) / (ep(i) - ep(i - 1));
          SIG = sg(i - 1) + (EPS - ep(i - 1)) * ET;
          return;
        }
      SIG = sg(n - 1);
      return;
    }
    case 20:
    case 21:
    case 22:
      if (ISUB == 1 || ISUB == 2) {
        if (EPS <= P(9)) {
          SIG = P(8) + (EPS - P(10)) * P(12);
          ET = P(12);
        }
        return;
      }
      if (ISUB == 3) {
        // At EPS = P(10), u = 1 and den = n, so the stress peaks at P(7) with zero tangent.
        const double u = EPS / P(10), n = P(13), k = P(7) * n;
        const double den = n - 1.0 + std::pow(u, n);
        SIG = k * u / den;
        ET = k / P(10) * (n - 1.0) * (1.0 - std::pow(u, n)) / (den * den);
        return;
      }
      if (EPS > P(6)) return;
      if (EPS > P(4)) {
        SIG = P(3) + (EPS - P(4)) * P(11);
        ET = P(11);
        return;
      }
      if (ITYPE == 21) {
        if (EPS <= P(3) / E) {
          SIG = E * EPS;
          ET = E;
        } else {
          SIG = P(3);
        }
        return;
      }
      SIG = P(3) * (EPS / P(4)) * (2.0 - EPS / P(4));
      // Matches the parabola's derivative when E = 2 P(3) / P(4).
      ET = E * (1.0 - EPS / P(4));
      return;
    default:
      if (ITYPE < 10) SIG = P(3);
      return;
  }
}

}  // namespace torva
