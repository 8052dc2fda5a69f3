#include "materials/vmrank.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "frame/guards.h"
#include "frame/io.h"
#include "frame/tools.h"
#include "materials/concrete2d.h"
#include "materials/planestress.h"
#include "materials/principalreturn.h"
#include "materials/small3.h"
#include "materials/twosurface.h"

namespace torva {

namespace {

using namespace small3;

// Rankine matrix: sqrt(s' PR s / 2) is the radius of Mohr's circle; von
// Mises matrix: sqrt(s' PVM s / 2) is the von Mises stress.
using twosurface::PR;
constexpr const M& PVM = twosurface::QV;

void parabolicSoftening(const char* fn, LawLog& log) {
  log.fatal({freeLine(" Parabolic softening in compression"), freeLine(std::string(" Not yet foressen in function ") + fn)},
            Route::ListingOnly);
}

}  // namespace

double SIGMAEQ1(double kappa, double ft, int N, double kappau, LawLog& log) {
  if (N == 1) return kappa <= kappau ? ft * (1.0 - kappa / kappau) : 0.0;
  if (N == 2) return ft * std::exp(-kappa / kappau);
  log.fatal({freeLine(" wrong N value in fct SIGMAEQ1, file VMRANK")}, Route::ListingOnly);
  return 0.0;
}

double sigmaeq2(double kappa, double fc, int N, double epsc1, double epscu, LawLog& log) {
  const double a = epsc1 / 3.0;
  if (kappa <= a) {
    // The rising branch of the plane-stress concrete: fc with zero slope at
    // the peak, where the linear softening starts.
    bool flag = false;
    return FHARDENING_CONCEC2_C(std::max(kappa, 0.0), epsc1, epscu, fc, flag, log);
  }
  if (N == 1) return kappa < epscu ? fc * (epscu - kappa) / (epscu - a) : 0.0;
  parabolicSoftening("sigmaeq2", log);
  return 0.0;
}

double rh1(double kappa, double ft, int N, double kappau, LawLog& log) {
  if (N == 1) return kappa <= kappau ? -ft / kappau : 1.0;
  if (N == 2) return -(ft / kappau) * std::exp(-kappa / kappau);
  log.listing(freeLine(" wrong N value in function rh1, file VMRANK"));
  return 0.0;
}

double rh2(double kappa, double fc, int N, double epsc1, double epscu, LawLog& log) {
  const double a = epsc1 / 3.0;
  if (kappa <= a) return DFHARDENING_CONCEC2_C(kappa, epsc1, epscu, fc);
  if (N == 1) return kappa <= epscu ? -fc / (epscu - a) : 1.0;
  parabolicSoftening("rh2", log);
  return 0.0;
}

double FRANKINE(std::span<const double, 3> sig, double sigt, bool& Lerror, LawLog& log) {
  Lerror = false;
  const double rho = quad(sig, PR, sig) / 2.0;
  if (!rootable(rho, "rloc", "Vmrank", log)) {
    Lerror = true;
    return 0.0;
  }
  return std::sqrt(rho) + (sig[0] + sig[1]) / 2.0 - sigt;
}

double fVonMises2(std::span<const double, 3> sig, double sigc, bool& Lerror, LawLog& log) {
  Lerror = false;
  const double t = quad(sig, PVM, sig);
  if (!rootable(t, "rdt(i1)", "fVonMises2", log)) {
    Lerror = true;
    return 0.0;
  }
  return std::sqrt(t / 2.0) - sigc;
}

void DFRANKINE(std::span<const double, 3> sig, double sigt, std::span<double, 3> n) {
  const double r = sigt - (sig[0] + sig[1]) / 2.0;
  if (std::fabs(r) <= sp(1e-4f) * sigt) {
    n[0] = n[1] = std::sqrt(2.0) / 2.0;
    n[2] = 0.0;
    return;
  }
  const V p = mul(PR, sig);
  n[0] = p[0] / (2.0 * r) + 0.5;
  n[1] = p[1] / (2.0 * r) + 0.5;
  n[2] = p[2] / (2.0 * r);
}

void DFVONMISES2(std::span<const double, 3> sig, double sigc, std::span<double, 3> n) {
  const double s = std::fabs(sigc) < 5e-11 ? sp(1e12f) : 1.0 / (2.0 * sigc);
  const V p = mul(PVM, sig);
  for (int i = 0; i < 3; ++i) n[i] = s * p[i];
}

VMRankPoint vmRankPoint(Vec1<const double> r) {
  VMRankPoint p;
  p.E = r(1);
  p.nu = r(2);
  p.fc = r(3);
  p.ft = r(4);
  p.epsc1 = r(5);
  p.epscu = r(6);
  p.kappa2 = r(11);
  p.kappa1 = r(16);
  p.kappau = sp(0.01f);
  return p;
}

void RESVMRK(const VMRankPoint& p, std::span<const double, 3> sigtr, double x1, double x2, std::span<double, 3> sig,
             LawLog& log) {
  const double st = SIGMAEQ1(p.kappa1 + x1, p.ft, p.N1, p.kappau, log);
  const double C = sigmaeq2(p.kappa2 + x2, p.fc, p.N2, p.epsc1, p.epscu, log);
  const double E = p.E, nu = p.nu;
  const double G = E / (2.0 * (1.0 + nu)), D = E / (1.0 - nu);
  // Twice the mean stress after the Rankine part of the return, and the
  // Mohr radius that puts the returned stress on the Rankine surface.
  const double s = sigtr[0] + sigtr[1] - D * x1;
  const double r = x2 != 0.0 ? st - s * C / (2.0 * C + D * x2) : st - s / 2.0;
  M A{};
  if (std::fabs(C) < sp(0.1f)) {
    // Compression strength exhausted: no stress.
  } else if (std::fabs(r) < sp(0.001f)) {
    // At the apex of the Rankine surface.
    A[0] = A[1] = A[3] = A[4] = 0.5;
  } else {
    // The inverse of I + x1 De PR / (2 r) + x2 De PVM / (2 C), written out.
    const double K = C / (C + x2 * D / 2.0);
    const double W = r * C + (3.0 * r * x2 + C * x1) * G;
    const double q = E / (2.0 * (1.0 - nu * nu));
    A[0] = A[4] = K * (C * (r + x1 * G / 2.0) + r * x2 * q * (2.0 - nu)) / W;
    A[1] = A[3] = K * (C * x1 * G / 2.0 + r * x2 * q * (1.0 - 2.0 * nu)) / W;
    A[8] = r * C / W;
  }
  const V c = {sigtr[0] - x1 * D / 2.0, sigtr[1] - x1 * D / 2.0, sigtr[2]};
  const V out = mul(A, c);
  for (int i = 0; i < 3; ++i) sig[i] = out[i];
}

namespace {

// Broydn's iteration; jmax tells that the 60 iterations were used up.
void broydnIterate(double& c1, double& c2, const VMRankPoint& p, std::span<const double, 3> sigtr, const M& De,
                   std::span<double, 2> x, bool& Lerror, bool& jmax, LawLog& log) {
  Lerror = false;
  jmax = false;
  // Residuals (c1 f1, c2 f2) at the multipliers y; false when a guard fires.
  auto residual = [&](double y1, double y2, double kc1, double kc2, double F[2]) {
    V s{};
    RESVMRK(p, sigtr, y1, y2, s, log);
    bool e = false;
    const double f1 = FRANKINE(s, SIGMAEQ1(p.kappa1 + kc1, p.ft, p.N1, p.kappau, log), e, log);
    if (e) return false;
    const double f2 = fVonMises2(s, sigmaeq2(p.kappa2 + kc2, p.fc, p.N2, p.epsc1, p.epscu, log), e, log);
    if (e) return false;
    F[0] = f1;
    F[1] = f2;
    return true;
  };
  bool switched = false;
restart:
  x[0] = x[1] = 0.0;
  {
    const double st0 = SIGMAEQ1(p.kappa1, p.ft, p.N1, p.kappau, log);
    const double h1 = rh1(p.kappa1, p.ft, p.N1, p.kappau, log);
    const double sc0 = sigmaeq2(p.kappa2, p.fc, p.N2, p.epsc1, p.epscu, log);
    const double h2 = rh2(p.kappa2, p.fc, p.N2, p.epsc1, p.epscu, log);
    if (log.stop) return;
    V nR{}, nV{};
    DFRANKINE(sigtr, st0, nR);
    DFVONMISES2(sigtr, sc0, nV);
    for (int i = 0; i < 3; ++i) {
      nR[i] *= c1;
      nV[i] *= c2;
    }
    if (c1 == 0.0 && c2 == 0.0) {
      log.fatal({freeLine("problem : c1 = 0 and c2 = 0 in broydn")}, Route::ListingOnly);
      return;
    }
    const double J11 = -(c1 + quad(nR, De, nR) - 1.0 + c1 * h1), J12 = -quad(nR, De, nV);
    const double J21 = -quad(nV, De, nR), J22 = -(c2 + quad(nV, De, nV) - 1.0 + c2 * h2);
    const double d = J11 * J22 - J12 * J21;
    if (d == 0.0) {
      log.listing(freeLine("probleme dans l\"inversion du jacobien initial"));
      Lerror = true;
      return;
    }
    // Inverse Jacobian, column-major 2 x 2.
    double B[4] = {J22 / d, -J21 / d, -J12 / d, J11 / d};
    const double tiny = sp(1e-16f);
    for (int j = 1; j <= 60; ++j) {
      double F[2];
      if (!residual(x[0], x[1], x[0], x[1], F)) return void(Lerror = true);
      F[0] *= c1;
      F[1] *= c2;
      double dx[2];
      for (int i = 0; i < 2; ++i) {
        dx[i] = -(B[i] * F[0] + B[i + 2] * F[1]);
        if (std::fabs(dx[i]) < tiny) dx[i] = 0.0;
      }
      double xn[2] = {x[0] + dx[0], x[1] + dx[1]};
      if (dx[0] != 0.0 || dx[1] != 0.0) {
        if (c1 == 1.0 && c2 == 1.0 && !switched) {
          double T[2];
          if (xn[0] < 0.0 && xn[1] > 0.0) {
            // Is the stress returned by the compression surface alone inside
            // the tension surface?
            if (!residual(0.0, xn[1], 0.0, xn[1], T)) return void(Lerror = true);
            if (T[0] < 1.0 && T[1] >= 0.0) {
              c1 = 0.0;
              c2 = 1.0;
              switched = true;
              goto restart;
            }
          } else if (xn[1] < 0.0 && xn[0] > 0.0) {
            if (!residual(xn[0], 0.0, xn[0], 0.0, T)) return void(Lerror = true);
            if (T[0] >= 0.0 && T[1] < 1.0) {
              c1 = 1.0;
              c2 = 0.0;
              switched = true;
              goto restart;
            }
          }
        }
        xn[0] *= c1;
        xn[1] *= c2;
        double Fn[2];
        if (!residual(xn[0], xn[1], xn[0], xn[1], Fn)) return void(Lerror = true);
        Fn[0] *= c1;
        Fn[1] *= c2;
        const double y[2] = {Fn[0] - F[0], Fn[1] - F[1]};
        twosurface::broydenInverseUpdate(B, dx, y);
      }
      x[0] = xn[0];
      x[1] = xn[1];
      if (j >= 2) {
        double crit = 0.0;
        for (int i = 0; i < 2; ++i) crit = std::max(crit, std::fabs(dx[i]) / std::max(std::fabs(x[i]), 1.0));
        if (crit < sp(1e-6f) && std::fabs(F[0]) <= 1.0 && std::fabs(F[1]) <= 1.0) return;
      }
    }
  }
  log.listing(freeLine("JMAX exceeded in Broydn"));
  Lerror = true;
  jmax = true;
}

// Consistent tangent at the returned stress s; false when it fails.
bool vmRankTangent(const VMRankPoint& p, const M& De, std::span<const double, 3> s, const double x[2], double c1,
                   double c2, std::span<double, 9> DTAN, LawLog& log) {
  const double k1 = p.kappa1 + x[0], k2 = p.kappa2 + x[1];
  const double st = SIGMAEQ1(k1, p.ft, p.N1, p.kappau, log);
  const double sc = sigmaeq2(k2, p.fc, p.N2, p.epsc1, p.epscu, log);
  if (std::fabs(sc) < sp(0.1f)) {
    // Exhausted compression strength: zero stress, no stiffness.
    std::fill(DTAN.begin(), DTAN.end(), 0.0);
    return true;
  }
  const double r = st - (s[0] + s[1]) / 2.0;
  if (std::fabs(r) < sp(1e-5f) * p.fc) {
    // At the apex of the Rankine surface.
    std::fill(DTAN.begin(), DTAN.end(), 0.0);
    return true;
  }
  // Curvatures of both surfaces at the Rankine radius r and the strength sc.
  M H{};
  if (!twosurface::consistentH(De, s, x[0], r, x[1], sc, H)) {
    log.listing(freeLine("problem to invert the plastic stiffness matrix"));
    return false;
  }
  V nR{}, nV{};
  DFRANKINE(s, st, nR);
  DFVONMISES2(s, sc, nV);
  const double h1 = rh1(k1, p.ft, p.N1, p.kappau, log), h2 = rh2(k2, p.fc, p.N2, p.epsc1, p.epscu, log);
  for (int i = 0; i < 3; ++i) {
    nR[i] *= c1;
    nV[i] *= c2;
  }
  if (!twosurface::projectTangent(H, nR, nV, c1, c2, h1, h2, DTAN)) {
    log.listing(freeLine("VMRANK: singular consistency matrix of the tangent."));
    return false;
  }
  return true;
}

}  // namespace

void Broydn(double& c1, double& c2, const VMRankPoint& p, std::span<const double, 3> sigtr, const M& De,
            std::span<double, 2> x, bool& Lerror, LawLog& log) {
  bool jmax = false;
  broydnIterate(c1, c2, p, sigtr, De, x, Lerror, jmax, log);
}

void VMRANK(Vec1<double> r, std::span<double, 9> DTAN, std::span<double, 3> SIG, std::span<const double, 3> EPS,
            int32_t& VMSTATUS, bool& Lerror, LawLog& log) {
  Lerror = false;
  VMSTATUS = 0;
  const VMRankPoint p = vmRankPoint(r);
  const M De = planeStressD(p.E, p.nu);
  V ef{}, str{};
  const V dse = mul(De, EPS);
  for (int i = 0; i < 3; ++i) {
    ef[i] = r(13 + i) + EPS[i];
    str[i] = r(17 + i) + dse[i];
  }
  const double st = SIGMAEQ1(p.kappa1, p.ft, p.N1, p.kappau, log);
  const double sc = sigmaeq2(p.kappa2, p.fc, p.N2, p.epsc1, p.epscu, log);
  if (log.stop) return;
  const double fR = FRANKINE(str, st, Lerror, log);
  if (Lerror) return;
  const double fV = fVonMises2(str, sc, Lerror, log);
  if (Lerror) return;
  if (fR < 1.0 && fV < 1.0) {
    for (int i = 0; i < 3; ++i) {
      SIG[i] = str[i];
      r(20 + i) = ef[i];
      r(24 + i) = str[i];
    }
    std::copy(De.begin(), De.end(), DTAN.begin());
    // The current compression variable goes to slot 10: slot 12 keeps the
    // committed thermal strain that the shell reads.
    r(10) = p.kappa2;
    r(23) = p.kappa1;
    return;
  }
  double c1 = 1.0, c2 = 1.0;
  if (fR < 1.0 && fV > 1.0) {
    c1 = 0.0;
  } else if (fR > 1.0 && fV < 1.0) {
    c2 = 0.0;
  }
  double x[2] = {0.0, 0.0};
  bool jmax = false;  // (any failure of the solver is handled alike)
  // The quasi-Newton solver writes into its own log: its lines reach the
  // listing with its answer, or with the failure of both solvers.
  LawLog blog;
  broydnIterate(c1, c2, p, str, De, x, Lerror, jmax, blog);
  if (blog.stop) {
    appendLawLog(log, blog);
    return;
  }
  // Its answer is kept when it meets the flow rule, puts the stress on its
  // surfaces and inside the other one, with no negative multiplier.
  // Otherwise (or when it fails) the multipliers are found again on the
  // principal conditions, for the same active surfaces, then both, then
  // each alone.
  auto strengths = [&](const double xx[2], double& tt, double& tc) {
    tt = SIGMAEQ1(p.kappa1 + xx[0], p.ft, p.N1, p.kappau, log);
    tc = sigmaeq2(p.kappa2 + xx[1], p.fc, p.N2, p.epsc1, p.epscu, log);
  };
  const PrincipalReturn<decltype(strengths)> pr(str, p.E, p.nu, strengths);
  double rk[2] = {c1, c2};
  bool kept = false;
  const bool found = checkedMultipliers(pr, Lerror, rk, x, kept);
  if (kept) appendLawLog(log, blog);
  if (!found) {
    appendLawLog(log, blog);
    log.listing(freeLine("VMRANK: no plastic multipliers put the stress on the surfaces."));
    Lerror = true;
    return;
  }
  Lerror = false;
  tangentActiveSet(pr, x, rk);
  c1 = rk[0];
  c2 = rk[1];
  V s{};
  RESVMRK(p, str, x[0], x[1], s, log);
  for (int i = 0; i < 3; ++i) {
    SIG[i] = s[i];
    r(20 + i) = ef[i];
    r(24 + i) = s[i];
  }
  r(10) = p.kappa2 + x[1];
  r(23) = p.kappa1 + x[0];
  if (!vmRankTangent(p, De, s, x, c1, c2, DTAN, log)) Lerror = true;
}

void vmRankCommit(Vec1<double> r) {
  for (int k = 13; k <= 19; ++k) r(k) = r(k + 7);
  r(11) = r(10);
  r(12) = r(27);
}

}  // namespace torva
