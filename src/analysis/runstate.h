// The driver's state of a run beside the run arrays of the set-up: the storage
// of the global matrix, the integration-point records, the per-shell state, the
// arrays of the element results listing, and the shared state of the loops
// (passes, steps, attempts, iterations). CALCUL owns one of each for the whole
// run and hands them by reference to the routines of a pass.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "frame/arrays.h"
#include "frame/coupling.h"
#include "frame/sparse_solver.h"
#include "materials/records.h"
#include "shell/shellstate.h"

namespace torva {

// Storage of the global matrix and of the matrices that share its storage.
// Skyline: NSTORE = the skyline length (MTOP, MDIAG in the work vectors).
// Sparse solver: the one-based upper-triangle compressed rows IA (NEQ + 1),
// JA (NNZ), NSTORE = NNZ, and the solver instance that holds the symbolic
// analysis, made once per run and reused by every factorisation.
struct RunMatrices {
  int32_t NSTORE = 0;
  int32_t NNZ = 0;
  int32_t NNZMAX = 0;             // first estimate of NNZ (the pattern is sized exactly)
  std::vector<int32_t> IA, JA;    // sparse solver only
  std::unique_ptr<SparseSolver> solver;  // sparse solver only
  std::vector<double> VKG;        // (NSTORE) global matrix (conductivity in thermal runs)
  std::vector<double> MEFF;       // (NSTORE) dynamic run: effective matrix
  CouplingBlock VKGI;             // coupling of the imposed equations with the free ones
                                  // (the entries the elements reach; pattern set by the
                                  // work of the run's first pass)
  std::vector<double> CAPA;       // (NSTORE) thermal run: capacity matrix
  std::vector<double> KBOUND;     // (NSTORE) thermal run: boundary-flux tangent
  CouplingBlock CAPAI;            // thermal run: capacity coupling, VKGI's pattern
  std::vector<double> TIMPRATE;   // (NIMP) thermal run: rate of each imposed temperature
};

// Integration-point records in the shared walk order: PointRecords, in
// materials/records.h.

// The per-shell state the shell element keeps between iterations and steps:
// SHELLSTATE, in shell/shellstate.h.

// Shared state of the loops of a run: the names are those the driver's
// routines read and write.
struct LoopState {
  // Passes of a local-fire run.
  int32_t IEXP = 0, IPTEXP = 0;
  bool LFIRSTEXP = true;
  int32_t NDIVHEMI = 0;
  // Steps and attempts.
  int32_t NSTEP = 0;
  double TIMEOLD = 0.0, TNEW = 0.0, DELTAT = 0.0, DTPREV = 0.0, DT = 0.0;
  double TSINCEPRINT = 0.0;
  double LOGTIME = 0.0, LOGLOAD = 0.0;
  bool LRESCAN = false, LFIRSTITER = false, LPRINTSTEP = false;
  bool IEND = false, IERR = false;
  // Iterations.
  int32_t ITER = 0;
  int32_t NITPREV1 = 4, NITPREV2 = 4, NITPREV3 = 4;
  int32_t ITERDOUBLE = 3, iter_to_decrease = 3;
  double TOTENERGY = 0.0;
  bool LITER0 = true, LKFACTORED = false, LKASSEMBLED = false, LSAVED = false;
  double PENALOBL = 0.0, RELEIG = 0.0;
  // Dynamic time integration.
  double NEWMGAMMA = 0.0, NEWMBETA = 0.0;
};

}  // namespace torva
