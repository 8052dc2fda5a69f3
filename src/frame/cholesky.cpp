#include "frame/cholesky.h"

#include <algorithm>
#include <array>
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
  double* c;      // the column, one-based by row
  double* w;      // its scaled entries K(v, j) / K(v, v), w[v - first]
  int32_t first;  // the first row of the group
  int32_t j, top;
};

// Entry i of column c from its sum: K(i, j) -= sum, and its scaled entry
// w(i) = K(i, j) / di.
inline __attribute__((always_inline)) void settle(GroupColumn& c, int32_t i, double sum,
                                                  double di) {
  const double v = c.c[i] - sum;
  c.c[i] = v;
  c.w[i - c.first] = v / di;
}

// Row i (i >= 2) of the N columns col[s], whose sums start at lo[s]:
// K(i, j) -= dot(column i, w, lo, i) and w(i) = K(i, j) / K(i, i). The N sums
// are formed side by side so that their additions overlap; each keeps the
// terms, the four running sums and the order of dot().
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
    pb[s] = col[s]->w + (lo[s] - col[s]->first);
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

// floor(n / 4) for n >= -8.
constexpr int floor4(int n) { return (n + 8) / 4 - 2; }

// A run of a band: M columns of the group whose first rows are top0,
// top0 + 1, .., top0 + M - 1, with row i (i >= 2) below all of them and
// MTOP(i) <= top0, so that sum s runs over k = top0+s..i-1. With
// i - top0 = 4 q + R, sum s has q + floor4(R - s) blocks of four and
// (R - s) mod 4 single terms: R and M fix the shape of every sum, so nothing
// but the blocks that all of them have is a loop.
template <int R, int M>
constexpr int runCommon = floor4(R - (M - 1));  // blocks of every sum, less q

// The end of sum s of a run from its four running sums after the blocks: its
// single terms from k on, then the entry (settle).
template <int R, int S>
inline __attribute__((always_inline)) void finishRun(double s0, double s1, double s2, double s3,
                                                     const double* a, const double* b,
                                                     int32_t k, GroupColumn& c, int32_t i,
                                                     double di) {
  constexpr int single = (R - S + 8) & 3;
  if constexpr (single > 0) s0 += a[k] * b[k];
  if constexpr (single > 1) s0 += a[k + 1] * b[k + 1];
  if constexpr (single > 2) s0 += a[k + 2] * b[k + 2];
  settle(c, i, (s0 + s1) + (s2 + s3), di);
}

// A run of up to four columns with the sums in 128-bit halves.
template <int R, int M>
__attribute__((noinline)) void bandRun(const double* ci, int32_t i, GroupColumn* col,
                                       int32_t top0) {
  const int32_t common = ((i - top0) >> 2) + runCommon<R, M>;
  const double* a = ci + top0;
  const double* b[M];
  Pair x[M], y[M];
  forEach<M>([&](auto s) {
    b[s] = col[s].w + (top0 + s - col[s].first);
    x[s] = Pair{0.0, 0.0};
    y[s] = Pair{0.0, 0.0};
  });
  const int32_t commonEnd = 4 * common;
  for (int32_t k = 0; k < commonEnd; k += 4)
    forEach<M>([&](auto s) {
      x[s] += load2(a + s + k) * load2(b[s] + k);
      y[s] += load2(a + s + k + 2) * load2(b[s] + k + 2);
    });
  const double di = ci[i];
  forEach<M>([&](auto s) {
    constexpr int extra = floor4(R - s) - runCommon<R, M>;
    Pair xs = x[s], ys = y[s];
    int32_t k = commonEnd;
    if constexpr (extra > 0) {
      xs += load2(a + s + k) * load2(b[s] + k);
      ys += load2(a + s + k + 2) * load2(b[s] + k + 2);
      k += 4;
    }
    finishRun<R, s>(xs[0], xs[1], ys[0], ys[1], a + s, b[s], k, col[s], i, di);
  });
}

// A run of up to eight columns with the four running sums of each sum as the
// four lanes of one 256-bit register, on processors that have them: the same
// products and additions lane by lane, so the same bits, in half the
// instructions.
#pragma GCC push_options
#pragma GCC target("avx2")
typedef double Quad __attribute__((vector_size(32)));

inline Quad load4(const double* p) {
  Quad v;
  __builtin_memcpy(&v, p, sizeof v);
  return v;
}

// forEach for these kernels: compiled for the default processor, forEach
// could not take in the 256-bit code it calls.
template <int N, class F>
inline __attribute__((always_inline)) void forEachWide(F&& f) {
  [&]<int... S>(std::integer_sequence<int, S...>) {
    (f(std::integral_constant<int, S>{}), ...);
  }(std::make_integer_sequence<int, N>{});
}

// Sum s of a run after its blocks: its single terms from k on go to the
// first running sum.
template <int R, int S>
inline __attribute__((always_inline)) Quad singlesWide(Quad x, const double* a, const double* b,
                                                       int32_t k) {
  constexpr int single = (R - S + 8) & 3;
  if constexpr (single > 0) {
    double s0 = x[0];
    s0 += a[k] * b[k];
    if constexpr (single > 1) s0 += a[k + 1] * b[k + 1];
    if constexpr (single > 2) s0 += a[k + 2] * b[k + 2];
    x[0] = s0;
  }
  return x;
}

template <int R, int M>
__attribute__((noinline)) void bandRunWide(const double* ci, int32_t i, GroupColumn* col,
                                           int32_t top0) {
  const int32_t common = ((i - top0) >> 2) + runCommon<R, M>;
  const double* a = ci + top0;
  const double* b[M];
  constexpr int P = (M + 3) / 4;
  Quad x[4 * P];
  forEachWide<4 * P>([&](auto s) {
    if constexpr (s < M) b[s] = col[s].w + (top0 + s - col[s].first);
    x[s] = Quad{};
  });
  const int32_t commonEnd = 4 * common;
  for (int32_t k = 0; k < commonEnd; k += 4)
    forEachWide<M>([&](auto s) { x[s] += load4(a + s + k) * load4(b[s] + k); });
  Quad old[P] = {};
  forEachWide<M>([&](auto s) {
    constexpr int extra = floor4(R - s) - runCommon<R, M>;
    int32_t k = commonEnd;
    if constexpr (extra > 0) {
      x[s] += load4(a + s + k) * load4(b[s] + k);
      k += 4;
    }
    if constexpr (extra > 1) {
      x[s] += load4(a + s + k) * load4(b[s] + k);
      k += 4;
    }
    x[s] = singlesWide<R, s>(x[s], a + s, b[s], k);
    old[s / 4][s % 4] = col[s].c[i];
  });
  // By four sums: (s0 + s1) + (s2 + s3) of each in one lane, then the
  // entries K(i, j) -= sum and w(i) = K(i, j) / K(i, i), each lane as
  // settle() forms it.
  typedef long long Lanes __attribute__((vector_size(32)));
  const double di = ci[i];
  Quad v[P], w[P];
  for (int p = 0; p < P; ++p) {
    const Quad* y = x + 4 * p;
    const Quad h01 = __builtin_shuffle(y[0], y[1], Lanes{0, 4, 2, 6}) +
                     __builtin_shuffle(y[0], y[1], Lanes{1, 5, 3, 7});
    const Quad h23 = __builtin_shuffle(y[2], y[3], Lanes{0, 4, 2, 6}) +
                     __builtin_shuffle(y[2], y[3], Lanes{1, 5, 3, 7});
    const Quad sum = __builtin_shuffle(h01, h23, Lanes{0, 1, 4, 5}) +
                     __builtin_shuffle(h01, h23, Lanes{2, 3, 6, 7});
    v[p] = old[p] - sum;
    w[p] = v[p] / di;
  }
  forEachWide<M>([&](auto s) {
    col[s].c[i] = v[s / 4][s % 4];
    col[s].w[i - col[s].first] = w[s / 4][s % 4];
  });
}

// dot(a, b, lo, hi) with its four running sums in one register.
__attribute__((noinline)) double dotWide(const double* a, const double* b, int32_t lo,
                                         int32_t hi) {
  Quad x{};
  int32_t k = lo;
  for (; k + 3 < hi; k += 4) x += load4(a + k) * load4(b + k);
  double s0 = x[0];
  for (; k < hi; ++k) s0 += a[k] * b[k];
  return (s0 + x[1]) + (x[2] + x[3]);
}
#pragma GCC pop_options

using RunKernel = void (*)(const double*, int32_t, GroupColumn*, int32_t);

// The kernels of runs by (M - 1) * 4 + R.
template <int... I>
constexpr std::array<RunKernel, sizeof...(I)> runKernels(std::integer_sequence<int, I...>) {
  return {&bandRun<I % 4, I / 4 + 1>...};
}
template <int... I>
constexpr std::array<RunKernel, sizeof...(I)> runKernelsWide(std::integer_sequence<int, I...>) {
  return {&bandRunWide<I % 4, I / 4 + 1>...};
}
constexpr int RUN_MAX = 4, RUN_MAX_WIDE = 8;
constexpr auto RUNS = runKernels(std::make_integer_sequence<int, 4 * RUN_MAX>{});
constexpr auto RUNS_WIDE = runKernelsWide(std::make_integer_sequence<int, 4 * RUN_MAX_WIDE>{});

bool wideSums = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));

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
  // j0 + t of the later ones. Every sum keeps its terms and their order, so
  // the factor has the same bits as one column at a time.
  constexpr int COLUMNS = 8;
  const bool wide = wideSums;
  const int32_t* mdiag = K.MDIAG.data() - 1;  // one-based
  const int32_t* mtop = K.MTOP.data() - 1;
  double* vkg = K.VKG.data() - 1;
  auto col = [&](int32_t j) { return vkg + mdiag[j] - j; };
  // Scaled entries of a column over the rows of its group.
  int32_t height = 1;
  for (int32_t j = 1; j <= NEQ; ++j) height = std::max(height, j + 1 - mtop[j]);
  const std::size_t stride = static_cast<std::size_t>(height) + COLUMNS;
  std::vector<double> work(stride * COLUMNS);
  std::vector<double> saved;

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

    // Columns from s on whose first rows follow each other: runs of a band.
    int run[COLUMNS];
    bool anyRun = false;
    for (int s = g - 1; s >= 0; --s) {
      const int32_t top = mtop[j0 + s];
      run[s] = s + 1 < g && mtop[j0 + s + 1] == top + 1 ? run[s + 1] + 1 : 1;
      anyRun = anyRun || run[s] >= 4;
    }

    if (!anyRun) {
      // No piece of a band: one column at a time (w[i - top]).
      double* w = work.data();
      for (int32_t j = j0; j < j0 + g; ++j) {
        double* cj = col(j);
        const int32_t top = mtop[j];
        for (int32_t i = top; i < j; ++i) {
          const double* ci = col(i);
          const int32_t lo = std::max(mtop[i], top);
          if (i >= 2) cj[i] -= dot(ci + lo, w + (lo - top), 0, i - lo);
          w[i - top] = cj[i] / ci[i];
        }
        cj[j] -= dot(cj + top, w, 0, j - top);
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
      first = std::min(first, c.top);
    }
    for (int s = 0; s < g; ++s) gc[s].first = first;
    // The columns of the group lie one after the other: kept to be put back
    // when a pivot stops the factorisation before the later ones are due.
    const double* groupBegin = gc[0].c + gc[0].top;
    const double* groupEnd = gc[g - 1].c + gc[g - 1].j + 1;
    saved.assign(groupBegin, groupEnd);

    // The pivot of column t of the group. When it is too small the
    // factorisation stops there, and the later columns of the group get back
    // the entries they had, as if they had not been started.
    auto pivotFails = [&](int t) {
      GroupColumn& c = gc[t];
      double& p = c.c[c.j];
      const double* cw = c.w + (c.top - first);
      p -= wide ? dotWide(c.c + c.top, cw, 0, c.j - c.top) : dot(c.c + c.top, cw, 0, c.j - c.top);
      if (std::fabs(p) > prec) return false;
      if (t + 1 < g) {
        double* from = gc[t + 1].c + gc[t + 1].top;
        std::copy(saved.begin() + (from - groupBegin), saved.end(), from);
      }
      return true;
    };

    // The rows below the first rows of all eight columns of a band.
    const bool band = wide && g == COLUMNS && run[0] == COLUMNS;
    const int32_t top0 = gc[0].top;
    const int32_t last = j0 + g - 1;
    for (int32_t i = first; i < last; ++i) {
      if (band && i >= top0 + COLUMNS - 1 && i < j0 && mtop[i] <= top0) {
        RUNS_WIDE[4 * (COLUMNS - 1) + ((i - top0) & 3)](col(i), i, gc, top0);
        continue;
      }
      if (i >= j0 && pivotFails(i - j0)) return i;
      const double* ci = col(i);
      // The columns of the group with an entry in row i: runs of a band
      // (a column alone too) through their kernels, the columns whose sums
      // start below their first row (at MTOP(i)) by up to four.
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
          c.w[1 - first] = c.c[1] / ci[1];
          ++s;
          continue;
        }
        if (mtop[i] <= c.top) {
          // The run from s of the columns with an entry in row i.
          const int m = std::min({run[s], i - c.top + 1, wide ? RUN_MAX_WIDE : RUN_MAX});
          const int shape = 4 * (m - 1) + ((i - c.top) & 3);
          (wide ? RUNS_WIDE[shape] : RUNS[shape])(ci, i, &c, c.top);
          s += m;
          continue;
        }
        act[n] = &c;
        lo[n] = std::max(mtop[i], c.top);
        if (++n == 4) flush();
        ++s;
      }
      flush();
    }
    if (pivotFails(g - 1)) return last;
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
  __builtin_cpu_init();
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

namespace {

// Rows from..to-1 of the G columns c[s] (one-based) of the product, every one
// with an entry in each of those rows: y(i) += K(i, j) x(j) column after
// column, and the sum yj[s] of each column gathers K(i, j) x(i) row after row.
template <int G>
inline __attribute__((always_inline)) void productRows(const double* const* c, const double* xj,
                                                       double* yj, const double* x, double* y,
                                                       int32_t from, int32_t to) {
  const double* col[G];
  double xs[G], sum[G];
  forEach<G>([&](auto s) {
    col[s] = c[s];
    xs[s] = xj[s];
    sum[s] = yj[s];
  });
  for (int32_t i = from; i < to; ++i) {
    const double xi = x[i];
    double yi = y[i];
    forEach<G>([&](auto s) {
      const double v = col[s][i];
      yi += v * xs[s];
      sum[s] += v * xi;
    });
    y[i] = yi;
  }
  forEach<G>([&](auto s) { yj[s] = sum[s]; });
}

// The product with the G columns j0..j0+G-1.
template <int G>
void productGroup(const SkylineMatrix& K, const double* x, double* y, int32_t j0) {
  const int32_t* mdiag = K.MDIAG.data() - 1;
  const int32_t* mtop = K.MTOP.data() - 1;
  const double* vkg = K.VKG.data() - 1;
  {
    const double* c[G];
    int32_t top[G];
    double xj[G], yj[G];
    int32_t first = j0, allFrom = 1;
    for (int s = 0; s < G; ++s) {
      const int32_t j = j0 + s;
      c[s] = vkg + mdiag[j] - j;
      top[s] = mtop[j];
      xj[s] = x[j];
      yj[s] = y[j];
      first = std::min(first, top[s]);
      allFrom = std::max(allFrom, top[s]);
    }
    // A piece of a band: the first rows of the columns follow each other and
    // lie above the diagonal of the first. The rows where not every column
    // has an entry take a fixed pattern.
    bool band = top[0] + G - 1 < j0;
    for (int s = 1; s < G; ++s) band = band && top[s] == top[0] + s;
    if (band) {
      forEach<G - 1>([&](auto r) {  // row top0 + r: columns 0..r
        const int32_t i = top[0] + r;
        double yi = y[i];
        forEach<r + 1>([&](auto s) {
          yi += c[s][i] * xj[s];
          yj[s] += c[s][i] * x[i];
        });
        y[i] = yi;
      });
      productRows<G>(c, xj, yj, x, y, top[0] + G - 1, j0);
      forEach<G>([&](auto r) {  // row j0 + r: the diagonal of column r, columns r+1..
        const int32_t i = j0 + r;
        double yi = yj[r] + c[r][i] * xj[r];
        forEach<G>([&](auto s) {
          if constexpr (s > r) {
            yi += c[s][i] * xj[s];
            yj[s] += c[s][i] * x[i];
          }
        });
        y[i] = yi;
      });
      return;
    }
    // A ragged profile (a quarter of the entries or more outside the rows
    // common to the columns): one column at a time.
    int32_t entries = 0;
    for (int s = 0; s < G; ++s) entries += j0 + s - top[s];
    if (4 * G * (j0 - allFrom) < 3 * entries) {
      for (int s = 0; s < G; ++s) {
        const int32_t j = j0 + s;
        double yjs = yj[s];
        for (int32_t i = top[s]; i < j; ++i) {
          y[i] += c[s][i] * xj[s];
          yjs += c[s][i] * x[i];
        }
        y[j] = yjs + c[s][j] * xj[s];
      }
      return;
    }
    // Rows where not every column of the group has an entry.
    auto someColumns = [&](int32_t i) {
      for (int s = 0; s < G; ++s) {
        const int32_t j = j0 + s;
        if (i < top[s] || i > j) continue;
        if (i < j) {
          y[i] += c[s][i] * xj[s];
          yj[s] += c[s][i] * x[i];
        } else {
          y[j] = yj[s] + c[s][j] * xj[s];
        }
      }
    };
    int32_t i = first;
    for (; i < allFrom && i < j0 + G; ++i) someColumns(i);
    if (i < j0) {  // rows i..j0-1 are in every column
      productRows<G>(c, xj, yj, x, y, i, j0);
      i = j0;
    }
    for (; i < j0 + G; ++i) someColumns(i);
  }
}

}  // namespace

void MULSKYL(const SkylineMatrix& K, Vec1<const double> X, Vec1<double> Y) {
  const int32_t NEQ = K.NEQ;
  for (int32_t i = 1; i <= NEQ; ++i) Y(i) = 0.0;
  if (NEQ == 0) return;
  double* y = Y.data() - 1;  // one-based
  const double* x = X.data() - 1;
  // Column j: its rows above the diagonal act on y(i) with x(j), and with the
  // diagonal on y(j); y(i) thus gathers its terms in increasing column order.
  // The sum of a column is a chain of additions: four columns go row by row
  // together, so that their sums advance side by side, and every y(i) still
  // takes its terms column after column.
  const int32_t* mdiag = K.MDIAG.data() - 1;
  const int32_t* mtop = K.MTOP.data() - 1;
  const double* vkg = K.VKG.data() - 1;
  int32_t j0 = 1;
  for (; j0 + 3 <= NEQ; j0 += 4) productGroup<4>(K, x, y, j0);
  for (int32_t j = j0; j <= NEQ; ++j) {
    const double* cj = vkg + mdiag[j] - j;
    const double xj = x[j];
    double yj = y[j];
    for (int32_t i = mtop[j]; i < j; ++i) {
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
