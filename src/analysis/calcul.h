// The analysis driver's entry, the frame's hand-over to it and the
// allocation of the run arrays it hands to the body reader.
//
// The model's fixed-size arrays live in the work vectors (frame/workvec.h);
// everything else the run needs lives in RunArrays (model/runarrays.h).
#pragma once

#include <cstdint>

#include "frame/framevalues.h"
#include "frame/workvec.h"
#include "model/runarrays.h"

namespace torva {

// What the frame hands to the driver besides the work vectors: CalculInput,
// in frame/framevalues.h.

// The driver's set-up before the body reader: allocates every run array the
// body reader needs with the extents of the global parameter record and gives
// it its first content (blank names, zeros, TINITIAL where the run starts from
// it), fills IDOFACT and sets NDIMPRINT = 16.
void allocateRunArrays(WorkVectors& W, const CalculInput& IN, RunArrays& R);

// The analysis driver: runs the whole analysis. Returns the number of
// factorisations of the global matrix in NTRIANG.
void CALCUL(WorkVectors& W, const CalculInput& IN, int32_t& NTRIANG);

}  // namespace torva
