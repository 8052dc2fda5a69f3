/*
 * Returns a plane-stress trial stress to a von Mises surface whose size follows a hardening curve,
 * and supplies the matching tangent. VONMIS2D builds the trial stress from total minus plastic
 * strain. Inside the surface it keeps the elastic answer; outside, RTNEWT searches for the plastic
 * multiplier, calling SIGYVM2D and SIGF at each trial value, then SIGF gives the final stress and
 * vonMisesTangent the stiffness. The record's converged slots are only read and the iteration's
 * results go to slots 20-26, so a step can be repeated from the same start. Failures travel
 * through Lerror, or through log.stop for a singular matrix.
 */
#include "materials/vonmises.h"

#include <quadmath.h>

#include <cmath>
#include <string>

#include "frame/guards.h"
#include "frame/io.h"
#include "frame/tools.h"
#include "materials/planestress.h"

namespace torva {

namespace {

using Q = __float128;
using M3x3 = std::array<double, 9>;
using V3d = std::array<double, 3>;

// Widening a float keeps its single-precision rounding: f(0.001f) is 0.0010000000474974513, not
// 0.001, so replacing it with a double literal changes results slightly.
constexpr double f(float v) { return static_cast<double>(v); }

// The von Mises projection: sigma' P sigma / 2 is the square of the
// equivalent stress.
constexpr M3x3 PVM = {2, -1, 0, -1, 2, 0, 0, 0, 6};
constexpr double HALF = 0.5;
// Flow-vector factor when the yield stress vanishes (single-precision 1e12).
const double BIG = f(1e12f);

// Matrices are column-major: element (i, j) sits at i + 3 * j.
M3x3 mul(const M3x3& A, const M3x3& B) {
  M3x3 C{};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      double s = 0.0;
      for (int k = 0; k < 3; ++k) s += A[i + 3 * k] * B[k + 3 * j];
      C[i + 3 * j] = s;
    }
  return C;
}

V3d mul(const M3x3& A, std::span<const double, 3> x) {
  V3d y{};
  for (int i = 0; i < 3; ++i) {
    double s = 0.0;
    for (int k = 0; k < 3; ++k) s += A[i + 3 * k] * x[k];
    y[i] = s;
  }
  return y;
}

double dot(const V3d& a, const V3d& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// sigma' P sigma.
double quadP(std::span<const double, 3> s) {
  // Uniaxial stress 100 gives ps = (200, -100, 0) and the result 20000; the square root of half of
  // that is 100, the equivalent stress.
  const V3d ps = mul(PVM, s);
  return s[0] * ps[0] + s[1] * ps[1] + s[2] * ps[2];
}

// A = I + c M.
M3x3 identityPlus(double c, const M3x3& M) {
  M3x3 A{};
  // Indices 0, 4 and 8 are the diagonal.
  for (int k = 0; k < 9; ++k) A[k] = (k % 4 == 0 ? 1.0 : 0.0) + c * M[k];
  return A;
}

// Derived values of the stainless hardening law.
struct Stainless {
  double eu, E, f02, fu, Ect;
  double k, alpha, ke;  // ke = k (e - f0.2p)
  double c2, keSq;      // c², k (e - f0.2p)²
  double P1, P2, P3;
};

// Slope of the middle stainless branch of SIGYVM2D, by differentiating its closed-form root: beta
// changes by 1/E and gamma by -2 (eu - eps) per unit of plastic strain. It must not read P1 to P3,
// because stainless calls it before they are set.
double sell(const Stainless& s, double eps) {
  const double beta = eps / s.E + s.ke - s.eu / s.E;
  const double gamma = s.keSq + (s.eu - eps) * (s.eu - eps) - s.c2;
  return ((2.0 * beta / s.E + 2.0 * s.alpha * (s.eu - eps)) / (2.0 * std::sqrt(beta * beta - s.alpha * gamma)) -
          1.0 / s.E) /
         s.alpha;
}

Stainless stainless(const VMHardening& h) {
  Stainless s{};
  s.E = h.E3;
  s.eu = h.epsu;
  s.f02 = h.fp;
  s.fu = h.fu;
  s.Ect = h.Ect;
  const double ec = s.f02 / s.E + 0.002;
  const double d = s.eu - ec;
  const double du = s.fu - s.f02;
  // This choice of e makes d2 equal (fu - f02 + e)², which is what brings the middle branch
  // exactly to fu at the plastic strain eu - fu / E.
  const double e = du * du / (s.Ect * d - 2.0 * du);
  s.c2 = d * (d + e / s.Ect);
  const double d2 = e * (s.Ect * d + e);
  s.k = s.c2 / d2;
  s.alpha = 1.0 / (s.E * s.E) + s.k;
  s.ke = s.k * (e - s.f02);
  s.keSq = s.k * (e - s.f02) * (e - s.f02);
  // The three coefficients join the first branch to the middle one: at plastic strain 0.002 the
  // polynomial gives f02 with slope S, up to the rounding of the constants.
  const double S = sell(s, 0.0020000000949949026);
  s.P1 = 56.03620147705078 * s.f02 - 0.11218500137329102 * S;
  s.P2 = 63501.8984375 * s.f02 - 127.13099670410156 * S;
  s.P3 = -880.5120239257812 * s.f02 + 2.7627899646759033 * S;
  return s;
}

std::string freeNumber(double v) { return fmt1PE(v, 24, 15); }

}  // namespace

VMHardening vmHardening(Vec1<double> r, int LAWVM, double& nu) {
  VMHardening h;
  h.law = LAWVM;
  h.E = r(1);
  if (LAWVM == 1) {
    h.sig0 = r(3);
    h.Et = r(4);
    nu = r(2);
  } else if (LAWVM == 2) {
    h.sig0 = r(3);
    h.fp = r(4);
    nu = r(2);
  } else {
    // This law orders its slots differently: strengths in 2 and 3, and Poisson's ratio in 6
    // instead of 2.
    h.fp = r(2);
    h.E3 = r(1);
    h.Ect = r(4);
    h.epsu = r(5);
    h.fu = r(3);
    nu = r(6);
  }
  return h;
}

double SIGYVM2D(Q ep, const VMHardening& h) {
  if (h.law == 1) {
    // Converts the slope per total strain into one per plastic strain: E = 200000 and Et = 2000
    // give about 2020. Et must differ from E.
    const double H = h.E * h.Et / (h.E - h.Et);
    return static_cast<double>(Q(h.sig0) + Q(H) * ep);
  }
  if (h.law == 2) {
    const double fy = h.sig0, fp = h.fp;
    const double fyE = fy / h.E;
    // Plastic strain at which the total strain reaches 0.02 under stress fy: with fy = 355 and E =
    // 210000, a is about 0.0183. The elliptic branch climbs from fp at zero to fy here.
    const double a = 0.02 - fyE;
    const double cy = fy - fp;
    if (!(ep > 0)) return fp;
    if (ep < Q(a)) {
      const Q x = ep - Q(a);
      return static_cast<double>(Q(fp) + Q(cy / a) * sqrtq(Q(a * a) - x * x));
    }
    const Q p15 = Q(15) / 100, p05 = Q(5) / 100;
    if (ep < p15 - Q(fyE)) return fy;
    // Straight descent from fy at the end of the plateau to zero at plastic strain 0.2.
    return static_cast<double>(Q(fy) * ((p05 + p15) - ep) / (p05 + Q(fyE)));
  }
  const Stainless s = stainless(h);
  if (ep < Q(2) / 1000)
    return static_cast<double>(Q(f(0.001f) * s.f02) + Q(s.P1) * sqrtq(ep) + Q(s.P3) * ep + Q(s.P2) * (ep * ep));
  const double end = s.eu - s.fu / s.E;
  if (ep < Q(end)) {
    // beta and gamma in quadruple precision, the root in double.
    const double beta = static_cast<double>(ep / Q(s.E) + Q(s.ke) - Q(s.eu / s.E));
    // The branch is an ellipse in stress and total strain. Since total strain is ep + stress / E,
    // the stress appears on both sides, and solving for it gives the quadratic alpha s² + 2 beta s
    // + gamma = 0, whose larger root is returned.
    const Q u = Q(s.eu) - ep;
    const double gamma = static_cast<double>(Q(s.keSq) + u * u - Q(s.c2));
    return (-beta + std::sqrt(beta * beta - s.alpha * gamma)) / s.alpha;
  }
  // Linear softening by 10 fu per unit of total strain, solved for plastic strain in the same way.
  // It starts at fu, so the curve is continuous, and reaches zero at ep = eu + 0.1.
  return static_cast<double>(Q(s.E * s.fu) * (Q(1) + Q(10) * (Q(s.eu) - ep)) / Q(s.E + 10.0 * s.fu));
}

double DSIGYVM2D(double ep, const VMHardening& h) {
  if (h.law == 1) return h.E * h.Et / (h.E - h.Et);
  if (h.law == 2) {
    const double fy = h.sig0, fp = h.fp;
    const double a = 0.02 - fy / h.E;
    const double cy = fy - fp;
    auto ellipse = [&](double e) {
      return (a - e) * (cy * cy / (a * a)) / std::sqrt((a * a - (e - a) * (e - a)) * cy * cy / (a * a));
    };
    // The ellipse has a vertical tangent at zero plastic strain, so a finite slope is taken at
    // 1e-10 for a point that has not yet yielded. The stainless branch does the same, with 1e-5 as
    // the root of 1e-10.
    if (ep < 1e-12) return ellipse(1e-10);
    if (ep < a) return ellipse(ep);
    if (ep < 0.15 - fy / h.E) return 0.0;
    return -fy / (fy / h.E + 0.05);
  }
  const Stainless s = stainless(h);
  if (ep < 1e-12) return s.P1 / (2.0 * 1e-5) + s.P3 + 2.0 * 1e-10 * s.P2;
  if (ep < 0.002) return s.P1 / (2.0 * std::sqrt(ep)) + s.P3 + 2.0 * ep * s.P2;
  if (ep < s.eu - s.fu / s.E) return sell(s, ep);
  return -10.0 * s.E * s.fu / (s.E + 10.0 * s.fu);
}

void SIGF(double sy, const M3x3& D, std::span<const double, 3> sigtr, double dl, std::span<double, 3> sig,
          LawLog& log) {
  // sy must be the yield stress belonging to the same multiplier dl. With dl = 0 the matrix is the
  // identity and the trial stress comes back unchanged.
  M3x3 A = identityPlus(dl / 2.0 / sy, mul(D, PVM));
  double det = 0.0;
  DET3(A, det);
  if (std::fabs(det) < 1e-10) {
    const std::string w =
        freeLine("Warning de SIGF : Probleme dans l\"inversion de la matrice, valeur trop petite : " +
                 freeNumber(det));
    log.listing(w);
    log.console(w);
    // Only an exactly zero determinant stops, leaving sig unwritten; a merely small one is
    // reported and still inverted. Callers therefore test log.stop before using sig.
    if (det == 0.0) {
      log.fatal({freeLine("Erreur de SIGF dtmA = 0.0D0, program STOP")}, Route::ListingThenConsole);
      return;
    }
  }
  INV3(A, det);
  const V3d s = mul(A, sigtr);
  for (int i = 0; i < 3; ++i) sig[i] = s[i];
}

double RTNEWT(const VMHardening& h, std::span<const double, 3> sigtr, const M3x3& D, double ep0, bool& Lerror,
              LawLog& log) {
  Lerror = false;
  const double H0 = DSIGYVM2D(ep0, h);
  const double sy0 = SIGYVM2D(Q(ep0), h);
  const double c0 = std::fabs(sy0) < 5e-11 ? BIG : 1.0 / (2.0 * sy0);
  V3d ntr = mul(PVM, sigtr);
  for (double& v : ntr) v *= c0;
  // Newton slope at zero multiplier, used for the first step only; later steps use the secant
  // through the last two points.
  double slope = -(dot(ntr, mul(D, ntr)) + H0);
  double x = 0.0, xn = 0.0;
  V3d sig{};
  // Yield function at the multiplier m; false when the guard fails.
  auto yield = [&](double m, double& fval) {
    const double s = SIGYVM2D(Q(ep0 + m), h);
    SIGF(s, D, sigtr, m, sig, log);
    // A stop leaves Lerror false, so the caller has to check log.stop before it looks at Lerror.
    if (log.stop) return false;
    const double q = quadP(sig);
    auto msg = checkSqrtLines(q, "rdt(i1)", "fVonMises2");
    if (!msg.empty()) {
      log.listingThenConsole(msg);
      Lerror = true;
      return false;
    }
    fval = std::sqrt(HALF * q) - s;
    return true;
  };
  for (int k = 1; k <= 40; ++k) {
    double f1 = 0.0, f2 = 0.0;
    if (!yield(x, f1)) return x;
    // Tolerance in stress units, not relative to the yield stress.
    if (std::fabs(f1) < 1.0) return x;
    double dx = f1 / (-slope);
    xn = x + dx;
    if (xn < 0.0) {
      log.listing(freeLine(" rtnewt1<0. rtnewt, dx:" + freeNumber(x) + freeNumber(dx)));
      // A negative multiplier would mean plastic flow in reverse, so the step is replaced by
      // halving the current value.
      dx = -0.5 * x;
      xn = x + dx;
    }
    if (!yield(xn, f2)) return x;
    slope = (f1 - f2) / (x - xn);
    // Second way to accept, from the second pass on: the step is below 0.1 % of the multiplier and
    // the residual below 10. Going from 0.001 to 0.0010005 is a change of 0.05 % and passes the
    // first test.
    if (k >= 2 && std::fabs(dx / xn) < f(0.001f) && std::fabs(f2) < 10.0) return xn;
    x = xn;
  }
  const std::string m = freeLine("rtnewt exceeded maximum iterations");
  log.console(m);
  log.listing(m);
  Lerror = true;
  return xn;
}

void vonMisesTangent(const M3x3& D, std::span<const double, 3> sig, double sy, double dl, double Hp,
                     std::span<double, 9> DTAN, LawLog& log) {
  M3x3 A = identityPlus(dl / 2.0 / sy, mul(D, PVM));
  double det = 0.0;
  DET3(A, det);
  if (det == 0.0) {
    log.listing("     Probleme dans l\"inversion de la matrice");
    log.fatal({freeLine("Probleme dans l\"inversion de la matrice dtma = 0")}, Route::ConsoleOnly);
    return;
  }
  if (std::fabs(det) < 1e-10) {
    const std::string w1 = freeLine("WARNING !!! From Vonmis2d, dtma too small");
    const std::string w2 = freeLine("DTMA smaller than 1.0D-10, Dtma = " + freeNumber(det));
    log.console(w1);
    log.console(w2);
    log.listing(w1);
    log.listing(w2);
  }
  INV3(A, det);
  // Equals the inverse of (D^-1 + dl / (2 sy) P), the elastic stiffness softened by the return; at
  // dl = 0 it is D.
  const M3x3 Xi = mul(A, D);
  // Dividing by 2 sy gives the surface gradient because the returned stress has an equivalent
  // stress of sy, within the tolerance of RTNEWT.
  const double c = std::fabs(sy) < 5e-11 ? BIG : 1.0 / (2.0 * sy);
  V3d n = mul(PVM, sig);
  for (double& v : n) v *= c;
  const V3d Xn = mul(Xi, std::span<const double, 3>(n));
  V3d nX{};  // n' Xi
  for (int j = 0; j < 3; ++j) nX[j] = n[0] * Xi[3 * j] + n[1] * Xi[1 + 3 * j] + n[2] * Xi[2 + 3 * j];
  // The factor of the return, dl / (2 sy), moves with the yield stress as
  // the multiplier moves: beta = 1 - dl H' / sy carries that into the
  // tangent, so that it is the derivative of the returned stress on every
  // hardening branch (beta = 1 for perfect plasticity).
  const double beta = 1.0 - dl * Hp / sy;
  const double den = beta * dot(n, Xn) + Hp;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) DTAN[i + 3 * j] = Xi[i + 3 * j] - beta * Xn[i] * nX[j] / den;
}

void VONMIS2D(Vec1<double> r, std::span<double, 9> DTAN, std::span<double, 3> SIG, std::span<const double, 3> EPS,
              int LAWVM, bool& Lerror, LawLog& log) {
  Lerror = false;
  std::fill(SIG.begin(), SIG.end(), 0.0);
  std::fill(DTAN.begin(), DTAN.end(), 0.0);
  double nu = 0.0;
  const VMHardening h = vmHardening(r, LAWVM, nu);
  const M3x3 D = planeStressD(r(1), nu);
  V3d etot{}, ee{};
  for (int i = 0; i < 3; ++i) {
    etot[i] = EPS[i] + r(13 + i);
    // Slots 9-11 are read here but not updated by this routine.
    ee[i] = etot[i] - r(9 + i);
  }
  const V3d str = mul(D, ee);
  const double sy0 = SIGYVM2D(Q(r(16)), h);
  const double q = quadP(str);
  auto msg = checkSqrtLines(q, "rdt(i1)", "fVonMises2");
  if (!msg.empty()) {
    log.listingThenConsole(msg);
    Lerror = true;
    return;
  }
  const double fval = std::sqrt(HALF * q) - sy0;
  if (fval <= 0.0) {
    for (int i = 0; i < 3; ++i) {
      SIG[i] = str[i];
      r(20 + i) = etot[i];
      r(24 + i) = str[i];
    }
    std::copy(D.begin(), D.end(), DTAN.begin());
    // No plastic flow, yet the iteration slot still has to be written, or it would keep the value
    // of an earlier plastic iteration.
    r(23) = r(16);
    return;
  }
  const double dl = RTNEWT(h, str, D, r(16), Lerror, log);
  if (log.stop) return;
  // On this exit SIG and DTAN remain zero and slots 20-26 keep their earlier contents.
  if (Lerror) {
    log.listing(freeLine("Lerror returned from RTNEWT to VONMIS2D."));
    return;
  }
  const double ep = r(16) + dl;
  const double sy = SIGYVM2D(Q(ep), h);
  V3d sig{};
  // The stress is recomputed because the one inside RTNEWT is local to it.
  SIGF(sy, D, str, dl, sig, log);
  if (log.stop) return;
  for (int i = 0; i < 3; ++i) {
    SIG[i] = sig[i];
    r(20 + i) = etot[i];
    r(24 + i) = sig[i];
  }
  r(23) = ep;

  vonMisesTangent(D, sig, sy, dl, DSIGYVM2D(ep, h), DTAN, log);
}

}  // namespace torva
