// The torsion run: warping function, torsional stiffness GJ and warping
// stiffness EIw of a meshed cross-section, in the listing and at the end of
// the section's file NAME.T0R (which a later run with 3D beams reads as a
// beam section file).
#pragma once

#include "analysis/timeloop.h"

namespace torva {

// Assembles and solves the warping problem of the section, lists the results
// and finishes NAME.T0R (left open on unit 5). SECTBEAM(1, 1) := GJ, DDEPL :=
// the warping values, NTRIANG + 1. A mesh whose warping is not fixed at one
// node at least (a singular matrix) ends the run with a message.
void TORSIONCALC(RunContext& c);

}  // namespace torva
