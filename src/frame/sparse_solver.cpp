#include "frame/sparse_solver.h"

#include <dlfcn.h>
#include <dmumps_c.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include <atomic>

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
}

// ---------------------------------------------------------------------------
// Matrix products of the factorisation, the same for any number of threads.
//
// The solver spends its time in dgemm (updates of the frontal matrices). The
// threaded dgemm of OpenBLAS splits its work by the number of threads, and
// the rows and columns that fall at the edges of the split are summed by other
// kernels: the rounding, and so the factor, changes with the thread count. The
// solver's dgemm calls therefore come here: a large product is cut into tiles
// of a fixed size, whatever the number of threads, and each tile is one
// single-threaded OpenBLAS product; the threads share the tiles. OpenBLAS
// itself runs on one thread.
namespace {
using GemmFn = void (*)(const char*, const char*, const int*, const int*, const int*,
                        const double*, const double*, const int*, const double*, const int*,
                        const double*, double*, const int*);
std::atomic<int> gProductThreads{1};
constexpr int TILE_ROWS = 256, TILE_COLS = 256;
constexpr double SMALL_PRODUCT = 64.0 * 64.0 * 64.0;
constexpr double TEAM_PRODUCT = 1.0e8;  // multiply-adds, several milliseconds on one core

// OpenBLAS's C entry reaches its kernels without passing through dgemm_.
constexpr int CBLAS_COL_MAJOR = 102, CBLAS_NO_TRANS = 111, CBLAS_TRANS = 112;
void cblasGemm(const char* ta, const char* tb, const int* m, const int* n, const int* k,
               const double* alpha, const double* a, const int* lda, const double* b,
               const int* ldb, const double* beta, double* c, const int* ldc) {
  auto op = [](const char* t) { return *t == 'N' || *t == 'n' ? CBLAS_NO_TRANS : CBLAS_TRANS; };
  cblas_dgemm(CBLAS_COL_MAJOR, op(ta), op(tb), *m, *n, *k, *alpha, a, *lda, b, *ldb, *beta, c,
              *ldc);
}

// The BLAS's own dgemm_: the next definition after ours (the shared OpenBLAS).
// A BLAS linked statically into the program has none besides ours, and its
// C entry serves instead.
GemmFn openblasGemm() {
  static const GemmFn real = [] {
    auto f = reinterpret_cast<GemmFn>(dlsym(RTLD_NEXT, "dgemm_"));
    if (!f || f == &dgemm_) f = &cblasGemm;
    openblas_set_num_threads(1);
    return f;
  }();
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
  const int tiles = rowTiles * colTiles;
  const long LDA = *lda, LDB = *ldb, LDC = *ldc;
  // The tiles are the same either way; only a product large enough repays
  // waking the sleeping threads of the team (each parallel region wakes
  // them: on blocks of 20^3 bricks, products of every size on 16 threads
  // made the factorisation three times slower than on one).
  const int threads = gProductThreads.load();
  const bool together = threads > 1 && static_cast<double>(M) * N * *k >= TEAM_PRODUCT;
#pragma omp parallel for schedule(static) num_threads(threads) if (together)
  for (int t = 0; t < tiles; ++t) {
    const int i0 = (t % rowTiles) * TILE_ROWS, j0 = (t / rowTiles) * TILE_COLS;
    const int mb = std::min(TILE_ROWS, M - i0), nb = std::min(TILE_COLS, N - j0);
    const double* at = transA ? a + LDA * i0 : a + i0;
    const double* bt = transB ? b + j0 : b + LDB * j0;
    real(ta, tb, &mb, &nb, k, alpha, at, lda, bt, ldb, beta, c + i0 + LDC * j0, ldc);
  }
}

namespace torva {

namespace {
// The solver's job codes and the values of its control parameters we set.
constexpr int JOB_INIT = -1, JOB_END = -2, JOB_ANALYSE = 1, JOB_FACTORISE = 2, JOB_SOLVE = 3;
constexpr int USE_COMM_WORLD = -987654;
// Fill-reducing orderings: approximate minimum degree with detection of
// quasi-dense rows (QAMD), and PORD. This build has no METIS; SCOTCH, also
// linked, draws random numbers, so its orderings (and the rounding of the
// results) change from one call to the next; PORD stops the process on the
// smallest systems (one or two equations), which QAMD orders instead.
// Measured on blocks of 20^3 and 30^3 bricks (27-entry rows), one thread:
// PORD factorises in about two thirds of the time of QAMD, AMF in about
// 85 %, AMD as QAMD; on 2D sections of 60^2 and 120^2 quadrilaterals the
// four are within the noise of the machine.
constexpr int ORDERING_QAMD = 6, ORDERING_PORD = 4;
constexpr int32_t PORD_FROM = 3;  // equations
// Status codes of a workspace too small for the factor: raise it and retry.
bool workspaceShort(int info1) {
  return info1 == -8 || info1 == -9 || info1 == -11 || info1 == -14 || info1 == -15 ||
         info1 == -17 || info1 == -20;
}
constexpr int MAX_WORKSPACE_RETRIES = 8;
}  // namespace

struct SparseSolver::Impl {
  DMUMPS_STRUC_C id{};
  bool alive = false;
  bool analysed = false;
  bool factored = false;
  int margin = -1;  // workspace margin (percent) asked for; -1: the solver's own
  SparseSolver::Ordering ordering = SparseSolver::Ordering::QAMD;
  std::vector<MUMPS_INT> irn, jcn;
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
    id.sym = 2;  // general symmetric (indefinite)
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
};

SparseSolver::SparseSolver() : impl_(std::make_unique<Impl>()) {}
SparseSolver::~SparseSolver() { release(); }

void SparseSolver::setThreads(int ncores) {
  threads_ = std::max(1, ncores);
  gProductThreads = threads_;
}

void SparseSolver::setOrdering(Ordering o) { impl_->ordering = o; }

void SparseSolver::release() {
  if (impl_) impl_->end();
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
  if (N <= 0) return true;  // no free equation: nothing to solve
  if (!m.start()) {
    info1_ = m.infog(1);
    info2_ = m.infog(2);
    return false;
  }
  const int32_t nnz = IA(N + 1) - 1;
  m.irn.resize(nnz);
  m.jcn.resize(nnz);
  for (int32_t i = 1; i <= N; ++i)
    for (int32_t p = IA(i); p < IA(i + 1); ++p) {
      m.irn[p - 1] = i;
      m.jcn[p - 1] = JA(p);
    }
  m.icntl(7) = m.ordering == Ordering::PORD && N >= PORD_FROM ? ORDERING_PORD : ORDERING_QAMD;
  m.id.n = N;
  m.id.nnz = nnz;
  m.id.irn = m.irn.data();
  m.id.jcn = m.jcn.data();
  m.id.job = JOB_ANALYSE;
  dmumps_c(&m.id);
  info1_ = m.infog(1);
  info2_ = m.infog(2);
  m.analysed = info1_ >= 0;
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
  if (!m.analysed) {
    r.info1 = info1_ < 0 ? info1_ : -3;  // factorisation called before a good analysis
    return r;
  }
  openblasGemm();  // OpenBLAS on one thread
  gProductThreads = threads_;
  m.id.a = const_cast<double*>(A.data());  // read only by the solver
  for (int attempt = 0;; ++attempt) {
    m.lendWorkspace();
    m.id.job = JOB_FACTORISE;
    dmumps_c(&m.id);
    info1_ = m.infog(1);
    info2_ = m.infog(2);
    if (!workspaceShort(info1_) || attempt >= MAX_WORKSPACE_RETRIES) break;
    // Workspace too small for the pivoting actually done: twice the margin.
    m.icntl(14) = std::max(10, m.icntl(14) * 2);
    m.margin = m.icntl(14);  // kept for the next analyses
  }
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
  if (!impl_->analysed) return "none";
  switch (impl_->infog(7)) {
    case 0: return "AMD";
    case 1: return "given";
    case 2: return "AMF";
    case 3: return "SCOTCH";
    case 4: return "PORD";
    case 5: return "METIS";
    case 6: return "QAMD";
    default: return "other";
  }
}

double SparseSolver::factorMegabytes() const {
  if (!impl_->factored) return 0.0;
  // INFOG(22): total memory effectively used by the factorisation, in MB.
  return static_cast<double>(impl_->infog(22));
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
