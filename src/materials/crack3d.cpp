#include "materials/crack3d.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "frame/dense.h"
#include "frame/globpar.h"
#include "frame/guards.h"
#include "frame/io.h"
#include "materials/small3.h"

namespace torva {

namespace {

using small3::freeReal;

// Eigenvalues and unit eigenvectors of a symmetric 3 x 3 matrix by Jacobi
// rotations (robust for repeated eigenvalues): values w, vectors as the
// columns of V.
void jacobi3(std::array<double, 9> A, std::array<double, 3>& w, std::array<double, 9>& V) {
  V = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (int sweep = 0; sweep < 50; ++sweep) {
    const double off = std::fabs(A[3]) + std::fabs(A[6]) + std::fabs(A[7]);
    const double diag = std::fabs(A[0]) + std::fabs(A[4]) + std::fabs(A[8]);
    if (off <= 1e-300 || off <= 1e-17 * diag) break;
    for (int p = 0; p < 2; ++p)
      for (int q = p + 1; q < 3; ++q) {
        const double apq = A[p + 3 * q];
        if (apq == 0.0) continue;
        const double theta = (A[q + 3 * q] - A[p + 3 * p]) / (2.0 * apq);
        const double t = (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
        const double c = 1.0 / std::sqrt(t * t + 1.0), s = t * c;
        for (int k = 0; k < 3; ++k) {  // columns p and q
          const double akp = A[k + 3 * p], akq = A[k + 3 * q];
          A[k + 3 * p] = c * akp - s * akq;
          A[k + 3 * q] = s * akp + c * akq;
        }
        for (int k = 0; k < 3; ++k) {  // rows p and q
          const double apk = A[p + 3 * k], aqk = A[q + 3 * k];
          A[p + 3 * k] = c * apk - s * aqk;
          A[q + 3 * k] = s * apk + c * aqk;
        }
        for (int k = 0; k < 3; ++k) {
          const double vkp = V[k + 3 * p], vkq = V[k + 3 * q];
          V[k + 3 * p] = c * vkp - s * vkq;
          V[k + 3 * q] = s * vkp + c * vkq;
        }
      }
  }
  w = {A[0], A[4], A[8]};
}

// y = A x for a column-major matrix of n rows and m columns.
std::vector<double> mulv(std::span<const double> A, int n, int m, std::span<const double> x) {
  std::vector<double> y(static_cast<std::size_t>(n), 0.0);
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < n; ++i) y[i] += A[i + n * j] * x[j];
  return y;
}

// C (n x p) = A (n x m) B (m x p), or A' B when At (A then m x n).
std::vector<double> mulm(std::span<const double> A, std::span<const double> B, int n, int m, int p, bool At) {
  std::vector<double> C(static_cast<std::size_t>(n * p), 0.0);
  for (int j = 0; j < p; ++j)
    for (int i = 0; i < n; ++i) {
      double s = 0.0;
      for (int k = 0; k < m; ++k) s += (At ? A[k + m * i] : A[i + n * k]) * B[k + m * j];
      C[i + n * j] = s;
    }
  return C;
}

}  // namespace

void INSIDE(std::span<const double, 6> S, double& S1, double& S2, double& S3, std::span<double, 9> V, LawLog& log) {
  const double sxx = S[0], syy = S[1], szz = S[2], sxy = S[3], sxz = S[4], syz = S[5];
  const double p = (sxx + syy + szz) / 3.0;
  const double J2 =
      ((sxx - syy) * (sxx - syy) + (sxx - szz) * (sxx - szz) + (syy - szz) * (syy - szz)) / 6.0 + sxy * sxy +
      sxz * sxz + syz * syz;
  const double t2 = 2.0 / 3.0 * J2;
  const auto msg = checkSqrtLines(t2, "toc", "Sigmapr3");
  if (!msg.empty()) {
    log.listingThenConsole(msg);
    S1 = S2 = S3 = 0.0;
    return;
  }
  const double toc = std::sqrt(t2);
  const double small = std::fabs(GLOBPAR.PRECISION2 * (sxy + sxz + syz + sxx + syy + szz));
  if (std::fabs(toc) <= small) {
    log.listing(" warning from SIGMAPR3. toc     = " + fmtG(toc, 10, 3));
    log.listing("                        smallS  = " + fmtG(small, 10, 3));
    log.listing(" The principal stresses are not correctly evaluated.");
    S1 = sxx;
    S2 = syy;
    S3 = szz;
    const double I[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::copy(I, I + 9, V.begin());
    return;
  }
  // Lode angle from the third invariant of the deviator: cos 3w = sqrt(2)
  // J3 / toc³. The argument is held in [-1, 1], which rounding can leave:
  // uniaxial and equibiaxial states lie at its ends (w = 0 or pi / 3).
  const double dx = sxx - p, dy = syy - p, dz = szz - p;
  const double J3 = dx * dy * dz + 2.0 * sxy * sxz * syz - dx * syz * syz - dy * sxz * sxz - dz * sxy * sxy;
  const double arg = std::clamp(std::sqrt(2.0) * J3 / (toc * toc * toc), -1.0, 1.0);
  const double w = std::acos(arg) / 3.0;
  const double third = std::numbers::pi / 3.0;
  if (!(w >= 0.0 && w <= third)) {
    log.fatal({" ERROR in INSIDE. Uncorrect value for omega :" + freeReal(w) + freeReal(w)}, Route::ListingOnly);
    S1 = S2 = S3 = 0.0;
    return;
  }
  const double a = std::sqrt(2.0) * toc;
  double s[3] = {p + a * std::cos(w), p + a * std::cos(w - 2.0 * third), p + a * std::cos(w + 2.0 * third)};
  std::sort(s, s + 3, [](double u, double v) { return u > v; });
  S1 = s[0];
  S2 = s[1];
  S3 = s[2];
  // Directions: eigenvectors of S, in the order of their eigenvalues.
  std::array<double, 3> ev{};
  std::array<double, 9> W{};
  jacobi3({sxx, sxy, sxz, sxy, syy, syz, sxz, syz, szz}, ev, W);
  int order[3] = {0, 1, 2};
  std::sort(order, order + 3, [&](int i, int j) { return ev[i] > ev[j]; });
  for (int c = 0; c < 3; ++c)
    for (int k = 0; k < 3; ++k) V[k + 3 * c] = W[k + 3 * order[c]];
}

void INVERT9(std::span<double> A, int N, int IDIM, LawLog& log) {
  if (IDIM > 9) {
    log.fatal({" Error from INVERT9. IDIM =" + fmtI(IDIM, 3) + " should not be greater  than 9."});
    return;
  }
  if (N > 9) {
    log.fatal({" Error from INVERT9. INV =" + fmtI(N, 3) + " should not be greater  than 9."});
    return;
  }
  double a[9][9], w[9][9];
  for (int i = 0; i < N; ++i)
    for (int j = 0; j < N; ++j) {
      a[i][j] = A[i + IDIM * j];
      w[i][j] = i == j ? 1.0 : 0.0;
    }
  // Forward elimination on the diagonal pivots, applied to A and to I.
  for (int k = 0; k < N; ++k) {
    const double piv = a[k][k];
    if (piv == 0.0) {
      log.fatal({" ERROR IN invert9. K = " + std::to_string(k + 1), " PIVOT TROP PETIT : PIVOT =" + freeReal(piv),
                 " inv = " + std::to_string(N), " idim = " + std::to_string(IDIM)});
      return;
    }
    for (int j = 0; j < N; ++j) {
      a[k][j] /= piv;
      w[k][j] /= piv;
    }
    for (int i = k + 1; i < N; ++i) {
      const double f = a[i][k];
      if (f == 0.0) continue;
      for (int j = 0; j < N; ++j) {
        a[i][j] -= f * a[k][j];
        w[i][j] -= f * w[k][j];
      }
    }
  }
  // Back substitution, one column of the inverse at a time.
  for (int j = 0; j < N; ++j)
    for (int i = N - 1; i >= 0; --i) {
      double s = w[i][j];
      for (int k = i + 1; k < N; ++k) s -= a[i][k] * w[k][j];
      w[i][j] = s;
    }
  for (int i = 0; i < N; ++i)
    for (int j = 0; j < N; ++j) A[i + IDIM * j] = w[i][j];
}

void STRESS(std::span<double, 6> DEPS, std::span<const double, 36> DC, std::span<double, 6> SIG, double& FT,
            std::span<double, 3> SPR, const CrackPoint& pt, CrackState& cr, std::span<double, 36> D, LawLog& log) {
  std::vector<double> sincr = mulv(D, 6, 6, DEPS);
  std::array<double, 6> snew{};
  for (int i = 0; i < 6; ++i) snew[i] = SIG[i] + sincr[i];
  double S1 = 0.0, S2 = 0.0, S3 = 0.0;
  std::array<double, 9> V{};
  INSIDE(snew, S1, S2, S3, V, log);
  if (log.stop) return;
  const bool cracking = pt.NAME.substr(0, 10) == "MYCALCON3D" || pt.NAME.substr(0, 10) == "MYSILCON3D";
  if (cracking) {
    const double f1 = pt.rec(1), ft = pt.rec(2), G = pt.rec(3);
    FT = ft;
    if (S1 > 0.0) {
      double adm = 0.0;
      if (cr.NCRACK == 0) {
        if (S2 > 0.0 && S3 > 0.0) {
          adm = ft;  // tension in all three directions
        } else if (S2 > 0.0) {
          adm = ft * (1.0 + S3 / f1);  // one compressive direction
        } else {
          adm = ft * (1.0 + S2 / f1) * (1.0 + S3 / f1);  // two compressive directions
        }
      }
      if (S1 > adm) {
        const int n = cr.NCRACK + 1;
        log.listing(" THIS CRACK IS THE #" + fmtI(n, 2));
        if (n > 3) {
          // The bracket of four cracks has order 12.
          std::vector<double> big(144, 0.0);
          INVERT9(big, 3 * n, 9, log);
          return;
        }
        // The part of the increment taken before the crack brings the major
        // principal stress from its previous value to the admissible one.
        const double r = (adm - SPR[0]) / (S1 - SPR[0]);
        for (int i = 0; i < 6; ++i) {
          DEPS[i] *= 1.0 - r;
          sincr[i] *= r;
          snew[i] = SIG[i] + sincr[i];
        }
        if (n == 1) {
          cr.N.fill(0.0);
          cr.Dcr.fill(0.0);
        }
        cr.NCRACK = n;
        // Crack normal along the major principal direction, sliding along
        // the two others.
        const double* nv = &V[0];
        const double* sv = &V[3];
        const double* tv = &V[6];
        const double* dirs[3] = {nv, sv, tv};
        for (int c = 0; c < 3; ++c) {
          const double* m = dirs[c];
          double* col = &cr.N[6 * (3 * (n - 1) + c)];
          col[0] = nv[0] * m[0];
          col[1] = nv[1] * m[1];
          col[2] = nv[2] * m[2];
          col[3] = nv[0] * m[1] + nv[1] * m[0];
          col[4] = nv[0] * m[2] + nv[2] * m[0];
          col[5] = nv[1] * m[2] + nv[2] * m[1];
        }
        const double DI = -adm * adm * std::cbrt(pt.VOL) / (2.0 * G);
        cr.Dcr[3 * (n - 1)] = DI;
        log.listing(freeLine(" DI = " + freeReal(DI)));
        log.listing(freeLine(" E  = " + freeReal(pt.E)));
        if (pt.E < -DI) {
          log.fatal({" ERROR FROM inside at int. point " + std::to_string(pt.IPT), " DI = " + freeReal(DI),
                     " E  = " + freeReal(pt.E), " Decrease the element size to decrease DI"});
          return;
        }
        // Cracked matrix D = DC - DC N [Dcr + N' DC N]^-1 N' DC.
        const int m = 3 * n;
        std::span<const double> Nm(cr.N.data(), static_cast<std::size_t>(6 * m));
        const std::vector<double> DCN = mulm(DC, Nm, 6, 6, m, false);     // 6 x m
        std::vector<double> B = mulm(Nm, DCN, m, 6, m, true);             // m x m
        SYMA(B, m, m);
        for (int k = 0; k < m; ++k) B[k + m * k] += cr.Dcr[k];
        std::vector<double> B9(81, 0.0);
        for (int j = 0; j < m; ++j)
          for (int i = 0; i < m; ++i) B9[i + 9 * j] = B[i + m * j];
        INVERT9(B9, m, 9, log);
        if (log.stop) return;
        for (int j = 0; j < m; ++j)
          for (int i = 0; i < m; ++i) B[i + m * j] = B9[i + 9 * j];
        const std::vector<double> T = mulm(DCN, B, 6, m, m, false);        // DC N B^-1, 6 x m
        std::vector<double> R(36, 0.0);                                    // T (DC N)'
        for (int j = 0; j < 6; ++j)
          for (int i = 0; i < 6; ++i) {
            double s = 0.0;
            for (int k = 0; k < m; ++k) s += T[i + 6 * k] * DCN[j + 6 * k];
            R[i + 6 * j] = s;
          }
        SYMA(R, 6, 6);
        for (int k = 0; k < 36; ++k) D[k] = DC[k] - R[k];
        SYMA(D, 6, 6);
        double P1 = 0.0, P2 = 0.0, P3 = 0.0;
        INSIDE(snew, P1, P2, P3, V, log);
        SPR[0] = P1;
        SPR[1] = P2;
        SPR[2] = P3;
      }
    }
  }
  for (int i = 0; i < 6; ++i) SIG[i] = snew[i];
}

}  // namespace torva
