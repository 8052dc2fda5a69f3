// The node block: NODES or NODES_CYL, NODE, GNODE, REPEAT; in section runs the
// node line and the torsion centre; in shell-section runs the head of the
// shell-section temperature file.
#pragma once

#include "frame/arrays.h"

namespace torva {

// COORD: (NDIM, NNODE) doubles; SECTBEAM: 6 doubles per beam section type
// (slots 2, 3, 5, 6 of type 1 written in section runs).
void READNODE(int unit, Mat2<double> COORD, Vec1<double> SECTBEAM);

}  // namespace torva
