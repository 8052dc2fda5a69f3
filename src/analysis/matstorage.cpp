#include "analysis/matstorage.h"

#include <string>

#include "frame/globpar.h"
#include "frame/io.h"
#include "frame/skyline.h"
#include "frame/sparsepat.h"
#include "reader/donnee.h"

namespace torva {

namespace {

template <class T>
void allocate(std::vector<T>& v, long long n) {
  v.assign(static_cast<std::size_t>(n > 0 ? n : 0), T{});
}

void sparseStorage(WorkVectors& W, RunArrays& R, int32_t NCORES, RunMatrices& S) {
  const GlobPar& G = GLOBPAR;
  consoleLine(freeLine(" BEGINNING OF PARDISO ALLOCATION"));
  S.NNZMAX = sparseEstimate();

  // The pattern is counted before its column list is sized, so it is never
  // longer than its storage, whatever the first estimate.
  SPARSEPAT(elementTables(W, R), modelNumbering(W, R), S.IA, S.JA, S.NNZ);

  S.solver = std::make_unique<SparseSolver>();
  // The fronts of frames and shells are small: the dense products of their
  // factorisation gain nothing from the team of threads (slabs of 40 x 40
  // and 80 x 80 shells factorised in 0.27 and 1.45 s on one thread against
  // 0.35 and 1.9 s on 16, space frames alike), so the structural runs
  // factorise on one thread. The factors are the same bits either way.
  S.solver->setThreads(G.STATIC || G.DYNAMIC ? 1 : NCORES);
  // The meshes of sections and bodies in heat conduction factorise faster in
  // the nested-dissection order of METIS.
  if (G.TEMPERAT && !G.STATIC && !G.DYNAMIC && G.NSOLID > 0)
    S.solver->setOrdering(SparseSolver::Ordering::METIS);
  // The matrix of heat conduction (conduction, capacity over the time step,
  // tangent of the boundary fluxes) is positive definite: 2D sections and 3D
  // bodies are factorised by the supernodal Cholesky factorisation, analysed
  // once for the run (a whole step, one thread, took 1.6 times less CPU than
  // with MUMPS on 2D sections of 120^2 quadrilaterals, 1.4 to 1.5 times less
  // on blocks of 30^3 bricks). Should a step make the matrix indefinite, the solver factorises
  // it again with pivot search (MUMPS) for the rest of the run and counts
  // its negative pivots.
  if (G.TEMPERAT && !G.STATIC && !G.DYNAMIC && G.NSOLID > 0)
    S.solver->setPositiveDefinite(true);
  if (G.DYNAMIC) allocate(S.MEFF, S.NNZ);
  // The matrix is zero-filled before the analysis, which reads only its pattern.
  allocate(S.VKG, S.NNZ);
  consoleLine(freeLine(" END OF PARDISO ALLOCATION"));

  if (!S.solver->analyse(R.NEQ, Vec1<const int32_t>(S.IA.data(), static_cast<long>(S.IA.size())),
                         Vec1<const int32_t>(S.JA.data(), static_cast<long>(S.JA.size()))))
    fatal({freeLine("The following ERROR was detected: " + std::to_string(S.solver->lastInfo1()))},
          Route::ListingOnly);
  S.NSTORE = S.NNZ;
}

}  // namespace

int32_t sparseEstimate() {
  const GlobPar& G = GLOBPAR;
  if (G.NDIM == 2) return 28 * G.NBEAM + 10 * (G.NSOLID + G.NTRUSS);
  const double f = (G.STATIC || G.DYNAMIC) ? 300.0 : 36.0;
  const double n = f * G.NSOLID + 120.0 * G.NBEAM + 21.0 * G.NTRUSS + 300.0 * G.NSHELL;
  return n < 2147483647.0 ? static_cast<int32_t>(n) : 2147483647;
}

void prepareMatrixStorage(WorkVectors& W, RunArrays& R, int32_t NCORES, RunMatrices& S) {
  GlobPar& G = GLOBPAR;
  if (G.PARDISO) sparseStorage(W, R, NCORES, S);
  else S.NSTORE = R.LSKY;
  G.NSTORE = S.NSTORE;

  G.NIMP = R.NIMP;
  // The coupling blocks VKGI and CAPAI hold only the entries the elements
  // reach: they get their pattern with the work of the first element pass.
  if (G.DYNAMIC && !G.PARDISO) allocate(S.MEFF, S.NSTORE);
  if (!G.PARDISO) allocate(S.VKG, S.NSTORE);
  if (G.TEMPERAT) {
    allocate(S.CAPA, S.NSTORE);
    allocate(S.KBOUND, S.NSTORE);
    allocate(S.TIMPRATE, R.NIMP);
  }
}

}  // namespace torva
