// The one interface of the program to the sparse direct solvers for the
// global matrix stored as its upper triangle in one-based compressed rows:
// MUMPS (sequential, real symmetric, indefinite) and, for matrices declared
// positive definite, the supernodal Cholesky factorisation of CHOLMOD.
//
// Phases: analyse (pattern), factorise (values; status and the number of
// negative pivots), solve (in place, any number of times on one factor),
// release. A model without free equations never reaches the solver: every
// phase then succeeds at once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "frame/arrays.h"

namespace torva {

struct SparseFactorResult {
  bool ok = false;            // false: singular or failed (react as to a zero pivot)
  int64_t negativePivots = 0; // number of negative pivots of the factor
  int info1 = 0, info2 = 0;   // the solver's own status of the failing phase
};

class SparseSolver {
 public:
  SparseSolver();
  ~SparseSolver();
  SparseSolver(const SparseSolver&) = delete;
  SparseSolver& operator=(const SparseSolver&) = delete;

  // Threads of the dense products of the factorisation and the solution
  // (NCORES of the header; below 1 means 1). The results do not depend on it.
  void setThreads(int ncores);

  // Fill-reducing ordering of the next analyses. QAMD (approximate minimum
  // degree with quasi-dense rows) serves every model; PORD (nested
  // dissection and minimum degree) orders the meshes of 3D bodies for a
  // factorisation about a third cheaper, and the nested dissection of METIS
  // for one cheaper still (half of PORD's work on blocks of bricks, and a
  // fifth to two fifths less time than QAMD on 2D sections). Each
  // gives the same factor, bit for bit, from one run to the next.
  enum class Ordering { QAMD, PORD, METIS };
  void setOrdering(Ordering o);

  // The matrices of the next analyses are expected symmetric positive
  // definite (heat conduction): they are factorised without a search for
  // pivots, which is cheaper and puts more of the work in the dense blocks
  // shared by the threads. A factorisation that meets a pivot that is not
  // positive is done again by MUMPS as an indefinite matrix on a fresh
  // analysis, and so are the following ones: its negative pivots are then
  // counted as without this setting.
  void setPositiveDefinite(bool on);
  // How definite matrices are factorised: by the supernodal Cholesky
  // factorisation of CHOLMOD (the program's choice: analysed once, its own
  // code mostly dense products, where MUMPS redoes its sorting, scaling and
  // copies at every factorisation on one thread), or by MUMPS without pivot
  // search (kept to compare the two). Takes effect at the next analysis.
  enum class DefiniteMethod { Supernodal, Multifrontal };
  void setDefiniteMethod(DefiniteMethod d);
  // True while the factorisations go without pivot search.
  bool positiveDefinite() const;
  // Every solution of the Cholesky factorisation is checked against the
  // system (its residual, one product by the matrix); one that fails the
  // check is not used: the matrix is factorised again with pivot search, for
  // the rest of the run, and the system solved by that factor. The number of
  // solutions so rejected.
  int rejectedSolutions() const;
  // Tests only: spoils one entry of the current Cholesky factor (nothing else
  // calls it).
  void spoilFactorForTest();

  // Extra workspace (percent above the analysis estimate) that the next
  // factorisation starts from; a shortage doubles it and factorises again.
  void setWorkspaceMargin(int percent);
  int workspaceMargin() const;

  // Symbolic analysis of the pattern of N rows (IA: N + 1 entries, JA: NNZ).
  // The pattern lists are kept by reference and must outlive the solver's use.
  // Returns false (with the solver's status in info) when the analysis fails.
  bool analyse(int32_t N, Vec1<const int32_t> IA, Vec1<const int32_t> JA);

  // Numerical factorisation of the values A (NNZ, same pattern). A workspace
  // shortage raises the workspace and factorises again.
  SparseFactorResult factorise(Vec1<const double> A);

  // X(1..N) := A^-1 X with the current factor. False when the solution phase
  // failed (X is then not the solution).
  bool solve(Vec1<double> X);

  // Frees the factor and the solver's instance (also done by the destructor).
  void release();

  int32_t size() const { return n_; }
  // Status of the last phase (MUMPS's INFOG(1), INFOG(2); CHOLMOD's status).
  int lastInfo1() const { return info1_; }
  int lastInfo2() const { return info2_; }
  // The fill-reducing ordering used by the analysis (its name).
  std::string orderingName() const;
  // Memory of the factor (MB) reported by the solver after factorisation.
  double factorMegabytes() const;
  // Entries of the factor of the last factorisation (its pattern, fill
  // included), or -1 when the solver does not say.
  int64_t factorEntries() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int32_t n_ = 0;
  int info1_ = 0, info2_ = 0;
  int threads_ = 1;
};

// Which BLAS the process runs on: the library that provides dgemm and the
// OpenBLAS build and core it reports.
struct BlasInfo {
  std::string library;   // path of the shared object that holds dgemm_
  std::string config;    // OpenBLAS configuration string ("" if not OpenBLAS)
  std::string core;      // core the optimised kernels were chosen for
  int threads = 0;       // threads of the solver's dense products
};
BlasInfo blasInfo();

}  // namespace torva
