// The beam family of the structural element pass: what one beam does
// in one iteration, formed into its slot of the pass (analysis/structpass.h),
// so that the pass runs the beams in parallel and takes their results in
// element order.
#pragma once

#include "analysis/structpass.h"
#include "analysis/timeloop.h"

namespace torva {

// Beam e, plane or space: the chord update (plane: the guarded square of the
// chord length; space: the co-rotational frame, whose failure fails the
// slot), the generalized strains and the fibres of every longitudinal point
// through the material laws, the section sums, and the nodal forces in global
// axes; the element matrix in global axes when the pass assembles. A law
// error at a fibre marks the slot failed, except in a dynamic run without
// step control, which goes on past it.
void formBeam(const RunContext& c, int e, bool assemble, ElementSlot& s);

}  // namespace torva
