#include "frame/cholesky.h"

#include <cmath>
#include <vector>

#include "frame/globpar.h"
#include "frame/io.h"
#include "frame/skyline.h"
#include "frame/sparse_solver.h"

namespace torva {

namespace {

// Column j of the skyline seen as a one-based list over rows: col(j)[i] is
// K(i, j) for MTOP(j) <= i <= j.
inline double* column(const SkylineMatrix& K, int32_t j) {
  return K.VKG.data() + (K.MDIAG(j) - 1) - j;
}

// Sum of a[k] b[k] for k = lo..hi-1, four running sums (the order of the terms
// is fixed, so the result does not depend on anything but the operands).
inline double dot(const double* a, const double* b, int32_t lo, int32_t hi) {
  double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
  int32_t k = lo;
  for (; k + 3 < hi; k += 4) {
    s0 += a[k] * b[k];
    s1 += a[k + 1] * b[k + 1];
    s2 += a[k + 2] * b[k + 2];
    s3 += a[k + 3] * b[k + 3];
  }
  for (; k < hi; ++k) s0 += a[k] * b[k];
  return (s0 + s1) + (s2 + s3);
}

// The first node (then degree of freedom) that carries equation i.
void nodeOfEquation(int32_t i, Mat2<const int32_t> NEQDOF, Vec1<const int32_t> NDDL,
                    int32_t& node, int32_t& dof) {
  node = 0;
  dof = 0;
  for (long n = 1; n <= NEQDOF.n2 && n <= NDDL.size(); ++n)
    for (int d = 1; d <= NDDL(n) && d <= NEQDOF.n1; ++d)
      if (NEQDOF(d, n) == i) {
        node = static_cast<int32_t>(n);
        dof = d;
        return;
      }
}

void pivotMessage(const char* head, const char* what, int32_t i, double value, bool withPrecision,
                  Mat2<const int32_t> NEQDOF, Vec1<const int32_t> NDDL) {
  int32_t node, dof;
  nodeOfEquation(i, NEQDOF, NDDL, node, dof);
  std::string kline = "  K(i,i) =" + fmtE(value, 10, 3);
  if (withPrecision) kline += " precision =" + fmtE(GLOBPAR.PRECISION, 10, 3);
  listingLines({head, what, kline, "  Equation:" + fmtI(i, 5), "  D.o.F.  :" + fmtI(dof, 5),
                "  Node    :" + fmtI(node, 5)});
}

}  // namespace

int32_t TRCHOL(const SkylineMatrix& K, double& STATUS, Mat2<const int32_t> NEQDOF,
               Vec1<const int32_t> NDDL) {
  const int32_t NEQ = K.NEQ;
  const double prec = GLOBPAR.PRECISION;
  const bool talk = NEQ > 2500;
  if (talk) consoleLine(" Going in TRCHOL");
  auto done = [&](int32_t n) {
    if (talk) consoleLine(" Going out of TRCHOL");
    return n;
  };

  STATUS = 1.0;
  for (int32_t i = 1; i <= NEQ; ++i) {
    const double d = column(K, i)[i];
    if (std::fabs(d) <= prec) {
      STATUS = -1.0;
      pivotMessage(" ERROR from subr. TRCHOL.", "  Small term in K at the beginning of TRCHOL.", i,
                   d, true, NEQDOF, NDDL);
    }
  }
  if (STATUS <= 0.0) return done(0);

  // Column by column: K(i, j) -= sum over v of K(v, i) K(v, j) / K(v, v). The
  // scaled entries w(v) = K(v, j) / K(v, v) of the column are kept as they
  // become final, so every sum is one contiguous dot product.
  std::vector<double> w(static_cast<std::size_t>(NEQ) + 1);
  for (int32_t j = 2; j <= NEQ; ++j) {
    double* cj = column(K, j);
    const int32_t top = K.MTOP(j);
    for (int32_t i = top; i < j; ++i) {
      if (i >= 2) {
        const double* ci = column(K, i);
        const int32_t from = std::max(K.MTOP(i), top);
        cj[i] -= dot(ci, w.data(), from, i);
      }
      w[i] = cj[i] / column(K, i)[i];
    }
    cj[j] -= dot(cj, w.data(), top, j);
    if (std::fabs(cj[j]) <= prec) {
      STATUS = -1.0;
      pivotMessage(" ERROR from subr. TRCHOL.", "  Small term in K during TRCHOL.", j, cj[j], true,
                   NEQDOF, NDDL);
      return done(0);
    }
  }

  STATUS = 1.0;
  int32_t negative = 0;
  for (int32_t i = 1; i <= NEQ; ++i) {
    const double d = column(K, i)[i];
    if (d < 0.0) {
      STATUS *= -2.0;
      ++negative;
      pivotMessage(" WARNING from subr. TRCHOL.", "  Negative term in K after TRCHOL.", i, d,
                   false, NEQDOF, NDDL);
    }
  }
  return done(negative);
}

void BSCHOL(const SkylineMatrix& K, Vec1<const double> F, Vec1<double> U) {
  const int32_t NEQ = K.NEQ;
  if (NEQ == 0) return;
  double* u = U.data() - 1;  // one-based
  const double* f = F.data() - 1;
  // Forward: U' y = F.
  u[1] = f[1] / column(K, 1)[1];
  for (int32_t i = 2; i <= NEQ; ++i) {
    const double* ci = column(K, i);
    u[i] = (f[i] - dot(ci, u, K.MTOP(i), i)) / ci[i];
  }
  // Scale by the pivots.
  for (int32_t i = 1; i <= NEQ; ++i) u[i] *= column(K, i)[i];
  // Backward: U x = D y.
  for (int32_t i = NEQ; i >= 2; --i) {
    const double* ci = column(K, i);
    u[i] /= ci[i];
    const double ui = u[i];
    for (int32_t j = i - 1; j >= K.MTOP(i); --j) u[j] -= ci[j] * ui;
  }
  u[1] /= column(K, 1)[1];
}

bool EIGENINV(const SkylineMatrix& K, Vec1<double> X, double& EIG, double& EIGOLD,
              SparseSolver* solver) {
  const int32_t NEQ = K.NEQ;
  const bool talk = NEQ > 2500;
  for (int pass = 1;; ++pass) {
    if (talk) consoleLine(" Going in BSCHOL for Eigen Value");
    if (GLOBPAR.PARDISO) {
      if (NEQ > 0 && !(solver && solver->solve(X))) {
        listingLines({" WARNING from subr. EIGENINV.",
                      "  The sparse solver could not solve with its factor."});
        return false;
      }
    } else if (NEQ > 0) {
      BSCHOL(K, X, X);
    }
    if (talk) {
      listingLine(" Going out of BSCHOL");
      consoleLine(" Going out of BSCHOL");
    }
    double s = 0.0;
    for (int32_t i = 1; i <= NEQ; ++i) s += X(i) * X(i);
    const double D = s == 0.0 ? GLOBPAR.PRECISION2 : std::sqrt(s);
    EIG = 1.0 / D;
    for (int32_t i = 1; i <= NEQ; ++i) X(i) /= D;
    const double change = std::fabs((EIG - EIGOLD) / EIG);
    EIGOLD = EIG;
    if (change < GLOBPAR.PRECISION) return true;
    if (!std::isfinite(EIG) || std::isnan(change)) {
      listingLines({" WARNING from subr. EIGENINV.",
                    "  The estimate of the eigen value is not a number."});
      return false;
    }
    if (pass >= EIGENINV_MAXPASS) {
      listingLines({" WARNING from subr. EIGENINV.",
                    "  No convergence of the eigen value after" + fmtI(pass, 6) + " passes."});
      return false;
    }
  }
}

void MULSKYL(const SkylineMatrix& K, Vec1<const double> X, Vec1<double> Y) {
  const int32_t NEQ = K.NEQ;
  for (int32_t i = 1; i <= NEQ; ++i) Y(i) = 0.0;
  double* y = Y.data() - 1;
  const double* x = X.data() - 1;
  // Column j: its rows above the diagonal act on y(i) with x(j), and with the
  // diagonal on y(j); y(i) thus gathers its terms in increasing column order.
  for (int32_t j = 1; j <= NEQ; ++j) {
    const double* cj = column(K, j);
    const double xj = x[j];
    double yj = y[j];
    for (int32_t i = K.MTOP(j); i < j; ++i) {
      y[i] += cj[i] * xj;
      yj += cj[i] * x[i];
    }
    y[j] = yj + cj[j] * xj;
  }
}

void MULSYMCSR(Vec1<const double> A, Vec1<const double> X, Vec1<double> Y, int32_t N,
               Vec1<const int32_t> IA, Vec1<const int32_t> JA) {
  for (int32_t i = 1; i <= N; ++i) Y(i) = 0.0;
  for (int32_t i = 1; i <= N; ++i) {
    const double xi = X(i);
    for (int32_t p = IA(i); p < IA(i + 1); ++p) {
      const int32_t c = JA(p);
      Y(i) += A(p) * X(c);
      if (c != i) Y(c) += A(p) * xi;
    }
  }
}

}  // namespace torva
