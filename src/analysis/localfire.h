// The passes of a localised-fire run (MAKE.TEMHA, MAKE.TSHHA): each pass
// computes the section's temperatures at one exposed point of one exposed
// element of the structure, under the flux the fires send to that point, and
// writes them to the point's own file.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/timeloop.h"
#include "thermal/fgsolid.h"
#include "thermal/fluxhasemi.h"

namespace torva {

// Horizontal distance RLOC(i) from the axis of every fire i to point IPTEXP of
// exposed element IEXP: in the x-z plane for a plane structure (y up, z = 0),
// in the x-y plane for a 3D structure (z up).
void fireDistances(const CalculInput& IN, int32_t IEXP, int32_t IPTEXP, std::vector<double>& RLOC);

// Head of a pass: the distances, then the pass's per-point file opened on
// unit 5 (created, or written over from its start).
void localFirePassHead(const CalculInput& IN, const LoopState& L, std::vector<double>& RLOC);

// The per-point file of the pass (bNNNN_p.tem for beams, sNNNN_p.tsh for
// shells) opened on unit 5, created or written over from its start.
void openPerPointFile(const CalculInput& IN, const LoopState& L);

// The fires as the flux routine reads them.
LocalFires localFiresOf(const CalculInput& IN);

// The flux of the fires at the current exposed point, for the HASEMI and
// HASEMI_FR faces of the solid elements.
LocalFireFluxFn localFireFlux(const RunContext& c);

}  // namespace torva
