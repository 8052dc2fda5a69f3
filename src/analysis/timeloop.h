// What a pass of the driver hands to its time loop: every array and the shared
// state of the run, by reference, and how the loop ends.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/calcul.h"
#include "analysis/runstate.h"
#include "frame/assemble.h"

namespace torva {

// The run as CALCUL holds it: the model's blocks of the work vectors, the
// frame's start-up values, the run arrays of the set-up, the storage of the
// global matrix, the integration-point records, the per-shell state, the
// arrays of the element results listing and the shared state of the loops.
struct RunContext {
  WorkVectors& W;
  const CalculInput& IN;
  RunArrays& R;
  RunMatrices& S;
  PointRecords& P;
  SHELLSTATE& SH;
  std::vector<double>& EIBEAM;  // (NBEAM, NGAUSSBEAM, 3 in 2D or 5 in 3D) with PRNEIBEAM
  LoopState& L;
  int32_t& NTRIANG;
};

// Where the entries of the run's global matrix lie: the positions of the
// skyline's diagonal, or the rows and columns of the sparse storage.
inline MatrixAddressing matrixAddressing(const RunContext& c) {
  MatrixAddressing st;
  st.MDIAG = Vec1<const int32_t>(c.W.MDIAG.data(), c.W.MDIAG.size());
  st.IA = Vec1<const int32_t>(c.S.IA.data(), static_cast<long>(c.S.IA.size()));
  st.JA = Vec1<const int32_t>(c.S.JA.data(), static_cast<long>(c.S.JA.size()));
  st.NEQ = c.R.NEQ;
  return st;
}

// How the time loop of a pass ends.
enum class PassEnd {
  FinalTime,  // the table is done and the final state printed: the pass ends
  RunEnds,    // a failure exit or the minimum step: the end block of the run follows
  Abort,      // the first factorisation finds a mechanism: no end block, no log line
};

// The loop over converged steps of one pass (step attempts, iterations,
// converged steps), built by the thermal and structural iteration engines.
PassEnd TIMELOOP(RunContext& ctx);

}  // namespace torva
