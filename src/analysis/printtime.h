// Nodal results of the listing: the time header of a printed step and the
// blocks of nodal vectors (out-of-equilibrium forces, incremental and total
// displacements, velocities and accelerations). Vectors are indexed by
// equation number; NEQDOF is (NDOFMAX, NNODE), NDDL (NNODE).
#pragma once

#include <cstdint>

#include "frame/arrays.h"

namespace torva {

// Time header on the given unit: an empty record, " TIME=" F12.4
// " SECONDS   OR " I3 " MIN." I3 " SEC.", and a rule of 43 "=".
void PRINTTIME(double t, int unit);

// Out-of-equilibrium forces: nodes with a force above PRECISION2 only, in one
// field width chosen by the largest force.
void PRINTRESID(Vec1<double> dfor, Mat2<int32_t> NEQDOF, Vec1<int32_t> NDDL);
// Incremental displacements of an iteration (F12.7), every node.
void PRINTINCDISP(Vec1<double> DDEPL, Mat2<int32_t> NEQDOF, Vec1<int32_t> NDDL);
// Total displacements (F10.5), every node.
void PRINTDISP(Vec1<double> depl, Mat2<int32_t> NEQDOF, Vec1<int32_t> NDDL);
// Velocities, then accelerations (F10.5), every node.
void PRINTVELACC(Vec1<double> VEL, Vec1<double> ACC, Mat2<int32_t> NEQDOF, Vec1<int32_t> NDDL);

}  // namespace torva
