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
#include "frame/sparse_solver.h"
#include "materials/records.h"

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
  std::vector<double> VKGI;       // (NIMP, NDDLTOT) coupling of the imposed equations
  std::vector<double> CAPA;       // (NSTORE) thermal run: capacity matrix
  std::vector<double> KBOUND;     // (NSTORE) thermal run: boundary-flux tangent
  std::vector<double> CAPAI;      // (NIMP, NDDLTOT) thermal run
  std::vector<double> TIMPRATE;   // (NIMP) thermal run: rate of each imposed temperature
};

// Integration-point records in the shared walk order: PointRecords, in
// materials/records.h.

// The per-shell state the shell element keeps between iterations and steps,
// in the order the shell element receives it; every array has NSHELL as its
// last extent. Arrays 1 to 20 are doubles, then EASHELL and EISHELL (2 x 4 per
// shell), 21 and 22 one integer per shell, 23 and 24 one double per shell, 25
// 22 doubles per shell (not part of the saved state), 26 a 3 x 10 logical table.
struct ShellState {
  static constexpr std::array<int, 20> REAL_SIZES = {12, 18, 12, 48, 9,  44, 44, 44, 144, 12,
                                                     328, 44, 44, 44, 44, 44, 44, 44, 24,  7};
  std::array<std::vector<double>, 20> real;  // arrays 1..20: real[k - 1]
  std::vector<double> EASHELL, EISHELL;      // (2, 4, NSHELL)
  std::vector<int32_t> S21, S22;             // (NSHELL)
  std::vector<double> S23, S24;              // (NSHELL)
  std::vector<double> S25;                   // (22, NSHELL)
  std::vector<uint8_t> S26;                  // (3, 10, NSHELL) logical
};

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
