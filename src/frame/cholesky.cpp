#include "frame/cholesky.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>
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

// Two halves of the four running sums of a dot product: lanes (s0, s1) and
// (s2, s3). Each lane adds its own terms in the same order as the scalar
// form, so a sum formed through these lanes has the same bits.
typedef double Pair __attribute__((vector_size(16)));

inline Pair load2(const double* p) {
  Pair v;
  __builtin_memcpy(&v, p, sizeof v);
  return v;
}

// Calls f(std::integral_constant<int, s>) for s = 0..N-1.
template <int N, class F>
inline __attribute__((always_inline)) void forEach(F&& f) {
  [&]<int... S>(std::integer_sequence<int, S...>) {
    (f(std::integral_constant<int, S>{}), ...);
  }(std::make_integer_sequence<int, N>{});
}

// One column of the group that the factorisation advances together.
struct GroupColumn {
  double* c;        // the column, one-based by row
  double* w;        // its scaled entries K(v, j) / K(v, v), by row
  double* keep;     // its entries before the factorisation, by row
  int32_t j, top;
  int32_t fourEnd;  // rows below it go to the four sums of the diagonal
  double d[4];      // the four sums of the diagonal
};

// Entry i of column c from its sum: K(i, j) -= sum (the entry before kept),
// its scaled entry w(i) = K(i, j) / di, and the term K(i, j) w(i) of the
// diagonal, in the running sum the term order gives it.
inline __attribute__((always_inline)) void settle(GroupColumn& c, int32_t i, double sum,
                                                  double di) {
  const double old = c.c[i];
  c.keep[i] = old;
  const double v = old - sum;
  c.c[i] = v;
  const double wi = v / di;
  c.w[i] = wi;
  c.d[i < c.fourEnd ? (i - c.top) & 3 : 0] += v * wi;
}

// Row i (i >= 2, diagonal di) of the N columns col[s], whose sums start at
// lo[s]: K(i, j) -= dot(column i, w, lo, i), w(i) = K(i, j) / K(i, i), and
// the term K(i, j) w(i) of the diagonal. The N sums are formed side by side
// so that their additions overlap; each keeps the terms, the four running
// sums and the order of dot().
template <int N>
__attribute__((noinline)) void rowStep(const double* ci, int32_t i, GroupColumn* const* col,
                                       const int32_t* lo) {
  const double* pa[N];
  const double* pb[N];
  int32_t blocks[N];
  Pair x[N], y[N];
  int32_t common = i;
  forEach<N>([&](auto s) {
    pa[s] = ci + lo[s];
    pb[s] = col[s]->w + lo[s];
    blocks[s] = (i - lo[s]) >> 2;
    common = std::min(common, blocks[s]);
    x[s] = Pair{0.0, 0.0};
    y[s] = Pair{0.0, 0.0};
  });
  const int32_t commonEnd = 4 * common;
  for (int32_t k = 0; k < commonEnd; k += 4)
    forEach<N>([&](auto s) {
      x[s] += load2(pa[s] + k) * load2(pb[s] + k);
      y[s] += load2(pa[s] + k + 2) * load2(pb[s] + k + 2);
    });
  const double di = ci[i];
  forEach<N>([&](auto s) {
    Pair xs = x[s], ys = y[s];
    const int32_t end = 4 * blocks[s];
    for (int32_t k = commonEnd; k < end; k += 4) {
      xs += load2(pa[s] + k) * load2(pb[s] + k);
      ys += load2(pa[s] + k + 2) * load2(pb[s] + k + 2);
    }
    double s0 = xs[0];
    for (int32_t k = end; k < i - lo[s]; ++k) s0 += pa[s][k] * pb[s][k];
    settle(*col[s], i, (s0 + xs[1]) + (ys[0] + ys[1]), di);
  });
}

// The end of sum s of a band step (see bandStep) from its four running sums
// after the blocks: its single terms from k on, the entry, its scaled entry
// and the term of the diagonal.
template <int R, int S>
inline __attribute__((always_inline)) void finishBand(double s0, double s1, double s2, double s3,
                                                      const double* a, const double* b,
                                                      int32_t k, GroupColumn& c, int32_t i,
                                                      double di) {
  constexpr int tail = (R - S + 4) & 3;
  if constexpr (tail > 0) s0 += a[k] * b[k];
  if constexpr (tail > 1) s0 += a[k + 1] * b[k + 1];
  if constexpr (tail > 2) s0 += a[k + 2] * b[k + 2];
  settle(c, i, (s0 + s1) + (s2 + s3), di);
}

// The step of rowStep for the four columns j0..j0+3 of a band: their first
// rows are top0..top0+3 and row i lies below all of them (top0 + 3 <= i,
// MTOP(i) <= top0), so sum s runs over k = top0+s..i-1. R = (i - top0) mod 4
// fixes how many blocks of four and single terms each sum has: the sums with
// s <= R have q = (i - top0) / 4 blocks, the others q - 1.
template <int R>
__attribute__((noinline)) void bandStep(const double* ci, int32_t i, GroupColumn* col,
                                        int32_t top0) {
  const int32_t q = (i - top0) >> 2;
  const int32_t common = R == 3 ? q : q - 1;
  const double* pa[4];
  const double* pb[4];
  Pair x[4], y[4];
  forEach<4>([&](auto s) {
    pa[s] = ci + top0 + s;
    pb[s] = col[s].w + top0 + s;
    x[s] = Pair{0.0, 0.0};
    y[s] = Pair{0.0, 0.0};
  });
  const int32_t commonEnd = 4 * common;
  for (int32_t k = 0; k < commonEnd; k += 4)
    forEach<4>([&](auto s) {
      x[s] += load2(pa[s] + k) * load2(pb[s] + k);
      y[s] += load2(pa[s] + k + 2) * load2(pb[s] + k + 2);
    });
  const double di = ci[i];
  forEach<4>([&](auto s) {
    Pair xs = x[s], ys = y[s];
    int32_t k = commonEnd;
    if constexpr (R < 3 && s <= R) {
      xs += load2(pa[s] + k) * load2(pb[s] + k);
      ys += load2(pa[s] + k + 2) * load2(pb[s] + k + 2);
      k += 4;
    }
    finishBand<R, s>(xs[0], xs[1], ys[0], ys[1], pa[s], pb[s], k, col[s], i, di);
  });
}

// The same with the four running sums of a dot product as the four lanes of
// one 256-bit register, on processors that have them: the same products and
// additions lane by lane, so the same bits, in half the instructions.
#pragma GCC push_options
#pragma GCC target("avx2")
typedef double Quad __attribute__((vector_size(32)));

inline Quad load4(const double* p) {
  Quad v;
  __builtin_memcpy(&v, p, sizeof v);
  return v;
}

template <int R, int S>
inline __attribute__((always_inline)) void finishBandWide(Quad x, const double* a,
                                                          const double* b, int32_t k,
                                                          GroupColumn& c, int32_t i, double di) {
  if constexpr (R < 3 && S <= R) {
    x += load4(a + k) * load4(b + k);
    k += 4;
  }
  finishBand<R, S>(x[0], x[1], x[2], x[3], a, b, k, c, i, di);
}

template <int R>
__attribute__((noinline)) void bandStepWide(const double* ci, int32_t i, GroupColumn* col,
                                            int32_t top0) {
  const int32_t q = (i - top0) >> 2;
  const int32_t common = R == 3 ? q : q - 1;
  const double* a0 = ci + top0;
  const double* a1 = a0 + 1;
  const double* a2 = a0 + 2;
  const double* a3 = a0 + 3;
  const double* b0 = col[0].w + top0;
  const double* b1 = col[1].w + top0 + 1;
  const double* b2 = col[2].w + top0 + 2;
  const double* b3 = col[3].w + top0 + 3;
  Quad x0{}, x1{}, x2{}, x3{};
  const int32_t commonEnd = 4 * common;
  for (int32_t k = 0; k < commonEnd; k += 4) {
    x0 += load4(a0 + k) * load4(b0 + k);
    x1 += load4(a1 + k) * load4(b1 + k);
    x2 += load4(a2 + k) * load4(b2 + k);
    x3 += load4(a3 + k) * load4(b3 + k);
  }
  const double di = ci[i];
  finishBandWide<R, 0>(x0, a0, b0, commonEnd, col[0], i, di);
  finishBandWide<R, 1>(x1, a1, b1, commonEnd, col[1], i, di);
  finishBandWide<R, 2>(x2, a2, b2, commonEnd, col[2], i, di);
  finishBandWide<R, 3>(x3, a3, b3, commonEnd, col[3], i, di);
}
#pragma GCC pop_options

bool wideSums = __builtin_cpu_supports("avx2");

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

// Factorises the columns 2..NEQ (NEQ >= 2) in place. Returns the column
// whose pivot has a magnitude of at most prec (the factorisation stops
// there), else 0.
int32_t factorColumns(const SkylineMatrix& K, double prec) {
  const int32_t NEQ = K.NEQ;
  // Column by column: K(i, j) -= sum over v of K(v, i) K(v, j) / K(v, v). The
  // scaled entries w(v) = K(v, j) / K(v, v) of the column are kept as they
  // become final, so every sum is one contiguous dot product.
  //
  // Each sum is a chain of dependent additions ending in a division, so one
  // column at a time leaves the processor waiting. Row i of column j needs
  // only the columns up to i: where the profile is a band, COLUMNS
  // consecutive columns advance together row by row, each with its own
  // scaled entries, and column j0 + t is completed (its pivot) before row
  // j0 + t of the later ones; the diagonal sum of a column gathers its terms
  // as its rows become final. Every sum keeps its terms and their order, so
  // the factor has the same bits as one column at a time.
  constexpr int COLUMNS = 8;
  const bool wide = wideSums;
  const int32_t* mdiag = K.MDIAG.data() - 1;  // one-based
  const int32_t* mtop = K.MTOP.data() - 1;
  double* vkg = K.VKG.data() - 1;
  auto col = [&](int32_t j) { return vkg + mdiag[j] - j; };
  const std::size_t stride = static_cast<std::size_t>(NEQ) + 1;
  std::vector<double> work(2 * stride * COLUMNS);

  for (int32_t j0 = 2; j0 <= NEQ; j0 += COLUMNS) {
    const int g = std::min<int32_t>(COLUMNS, NEQ - j0 + 1);

    // The entries of the next group come from memory while this one is
    // worked on (they lie one after the other, after this group's).
    if (j0 + g <= NEQ) {
      const int32_t jn = std::min<int32_t>(j0 + g + COLUMNS - 1, NEQ);
      const double* from = vkg + mdiag[j0 + g - 1] + 1;
      const double* to = vkg + mdiag[jn] + 1;
      for (const double* p = from; p < to; p += 8) __builtin_prefetch(p);
    }

    // Four columns from s on whose first rows follow each other: a piece of
    // a band, whose rows below them take bandStep.
    bool quartet[COLUMNS];
    bool anyQuartet = false;
    for (int s = 0; s < g; ++s) {
      const int32_t top = mtop[j0 + s];
      quartet[s] = s + 3 < g && top >= 2;
      for (int u = 1; u < 4 && quartet[s]; ++u) quartet[s] = mtop[j0 + s + u] == top + u;
      anyQuartet = anyQuartet || quartet[s];
    }

    if (!anyQuartet) {
      // No piece of a band: one column at a time.
      double* w = work.data();
      for (int32_t j = j0; j < j0 + g; ++j) {
        double* cj = col(j);
        const int32_t top = mtop[j];
        for (int32_t i = top; i < j; ++i) {
          const double* ci = col(i);
          if (i >= 2) cj[i] -= dot(ci, w, std::max(mtop[i], top), i);
          w[i] = cj[i] / ci[i];
        }
        cj[j] -= dot(cj, w, top, j);
        if (std::fabs(cj[j]) <= prec) return j;
      }
      continue;
    }

    GroupColumn gc[COLUMNS];
    int32_t first = j0;
    for (int s = 0; s < g; ++s) {
      GroupColumn& c = gc[s];
      c.j = j0 + s;
      c.top = mtop[c.j];
      c.c = col(c.j);
      c.w = work.data() + stride * s;
      c.keep = work.data() + stride * (COLUMNS + s);
      c.fourEnd = c.top + 4 * ((c.j - c.top) / 4);
      c.d[0] = c.d[1] = c.d[2] = c.d[3] = 0.0;
      first = std::min(first, c.top);
    }

    // The pivot of column t of the group. When it is too small the
    // factorisation stops there: the later columns of the group get back
    // the entries they had, as if they had not been started.
    auto pivotFails = [&](int t, int32_t row) {
      GroupColumn& c = gc[t];
      double& p = c.c[c.j];
      p -= (c.d[0] + c.d[1]) + (c.d[2] + c.d[3]);
      if (std::fabs(p) > prec) return false;
      for (int s = t + 1; s < g; ++s)
        for (int32_t i = gc[s].top; i < row; ++i) gc[s].c[i] = gc[s].keep[i];
      return true;
    };

    const int32_t last = j0 + g - 1;
    for (int32_t i = first; i < last; ++i) {
      if (i >= j0 && pivotFails(i - j0, i)) return i;
      const double* ci = col(i);
      // The columns of the group with an entry in row i: pieces of a band
      // at once, the others by up to four.
      GroupColumn* act[4];
      int32_t lo[4];
      int n = 0;
      auto flush = [&] {
        switch (n) {
          case 0: break;
          case 1: rowStep<1>(ci, i, act, lo); break;
          case 2: rowStep<2>(ci, i, act, lo); break;
          case 3: rowStep<3>(ci, i, act, lo); break;
          default: rowStep<4>(ci, i, act, lo); break;
        }
        n = 0;
      };
      for (int s = std::max(0, i - j0 + 1); s < g;) {
        GroupColumn& c = gc[s];
        if (c.top > i) {
          ++s;
          continue;
        }
        if (i == 1) {
          // Row 1 has nothing above it.
          const double v = c.c[1];
          c.keep[1] = v;
          const double wi = v / ci[1];
          c.w[1] = wi;
          c.d[1 < c.fourEnd ? (1 - c.top) & 3 : 0] += v * wi;
          ++s;
          continue;
        }
        if (quartet[s] && c.top + 3 <= i && mtop[i] <= c.top) {
          const int32_t t0 = c.top;
          if (wide) {
            switch ((i - t0) & 3) {
              case 0: bandStepWide<0>(ci, i, &c, t0); break;
              case 1: bandStepWide<1>(ci, i, &c, t0); break;
              case 2: bandStepWide<2>(ci, i, &c, t0); break;
              default: bandStepWide<3>(ci, i, &c, t0); break;
            }
          } else {
            switch ((i - t0) & 3) {
              case 0: bandStep<0>(ci, i, &c, t0); break;
              case 1: bandStep<1>(ci, i, &c, t0); break;
              case 2: bandStep<2>(ci, i, &c, t0); break;
              default: bandStep<3>(ci, i, &c, t0); break;
            }
          }
          s += 4;
          continue;
        }
        act[n] = &c;
        lo[n] = std::max(mtop[i], c.top);
        if (++n == 4) flush();
        ++s;
      }
      flush();
    }
    if (pivotFails(g - 1, last)) return last;
  }

  return 0;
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

  if (NEQ >= 2) {
    const int32_t j = factorColumns(K, prec);
    if (j > 0) {
      STATUS = -1.0;
      pivotMessage(" ERROR from subr. TRCHOL.", "  Small term in K during TRCHOL.", j,
                   column(K, j)[j], true, NEQDOF, NDDL);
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

bool useWideSums(bool on) {
  const bool was = wideSums;
  wideSums = on && __builtin_cpu_supports("avx2");
  return was;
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
