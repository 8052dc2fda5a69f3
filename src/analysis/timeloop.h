// What a pass of the driver hands to its time loop: every array and the shared
// state of the run, by reference, and how the loop ends.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/calcul.h"
#include "analysis/runstate.h"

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

// How the time loop of a pass ends.
enum class PassEnd {
  FinalTime,  // the table is done and the final state printed: the pass ends
  RunEnds,    // a failure exit or the minimum step: the end block of the run follows
  Abort,      // a zero pivot of the first factorisation: no end block, no log line
};

// The loop over converged steps of one pass (step attempts, iterations,
// converged steps), built by the thermal and structural iteration engines.
PassEnd TIMELOOP(RunContext& ctx);

}  // namespace torva
