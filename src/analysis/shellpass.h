// The shell family of the structural element pass: what one four-node
// layered shell does in one iteration, formed into its slot of the pass
// (analysis/structpass.h), so that the pass runs the shells in parallel and
// takes their results in element order.
#pragma once

#include "analysis/structpass.h"
#include "analysis/timeloop.h"

namespace torva {

// Shell e through KSHELL: its matrix in global axes (when the pass
// assembles) and its internal nodal forces into the slot, its state column,
// layer and rebar records and section stiffnesses updated. A failure of its
// stress stage marks the slot failed with "Lerror is returned by KSHELL to
// CALCUL", except in a dynamic run without step control, which goes on with
// nothing from this shell.
void formShell(const RunContext& c, const StructWork& sw, int e, bool assemble, ElementSlot& s);

}  // namespace torva
