// Storage of the global matrix of a run, prepared once after the body of the
// data file is read: the skyline of the numbering, or the compressed-row
// pattern with the sparse solver's symbolic analysis; then the matrices that
// share that storage and the coupling blocks of the imposed equations.
#pragma once

#include "analysis/calcul.h"
#include "analysis/runstate.h"

namespace torva {

// First estimate of the number of stored entries of the compressed rows.
int32_t sparseEstimate();

// Prepares S for the run: NSTORE (in S and in GLOBPAR), NIMP into GLOBPAR, the
// pattern and analysis with the sparse solver, and VKG, MEFF (dynamic run),
// CAPA, KBOUND, TIMPRATE (thermal run) allocated zero-filled (the coupling
// blocks VKGI and CAPAI get their pattern with the work of the passes). An
// error of the solver's analysis ends the run with its number in the listing.
void prepareMatrixStorage(WorkVectors& W, RunArrays& R, int32_t NCORES, RunMatrices& S);

}  // namespace torva
