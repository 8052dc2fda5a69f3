/*
 * Turns a temperature and a material's cold properties into the parameters of one uniaxial point,
 * then into its stress and tangent, for stainless steels, aluminium alloys and timber. The
 * numbered slots of the point's column in REC1D carry the state between calls. alloyParameters
 * must run first: it fills the stiffness and strength slots, then derives the reload limit in slot
 * 7 from the plastic strain in slot 16. alloyStress reads those slots without changing them, so
 * trial strains leave no trace. For timber, slot 16 is a failure flag instead, set by timberCommit
 * on a converged strain. A search or guard that fails records a stop in the log, which callers
 * test before going on.
 */
#include "materials/alloys.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "frame/globpar.h"
#include "frame/guards.h"
#include "frame/io.h"
#include "materials/sscurve.h"

namespace torva {

namespace {

// Widens a single-precision constant without rounding it back to the decimal: f(0.4f) is about
// 0.400000006, not 0.4. Replacing such a call by a plain double literal changes results in the
// last digits.
constexpr double f(float v) { return static_cast<double>(v); }

using Row = std::array<double, 13>;
constexpr Row T13 = {20, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200};

// Linear in a table of increasing temperatures, constant outside it.
template <std::size_t N>
double lin(const std::array<double, N>& t, const std::array<double, N>& k, double T) {
  // A temperature between two rows is interpolated: 150 in the k02 row of G4301 lies halfway
  // between 0.82 and 0.68 and gives 0.75.
  if (T <= t[0]) return k[0];
  for (std::size_t i = 1; i < N; ++i)
    if (T <= t[i]) return k[i - 1] + (k[i] - k[i - 1]) * (T - t[i - 1]) / (t[i] - t[i - 1]);
  return k[N - 1];
}

// Stainless steels (EN 1993-1-2 Annex C, Table C.1).
constexpr Row SS_KE = {1, 0.96, 0.92, 0.88, 0.84, 0.80, 0.76, 0.71, 0.63, 0.45, 0.20, 0.10, 0};

// The tangent moduli at the proof strength are single-precision values.
struct Grade {
  // Both rows scale the strengths at 20 °C. kEct scales the modulus at 20 °C, not the reduced one,
  // and epsu is a strain used as it stands.
  Row k02, ku;
  std::array<float, 13> kEct;
  Row epsu;
};

const double U40 = f(0.4f), U35 = f(0.35f), U30 = f(0.3f), U20 = f(0.2f), U15 = f(0.15f);

const Grade G4301 = {{1, 0.82, 0.68, 0.64, 0.60, 0.54, 0.49, 0.40, 0.27, 0.14, 0.06, 0.03, 0},
                     {1, 0.87, 0.77, 0.73, 0.72, 0.67, 0.58, 0.43, 0.27, 0.15, 0.07, 0.03, 0},
                     {0.11f, 0.05f, 0.02f, 0.02f, 0.02f, 0.02f, 0.02f, 0.02f, 0.02f, 0.02f, 0.02f, 0.02f, 0.02f},
                     {U40, U40, U40, U40, U40, U40, U35, U30, U20, U20, U20, U20, U20}};
const Grade G4401 = {{1, 0.88, 0.76, 0.71, 0.66, 0.63, 0.61, 0.51, 0.40, 0.19, 0.10, 0.05, 0},
                     {1, 0.93, 0.87, 0.84, 0.83, 0.79, 0.72, 0.55, 0.34, 0.18, 0.09, 0.04, 0},
                     {0.05f, 0.049f, 0.047f, 0.045f, 0.03f, 0.025f, 0.02f, 0.02f, 0.02f, 0.02f, 0.02f, 0.02f, 0.02f},
                     {U40, U40, U40, U40, U40, U40, U40, U30, U20, U20, U20, U20, U20}};
const Grade G4571 = {{1, 0.89, 0.83, 0.77, 0.72, 0.69, 0.66, 0.59, 0.50, 0.28, 0.15, 0.075, 0},
                     {1, 0.88, 0.81, 0.80, 0.80, 0.77, 0.71, 0.57, 0.38, 0.22, 0.11, 0.055, 0},
                     {0.06f, 0.06f, 0.05f, 0.04f, 0.03f, 0.025f, 0.02f, 0.02f, 0.02f, 0.02f, 0.02f, 0.02f, 0.02f},
                     {U40, U40, U40, U40, U40, U40, U35, U30, U20, U20, U20, U20, U20}};
const Grade G4003 = {{1, 1, 1, 0.98, 0.91, 0.80, 0.45, 0.19, 0.13, 0.10, 0.07, 0.035, 0},
                     {1, 0.94, 0.88, 0.86, 0.83, 0.81, 0.42, 0.21, 0.12, 0.11, 0.09, 0.045, 0},
                     {0.055f, 0.03f, 0.03f, 0.03f, 0.03f, 0.03f, 0.03f, 0.03f, 0.03f, 0.03f, 0.03f, 0.03f, 0.03f},
                     {U20, U20, U20, U20, U15, U15, U15, U15, U15, U15, U15, U15, U15}};
const Grade G4462 = {{1, 0.91, 0.80, 0.75, 0.72, 0.65, 0.56, 0.37, 0.26, 0.10, 0.03, 0.015, 0},
                     {1, 0.93, 0.85, 0.83, 0.82, 0.71, 0.57, 0.38, 0.29, 0.12, 0.04, 0.02, 0},
                     {0.10f, 0.07f, 0.037f, 0.035f, 0.033f, 0.03f, 0.03f, 0.025f, 0.025f, 0.025f, 0.025f, 0.025f, 0.025f},
                     {U20, U20, U20, U20, U20, U20, U20, U15, U15, U15, U15, U15, U15}};
// 1.4311: the standard gives no rows at 100, 300, 500 and 700 °C.
constexpr std::array<double, 9> T4311 = {20, 200, 400, 600, 800, 900, 1000, 1100, 1200};
// Has to stay aligned with T4311 and not T13, so the two 1.4311 rows cannot be moved into a Grade.
constexpr std::array<double, 9> K02_4311 = {1, 0.792, 0.717, 0.623, 0.34, 0.14, 0.06, 0.03, 0};
constexpr std::array<double, 9> KU_4311 = {1, 0.80, 0.733, 0.627, 0.347, 0.15, 0.07, 0.03, 0};

// The default branch also catches SLS1_4311, for which stainlessFactors takes only kEct from the
// returned grade; its strengths and ultimate strain come from elsewhere.
const Grade& grade(Law law) {
  switch (law) {
    case Law::SLS1_4401: case Law::SLS1_4404: return G4401;
    case Law::SLS1_4571: return G4571;
    case Law::SLS1_4003: return G4003;
    case Law::SLS1_4462: return G4462;
    default: return G4301;  // SLS1.4301, and the modulus rows of SLS1.4311
  }
}

// Aluminium alloys (EN 1999-1-2).
constexpr std::array<double, 10> T_EAL = {20, 50, 100, 150, 200, 250, 300, 350, 400, 550};
// Only the part from 50 to 400 °C is read through lin; aluminiumModulus computes both end segments
// itself, so changing the first or the last entry here has no effect.
constexpr std::array<double, 10> EAL = {70e9, 69.3e9, 67.9e9, 65.1e9, 60.2e9, 54.6e9, 47.6e9, 37.8e9, 28.0e9, 0};
constexpr std::array<double, 8> T_KAL = {20, 100, 150, 200, 250, 300, 350, 550};
using AlRow = std::array<double, 8>;
constexpr AlRow K6061 = {1, 0.95, 0.91, 0.79, 0.55, 0.31, 0.10, 0};
constexpr AlRow K6063 = {1, 0.91, 0.84, 0.71, 0.38, 0.19, 0.09, 0};
constexpr AlRow K5083H12 = {1, 1, 0.80, 0.60, 0.31, 0.16, 0.10, 0};
constexpr AlRow K5083O = {1, 1, 0.98, 0.90, 0.75, 0.40, 0.22, 0};
constexpr AlRow K7020INF = {1, 1, 0.79, 0.52, 0.30, 0.17, 0.10, 0};
constexpr AlRow K7020SUP = {1, 1, 0.98, 0.91, 0.73, 0.49, 0.28, 0};

// Constants of the aluminium envelope.
const double C185 = f(1.85f), C02 = f(0.2f), C06 = f(0.6f);

// The stainless and aluminium reload searches are bounded: a valid input
// ends far below these counts.
constexpr int MAX_HALVINGS = 10000;
constexpr long MAX_STEPS = 10000000;
constexpr int MAX_BISECTIONS = 2000;

// Records the message and the stop but returns normally, so a caller has to leave at once and keep
// its unfinished strain out of slot 7.
void searchFailed(const MaterialTable& M, int32_t IMAT, long IPT, LawLog& log) {
  log.fatal({" ERROR from subr. MATER1.", "   The reload strain of the material \"" + M.name(IMAT) +
                                              "\" cannot be found at point " + std::to_string(IPT) + "."});
}

// The halving search of the stainless reload strain: from x = L, x moves
// halfway towards U while the residual stays positive; a negative residual
// makes x the new upper end and restarts from L. Ends when the residual is
// within tol; false when it cannot (NaN, or the bound reached).
template <class Residual>
bool halvingSearch(Residual&& residual, double L, double U, double tol, double& x) {
  // L must give a positive residual and U a negative one. For a root at 0.3 between 0 and 1, x
  // goes to 0.5 (negative, so U = 0.5), back to 0, then 0.25, then 0.375 (negative, so U = 0.375),
  // and so on. If the residual at L is itself negative beyond tol, x stays at L until the bound
  // ends the loop.
  x = L;
  double res = 1.0;  // the first step always moves halfway
  for (int n = 0; n < MAX_HALVINGS; ++n) {
    if (res > 0.0) {
      x += (U - x) / 2.0;
    } else {
      U = x;
      x = L;
    }
    bool ok = true;
    res = residual(x, ok);
    if (!ok) return false;
    if (std::isnan(res)) return false;
    if (std::fabs(res) <= tol) return true;
  }
  return false;
}

// Stainless reload-strain limit (slot 7) from the plastic strain in slot 16.
void stainlessReload(const MaterialTable& M, int32_t IMAT, Vec1<double> r, long IPT, LawLog& log) {
  const double E = r(1), f02 = r(2), fu = r(3), Ect = r(4), eu = r(5), e = r(16);
  if (std::fabs(e) < 1e-8) {
    r(7) = 0.0;
    return;
  }
  const double s = e < 0.0 ? -1.0 : 1.0;
  const double ae = std::fabs(e);
  // Total strain at the proof strength: the elastic part plus 0.002. This is also why 0.002 splits
  // the cases below: the reloading line from ae passes above f02 at ec when ae is smaller, and at
  // or below it otherwise.
  const double ec = f02 / E + f(0.002f);
  const double tol = f(5e-5f) * f02;
  double x = 0.0;
  if (ae < f(0.002f)) {
    // The reloading line meets the fitted initial branch.
    const double b = (1.0 - ec * Ect / f02) * E * ec / (E * ec - f02);
    // Chosen so that the curve E x / (1 + a x^b) gives exactly f02 at x = ec. With ae below 0.002
    // the residual is then positive at ae, where the line is zero, and negative at ec, which is
    // the bracket the search needs.
    const double a = (E * ec - f02) / (f02 * std::pow(ec, b));
    auto residual = [&](double xx, bool&) { return E * xx / (1.0 + a * std::pow(xx, b)) - E * (xx - ae); };
    if (!halvingSearch(residual, ae, ec, tol, x)) return searchFailed(M, IMAT, IPT, log);
  } else if (ae + fu / E < eu) {
    // The reloading line meets the elliptic branch.
    const double du = eu - ec;
    // c, k2 and d2 fix an ellipse that gives f02 at ec and peaks at eu. The condition ae + fu / E
    // < eu puts the reloading line above fu at eu, so the crossing lies between ec and eu.
    const double c = (fu - f02) * (fu - f02) / (du * Ect - 2.0 * (fu - f02));
    const double k2 = du * (du + c / Ect);
    const double d2 = c * du * Ect + c * c;
    const double dk = d2 / k2;
    auto msg = checkSqrtLines(dk, "rloc", "MATER1");
    if (!msg.empty()) {
      log.listingThenConsole(msg);
      return log.fatal({});
    }
    auto residual = [&](double xx, bool& ok) {
      const double R = k2 - (eu - xx) * (eu - xx);
      auto m = checkSqrtLines(R, "rlocaux3", "MATER1");
      if (!m.empty()) {
        log.listingThenConsole(m);
        log.fatal({});
        ok = false;
        return 0.0;
      }
      return f02 - c + std::sqrt(dk) * std::sqrt(R) - E * (xx - ae);
    };
    // A false result has two sources. A failed square-root guard inside the residual has already
    // written its message and set the stop, so the search error is added only when no stop is
    // recorded.
    if (!halvingSearch(residual, ec, eu, tol, x)) {
      if (!log.stop) searchFailed(M, IMAT, IPT, log);
      return;
    }
  } else {
    return;  // beyond the envelope: the limit is kept
  }
  // The search worked on magnitudes; the sign of the plastic strain is put back here.
  r(7) = s * x;
}

// The envelope of AL6061_T6 and AL6063_T6 as their reload search cuts it:
// elastic to half the proof strain, the cubic to 1.5 times it, then rising
// from f towards fu.
double aluminiumReloadCurve(double x, double fp, double ep, double ratio) {
  // The three pieces join without a jump: 0.5 fp at 0.5 ep, and fp at 1.5 ep, where the cubic
  // gives 0.525 + 0.675 - 0.2 = 1. Beyond that the curve only approaches fu, whereas SIGMAALU
  // takes the flat plateau FU.
  if (x <= 0.5 * ep) return fp * x / ep;
  if (x <= 1.5 * ep) {
    const double y = x / ep;
    return fp * ((C185 - y) * y + C02 * y * y * y - C02);
  }
  return (ratio - 1.5 * ep * (ratio - 1.0) / x) * fp;
}

void aluminiumReload(Law law, const MaterialTable& M, int32_t IMAT, Vec1<double> r, long IPT, LawLog& log) {
  const double e = r(16);
  const double E = r(1);
  const double s = e < 0.0 ? -1.0 : 1.0;
  const double ae = std::fabs(e);
  const double fp = r(2);
  if (law == Law::AL6061_T6 || law == Law::AL6063_T6) {
    // A limit of such a size is left as it is, whatever the plastic strain; the test applies to
    // the two T6 alloys only.
    if (std::fabs(r(7)) > 199.0) return;
    if (ae < 1e-8) {
      r(7) = 0.0;
      return;
    }
    const double ratio = r(3) / r(2), ep = fp / E;
    // A line of slope E from 0.5 ep reaches fp exactly at 1.5 ep. A smaller plastic strain
    // therefore meets the curve before 1.5 ep, and a larger one after it, where the search runs up
    // to the ultimate strain in slot 4. If the line has not crossed by then, the result settles at
    // that upper end.
    double L = ae < 0.5 * ep ? ae : 1.5 * ep;
    double U = ae < 0.5 * ep ? 1.5 * ep : r(4);
    double mid = 0.0;
    int n = 0;
    while (U - L > 1e-8) {
      if (++n > MAX_BISECTIONS) return searchFailed(M, IMAT, IPT, log);
      mid = (L + U) / 2.0;
      if (E * (mid - ae) < aluminiumReloadCurve(mid, fp, ep, ratio))
        L = mid;
      else
        U = mid;
    }
    r(7) = s * mid;
    return;
  }
  // The other alloys: the stress rises from sigma0 in steps of 1 N/mm² until
  // the plastic strain of the hardening curve reaches the committed one.
  if (ae < 1e-8) {
    r(7) = 0.0;
    return;
  }
  const double s0 = r(5), n = r(6);
  // Keeps the base of the power below from being negative or divided by zero; written as a
  // negation so that a NaN strength fails too.
  if (!(fp > s0)) return searchFailed(M, IMAT, IPT, log);
  double sig = s0;
  // With s0 = 0, fp = 200e6, n = 5 and ae = 0.001, 174e6 gives just under 0.001 and 175e6 is the
  // first stress to reach it. For E = 70e9 the limit becomes 0.001 + 0.0025 = 0.0035. The answer
  // is thus rounded up to a whole step.
  for (long k = 0;; ++k) {
    const double ep = 0.002 * std::pow((sig - s0) / (fp - s0), n);
    if (std::isnan(ep) || k >= MAX_STEPS) return searchFailed(M, IMAT, IPT, log);
    if (ep >= ae) break;
    sig += 1e6;
  }
  r(7) = e + s * sig / E;
}

struct AlCubic {
  double c3, c2, c1, c0;
};
// c2 is stored positive and subtracted where the polynomial is evaluated. The default branch
// serves AL5083_H12.
AlCubic cubic(Law law) {
  switch (law) {
    case Law::AL5083_O: return {4.11e-8, 3.18e-5, 0.00121, f(3.56f)};
    case Law::AL7020INF: return {3.64e-8, 3.66e-5, 0.00566, f(3.34f)};
    case Law::AL7020SUP: return {3.88e-8, 2.96e-5, 0.000724, f(3.54f)};
    default: return {3.6e-8, 3.69e-5, 0.00582, f(3.36f)};
  }
}

}  // namespace

StainlessFactors stainlessFactors(Law law, double T) {
  const Grade& g = grade(law);
  StainlessFactors k;
  if (law == Law::SLS1_4311) {
    k.k02 = lin(T4311, K02_4311, T);
    k.ku = lin(T4311, KU_4311, T);
    // The ultimate strain of 1.4311 steps from 0.3 to 0.2 just above 900 °C, while the other
    // grades interpolate theirs.
    k.epsu = T <= 900.0 ? U30 : U20;
  } else {
    k.k02 = lin(T13, g.k02, T);
    k.ku = lin(T13, g.ku, T);
    k.epsu = lin(T13, g.epsu, T);
  }
  k.kE = lin(T13, SS_KE, T);
  Row kEct;
  for (std::size_t i = 0; i < kEct.size(); ++i) kEct[i] = g.kEct[i];
  k.kEct = lin(T13, kEct, T);
  // The tables reach zero at 1200 °C. Equal small factors keep f02 / E finite and strengths
  // positive, since both serve as divisors in the reload search and the stress.
  if (T > 1199.5) k.kE = k.k02 = k.ku = 1e-4;
  return k;
}

// The constant term makes the strain vanish at 20 °C: -3.2e-4 + 3.18084e-4 + 1.925944e-6 -
// 9.944e-9 = 0. Changing one coefficient alone would give a strain at room temperature.
double stainlessThermalStrain(double T) {
  if (!GLOBPAR.EPSTH) return 0.0;
  return -3.2e-4 + 1.59042e-5 * T + 4.81486e-9 * T * T - 1.243e-12 * T * T * T;
}

double aluminiumModulus(double T) {
  // The first segment keeps the slope of 23.3e6 per °C, so that it ends
  // just above the value at 50 °C.
  if (T <= 50.0) return 70e9 - 23.3e6 * (T - 20.0);
  // The line below would turn negative just before 550 °C. At 549.97 °C it still gives about
  // 601000, so this floor takes over almost without a jump and the modulus stays positive as a
  // divisor.
  if (T > 549.97) return 600000.0;
  if (T > 400.0) return 28.0e9 - 186.7e6 * (T - 400.0);
  return lin(T_EAL, EAL, T);
}

double aluminiumFactor(Law law, double T) {
  const AlRow* row = &K6061;
  double floorAbove = 549.8, floor = 1e-4;
  switch (law) {
    case Law::AL6061_T6: floor = 1e-5; break;
    case Law::AL6063_T6: row = &K6063; floor = 1e-5; break;
    case Law::AL5083_H12: row = &K5083H12; break;
    case Law::AL5083_O: row = &K5083O; floorAbove = 549.9; break;
    case Law::AL7020INF: row = &K7020INF; break;
    case Law::AL7020SUP: row = &K7020SUP; floorAbove = 549.9; break;
    default: break;
  }
  // The floor keeps the strengths above zero, as they are divided by later. For AL5083_H12 it
  // joins the table smoothly: 0.10 * 0.2 / 200 = 1e-4 at 549.8 °C. The T6 alloys drop to 1e-5
  // there.
  if (T > floorAbove) return floor;
  return lin(T_KAL, *row, T);
}

double aluminiumThermalStrain(double T) {
  if (!GLOBPAR.EPSTH) return 0.0;
  return -4.54e-4 + 2.25e-5 * T + 1e-8 * T * T;
}

// Depends on the highest temperature alone, so timber regains nothing on cooling. At 60 °C the
// weight is 0.5 and kEc is 0.675; at 200 °C kEc is 0.35 * 0.5 = 0.175.
TimberFactors timberFactors(double TMAX) {
  // EN 1995-1-2 Annex B: linear to the values at 100 °C, then to zero at 300 °C.
  const TimberFactors at100{0.35, 0.50, 0.25, 0.65};
  if (TMAX <= 20.0) return {1, 1, 1, 1};
  if (TMAX <= 100.0) {
    const double w = (TMAX - 20.0) / 80.0;
    return {1 + (at100.kEc - 1) * w, 1 + (at100.kEt - 1) * w, 1 + (at100.kfc - 1) * w, 1 + (at100.kft - 1) * w};
  }
  if (TMAX <= 300.0) {
    const double w = (300.0 - TMAX) / 200.0;
    return {at100.kEc * w, at100.kEt * w, at100.kfc * w, at100.kft * w};
  }
  return {0, 0, 0, 0};
}

// Metals follow the current temperature T and so recover on cooling, while timber follows TMAX.
// Slot 16 is read but never written here. The property numbers differ by family: the proof
// strength is property 3 for stainless steel and 2 for aluminium.
void alloyParameters(const MaterialTable& M, int32_t IMAT, double T, double TMAX, Mat2<double> REC1D,
                     long IPT, LawLog& log) {
  const Law law = M.law(IMAT);
  Vec1<double> r = REC1D.col(IPT);
  switch (familyOf(law)) {
    case LawFamily::Stainless: {
      const StainlessFactors k = stainlessFactors(law, T);
      const double E = M.PROP(1, IMAT);
      r(1) = E * k.kE;
      r(2) = M.PROP(3, IMAT) * k.k02;
      r(3) = M.PROP(4, IMAT) * k.ku;
      r(4) = E * k.kEct;
      r(5) = k.epsu;
      // Has to follow the writes to slots 1 to 5, which it reads; called earlier, it would look
      // for the limit on the envelope of the previous temperature.
      stainlessReload(M, IMAT, r, IPT, log);
      if (log.stop) return;
      r(17) = stainlessThermalStrain(T);
      return;
    }
    case LawFamily::Aluminium: {
      const double k = aluminiumFactor(law, T);
      r(1) = aluminiumModulus(T);
      r(2) = M.PROP(2, IMAT) * k;
      r(3) = M.PROP(3, IMAT) * k;
      r(4) = M.PROP(4, IMAT);
      if (law != Law::AL6061_T6 && law != Law::AL6063_T6) {
        const double fp = r(2), fu = r(3);
        r(5) = (fp / (2800.0 * fu * (fu - fp) + 1.0)) / (M.PROP(4, IMAT) * fp);
        const AlCubic c = cubic(law);
        // Cut, not rounded, to one decimal: AL5083_O at 20 °C gives 3.5718, hence 3.5.
        r(6) = std::trunc((((c.c3 * T - c.c2) * T + c.c1) * T + c.c0) * 10.0) / 10.0;
      }
      aluminiumReload(law, M, IMAT, r, IPT, log);
      if (log.stop) return;
      r(17) = aluminiumThermalStrain(T);
      return;
    }
    case LawFamily::Timber: {
      const TimberFactors k = timberFactors(TMAX);
      const double E = M.PROP(1, IMAT);
      r(1) = E * k.kEc;
      r(2) = E * k.kEt;
      r(3) = M.PROP(3, IMAT) * k.kfc;
      r(4) = M.PROP(4, IMAT) * k.kft;
      r(17) = 0.0;
      return;
    }
    default:
      return;
  }
}

void SIGMAALU(double EPS, double E, double F0, double FU, double EPSUL, double EPSLIM, double& ET,
              double& SIGMA) {
  const double a = std::fabs(EPS);
  const double sg = EPS < 0.0 ? -1.0 : 1.0;
  if (a <= EPSLIM) {
    ET = E;
    SIGMA = E * EPS;
  } else if (a <= 1.5 * F0 / E) {
    const double x = a * E / F0;
    // With EPSLIM = 0.5 F0 / E, as alloyStress passes it, the cubic starts at x = 0.5 with stress
    // 0.5 F0 and tangent E, so it continues the elastic line without a kink.
    SIGMA = sg * F0 * (C185 * x - x * x + C02 * x * x * x - C02);
    ET = E * (C185 - 2.0 * x + C06 * x * x);
  } else if (a <= EPSUL) {
    SIGMA = sg * FU;
    ET = 0.0;
  } else {
    SIGMA = 0.0;
    ET = 0.0;
  }
}

void alloyStress(Law law, double EPS, Mat2<double> REC1D, long IPT, double& ET, double& SIGMA, LawLog& log) {
  const Vec1<double> r = REC1D.col(IPT);
  switch (familyOf(law)) {
    case LawFamily::Stainless: {
      const double E = r(1), f02 = r(2), fu = r(3), Ect = r(4), eu = r(5), rl = r(7), epl = r(16);
      const double ec = f02 / E + f(0.002f);
      // Magnitudes are compared, so a strain of opposite sign but larger size is on the envelope
      // as well.
      if (std::fabs(rl) < std::fabs(EPS)) {
        SSCURVE(EPS, E, Ect, f02, fu, ec, eu, ET, SIGMA, log);
      } else {
        // No elastic range on reversal: the envelope scaled by two from the
        // reload limit.
        double sc;
        // At EPS = rl the scaled part is zero and the stress is (rl - epl) * E, which is the
        // envelope's value at the reload limit, so the branches meet. Halving the strain and
        // doubling the stress leaves the tangent ET unchanged. On failure SIGMA is not assigned.
        if (!SSCURVE((EPS - rl) / 2.0, E, Ect, f02, fu, ec, eu, ET, sc, log)) return;
        SIGMA = 2.0 * sc + (rl - epl) * E;
      }
      return;
    }
    case LawFamily::Aluminium: {
      const double E = r(1), f0 = r(2), fu = r(3), eul = r(4), rl = r(7), epl = r(16);
      const double elim = 0.5 * f0 / E;
      const double s = rl < 0.0 ? -1.0 : 1.0;
      if (std::fabs(rl) <= std::fabs(EPS)) {
        SIGMAALU(EPS, E, f0, fu, eul, elim, ET, SIGMA);
        return;
      }
      // Lower end of the elastic range, f0 / E below the limit in magnitude. With E = 70e9, f0 =
      // 140e6, rl = 0.003 and epl = 0.001, b is 0.001 and a strain of 0.002 gives 70e6
      // elastically.
      const double b = std::fabs(rl) - 2.0 * elim;
      if (s * EPS <= b || std::fabs(rl) <= s * EPS) {
        // Reversed beyond twice the elastic limit: the envelope scaled by two.
        const double er = s * b;
        // Shifted so that x = -s * elim at EPS = er; the bracket below is then zero and the stress
        // joins the elastic line. Continuing the numbers above, EPS = -0.001 gives x = -0.002, sc
        // = -119e6 and SIGMA = -98e6.
        const double x = (EPS - er) / 2.0 - s * elim;
        double sc;
        SIGMAALU(x, E, f0, fu, eul, elim, ET, sc);
        SIGMA = 2.0 * (s * E * elim + sc) + (er - epl) * E;
      } else {
        ET = E;
        SIGMA = (EPS - epl) * E;
      }
      return;
    }
    case LawFamily::Timber: {
      const double Ec = r(1), Etn = r(2), fc = r(3), ft = r(4);
      // The flag is an exact 1.0 written by timberCommit. A trial strain over the strength gives
      // zero stress below without setting it, so the point can still carry load if the iteration
      // comes back.
      if (r(16) == 1.0) {
        SIGMA = ET = 0.0;
      } else if (EPS > 0.0) {
        SIGMA = Etn * EPS;
        ET = Etn;
        if (SIGMA > ft) SIGMA = ET = 0.0;
      } else {
        SIGMA = Ec * EPS;
        ET = Ec;
        if (-SIGMA > fc) SIGMA = ET = 0.0;
      }
      return;
    }
    default:
      ET = SIGMA = 0.0;
  }
}

// Call it with converged strains only: nothing here clears the flag. Compression is checked with
// slots 1 and 3, tension with slots 2 and 4, the same pairs alloyStress uses, and failure in one
// direction ends both.
void timberCommit(double EPS, Mat2<double> REC1D, long IPT) {
  Vec1<double> r = REC1D.col(IPT);
  if ((EPS <= 0.0 && -EPS * r(1) > r(3)) || (EPS > 0.0 && EPS * r(2) > r(4))) r(16) = 1.0;
}

}  // namespace torva
