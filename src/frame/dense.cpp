/*
 * Dense products and array tools on column-major storage, where zero-based entry (i, j) lies at i
 * + rows * j. MULAB, MULATB and MULABT form their result in a fixed buffer and copy it out last,
 * so C may overlay a factor, at the price of a size limit. MULATB1, MULABTSUP and MULABPRT write
 * straight into C, which must therefore be separate from A and B. The products check their inner
 * dimensions before any arithmetic, and the larger loops are shared among threads through forEach.
 */
#include "frame/dense.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "frame/io.h"

namespace torva {

namespace {

// A loop goes parallel only when its work outweighs the start of a team of
// threads: the element routines call these tools on matrices of a few
// values, many times per iteration, where a parallel region costs far more
// than the loop. Every result is computed the same way either way.
inline bool bigEnough(double work) { return work >= 1.0E5; }

// body(i) for i = 0 .. n - 1, in parallel (static split) when the work of the
// whole loop is large enough, else in this thread without a parallel region.
template <class Body>
void forEach(int n, double work, Body&& body) {
  // For XTYX, N = 46 gives a work of 97336 and stays in this thread, while N = 47 gives 103823 and
  // goes parallel. Iterations then run in no fixed order, so a body may write only to places that
  // belong to its own index.
  if (!bigEnough(work)) {
    for (int i = 0; i < n; ++i) body(i);
    return;
  }
#pragma omp parallel for schedule(static)
  for (int i = 0; i < n; ++i) body(i);
}

// The result buffer of each of the three buffered products, kept between
// calls: these products are never called from inside a parallel loop.
std::array<double, idimrloc> bufAB, bufATB, bufABT;

// Must run before the buffer is filled, since the product loops do not test its bounds. A result
// of exactly idimrloc values still fits. The product is formed in long so that it cannot wrap
// before the comparison.
void sizeCheck(const char* name, int rows, int cols) {
  if (static_cast<long>(rows) * cols > idimrloc)
    fatal({std::string(" ERROR from subr. ") + name + ".",
           "   The dimensions of the result matrix are " + fmtI(rows, 3) + "X" + fmtI(cols, 3) +
               " = " + fmtI(static_cast<long long>(rows) * cols, 6) + " > " +
               fmtI(idimrloc, 6),
           std::string("   Change idimrloc in ") + name},
          Route::ListingOnly);
}

// The two factors as they enter the product: (r1 x c1) times (r2 x c2).
void innerCheck(const char* name, bool ok, int r1, int c1, int r2, int c2) {
  if (ok) return;
  fatal({std::string(" ERROR in subr. ") + name + ".",
         " It is impossible to multiply a matrix of dimensions" + fmtI(r1, 3) + " x" + fmtI(c1, 3),
         "                           by a matrix of dimensions" + fmtI(r2, 3) + " x" +
             fmtI(c2, 3)},
        Route::ListingThenConsole);
}

}  // namespace

void MULAB(std::span<const double> A, std::span<const double> B, std::span<double> C, int NRA,
           int NCA, int NRB, int NCB) {
  sizeCheck("MULAB", NRA, NCB);
  innerCheck("MULAB", NCA == NRB, NRA, NCA, NRB, NCB);
  double* r = bufAB.data();
  for (int j = 0; j < NCB; ++j)
    for (int i = 0; i < NRA; ++i) {
      double s = 0.0;
      for (int k = 0; k < NCA; ++k) s += A[i + NRA * k] * B[k + NRB * j];
      r[i + NRA * j] = s;
    }
  // C is touched only here, once both factors have been read to the end.
  std::copy_n(r, static_cast<std::size_t>(NRA) * NCB, C.data());
}

void MULATB(std::span<const double> A, std::span<const double> B, std::span<double> C, int NRA,
            int NCA, int NRB, int NCB) {
  sizeCheck("MULATB", NCA, NCB);
  // The shape of A is passed as transposed: A of 3 x 2 with B of 4 x 5 is reported as 2 x 3 by 4 x
  // 5.
  innerCheck("MULATB", NRA == NRB, NCA, NRA, NRB, NCB);
  double* r = bufATB.data();
  for (int j = 0; j < NCB; ++j)
    for (int i = 0; i < NCA; ++i) {
      double s = 0.0;
      for (int k = 0; k < NRA; ++k) s += A[k + NRA * i] * B[k + NRB * j];
      r[i + NCA * j] = s;
    }
  // The span covers the whole buffer, but only NCA * NCB values are copied; the trailing ones
  // stand for the two unused dimensions.
  COPYARR(C, std::span<const double>(r, idimrloc), NCA, NCB, 1, 1);
}

void MULABT(std::span<const double> A, std::span<const double> B, std::span<double> C, int NRA,
            int NCA, int NRB, int NCB) {
  sizeCheck("MULABT", NRA, NRB);
  innerCheck("MULABT", NCA == NCB, NRA, NCA, NCB, NRB);
  double* r = bufABT.data();
  for (int j = 0; j < NRB; ++j)
    for (int i = 0; i < NRA; ++i) {
      double s = 0.0;
      for (int k = 0; k < NCA; ++k) s += A[i + NRA * k] * B[j + NRB * k];
      r[i + NRA * j] = s;
    }
  COPYARR(C, std::span<const double>(r, idimrloc), NRA, NRB, 1, 1);
}

void MULATB1(std::span<const double> A, std::span<const double> B, std::span<double> C, int NRA,
             int NCA, int NRB, int NCB) {
  innerCheck("MULATB1", NRA == NRB, NCA, NRA, NRB, NCB);
  const double* a = A.data();
  const double* b = B.data();
  double* c = C.data();
  // Each iteration owns one column of C, so threads never write to the same entry. There is no
  // buffer and no size limit here, hence the offsets in long.
  forEach(NCB, double(NCA) * NCB * NRA, [&](int j) {
    for (int i = 0; i < NCA; ++i) {
      double s = 0.0;
      for (int k = 0; k < NRA; ++k) s += a[k + static_cast<long>(NRA) * i] * b[k + static_cast<long>(NRB) * j];
      c[i + static_cast<long>(NCA) * j] = s;
    }
  });
}

// Forms only the upper triangle of A B' (i <= j), for a product known to be symmetric. Entries of
// C below the diagonal keep what they held, so SYMA cannot complete the result: it would average
// the new terms with those old values.
void MULABTSUP(std::span<const double> A, std::span<const double> B, std::span<double> C,
               int NRA, int NCA, int NRB, int NCB) {
  innerCheck("MULABTSUP", NCA == NCB, NRA, NCA, NCB, NRB);
  const double* a = A.data();
  const double* b = B.data();
  double* c = C.data();
  forEach(NRB, double(NRB) * NRB * NCA / 2, [&](int j) {
    for (int i = 0; i <= j; ++i) {
      double s = 0.0;
      for (int k = 0; k < NCA; ++k) s += a[i + static_cast<long>(NRA) * k] * b[j + static_cast<long>(NRB) * k];
      c[i + static_cast<long>(NRA) * j] = s;
    }
  });
}

// Same sums as MULAB, with an optional listing of every term and the running sum after it; the
// last line of an entry shows the value stored in C. Indices are listed from one.
void MULABPRT(std::span<const double> A, std::span<const double> B, std::span<double> C,
              int NRA, int NCA, int NRB, int NCB, bool TRACE) {
  innerCheck("MULAB", NCA == NRB, NRA, NCA, NRB, NCB);
  for (int j = 0; j < NCB; ++j)
    for (int i = 0; i < NRA; ++i) {
      if (TRACE) {
        listingLine(freeLine("--i--j--" + fmtI(i + 1, 12) + fmtI(j + 1, 12)));
        listingLine(freeLine("k a b a*b sum "));
      }
      double s = 0.0;
      for (int k = 0; k < NCA; ++k) {
        const double a = A[i + NRA * k], b = B[k + NRB * j];
        s += a * b;
        if (TRACE)
          listingLine(fmtI(k + 1, 2) + fmtG(a, 12, 5) + fmtG(b, 12, 5) + fmtG(a * b, 12, 5) +
                      fmtG(s, 12, 5));
      }
      C[i + NRA * j] = s;
    }
}

// Replaces Y by X' Y X in two passes through the scratch matrix W, which needs N * N values and
// must not overlap Y or X. W and X are packed with N rows, while Y has leading dimension LDY: with
// N = 3 and LDY = 6, entry (2, 3) is at offset 7 in W and 13 in Y. Rows of Y beyond N are left
// alone.
void XTYX(std::span<double> Y, std::span<const double> X, std::span<double> W, int LDY, int N) {
  double* y = Y.data();
  const double* x = X.data();
  double* w = W.data();
  const long n = N, ld = LDY;
  // W = Y X, one column of W per iteration.
  forEach(N, double(N) * N * N, [&](int i) {
    double* wi = w + n * i;
    for (long k = 0; k < n; ++k) wi[k] = 0.0;
    for (long j = 0; j < n; ++j) {
      const double xji = x[j + n * i];
      // Column i of W is built as a combination of the columns of Y, so the inner loop runs over
      // consecutive values.
      const double* yj = y + ld * j;
      for (long k = 0; k < n; ++k) wi[k] += yj[k] * xji;
    }
  });
  // Y = X' W, one row of Y per iteration (Y is no longer read).
  forEach(N, double(N) * N * N, [&](int i) {
    const double* xi = x + n * i;
    for (long j = 0; j < n; ++j) {
      const double* wj = w + n * j;
      double s = 0.0;
      for (long k = 0; k < n; ++k) s += xi[k] * wj[k];
      y[i + ld * j] = s;
    }
  });
}

// Makes A symmetric by giving both entries of a pair their mean: 4 and 6 both become 5. Iteration
// i takes only partners j > i, so each pair is handled once and by one thread; the last row has no
// partner left, hence N - 1.
void SYMA(std::span<double> A, int N, int LDA) {
  double* a = A.data();
  const long ld = LDA;
  forEach(N - 1, double(N) * N, [&](int i) {
    for (long j = i + 1; j < N; ++j) {
      const double m = (a[i + ld * j] + a[j + ld * i]) / 2.0;
      a[i + ld * j] = m;
      a[j + ld * i] = m;
    }
  });
}

// Treats the matrix as one run of M * N values, so both must be packed; C may be A itself.
void SCALMAT(double S, std::span<const double> A, std::span<double> C, int M, int N) {
  const long n = static_cast<long>(M) * N;
  for (long k = 0; k < n; ++k) C[k] = S * A[k];
}

// All three matrices share the leading dimension LD. Only the upper triangle is read and written,
// and C may be A or B, as each entry depends on its own position alone.
void ADDTRIUP(double COEF, std::span<const double> A, std::span<const double> B,
              std::span<double> C, int LD, int N) {
  for (long j = 0; j < N; ++j)
    for (long i = 0; i <= j; ++i) C[i + LD * j] = COEF * A[i + LD * j] + B[i + LD * j];
}

void COPYARR(std::span<double> DST, std::span<const double> SRC, int N1, int N2, int N3,
             int N4) {
  const long n = static_cast<long>(N1) * N2 * N3 * N4;
  // An empty dimension copies nothing, and a copy onto itself is skipped; memmove allows partly
  // overlapping ranges.
  if (n <= 0 || DST.data() == SRC.data()) return;
  std::memmove(DST.data(), SRC.data(), static_cast<std::size_t>(n) * sizeof(double));
}

void SUBARR(std::span<const double> A, std::span<const double> B, std::span<double> C, int N1,
            int N2, int N3, int N4) {
  const long n = static_cast<long>(N1) * N2 * N3 * N4;
  for (long k = 0; k < n; ++k) C[k] = A[k] - B[k];
}

// Writes A into B with its first entry at the one-based position (I0, J0), leaving the rest of B
// as it was. Two rows placed at I0 = 3 end in row 2 + 3 - 1 = 4 and fit a B of four rows; at I0 =
// 4 they would end in row 5, which stops the run before anything is written.
void AinB(std::span<const double> A, std::span<double> B, int NLA, int NCA, int NLB, int NCB,
          int I0, int J0) {
  if (NLA + I0 - 1 > NLB)
    fatal({" ERROR from subr. AinB.", "   Number of lines in A :" + fmtI(NLA, 5),
           "   Number of lines in B :" + fmtI(NLB, 5), "   Position        in B :" + fmtI(I0, 5)},
          Route::ListingThenConsole);
  if (NCA + J0 - 1 > NCB)
    fatal({" ERROR from subr. AinB.", "   Number of columns in A :" + fmtI(NCA, 5),
           "   Number of columns in B :" + fmtI(NCB, 5),
           "   Position          in B :" + fmtI(J0, 5)},
          Route::ListingThenConsole);
  for (long j = 0; j < NCA; ++j)
    for (long i = 0; i < NLA; ++i) B[(I0 - 1 + i) + static_cast<long>(NLB) * (J0 - 1 + j)] = A[i + NLA * j];
}

}  // namespace torva
