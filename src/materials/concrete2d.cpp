#include "materials/concrete2d.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "frame/guards.h"
#include "frame/io.h"
#include "frame/tools.h"
#include "materials/planestress.h"
#include "materials/principalreturn.h"
#include "materials/small3.h"
#include "materials/twosurface.h"

namespace torva {

namespace {

using namespace small3;

using twosurface::PR;
using twosurface::QV;

// The compressive curve before the peak, as a fraction of fc: a sixth root
// that starts at 0.305 and reaches 1 with zero slope at K = eps_c1 / 3.
double compressionRise(double K, double epsc1) {
  const double u = (3.0 * std::max(0.0, K / epsc1) - 1.0) / 1.0004;
  return std::pow(1.0 - u * u, 1.0 / 6.0);
}

// The tension curve at K, shared by its value and its slope: the branch
// (0 no tensile strength, 1 a negative K, with its warning, 2 the quarter
// ellipse up to kt1, 3 the softening line to kt2, 4 beyond), kt1, kt2, and
// on the ellipse u and v = 1 - u² (flag: the guard of v fired).
int tensionBranch(double K, double EPSC1, double EPSCU1, double FC, double FT, double E, const char* routine,
                  const char* guardLabel, double& kt1, double& kt2, double& u, double& v, bool& flag, LawLog& log) {
  flag = false;
  if (FT == 0.0) return 0;
  kt1 = EPSC1 * FT / FC - FT / E;
  kt2 = EPSCU1 * FT / FC;
  if (K < 0.0) {
    log.listing(std::string(" WARNING from subr. ") + routine + ". Hardening parameter < 0. :" + fmtG(K, 10, 3));
    return 1;
  }
  if (K <= kt1) {
    u = (K - kt1) / (1.0001 * kt1);
    v = 1.0 - u * u;
    if (!rootable(v, "rloc2", guardLabel, log)) flag = true;
    return 2;
  }
  return K <= kt2 ? 3 : 4;
}

void notThreeComponents(const char* heading, LawLog& log) {
  log.fatal({heading, "   This function is not defined for n.ne.3"});
}

void fill(std::span<double, 9> A, double v) { std::fill(A.begin(), A.end(), v); }

}  // namespace

Concrete2D concrete2D(Vec1<const double> r) {
  Concrete2D c;
  c.epsc1 = r(5);
  c.epscu1 = r(6);
  c.fc = r(3);
  c.ft = r(4);
  c.E = r(1);
  c.nu = r(2);
  return c;
}

double FHARDENING_CONCEC2_C(double K, double EPSC1, double EPSCU1, double FC, bool& flag, LawLog& log) {
  flag = false;
  const double a = EPSC1 / 3.0;
  if (K < 0.0) {
    log.listing("");
    log.listing("");
    log.listing(" FHARDENING_CONCEC2_C. Warning. Hardening parameter < 0.");
    log.listing(" FHARDENING_CONCEC2_C.  rkappaic =" + fmtF(K, 12, 7));
    log.listing(" FHARDENING_CONCEC2_C.  eps_increase:" + fmtF(a, 12, 7));
    log.listing(" FHARDENING_CONCEC2_C.  epscu       :" + fmtF(EPSCU1, 12, 7));
    flag = true;
  }
  double g = 0.0;
  if (K <= a) {
    g = compressionRise(K, EPSC1);
  } else if (K <= EPSCU1) {
    g = 1.0 - (K - a) / (EPSCU1 - a);
  }
  const double result = FC * g;
  if (flag) log.listing(" FHARDENING_CONCEC2_C.  => fhardening_concec2_c:" + fmtF(result, 12, 0));
  return result;
}

double DFHARDENING_CONCEC2_C(double K, double EPSC1, double EPSCU1, double FC) {
  if (K < 0.0) return 0.0;
  const double a = EPSC1 / 3.0;
  if (K <= a) {
    const double u = (3.0 * K / EPSC1 - 1.0) / 1.0004;
    return -FC * u * std::pow(1.0 - u * u, -5.0 / 6.0) / EPSC1;
  }
  if (K <= EPSCU1) return -FC / (EPSCU1 - a);
  return 0.0;
}

double FHARDENING_CONCEC2_T(double K, double EPSC1, double EPSCU1, double FC, double FT, double E, bool& flag,
                            LawLog& log) {
  double kt1 = 0.0, kt2 = 0.0, u = 0.0, v = 0.0;
  switch (tensionBranch(K, EPSC1, EPSCU1, FC, FT, E, "FHARDENING_CONCEC2_T", "fhardening_concec2_t", kt1, kt2, u, v,
                        flag, log)) {
    case 1:
      return FT * std::sqrt(1.0 - 1.0 / (1.0001 * 1.0001));
    case 2:
      return flag ? 0.0 : FT * std::sqrt(v);
    case 3:
      return FT * (1.0 - (K - kt1) / (kt2 - kt1));
    default:
      return 0.0;
  }
}

double DFHARDENING_CONCEC2_T(double K, double EPSC1, double EPSCU1, double FC, double FT, double E, bool& flag,
                             LawLog& log) {
  double kt1 = 0.0, kt2 = 0.0, u = 0.0, v = 0.0;
  switch (tensionBranch(K, EPSC1, EPSCU1, FC, FT, E, "DFHARDENING_CONCEC2_T", "dfhardening_concec2t", kt1, kt2, u, v,
                        flag, log)) {
    case 1:
      return FT / (kt1 * 1.0001 * 1.0001 * std::sqrt(1.0 - 1.0 / (1.0001 * 1.0001)));
    case 2:
      return flag ? 0.0 : -FT * u / (1.0001 * kt1 * std::sqrt(v));
    case 3:
      return -FT / (kt2 - kt1);
    default:
      return 0.0;
  }
}

double SIGMAEQRANKINE(std::span<const double, 3> S, int N, bool& flag, LawLog& log) {
  flag = false;
  if (N != 3) {
    notThreeComponents(" ERROR in function SIGMAEQRANKINE.", log);
    return 0.0;
  }
  const double d = S[0] - S[1];
  const double r2 = d * d + 4.0 * S[2] * S[2];
  if (!rootable(r2, "rloc", "sigmaeqRankine", log)) {
    flag = true;
    return 0.0;
  }
  return (S[0] + S[1] + std::sqrt(r2)) / 2.0;
}

double sigmaeqVonMises_c(std::span<const double, 3> S, int N, bool& flag, LawLog& log) {
  flag = false;
  if (N != 3) {
    notThreeComponents(" ERROR in function SIGMAEQVONMISES.", log);
    return 0.0;
  }
  // Biaxial tension has no compression equivalent.
  if (S[0] > 0.0 && S[1] > 0.0) return 0.0;
  const double v = S[0] * S[0] - S[0] * S[1] + S[1] * S[1] + 3.0 * S[2] * S[2];
  if (!rootable(v, "rloc", "sigmaeqVonMises_c", log)) {
    flag = true;
    return 0.0;
  }
  return std::sqrt(v);
}

void DSIGMAEQRANKINE(std::span<const double, 3> S, std::span<double, 3> G, int N, bool& flag, LawLog& log) {
  flag = false;
  if (N != 3) return notThreeComponents(" ERROR in function DSIGMAEQRANKINE.", log);
  const double d = S[0] - S[1];
  const double r2 = d * d + 4.0 * S[2] * S[2];
  if (!rootable(r2, "racine", "Vconc2D", log)) {
    flag = true;
    return;
  }
  const double r = std::sqrt(r2);
  if (r >= sp(1.0e-6f)) {
    G[0] = (1.0 + d / r) / 2.0;
    G[1] = (1.0 - d / r) / 2.0;
    G[2] = 2.0 * S[2] / r;
  } else {
    // The apex of the surface: the direction of equal biaxial tension.
    G[0] = G[1] = std::sqrt(2.0) / 2.0;
    G[2] = 0.0;
  }
}

void DSIGMAEQVONMISES(std::span<const double, 3> S, std::span<double, 3> G, int N, bool& flag, LawLog& log) {
  flag = false;
  if (N != 3) return notThreeComponents(" ERROR in function DSIGMAEQVONMISES.", log);
  const double v = S[0] * S[0] - S[0] * S[1] + S[1] * S[1] + 3.0 * S[2] * S[2];
  if (!rootable(v, "rloc", "dsigmaeqVonmises", log)) {
    flag = true;
    return;
  }
  const double q = std::sqrt(v);
  G[0] = (2.0 * S[0] - S[1]) / (2.0 * q);
  G[1] = (2.0 * S[1] - S[0]) / (2.0 * q);
  G[2] = 6.0 * S[2] / (2.0 * q);
}

void SIGF2D(std::span<const double, 3> SIGE, double DLT, double DLC, std::span<double, 3> SIGOUT, double RKT0,
            double RKC0, const Concrete2D& c, int NTOT, bool& flag, LawLog& log) {
  flag = false;
  // D (1/2, 1/2, 0) = Em (1/2, 1/2, 0).
  const double Em = c.E / (1.0 - c.nu);
  const double kt = RKT0 + DLT, kc = RKC0 + DLC;
  bool tflag = false;
  const double tt = FHARDENING_CONCEC2_T(kt, c.epsc1, c.epscu1, c.fc, c.ft, c.E, tflag, log);
  const double tc = FHARDENING_CONCEC2_C(kc, c.epsc1, c.epscu1, c.fc, flag, log);
  if (flag) {
    log.listing(freeLine("SIGF2D. lerror est TRUE dans SIGF2D (avant le format 2)"));
    log.listing(freeWithInt("SIGF2D. ntot = ", NTOT));
    return;
  }
  // The mean stress of the return is known first: Q leaves it alone and the
  // compression part scales it by tc / (tc + Em DLC / 2). psi1 is then the
  // Mohr radius that puts the returned stress on the tension surface.
  const double a = SIGE[0] + SIGE[1] - DLT * Em;
  const double psi1 = DLC != 0.0 ? tt - tc * a / (2.0 * tc + Em * DLC) : tt - a / 2.0;
  M A{};
  if (std::fabs(tc) < sp(0.1f)) {
    // The compressive strength is exhausted: the point carries nothing.
  } else if (std::fabs(psi1) < sp(0.001f)) {
    // At the apex of the tension surface: equal biaxial stress.
    A[0] = A[1] = A[3] = A[4] = 0.5;
  } else {
    const M D = planeStressD(c.E, c.nu);
    const M DP = mul(D, PR), DQ = mul(D, QV);
    const double ct = DLT / (2.0 * psi1), cc = DLC / (2.0 * tc);
    for (int k = 0; k < 9; ++k) A[k] = IDENTITY[k] + ct * DP[k] + cc * DQ[k];
    double det = 0.0;
    DET3(A, det);
    if (det == 0.0) {
      // Cannot happen for multipliers on the surfaces; reported so that the
      // step is retried rather than divided by zero.
      log.listing(freeWithInt("SIGF2D. The return matrix is singular. ntot = ", NTOT));
      flag = true;
      return;
    }
    INV3(A, det);
  }
  const V cv = {SIGE[0] - DLT * Em / 2.0, SIGE[1] - DLT * Em / 2.0, SIGE[2]};
  const V s = mul(A, cv);
  for (int i = 0; i < 3; ++i) SIGOUT[i] = s[i];
}

void FIND_F(std::span<double, 2> F, std::span<const double, 3> SIGE, double RKAPPAT, double RKAPPAC, double X1,
            double X2, const Concrete2D& c, int NTOT, bool& flag, LawLog& log) {
  flag = false;
  V s{};
  SIGF2D(SIGE, X1, X2, s, RKAPPAT, RKAPPAC, c, NTOT, flag, log);
  if (flag) {
    log.listing(" FINDF after SIGF2D, format 13");
    return;
  }
  const double tt = FHARDENING_CONCEC2_T(RKAPPAT + X1, c.epsc1, c.epscu1, c.fc, c.ft, c.E, flag, log);
  const double tc = FHARDENING_CONCEC2_C(RKAPPAC + X2, c.epsc1, c.epscu1, c.fc, flag, log);
  if (flag) {
    log.listing(" The hardening function was called by subr. FIND_F.");
    log.listing("   This is format line # 2 and NTOT =" + fmtI(NTOT, 6));
    return;
  }
  F[0] = SIGMAEQRANKINE(s, 3, flag, log);
  if (flag) {
    log.listing(freeLine(" LERROR returned from SIGMAEQRANKINE to subroutine FIND_F"));
    return;
  }
  F[0] -= tt;
  F[1] = SIGMAEQVONMISES(s, 3, flag, log);
  if (flag) {
    log.listing(freeLine(" LERROR returned from SIGMAEQVonMises to subroutine FIND_F"));
    return;
  }
  F[1] -= tc;
}

namespace {

// BROYDEN's iteration; itermax tells that the 90 iterations were used up.
void broydenIterate(double RKT, double RKC, std::span<const double, 3> SIGE, const std::array<double, 9>& D,
                    double RKAPPAT, double RKAPPAC, std::span<double, 2> X, const Concrete2D& c, int NTOT,
                    bool& Lerror, bool& itermax, LawLog& log) {
  Lerror = false;
  itermax = false;
  double F[2] = {0.0, 0.0}, f[2] = {0.0, 0.0};
  if (RKT == 0.0 && RKC == 0.0) {
    log.fatal({freeLine("problem : rkt = 0 and rkc = 0 in broyden")});
    return;
  }
  bool fl = false;
  FIND_F(f, SIGE, RKAPPAT, RKAPPAC, X[0], X[1], c, NTOT, fl, log);
  if (fl) {
    log.listing(freeLine(" Error after find_F"));
    Lerror = true;
    return;
  }
  if (f[0] == 0.0 && f[1] == 0.0) {
    Lerror = true;
    log.listing(freeWithInt(" BROYDEN   Error. f(1) and f(2) = 0. Ntot = ", NTOT));
    return;
  }
  f[0] *= RKT;
  f[1] *= RKC;

  // Initial Jacobian at the trial stress. The gradient of an inactive
  // surface is zero (not evaluated: the von Mises one has no direction at
  // zero stress).
  V nt{}, nc{};
  if (RKT != 0.0) {
    DSIGMAEQRANKINE(SIGE, nt, 3, fl, log);
    if (fl) return void(Lerror = true);
    for (double& v : nt) v *= RKT;
  }
  if (RKC != 0.0) {
    DSIGMAEQVONMISES(SIGE, nc, 3, fl, log);
    if (fl) return void(Lerror = true);
    for (double& v : nc) v *= RKC;
  }
  const double att = quad(nt, D, nt), atc = quad(nt, D, nc), acc = quad(nc, D, nc);
  double ht = DFHARDENING_CONCEC2_T(RKAPPAT, c.epsc1, c.epscu1, c.fc, c.ft, c.E, fl, log);
  if (fl) return void(Lerror = true);
  double hc = DFHARDENING_CONCEC2_C(RKAPPAC, c.epsc1, c.epscu1, c.fc);
  // A softening slope at least as steep as the elastic term would turn the
  // sign of the diagonal: it is left out of the first Jacobian.
  if (att > 0.0 && ht < 0.0 && std::fabs(ht) >= std::fabs(att)) {
    log.listing(freeLine("Condition on df11 met in BROYDEN"));
    ht = 0.0;
  }
  if (acc > 0.0 && hc < 0.0 && std::fabs(hc) >= std::fabs(acc)) {
    log.listing(freeLine("Condition on df22 met in BROYDEN"));
    hc = 0.0;
  }
  const double B11 = 1.0 - att - RKT * ht - RKT, B12 = -atc, B21 = -atc, B22 = 1.0 - acc - RKC * hc - RKC;
  const double det = B11 * B22 - B12 * B21;
  if (det == 0.0) {
    const std::string m = freeWithInt(" BROYDEN: problem. dtmB.eq.0, with B= initial Jacobian. NTOT =", NTOT);
    log.listing(m);
    log.console(m);
    Lerror = true;
    return;
  }
  // Inverse Jacobian, column-major 2 x 2.
  double Bi[4] = {B22 / det, -B21 / det, -B12 / det, B11 / det};
  const double tiny = sp(1.0e-16f);
  double crit = 0.0;
  for (int iter = 1; iter <= 90; ++iter) {
    double dx[2], xn[2];
    for (int k = 0; k < 2; ++k) {
      dx[k] = -(Bi[k] * f[0] + Bi[k + 2] * f[1]);
      if (std::fabs(dx[k]) < tiny) dx[k] = 0.0;
    }
    for (int k = 0; k < 2; ++k) {
      xn[k] = X[k] + dx[k];
      // A multiplier never becomes negative.
      if (xn[k] < 0.0) {
        dx[k] = -X[k];
        xn[k] = 0.0;
      }
    }
    if (dx[0] != 0.0 || dx[1] != 0.0) {
      xn[0] *= RKT;
      xn[1] *= RKC;
      FIND_F(F, SIGE, RKAPPAT, RKAPPAC, xn[0], xn[1], c, NTOT, fl, log);
      if (fl) {
        log.listing(freeLine(" Error after find_F"));
        Lerror = true;
        return;
      }
      F[0] *= RKT;
      F[1] *= RKC;
      const double y[2] = {F[0] - f[0], F[1] - f[1]};
      twosurface::broydenInverseUpdate(Bi, dx, y);
    }
    X[0] = xn[0];
    X[1] = xn[1];
    if (iter >= 2) {
      crit = 0.0;
      for (int k = 0; k < 2; ++k)
        if (X[k] != 0.0) crit = std::max(crit, std::fabs(dx[k] / X[k]));
      if (crit < sp(1.0e-4f) || (std::fabs(F[0]) <= 10.0 && std::fabs(F[1]) <= 10.0)) return;
    }
    f[0] = F[0];
    f[1] = F[1];
  }
  log.listing(" itermax exceeded in Broyden, test:" + fmtE(crit, 9, 2) + ", ft:" + fmtE(F[0], 9, 2) + " N/m" +
              SQUARED + ", fc:" + fmtE(F[1], 9, 2) + " N/m" + SQUARED);
  log.listing("  ntot = " + fmtI(NTOT, 6));
  // The multipliers do not put the stress on the surfaces: the step is
  // retried rather than carried on with them.
  Lerror = true;
  itermax = true;
}

}  // namespace

void BROYDEN(double RKT, double RKC, std::span<const double, 3> SIGE, const std::array<double, 9>& D, double RKAPPAT,
             double RKAPPAC, std::span<double, 2> X, const Concrete2D& c, int NTOT, bool& Lerror, LawLog& log) {
  bool itermax = false;
  broydenIterate(RKT, RKC, SIGE, D, RKAPPAT, RKAPPAC, X, c, NTOT, Lerror, itermax, log);
}

namespace {

// Consistent tangent at the returned stress s for the multipliers lt, lc
// and the current parameters kt, kc. False when it fails (lines in log).
bool concreteTangent(const Concrete2D& c, const M& D, std::span<const double, 3> s, double lt, double lc,
                     double kt, double kc, double rkt, double rkc, int NTOT, std::span<double, 9> DTAN,
                     LawLog& log) {
  bool fl = false;
  const double ftk = FHARDENING_CONCEC2_T(kt, c.epsc1, c.epscu1, c.fc, c.ft, c.E, fl, log);
  if (fl) return false;
  const double psi = ftk - (s[0] + s[1]) / 2.0;
  // At the apex of the tension surface the stress no longer follows the
  // strain.
  if (std::fabs(psi) <= sp(1.0e-5f) * c.fc) {
    fill(DTAN, 0.0);
    return true;
  }
  const double fck = FHARDENING_CONCEC2_C(kc, c.epsc1, c.epscu1, c.fc, fl, log);
  if (fl) {
    log.listing(" lerror = true in the hardening function.");
    log.listing("   This is format line # 4 (beginning of tangent matrix) and NTOT =" + fmtI(NTOT, 6));
    return false;
  }
  // An exhausted compressive strength returns zero stress (below 0.1 N/m²
  // the return gives nothing), and zero stress has no flow direction.
  if (std::fabs(fck) < sp(0.1f)) {
    fill(DTAN, 0.0);
    return true;
  }
  // Curvatures of both surfaces at psi (the Rankine radius) and fck.
  M H{};
  if (!twosurface::consistentH(D, s, lt, psi, lc, fck, H)) {
    log.listing(freeWithInt(" VCONC2D. The plastic stiffness matrix cannot be inverted. NTOT =", NTOT));
    return false;
  }
  const double ht = DFHARDENING_CONCEC2_T(kt, c.epsc1, c.epscu1, c.fc, c.ft, c.E, fl, log);
  if (fl) return false;
  const double hc = DFHARDENING_CONCEC2_C(kc, c.epsc1, c.epscu1, c.fc);
  V nt{}, nc{};
  if (rkt != 0.0) {
    DSIGMAEQRANKINE(s, nt, 3, fl, log);
    if (fl) return false;
  }
  if (rkc != 0.0) {
    DSIGMAEQVONMISES(s, nc, 3, fl, log);
    if (fl) return false;
  }
  if (!twosurface::projectTangent(H, nt, nc, rkt, rkc, ht, hc, DTAN)) {
    log.listing(freeWithInt(" VCONC2D. Singular consistency matrix of the tangent. NTOT =", NTOT));
    return false;
  }
  return true;
}

}  // namespace

void VCONC2D(Vec1<double> r, std::span<double, 9> DTAN, std::span<double, 3> SIG, std::span<const double, 3> EPS,
             int NTOT, bool& Lerror, LawLog& log) {
  Lerror = false;
  const Concrete2D c = concrete2D(r);
  const double rkt0 = r(10), rkc0 = r(16);
  const M D = planeStressD(c.E, c.nu);
  // Elastic strain and trial stress.
  V em{};
  for (int i = 0; i < 3; ++i) em[i] = EPS[i] + r(13 + i) - r(17 + i);
  const V se = mul(D, em);
  bool fl = false;
  const double fck = FHARDENING_CONCEC2_C(rkc0, c.epsc1, c.epscu1, c.fc, fl, log);
  if (fl) {
    log.listing(" The hardening function was called by subr. VCONC2D.");
    log.listing("   This is format line # 5 (beginning of the subr.) and NTOT =" + fmtI(NTOT, 6));
    Lerror = true;
    return;
  }
  const double ftk = FHARDENING_CONCEC2_T(rkt0, c.epsc1, c.epscu1, c.fc, c.ft, c.E, fl, log);
  if (fl) return void(Lerror = true);
  bool flc = false;
  const double sc = sigmaeqVonMises_c(se, 3, flc, log);
  const double st = SIGMAEQRANKINE(se, 3, fl, log);
  if (fl) {
    log.listing(freeLine(" LERROR returned from SIGMAEQRANKINE to VCONC2D"));
    Lerror = true;
    return;
  }
  if (sc - fck < 10.0 && st - ftk < 10.0) {
    // Elastic: the parameters carry over unchanged.
    for (int i = 0; i < 3; ++i) {
      SIG[i] = se[i];
      r(24 + i) = se[i];
    }
    std::copy(D.begin(), D.end(), DTAN.begin());
    r(11) = r(10);
    r(23) = r(16);
  } else {
    // A surface violated by less than 10 N/m² is still taken as active
    // when the other one is violated.
    double rkt = 1.0, rkc = 1.0;
    if (sc - fck < 0.0) {
      rkc = 0.0;
    } else if (st - ftk < 0.0) {
      rkt = 0.0;
    }
    double x[2] = {0.0, 0.0};
    bool itermax = false;  // (any failure of the solver is handled alike)
    // The quasi-Newton solver writes into its own log: its lines reach the
    // listing with its answer, or with the failure of both solvers.
    LawLog blog;
    broydenIterate(rkt, rkc, se, D, rkt0, rkc0, x, c, NTOT, Lerror, itermax, blog);
    if (blog.stop) {
      appendLawLog(log, blog);
      return;
    }
    // Its answer is kept when it meets the flow rule and puts the stress on
    // its surfaces and inside the other one. Otherwise (or when it fails)
    // the multipliers are found again on the principal conditions, for the
    // same active surfaces, then both, then each alone.
    auto strengths = [&](const double xx[2], double& tt, double& tc) {
      bool f = false;
      tt = FHARDENING_CONCEC2_T(rkt0 + xx[0], c.epsc1, c.epscu1, c.fc, c.ft, c.E, f, log);
      tc = FHARDENING_CONCEC2_C(rkc0 + xx[1], c.epsc1, c.epscu1, c.fc, f, log);
    };
    const PrincipalReturn<decltype(strengths)> pr(se, c.E, c.nu, strengths);
    double rk[2] = {rkt, rkc};
    bool kept = false;
    const bool found = checkedMultipliers(pr, Lerror, rk, x, kept);
    if (kept) appendLawLog(log, blog);
    if (!found) {
      appendLawLog(log, blog);
      log.listing(freeWithInt("lerror is returned from BROYDEN to VCONC2D. Ntot =", NTOT));
      Lerror = true;
      return;
    }
    Lerror = false;
    tangentActiveSet(pr, x, rk);
    rkt = rk[0];
    rkc = rk[1];
    const double kt = rkt0 + x[0], kc = rkc0 + x[1];
    V s{};
    SIGF2D(se, x[0], x[1], s, rkt0, rkc0, c, NTOT, fl, log);
    if (fl) {
      const std::string m = freeLine(" lerror = true in sigf2D.");
      log.listing(m);
      log.console(m);
      Lerror = true;
      return;
    }
    for (int i = 0; i < 3; ++i) {
      SIG[i] = s[i];
      r(24 + i) = s[i];
    }
    r(23) = kc;
    r(11) = kt;
    if (!concreteTangent(c, D, s, x[0], x[1], kt, kc, rkt, rkc, NTOT, DTAN, log)) {
      Lerror = true;
      return;
    }
  }
  for (int i = 0; i < 3; ++i) r(20 + i) = EPS[i] + r(13 + i);
}

void concrete2DCommit(Vec1<double> r) {
  if (r(9) == 1.0) return;
  // The compression parameter has reached its ultimate value: the point
  // is switched off for good.
  if (r(6) <= r(23)) {
    r(9) = 1.0;
    return;
  }
  for (int i = 0; i < 3; ++i) r(13 + i) = r(20 + i);
  r(16) = r(23);
  r(10) = r(11);
  r(12) = r(27);
  // Plastic strain: strain less the elastic strain C sigma of the stress.
  const double E = r(1), nu = r(2);
  const double c11 = 1.0 / E, c12 = -nu / E, c33 = 2.0 * (1.0 + nu) / E;
  const double s1 = r(24), s2 = r(25), s3 = r(26);
  r(17) = r(20) - (c11 * s1 + c12 * s2);
  r(18) = r(21) - (c12 * s1 + c11 * s2);
  r(19) = r(22) - c33 * s3;
}

}  // namespace torva
