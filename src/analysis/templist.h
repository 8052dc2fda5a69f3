// Temperatures of a printed step of a thermal run: the listing block of every
// node, and the block appended to the temperature file on unit 5 (the mean
// temperature of every solid element for each of its fibres in a beam-section
// file, the temperature of the nodes through the thickness in a shell-section
// file). A torsion run lists its warping function through the same routine.
#pragma once

#include <cstdint>

#include "frame/arrays.h"

namespace torva {

// TEMPNODE (rows by equation number, 4 columns): column 1 is printed.
// NEQDOF (NDOFMAX, NNODE); NODSOLID (MAXNODSOLID, NSOLID); COORD (NDIM, NNODE);
// NSYMAXES is one more than the number of real symmetry axes of the section.
void PRINTTEMP(Mat2<const double> TEMPNODE, Mat2<const int32_t> NEQDOF, double t,
               Mat2<const int32_t> NODSOLID, Mat2<const double> COORD, int NSYMAXES);

// The block of the temperature file alone (unit 5, when a beam-section or a
// shell-section file is being written): the time header of t, then the mean
// temperature of every solid element once per fibre, or the position and
// temperature of the nodes through the thickness. Only column 1 of TEMPNODE
// is read.
void TEMPFILEBLOCK(Mat2<const double> TEMPNODE, Mat2<const int32_t> NEQDOF, double t,
                   Mat2<const int32_t> NODSOLID, Mat2<const double> COORD, int NSYMAXES);

}  // namespace torva
