#include "frame/sparse_solver.h"

#include "frame/piece_counter.h"
#include "frame/team.h"

#include <dlfcn.h>
#include <unistd.h>
#include <dmumps_c.h>
#include <metis.h>
#include <omp.h>
#include <suitesparse/cholmod.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

extern "C" {
// OpenBLAS run-time controls.
void openblas_set_num_threads(int);
int openblas_get_num_threads(void);
char* openblas_get_config(void);
char* openblas_get_corename(void);
void cblas_dgemm(int order, int transa, int transb, int m, int n, int k, double alpha,
                 const double* a, int lda, const double* b, int ldb, double beta, double* c,
                 int ldc);
void dgemm_(const char* ta, const char* tb, const int* m, const int* n, const int* k,
            const double* alpha, const double* a, const int* lda, const double* b, const int* ldb,
            const double* beta, double* c, const int* ldc);
void cblas_dtrsm(int order, int side, int uplo, int transa, int diag, int m, int n, double alpha,
                 const double* a, int lda, double* b, int ldb);
void dtrsm_(const char* side, const char* uplo, const char* ta, const char* diag, const int* m,
            const int* n, const double* alpha, const double* a, const int* lda, double* b,
            const int* ldb);
void cblas_dsyrk(int order, int uplo, int trans, int n, int k, double alpha, const double* a, int lda,
                 double beta, double* c, int ldc);
void dsyrk_(const char* uplo, const char* trans, const int* n, const int* k, const double* alpha,
            const double* a, const int* lda, const double* beta, double* c, const int* ldc);
void dpotrf_(const char* uplo, const int* n, double* a, const int* lda, int* info);
}

// ---------------------------------------------------------------------------
// Dense products and triangular solutions of the factorisation, the same for
// any number of threads.
//
// MUMPS spends most of its time in dgemm (updates of the frontal
// matrices) and, without pivoting, in dtrsm (the off-diagonal block of a
// front); the supernodal Cholesky factorisation of heat-conduction matrices
// (CHOLMOD) in dsyrk and dgemm (updates of a supernode's descendants),
// dpotrf (its diagonal block) and dtrsm (the rows below it). The threaded routines of OpenBLAS split their work by the number of
// threads, and the rows and columns that fall at the edges of the split are
// summed by other kernels: the rounding, and so the factor, would change with
// the thread count. The solver's calls therefore come here: a large product
// is cut into tiles of a fixed size, a large triangular solution into blocks
// of right-hand sides of a fixed width, whatever the number of threads, and
// each piece is one single-threaded OpenBLAS call; the threads share the
// pieces. Each entry of a result is thus computed by the same kernel call,
// with the same order of its sums, on any number of threads. OpenBLAS itself
// runs on one thread.
namespace {
using GemmFn = void (*)(const char*, const char*, const int*, const int*, const int*,
                        const double*, const double*, const int*, const double*, const int*,
                        const double*, double*, const int*);
using TrsmFn = void (*)(const char*, const char*, const char*, const char*, const int*,
                        const int*, const double*, const double*, const int*, double*,
                        const int*);
using SyrkFn = void (*)(const char*, const char*, const int*, const int*, const double*,
                        const double*, const int*, const double*, double*, const int*);
using PotrfFn = void (*)(const char*, const int*, double*, const int*, int*);
std::atomic<int> gProductThreads{1};
// Tiles of 128 x 128 leave enough pieces for the threads in the updates of
// the fronts of 3D bodies (a few hundred rows by some thousand columns);
// products below SMALL_PRODUCT multiply-adds stay whole.
constexpr int TILE_ROWS = 128, TILE_COLS = 128;
constexpr double SMALL_PRODUCT = 64.0 * 64.0 * 64.0;
// Right-hand sides per block of a triangular solution, and the smallest
// solution (multiply-adds) worth cutting.
constexpr int SOLVE_BLOCK = 64;
constexpr double SMALL_SOLVE = 64.0 * 64.0 * 64.0;
// Columns of a block of the Cholesky factorisation of a dense diagonal block:
// larger diagonal blocks are factorised block by block, the rows below each
// block solved and the rest updated through the tiled routines.
constexpr int FACTOR_BLOCK = 128;

// OpenBLAS's C entries reach its kernels without passing through ours.
constexpr int CBLAS_COL_MAJOR = 102, CBLAS_NO_TRANS = 111, CBLAS_TRANS = 112;
constexpr int CBLAS_UPPER = 121, CBLAS_LOWER = 122, CBLAS_NON_UNIT = 131, CBLAS_UNIT = 132;
constexpr int CBLAS_LEFT = 141, CBLAS_RIGHT = 142;
int cblasOp(const char* t) { return *t == 'N' || *t == 'n' ? CBLAS_NO_TRANS : CBLAS_TRANS; }
void cblasGemm(const char* ta, const char* tb, const int* m, const int* n, const int* k,
               const double* alpha, const double* a, const int* lda, const double* b,
               const int* ldb, const double* beta, double* c, const int* ldc) {
  cblas_dgemm(CBLAS_COL_MAJOR, cblasOp(ta), cblasOp(tb), *m, *n, *k, *alpha, a, *lda, b, *ldb,
              *beta, c, *ldc);
}
void cblasTrsm(const char* side, const char* uplo, const char* ta, const char* diag, const int* m,
               const int* n, const double* alpha, const double* a, const int* lda, double* b,
               const int* ldb) {
  cblas_dtrsm(CBLAS_COL_MAJOR, *side == 'L' || *side == 'l' ? CBLAS_LEFT : CBLAS_RIGHT,
              *uplo == 'U' || *uplo == 'u' ? CBLAS_UPPER : CBLAS_LOWER, cblasOp(ta),
              *diag == 'U' || *diag == 'u' ? CBLAS_UNIT : CBLAS_NON_UNIT, *m, *n, *alpha, a, *lda,
              b, *ldb);
}

void cblasSyrk(const char* uplo, const char* trans, const int* n, const int* k, const double* alpha,
               const double* a, const int* lda, const double* beta, double* c, const int* ldc) {
  cblas_dsyrk(CBLAS_COL_MAJOR, *uplo == 'U' || *uplo == 'u' ? CBLAS_UPPER : CBLAS_LOWER, cblasOp(trans), *n,
              *k, *alpha, a, *lda, *beta, c, *ldc);
}
// Column by column Cholesky factorisation (only when no LAPACK is reached
// by the dynamic linker, as with a BLAS linked statically).
void plainPotrf(const char* uplo, const int* n, double* a, const int* lda, int* info) {
  const bool upper = *uplo == 'U' || *uplo == 'u';
  const long N = *n, L = *lda;
  // Entry (i, j) of the lower triangle, (j, i) of the upper one.
  auto at = [&](long i, long j) -> double& { return upper ? a[j + L * i] : a[i + L * j]; };
  *info = 0;
  for (long j = 0; j < N; ++j) {
    double d = at(j, j);
    for (long p = 0; p < j; ++p) d -= at(j, p) * at(j, p);
    if (!(d > 0.0)) {
      at(j, j) = d;
      *info = static_cast<int>(j + 1);
      return;
    }
    d = std::sqrt(d);
    at(j, j) = d;
    for (long i = j + 1; i < N; ++i) {
      double v = at(i, j);
      for (long p = 0; p < j; ++p) v -= at(i, p) * at(j, p);
      at(i, j) = v / d;
    }
  }
}

// The BLAS's own routine: the next definition after ours (the shared
// OpenBLAS). A BLAS linked statically into the program has none besides
// ours, and its C entry serves instead.
template <class Fn>
Fn nextDefinition(const char* name, Fn ours, Fn fallback) {
  auto f = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
  if (!f || f == ours) f = fallback;
  openblas_set_num_threads(1);
  return f;
}
GemmFn openblasGemm() {
  static const GemmFn real = nextDefinition<GemmFn>("dgemm_", &dgemm_, &cblasGemm);
  return real;
}
TrsmFn openblasTrsm() {
  static const TrsmFn real = nextDefinition<TrsmFn>("dtrsm_", &dtrsm_, &cblasTrsm);
  return real;
}
SyrkFn openblasSyrk() {
  static const SyrkFn real = nextDefinition<SyrkFn>("dsyrk_", &dsyrk_, &cblasSyrk);
  return real;
}
PotrfFn lapackPotrf() {
  static const PotrfFn real = nextDefinition<PotrfFn>("dpotrf_", &dpotrf_, &plainPotrf);
  return real;
}

}  // namespace

extern "C" void dgemm_(const char* ta, const char* tb, const int* m, const int* n, const int* k,
                       const double* alpha, const double* a, const int* lda, const double* b,
                       const int* ldb, const double* beta, double* c, const int* ldc) {
  const GemmFn real = openblasGemm();
  const int M = *m, N = *n;
  if (static_cast<double>(M) * N * *k <= SMALL_PRODUCT || (M <= TILE_ROWS && N <= TILE_COLS)) {
    real(ta, tb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
    return;
  }
  const bool transA = *ta != 'N' && *ta != 'n';
  const bool transB = *tb != 'N' && *tb != 'n';
  const int rowTiles = (M + TILE_ROWS - 1) / TILE_ROWS;
  const int colTiles = (N + TILE_COLS - 1) / TILE_COLS;
  const long LDA = *lda, LDB = *ldb, LDC = *ldc;
  torva::workTeam().run(gProductThreads.load(), rowTiles * colTiles, [&](int t) {
    const int i0 = (t % rowTiles) * TILE_ROWS, j0 = (t / rowTiles) * TILE_COLS;
    const int mb = std::min(TILE_ROWS, M - i0), nb = std::min(TILE_COLS, N - j0);
    const double* at = transA ? a + LDA * i0 : a + i0;
    const double* bt = transB ? b + j0 : b + LDB * j0;
    real(ta, tb, &mb, &nb, k, alpha, at, lda, bt, ldb, beta, c + i0 + LDC * j0, ldc);
  });
}

// op(A) X = alpha B (left) or X op(A) = alpha B (right), X over B: each column
// (left) or row (right) of X depends on that of B alone, so blocks of them
// are solved apart.
extern "C" void dtrsm_(const char* side, const char* uplo, const char* ta, const char* diag,
                       const int* m, const int* n, const double* alpha, const double* a,
                       const int* lda, double* b, const int* ldb) {
  const TrsmFn real = openblasTrsm();
  const bool left = *side == 'L' || *side == 'l';
  const int order = left ? *m : *n, rhs = left ? *n : *m;
  if (rhs <= SOLVE_BLOCK || 0.5 * order * order * rhs <= SMALL_SOLVE) {
    real(side, uplo, ta, diag, m, n, alpha, a, lda, b, ldb);
    return;
  }
  const long LDB = *ldb;
  const int blocks = (rhs + SOLVE_BLOCK - 1) / SOLVE_BLOCK;
  torva::workTeam().run(gProductThreads.load(), blocks, [&](int q) {
    const int r0 = q * SOLVE_BLOCK, rb = std::min(SOLVE_BLOCK, rhs - r0);
    if (left) real(side, uplo, ta, diag, m, &rb, alpha, a, lda, b + LDB * r0, ldb);
    else real(side, uplo, ta, diag, &rb, n, alpha, a, lda, b + r0, ldb);
  });
}

// C := alpha op(A) op(A)' + beta C on one triangle of C (n x n), op(A) n x k.
// Cut into square tiles of a fixed size: those on the diagonal by dsyrk,
// the others of the triangle by dgemm.
extern "C" void dsyrk_(const char* uplo, const char* trans, const int* n, const int* k,
                       const double* alpha, const double* a, const int* lda, const double* beta,
                       double* c, const int* ldc) {
  const SyrkFn real = openblasSyrk();
  const int N = *n;
  if (N <= TILE_ROWS || 0.5 * N * N * *k <= SMALL_PRODUCT) {
    real(uplo, trans, n, k, alpha, a, lda, beta, c, ldc);
    return;
  }
  const GemmFn gemm = openblasGemm();
  const bool upper = *uplo == 'U' || *uplo == 'u';
  const bool transA = *trans != 'N' && *trans != 'n';
  const int tiles = (N + TILE_ROWS - 1) / TILE_ROWS;
  const long LDA = *lda, LDC = *ldc;
  // Rows of op(A) from i0 on: columns of A when transposed.
  auto rows = [&](int i0) { return transA ? a + LDA * i0 : a + i0; };
  const char* ga = transA ? "T" : "N";
  const char* gb = transA ? "N" : "T";
  torva::workTeam().run(gProductThreads.load(), tiles * (tiles + 1) / 2, [&](int t) {
    // Tile t of the triangle, column by column: (ti, tj), ti >= tj for the
    // lower triangle (the upper one takes its transpose).
    int tj = 0, left = t;
    while (left >= tiles - tj) left -= tiles - tj++;
    int ti = tj + left;
    if (upper) std::swap(ti, tj);
    const int i0 = ti * TILE_ROWS, j0 = tj * TILE_ROWS;
    const int mb = std::min(TILE_ROWS, N - i0), nb = std::min(TILE_ROWS, N - j0);
    double* ct = c + i0 + LDC * j0;
    if (ti == tj) real(uplo, trans, &mb, k, alpha, rows(i0), lda, beta, ct, ldc);
    else gemm(ga, gb, &mb, &nb, k, alpha, rows(i0), lda, rows(j0), lda, beta, ct, ldc);
  });
}

// Cholesky factorisation of a dense symmetric positive definite block,
// A = L L' (lower) or U' U (upper), by blocks of FACTOR_BLOCK columns: the
// diagonal block by LAPACK on one thread, the rows beside it by the tiled
// triangular solution, the rest of the matrix by the tiled dsyrk. INFO > 0:
// the leading minor of that order is not positive definite (a pivot not
// positive, or not a number).
extern "C" void dpotrf_(const char* uplo, const int* n, double* a, const int* lda, int* info) {
  const PotrfFn real = lapackPotrf();
  const int N = *n;
  const long LDA = *lda;
  const bool upper = *uplo == 'U' || *uplo == 'u';
  *info = 0;
  // A pivot that is not a number passes LAPACK's test (d <= 0): look at the
  // diagonal of the factor.
  auto checkPivots = [&](int j0, int nb) {
    for (int j = j0; j < j0 + nb; ++j)
      if (!(a[j + LDA * j] > 0.0)) {
        *info = j + 1;
        return false;
      }
    return true;
  };
  if (N <= FACTOR_BLOCK) {
    real(uplo, n, a, lda, info);
    if (*info == 0) checkPivots(0, N);
    return;
  }
  const double one = 1.0, minusOne = -1.0;
  for (int j0 = 0; j0 < N; j0 += FACTOR_BLOCK) {
    const int nb = std::min(FACTOR_BLOCK, N - j0), rest = N - j0 - nb;
    double* d = a + j0 + LDA * j0;
    int blockInfo = 0;
    real(uplo, &nb, d, lda, &blockInfo);
    if (blockInfo != 0) {
      *info = j0 + blockInfo;
      return;
    }
    if (!checkPivots(j0, nb)) return;
    if (rest == 0) break;
    if (upper) {
      double* side = a + j0 + LDA * (j0 + nb);   // rows j0.., columns beyond the block
      double* tail = side + nb;                  // the trailing block
      dtrsm_("L", "U", "T", "N", &nb, &rest, &one, d, lda, side, lda);
      dsyrk_("U", "T", &rest, &nb, &minusOne, side, lda, &one, tail, lda);
    } else {
      double* side = d + nb;                     // rows beyond the block, its columns
      double* tail = side + LDA * nb;
      dtrsm_("R", "L", "T", "N", &rest, &nb, &one, d, lda, side, lda);
      dsyrk_("L", "N", &rest, &nb, &minusOne, side, lda, &one, tail, lda);
    }
  }
}

// Start of an OpenMP parallel region (the entry GCC's code calls): see
// NoLibraryTeams.
namespace {
thread_local bool tInsideLibrary = false;  // inside a call to CHOLMOD
using ParallelFn = void (*)(void (*)(void*), void*, unsigned, unsigned);
void unreachableParallel(void (*fn)(void*), void* data, unsigned, unsigned) { fn(data); }
}  // namespace
extern "C" void GOMP_parallel(void (*fn)(void*), void* data, unsigned threads, unsigned flags);
extern "C" void GOMP_parallel(void (*fn)(void*), void* data, unsigned threads, unsigned flags) {
  static const ParallelFn real = [] {
    auto f = reinterpret_cast<ParallelFn>(dlsym(RTLD_NEXT, "GOMP_parallel"));
    return f && f != &GOMP_parallel ? f : &unreachableParallel;
  }();
  // Only outside any region of the program's: the body divides its loop
  // among the threads of the team it finds itself in, and inside a region
  // of the program's that would be that region's team, so this thread would
  // run only its share of the iterations (a wrong factor). There the region
  // goes to OpenMP, which makes it a team of one (no nested teams while
  // inside CHOLMOD).
  if (tInsideLibrary && omp_get_level() == 0) {
    fn(data);
    return;
  }
  real(fn, data, threads, flags);
}

// Clock of SuiteSparse. CHOLMOD reads it before and after each of its BLAS
// calls, only to sum the time spent there into statistics of its own that
// nobody reads here: inside CHOLMOD the clock stands still (those reads were
// a twenty-fifth of a thermal step of a 2D section).
extern "C" double SuiteSparse_time(void);
extern "C" double SuiteSparse_time(void) {
  using ClockFn = double (*)(void);
  static const ClockFn real = [] {
    auto f = reinterpret_cast<ClockFn>(dlsym(RTLD_NEXT, "SuiteSparse_time"));
    return f && f != &SuiteSparse_time ? f : nullptr;
  }();
  if (tInsideLibrary || !real) return 0.0;
  return real();
}

namespace torva {

namespace {
// The solver's job codes and the values of its control parameters we set.
constexpr int JOB_INIT = -1, JOB_END = -2, JOB_ANALYSE = 1, JOB_FACTORISE = 2, JOB_SOLVE = 3;
constexpr int USE_COMM_WORLD = -987654;
// Fill-reducing orderings: approximate minimum degree with detection of
// quasi-dense rows (QAMD), PORD, and the nested dissection of METIS, which we
// compute ourselves and hand to the solver as a given ordering (this build of
// the solver has no METIS of its own). SCOTCH, also linked, draws random
// numbers: its orderings (and the rounding of the results) change from one
// process to the next, even when its generator is seeded. PORD stops the
// process on the smallest systems (one or two equations), which QAMD orders
// instead. METIS's own generator has a fixed seed: the same pattern gives the
// same ordering in every run.
// Measured on blocks of 30^3 bricks (27-entry rows), one thread: METIS
// leaves half the multiply-adds of PORD (6.0 against 12.3 GFlop at 31^3) and
// factorises in about 60 % of its time, PORD in about two thirds of the time
// of QAMD; on 2D sections of 60^2 and 120^2 quadrilaterals METIS factorises
// in 60 % and 80 % of the time of QAMD (PORD and AMF about as QAMD).
constexpr int ORDERING_GIVEN = 1, ORDERING_QAMD = 6, ORDERING_PORD = 4;
constexpr int32_t PORD_FROM = 3;  // equations
// Status codes of a workspace too small for the factor: raise it and retry.
bool workspaceShort(int info1) {
  return info1 == -8 || info1 == -9 || info1 == -11 || info1 == -14 || info1 == -15 ||
         info1 == -17 || info1 == -20;
}
constexpr int MAX_WORKSPACE_RETRIES = 8;

// CHOLMOD runs a few copy loops of its factorisation (the map of a
// supernode, the assembly of an update into it) as OpenMP parallel loops.
// Run on a team of its own, with the threads of that team asleep between
// loops, a factorisation on 16 threads took 4 to 5 times as long as on one;
// on a team of one thread, each loop still started and ended a team, a
// system call each time, thousands of times per factorisation (a tenth of a
// thermal step of a 2D section). Its dense work is shared by the product
// team anyway. So while a thread is inside CHOLMOD, a parallel region it
// opens runs its body at once on that thread, as the one thread of the
// region: the library's loops divide their iterations by the number of
// threads of the region (one) and run them all. Any other region (the
// program's own element passes) goes to OpenMP as usual.
class NoLibraryTeams {
 public:
  NoLibraryTeams() : levels_(omp_get_max_active_levels()) {
    omp_set_max_active_levels(0);
    tInsideLibrary = true;
  }
  ~NoLibraryTeams() {
    tInsideLibrary = false;
    omp_set_max_active_levels(levels_);
  }
  NoLibraryTeams(const NoLibraryTeams&) = delete;
  NoLibraryTeams& operator=(const NoLibraryTeams&) = delete;

 private:
  int levels_;
};

// Largest normwise backward error |A x - b|_inf / (|A|_inf |x|_inf + |b|_inf)
// accepted from a solution of the Cholesky factorisation. The factorisation
// and the triangular solutions are backward stable: the computed x solves
// (A + dA) x = b with |dA| <= c u |L| |L'| (u = 1.1e-16, c a small multiple of
// the longest column of the factor), and each entry of |L| |L'| is at most
// sqrt(a_ii a_jj) <= |A|_inf. So the error is at most c u m, m the entries of
// a row of |L| |L'|: with c and m both some thousands (the largest front of
// a block of 30^3 bricks) about 1e-9, whatever the conditioning of A, and
// roundings that do not all fall one way leave far less (measured: below
// 1e-15 on blocks of 30^3 bricks and 2D sections of 240^2 quadrilaterals).
// A fault of the factor (a tile of a dense product lost, done twice or read
// before it was written) leaves errors of the order of the entries it
// spoils, 1e-3 and far above. A solution beyond 1e-8 is not used (the matrix
// is factorised again with pivot search).
constexpr double RESIDUAL_BOUND = 1e-8;

// The supernodal Cholesky factorisation L L' of CHOLMOD for the matrices of
// heat conduction: analysed once for the pattern (in the order given, or by
// its approximate minimum degree), factorised again for each set of values
// into the same factor storage, and solved with workspace kept from one
// solution to the next.
//
// The factorisation works on the upper triangle of the permuted matrix, by
// columns. Handed the program's matrix, CHOLMOD would form that permuted
// copy (a transposition) at every factorisation, a twentieth of a thermal
// step of a 2D section; so the analysis finds once where each entry of the
// program's matrix goes in it, and the factorisation scatters the values
// there and analyses the permuted matrix in its own (natural) order.
struct Supernodal {
  cholmod_common common{};
  bool started = false;
  cholmod_factor* L = nullptr;
  // The permuted matrix: its upper triangle by columns, zero-based; the
  // place in it of each entry of the program's matrix; the pivot order
  // (perm[k]: the equation eliminated k-th, zero-based).
  std::vector<int> colStart, rowIndex, place, perm;
  std::vector<double> values, rhs;
  std::vector<double> residual, rowSum;  // workspace of the check of a solution
  cholmod_sparse S{};
  cholmod_dense* X = nullptr;
  cholmod_dense* Y = nullptr;
  cholmod_dense* E = nullptr;
  bool given = false;  // analysed in the order handed to it

  Supernodal() = default;
  Supernodal(const Supernodal&) = delete;
  Supernodal& operator=(const Supernodal&) = delete;
  ~Supernodal() {
    clear();
    if (started) cholmod_finish(&common);
  }

  void start() {
    if (started) return;
    cholmod_start(&common);
    started = true;
    common.print = 0;  // no output of its own
    common.supernodal = CHOLMOD_SUPERNODAL;
    common.final_asis = 1;  // the factor stays supernodal L L'
    common.quick_return_if_not_posdef = 1;
    common.nmethods = 1;
  }

  // Frees the factor and the workspace of the solutions.
  void clear() {
    if (!started) return;
    if (L) cholmod_free_factor(&L, &common);
    for (cholmod_dense** d : {&X, &Y, &E})
      if (*d) cholmod_free_dense(d, &common);
    given = false;
  }

  bool analysed() const { return L != nullptr; }

  // Symbolic analysis of the pattern IA, JA (one-based rows of the upper
  // triangle) of n equations, in the order `position` (position[i - 1]: the
  // place of equation i, one-based) if not empty. False on failure.
  bool analyse(int32_t n, Vec1<const int32_t> IA, Vec1<const int32_t> JA, const std::vector<MUMPS_INT>& position) {
    start();
    clear();
    const int32_t nnz = IA(n + 1) - 1;
    NoLibraryTeams noTeams;
    // 1. The pivot order: the one given, or CHOLMOD's minimum degree, each
    // followed by a postorder of its elimination tree (which keeps the
    // fill and gathers the supernodes). The upper triangle in rows is the
    // lower triangle in columns.
    {
      std::vector<int> start0(static_cast<std::size_t>(n) + 1), index0(static_cast<std::size_t>(nnz));
      for (int32_t i = 1; i <= n + 1; ++i) start0[i - 1] = IA(i) - 1;
      for (int32_t p = 1; p <= nnz; ++p) index0[p - 1] = JA(p) - 1;
      cholmod_sparse A{};
      A.nrow = A.ncol = static_cast<std::size_t>(n);
      A.nzmax = static_cast<std::size_t>(nnz);
      A.p = start0.data();
      A.i = index0.data();
      A.stype = -1;
      A.itype = CHOLMOD_INT;
      A.xtype = CHOLMOD_PATTERN;
      A.dtype = CHOLMOD_DOUBLE;
      A.sorted = 0;
      A.packed = 1;
      common.postorder = 1;
      cholmod_factor* order = nullptr;
      if (!position.empty()) {
        std::vector<int> byPlace(static_cast<std::size_t>(n));
        for (int32_t i = 0; i < n; ++i) byPlace[position[i] - 1] = i;
        common.method[0].ordering = CHOLMOD_GIVEN;
        order = cholmod_analyze_p(&A, byPlace.data(), nullptr, 0, &common);
        given = true;
      } else {
        common.method[0].ordering = CHOLMOD_AMD;
        order = cholmod_analyze(&A, &common);
      }
      if (!order) return false;
      const int* p = static_cast<const int*>(order->Perm);
      perm.assign(p, p + n);
      cholmod_free_factor(&order, &common);
    }
    // 2. The permuted matrix's upper triangle by columns, each column in
    // increasing rows, and the place of each entry in it.
    std::vector<int> newIndex(static_cast<std::size_t>(n));
    for (int32_t k = 0; k < n; ++k) newIndex[perm[k]] = k;
    colStart.assign(static_cast<std::size_t>(n) + 1, 0);
    for (int32_t i = 1; i <= n; ++i)
      for (int32_t p = IA(i); p < IA(i + 1); ++p)
        ++colStart[std::max(newIndex[i - 1], newIndex[JA(p) - 1]) + 1];
    for (int32_t k = 0; k < n; ++k) colStart[k + 1] += colStart[k];
    std::vector<int> fill(colStart.begin(), colStart.end() - 1);
    rowIndex.resize(static_cast<std::size_t>(nnz));
    place.resize(static_cast<std::size_t>(nnz));
    for (int32_t i = 1; i <= n; ++i)
      for (int32_t p = IA(i); p < IA(i + 1); ++p) {
        const int a = newIndex[i - 1], b = newIndex[JA(p) - 1];
        const int q = fill[std::max(a, b)]++;
        rowIndex[q] = std::min(a, b);
        place[p - 1] = q;
      }
    std::vector<int> where(static_cast<std::size_t>(nnz));  // old slot -> sorted slot
    std::vector<std::pair<int, int>> col;
    for (int32_t k = 0; k < n; ++k) {
      col.clear();
      for (int q = colStart[k]; q < colStart[k + 1]; ++q) col.emplace_back(rowIndex[q], q);
      std::sort(col.begin(), col.end());
      for (std::size_t t = 0; t < col.size(); ++t) {
        rowIndex[colStart[k] + t] = col[t].first;
        where[col[t].second] = colStart[k] + static_cast<int>(t);
      }
    }
    for (int& q : place) q = where[q];
    values.assign(static_cast<std::size_t>(nnz), 0.0);
    rhs.assign(static_cast<std::size_t>(n), 0.0);
    S = cholmod_sparse{};
    S.nrow = S.ncol = static_cast<std::size_t>(n);
    S.nzmax = static_cast<std::size_t>(nnz);
    S.p = colStart.data();
    S.i = rowIndex.data();
    S.x = values.data();
    S.stype = 1;
    S.itype = CHOLMOD_INT;
    S.xtype = CHOLMOD_PATTERN;
    S.dtype = CHOLMOD_DOUBLE;
    S.sorted = 1;
    S.packed = 1;
    // 3. Its supernodal analysis in its own order.
    common.method[0].ordering = CHOLMOD_NATURAL;
    common.postorder = 0;
    L = cholmod_analyze(&S, &common);
    S.xtype = CHOLMOD_REAL;
    return L != nullptr;
  }

  // Numerical factorisation of the values a (the program's matrix, same
  // pattern). False when a pivot is not positive or the factorisation failed.
  bool factorise(const double* a) {
    const std::size_t nnz = place.size();
    for (std::size_t p = 0; p < nnz; ++p) values[place[p]] = a[p];
    NoLibraryTeams noTeams;
    const int ok = cholmod_factorize(&S, L, &common);
    return ok && common.status == CHOLMOD_OK && L->minor == L->n;
  }

  // The values last factorised, in the program's order.
  std::vector<double> programValues() const {
    std::vector<double> a(place.size());
    for (std::size_t p = 0; p < place.size(); ++p) a[p] = values[place[p]];
    return a;
  }

  // Normwise backward error of the solution x of the permuted system (the
  // values and right-hand side last handed to CHOLMOD):
  // |A x - b|_inf / (|A|_inf |x|_inf + |b|_inf); not a number if x is not.
  double backwardError(const double* x) {
    const std::size_t n = L->n;
    residual.assign(rhs.begin(), rhs.end());
    rowSum.assign(n, 0.0);
    for (std::size_t k = 0; k < n; ++k)
      for (int q = colStart[k]; q < colStart[k + 1]; ++q) {
        const std::size_t i = static_cast<std::size_t>(rowIndex[q]);
        const double v = values[q];
        residual[i] -= v * x[k];
        rowSum[i] += std::fabs(v);
        if (i != k) {
          residual[k] -= v * x[i];
          rowSum[k] += std::fabs(v);
        }
      }
    double r = 0.0, a = 0.0, xs = 0.0, b = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
      r = std::max(r, std::fabs(residual[k]));
      a = std::max(a, rowSum[k]);
      xs = std::max(xs, std::fabs(x[k]));
      b = std::max(b, std::fabs(rhs[k]));
    }
    for (std::size_t k = 0; k < n; ++k)
      if (!std::isfinite(x[k])) return std::numeric_limits<double>::quiet_NaN();
    const double scale = a * xs + b;
    return scale > 0.0 ? r / scale : r;
  }

  enum class Outcome { Solved, Failed, Rejected };
  // x := A^-1 x. Failed: CHOLMOD failed; Rejected: the solution does not
  // satisfy the system (see RESIDUAL_BOUND). x is left as it was unless
  // Solved.
  Outcome solve(double* x) {
    const std::size_t n = L->n;
    for (std::size_t k = 0; k < n; ++k) rhs[k] = x[perm[k]];
    cholmod_dense B{};
    B.nrow = n;
    B.ncol = 1;
    B.nzmax = n;
    B.d = n;
    B.x = rhs.data();
    B.xtype = CHOLMOD_REAL;
    B.dtype = CHOLMOD_DOUBLE;
    {
      NoLibraryTeams noTeams;
      if (!cholmod_solve2(CHOLMOD_A, L, &B, nullptr, &X, nullptr, &Y, &E, &common)) return Outcome::Failed;
    }
    const double* r = static_cast<const double*>(X->x);
    if (!(backwardError(r) <= RESIDUAL_BOUND)) return Outcome::Rejected;
    for (std::size_t k = 0; k < n; ++k) x[perm[k]] = r[k];
    return Outcome::Solved;
  }

  // Tests only: one entry of the factor spoilt, as a fault of the dense
  // products would.
  void spoil() {
    if (L && L->x) static_cast<double*>(L->x)[0] *= 1.25;
  }

  // Memory of the factor (MB).
  double megabytes() const {
    if (!L) return 0.0;
    return (static_cast<double>(L->xsize) * sizeof(double) +
            static_cast<double>(L->ssize + L->nsuper * 3 + L->n * 2) * sizeof(int)) / 1e6;
  }
};
}  // namespace

struct SparseSolver::Impl {
  DMUMPS_STRUC_C id{};
  bool alive = false;
  bool analysed = false;
  bool factored = false;
  int margin = -1;  // workspace margin (percent) asked for; -1: the solver's own
  SparseSolver::Ordering ordering = SparseSolver::Ordering::QAMD;
  // Matrices expected positive definite (asked), and the current instance
  // factorising without pivot search (dropped for good once a factorisation
  // met a pivot that is not positive).
  bool definite = false, definiteNow = false;
  // Definite matrices go to the supernodal Cholesky factorisation (else to
  // MUMPS without pivot search).
  SparseSolver::DefiniteMethod method = SparseSolver::DefiniteMethod::Supernodal;
  bool supernodalNow = false;  // the method of the current analysis
  Supernodal chol;
  bool cholmodNow() const { return definiteNow && supernodalNow; }
  // Solutions of the Cholesky factorisation rejected by their residual, and
  // the values then factorised again (read by the solver while it factorises).
  int rejected = 0;
  std::vector<double> kept;
  int32_t n = 0;
  std::vector<MUMPS_INT> irn, jcn;
  std::vector<MUMPS_INT> given;  // the ordering handed to the solver (METIS)
  // The factorisation's workspace, ours and kept from one factorisation to
  // the next (and across analyses): the solver would otherwise take fresh
  // memory for it at every factorisation, and the system would map and clear
  // its pages anew each time. It only grows.
  std::vector<double> work;

  // Hands the solver a workspace of the size its analysis asks for, with the
  // margin of ICNTL(14).
  void lendWorkspace() {
    // INFO(8): entries of the workspace the factorisation needs (negative:
    // millions of entries).
    const int64_t info8 = id.info[7];
    const int64_t estimate = info8 >= 0 ? info8 : -info8 * 1000000;
    const int64_t need = estimate + estimate / 100 * std::max(0, icntl(14)) + 1;
    if (static_cast<int64_t>(work.size()) < need) {
      work.clear();
      work.shrink_to_fit();
      work.resize(static_cast<std::size_t>(need));
    }
    id.wk_user = work.data();
    // LWK_USER: entries, or millions of entries (negative) beyond the integer range.
    const int64_t have = static_cast<int64_t>(work.size());
    id.lwk_user = have <= 2000000000 ? static_cast<MUMPS_INT>(have) : -static_cast<MUMPS_INT>(have / 1000000);
  }

  int& icntl(int k) { return id.icntl[k - 1]; }
  int infog(int k) const { return id.infog[k - 1]; }

  // False when the solver's instance cannot be created.
  bool start() {
    if (alive) return true;
    id = DMUMPS_STRUC_C{};
    id.job = JOB_INIT;
    id.par = 1;  // the host works
    // Symmetric positive definite (no pivot search: no pivoting, and the
    // off-diagonal blocks of the fronts solved by blocks of the BLAS), or
    // general symmetric (indefinite: pivots sought, and counted by sign).
    id.sym = definiteNow ? 1 : 2;
    id.comm_fortran = USE_COMM_WORLD;
    dmumps_c(&id);
    if (id.infog[0] < 0) return false;
    alive = true;
    // No output of the solver's own.
    icntl(1) = -1;
    icntl(2) = -1;
    icntl(3) = -1;
    icntl(4) = 0;
    icntl(7) = ORDERING_QAMD;
    icntl(13) = 1;  // the root front factorised like the others: exact pivot signs
    icntl(24) = 1;  // detect null pivots: a singular matrix is a failed factorisation
    if (margin >= 0) icntl(14) = margin;
    return true;
  }
  void end() {
    if (!alive) return;
    id.job = JOB_END;
    dmumps_c(&id);
    alive = analysed = factored = false;
  }

  // METIS's nested dissection of the kept pattern into `given` (the
  // solver's numbering: given[i - 1] is the position of equation i). The
  // graph is the pattern without its diagonal, each edge both ways. False
  // when METIS fails; the analysis then orders by PORD.
  bool nestedDissection() {
    if (static_cast<int32_t>(given.size()) == n) return true;  // this pattern's, kept
    std::vector<idx_t> degree(static_cast<std::size_t>(n) + 1, 0);
    for (std::size_t p = 0; p < irn.size(); ++p)
      if (irn[p] != jcn[p]) {
        ++degree[irn[p]];
        ++degree[jcn[p]];
      }
    std::vector<idx_t> xadj(static_cast<std::size_t>(n) + 1, 0);
    for (int32_t i = 1; i <= n; ++i) xadj[i] = xadj[i - 1] + degree[i];
    std::vector<idx_t> adjncy(static_cast<std::size_t>(xadj[n]));
    std::vector<idx_t> next(xadj.begin(), xadj.end() - 1);
    for (std::size_t p = 0; p < irn.size(); ++p)
      if (irn[p] != jcn[p]) {
        adjncy[next[irn[p] - 1]++] = jcn[p] - 1;
        adjncy[next[jcn[p] - 1]++] = irn[p] - 1;
      }
    idx_t nv = n;
    idx_t options[METIS_NOPTIONS];
    METIS_SetDefaultOptions(options);
    options[METIS_OPTION_NUMBERING] = 0;
    std::vector<idx_t> perm(static_cast<std::size_t>(n)), iperm(static_cast<std::size_t>(n));
    if (METIS_NodeND(&nv, xadj.data(), adjncy.data(), nullptr, options, perm.data(), iperm.data()) !=
        METIS_OK) {
      ordering = SparseSolver::Ordering::PORD;
      return false;
    }
    given.resize(static_cast<std::size_t>(n));
    for (int32_t i = 0; i < n; ++i) given[i] = static_cast<MUMPS_INT>(iperm[i] + 1);
    return true;
  }

  // Analysis of the kept pattern on a fresh instance.
  bool analyseKept() {
    end();
    if (!start()) return false;
    icntl(7) = ordering == SparseSolver::Ordering::PORD && n >= PORD_FROM ? ORDERING_PORD : ORDERING_QAMD;
    if (ordering == SparseSolver::Ordering::METIS && n >= PORD_FROM && nestedDissection()) {
      icntl(7) = ORDERING_GIVEN;
      id.perm_in = given.data();
    }
    id.n = n;
    id.nnz = static_cast<MUMPS_INT>(irn.size());
    id.irn = irn.data();
    id.jcn = jcn.data();
    id.job = JOB_ANALYSE;
    dmumps_c(&id);
    analysed = infog(1) >= 0;
    return analysed;
  }

  // Factorisation of the values A, raising the workspace on a shortage.
  void factoriseValues(const double* A) {
    id.a = const_cast<double*>(A);  // read only by the solver
    for (int attempt = 0;; ++attempt) {
      lendWorkspace();
      id.job = JOB_FACTORISE;
      dmumps_c(&id);
      if (!workspaceShort(infog(1)) || attempt >= MAX_WORKSPACE_RETRIES) break;
      // Workspace too small for the pivoting actually done: twice the margin.
      icntl(14) = std::max(10, icntl(14) * 2);
      margin = icntl(14);  // kept for the next analyses
    }
  }
};

SparseSolver::SparseSolver() : impl_(std::make_unique<Impl>()) {}
SparseSolver::~SparseSolver() { release(); }

void SparseSolver::setThreads(int ncores) {
  threads_ = std::max(1, ncores);
  gProductThreads = threads_;
}

void SparseSolver::setOrdering(Ordering o) { impl_->ordering = o; }

void SparseSolver::setPositiveDefinite(bool on) { impl_->definite = on; }

void SparseSolver::setDefiniteMethod(DefiniteMethod d) { impl_->method = d; }

bool SparseSolver::positiveDefinite() const {
  const Impl& m = *impl_;
  return m.definiteNow && (m.cholmodNow() ? m.chol.analysed() : m.alive);
}

void SparseSolver::release() {
  if (!impl_) return;
  impl_->end();
  impl_->chol.clear();
  impl_->factored = false;
}

void SparseSolver::setWorkspaceMargin(int percent) {
  impl_->margin = std::max(0, percent);
  if (impl_->alive) impl_->icntl(14) = impl_->margin;
}

int SparseSolver::workspaceMargin() const {
  return impl_->alive ? impl_->id.icntl[13] : std::max(0, impl_->margin);
}

bool SparseSolver::analyse(int32_t N, Vec1<const int32_t> IA, Vec1<const int32_t> JA) {
  n_ = N;
  info1_ = info2_ = 0;
  Impl& m = *impl_;
  // Every analysis starts on a fresh instance: after a factorisation the
  // solver keeps state sized for the old matrix, and analysing another
  // pattern on it reads past that state (a crash, or a sound pattern
  // reported as structurally singular).
  m.end();
  m.chol.clear();
  m.n = N;
  m.given.clear();  // a new pattern, a new ordering
  m.definiteNow = m.definite;
  m.supernodalNow = m.method == DefiniteMethod::Supernodal;
  if (N <= 0) return true;  // no free equation: nothing to solve
  const int32_t nnz = IA(N + 1) - 1;
  m.irn.resize(nnz);
  m.jcn.resize(nnz);
  for (int32_t i = 1; i <= N; ++i)
    for (int32_t p = IA(i); p < IA(i + 1); ++p) {
      m.irn[p - 1] = i;
      m.jcn[p - 1] = JA(p);
    }
  if (m.cholmodNow()) {
    // The supernodal factorisation in the order of METIS, the one MUMPS
    // would take should a matrix prove indefinite; else in CHOLMOD's own
    // minimum degree order.
    const bool metis = m.ordering == Ordering::METIS && N >= PORD_FROM && m.nestedDissection();
    const std::vector<MUMPS_INT> none;
    const bool ok = m.chol.analyse(N, IA, JA, metis ? m.given : none);
    info1_ = m.chol.common.status;
    return ok;
  }
  m.analyseKept();
  info1_ = m.infog(1);
  info2_ = m.infog(2);
  return m.analysed;
}

SparseFactorResult SparseSolver::factorise(Vec1<const double> A) {
  SparseFactorResult r;
  Impl& m = *impl_;
  m.factored = false;
  if (n_ <= 0) {
    r.ok = true;
    return r;
  }
  if (!(m.cholmodNow() ? m.chol.analysed() : m.analysed)) {
    r.info1 = info1_ < 0 ? info1_ : -3;  // factorisation called before a good analysis
    return r;
  }
  openblasGemm();  // OpenBLAS on one thread
  gProductThreads = threads_;
  // A matrix expected positive definite that is not (a pivot that is not
  // positive, or any failure) is factorised again as an indefinite matrix,
  // on a fresh analysis, and so are the following ones: the outcome, its
  // negative pivots or its singularity, is then that of the indefinite
  // factorisation.
  bool fallBack = false;
  if (m.cholmodNow()) {
    if (m.chol.factorise(A.data())) {
      info1_ = info2_ = 0;
      m.factored = true;
      r.ok = true;
      return r;
    }
    m.chol.clear();
    fallBack = true;
  } else {
    m.factoriseValues(A.data());
    fallBack = m.definiteNow && (m.infog(1) < 0 || m.infog(12) > 0 || m.infog(28) > 0);
  }
  if (fallBack) {
    m.definiteNow = false;
    m.definite = false;
    if (!m.analyseKept()) {
      info1_ = r.info1 = m.infog(1);
      info2_ = r.info2 = m.infog(2);
      return r;
    }
    m.factoriseValues(A.data());
  }
  info1_ = m.infog(1);
  info2_ = m.infog(2);
  r.info1 = info1_;
  r.info2 = info2_;
  r.negativePivots = m.infog(12);
  // A numerically singular matrix (null pivots) is a failed factorisation.
  if (info1_ < 0 || m.infog(28) > 0) {
    if (info1_ >= 0) r.info1 = info1_ = -10;
    return r;
  }
  m.factored = true;
  r.ok = true;
  return r;
}

bool SparseSolver::solve(Vec1<double> X) {
  if (n_ <= 0) return true;
  Impl& m = *impl_;
  if (!m.factored) return false;
  openblasGemm();
  gProductThreads = threads_;
  if (m.cholmodNow()) {
    const Supernodal::Outcome outcome = m.chol.solve(X.data());
    info1_ = outcome == Supernodal::Outcome::Failed ? m.chol.common.status : 0;
    info2_ = 0;
    if (outcome != Supernodal::Outcome::Rejected) return outcome == Supernodal::Outcome::Solved;
    // A factor whose solution does not satisfy the system is not trusted
    // again: the values it was made of are factorised with pivot search, as
    // after a pivot that is not positive, and the system solved by that
    // factor (X still holds the right-hand side).
    ++m.rejected;
    m.kept = m.chol.programValues();
    m.chol.clear();
    m.definiteNow = false;
    m.definite = false;
    m.factored = false;
    if (!m.analyseKept()) {
      info1_ = m.infog(1);
      info2_ = m.infog(2);
      return false;
    }
    m.factoriseValues(m.kept.data());
    info1_ = m.infog(1);
    info2_ = m.infog(2);
    if (info1_ < 0 || m.infog(28) > 0) return false;
    m.factored = true;
  }
  m.id.rhs = X.data();
  m.id.nrhs = 1;
  m.id.lrhs = n_;
  m.id.job = JOB_SOLVE;
  dmumps_c(&m.id);
  info1_ = m.infog(1);
  info2_ = m.infog(2);
  return info1_ >= 0;
}

std::string SparseSolver::orderingName() const {
  if (impl_->cholmodNow()) {
    if (!impl_->chol.analysed()) return "none";
    return impl_->chol.given ? "METIS" : "AMD";
  }
  if (!impl_->analysed) return "none";
  switch (impl_->infog(7)) {
    case 0: return "AMD";
    case 1: return impl_->ordering == Ordering::METIS ? "METIS" : "given";
    case 2: return "AMF";
    case 3: return "SCOTCH";
    case 4: return "PORD";
    case 5: return "METIS";
    case 6: return "QAMD";
    default: return "other";
  }
}

int SparseSolver::rejectedSolutions() const { return impl_->rejected; }

void SparseSolver::spoilFactorForTest() {
  if (impl_->cholmodNow() && impl_->factored) impl_->chol.spoil();
}

double SparseSolver::factorMegabytes() const {
  if (!impl_->factored) return 0.0;
  if (impl_->cholmodNow()) return impl_->chol.megabytes();
  // INFOG(22): total memory effectively used by the factorisation, in MB.
  return static_cast<double>(impl_->infog(22));
}

int64_t SparseSolver::factorEntries() const {
  if (!impl_->factored || impl_->cholmodNow()) return -1;
  // INFOG(29): entries of the factors after factorisation; a negative value
  // counts millions of entries.
  const int64_t k = impl_->infog(29);
  return k >= 0 ? k : -k * 1000000;
}

BlasInfo blasInfo() {
  BlasInfo b;
  Dl_info info{};
  // The library whose dgemm the solver's products end in.
  if (dladdr(reinterpret_cast<void*>(openblasGemm()), &info) && info.dli_fname)
    b.library = info.dli_fname;
  if (const char* c = openblas_get_config()) b.config = c;
  if (const char* c = openblas_get_corename()) b.core = c;
  b.threads = gProductThreads.load();
  return b;
}

}  // namespace torva
