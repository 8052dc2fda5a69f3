#include "frame/sparse_solver.h"

#include <dlfcn.h>
#include <dmumps_c.h>

#include <algorithm>
#include <vector>

extern "C" {
// OpenBLAS run-time controls and the BLAS entry whose library we report.
void openblas_set_num_threads(int);
int openblas_get_num_threads(void);
char* openblas_get_config(void);
char* openblas_get_corename(void);
void dgemm_(const char*, const char*, const int*, const int*, const int*, const double*,
            const double*, const int*, const double*, const int*, const double*, double*,
            const int*);
}

namespace torva {

namespace {
// The solver's job codes and the values of its control parameters we set.
constexpr int JOB_INIT = -1, JOB_END = -2, JOB_ANALYSE = 1, JOB_FACTORISE = 2, JOB_SOLVE = 3;
constexpr int USE_COMM_WORLD = -987654;
// Fill-reducing orderings of the solver; this build has SCOTCH (no METIS).
constexpr int ORDERING_SCOTCH = 3;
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
  std::vector<MUMPS_INT> irn, jcn;

  int& icntl(int k) { return id.icntl[k - 1]; }
  int infog(int k) const { return id.infog[k - 1]; }

  void start() {
    if (alive) return;
    id = DMUMPS_STRUC_C{};
    id.job = JOB_INIT;
    id.par = 1;  // the host works
    id.sym = 2;  // general symmetric (indefinite)
    id.comm_fortran = USE_COMM_WORLD;
    dmumps_c(&id);
    alive = true;
    // No output of the solver's own.
    icntl(1) = -1;
    icntl(2) = -1;
    icntl(3) = -1;
    icntl(4) = 0;
    icntl(7) = ORDERING_SCOTCH;
    icntl(13) = 1;  // the root front factorised like the others: exact pivot signs
    icntl(24) = 1;  // detect null pivots: a singular matrix is a failed factorisation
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

void SparseSolver::setThreads(int ncores) { threads_ = std::max(1, ncores); }

void SparseSolver::release() {
  if (impl_) impl_->end();
}

bool SparseSolver::analyse(int32_t N, Vec1<const int32_t> IA, Vec1<const int32_t> JA) {
  n_ = N;
  info1_ = info2_ = 0;
  Impl& m = *impl_;
  m.analysed = m.factored = false;
  if (N <= 0) return true;  // no free equation: nothing to solve
  m.start();
  const int32_t nnz = IA(N + 1) - 1;
  m.irn.resize(nnz);
  m.jcn.resize(nnz);
  for (int32_t i = 1; i <= N; ++i)
    for (int32_t p = IA(i); p < IA(i + 1); ++p) {
      m.irn[p - 1] = i;
      m.jcn[p - 1] = JA(p);
    }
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
  openblas_set_num_threads(threads_);
  m.id.a = const_cast<double*>(A.data());  // read only by the solver
  for (int attempt = 0;; ++attempt) {
    m.id.job = JOB_FACTORISE;
    dmumps_c(&m.id);
    info1_ = m.infog(1);
    info2_ = m.infog(2);
    if (!workspaceShort(info1_) || attempt >= MAX_WORKSPACE_RETRIES) break;
    // Workspace too small for the pivoting actually done: twice the margin.
    m.icntl(14) = std::max(20, m.icntl(14)) * 2;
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
  openblas_set_num_threads(threads_);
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
  // The symbol as the dynamic linker resolves it for the solver.
  void* sym = dlsym(RTLD_DEFAULT, "dgemm_");
  if (!sym) sym = reinterpret_cast<void*>(&dgemm_);
  if (dladdr(sym, &info) && info.dli_fname) b.library = info.dli_fname;
  if (const char* c = openblas_get_config()) b.config = c;
  if (const char* c = openblas_get_corename()) b.core = c;
  b.threads = openblas_get_num_threads();
  return b;
}

}  // namespace torva
