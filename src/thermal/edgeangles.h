// Free edges of the 2D solid elements and, per free edge, the range of
// unobstructed directions (radians), for the radiant intensities given
// outside the program (MAKE.TEMCD).
//
// PLACEHOLDER: the edge angles belong to the thermal analysis and are not
// built yet. This entry keeps the body reader's call in place and does
// nothing; ANGEDGE keeps what it holds.
#pragma once

#include <cstdint>
#include <vector>

#include "frame/arrays.h"

namespace torva {

// NODSOLID (MAXNODSOLID, NSOLID); COORD (NDIM, NNODE); ANGEDGE (2, 4, NSOLID).
// Currently does nothing (see above).
void EDGEANGLES(Vec1<int32_t> NODSOLID, const std::vector<double>& COORD,
                std::vector<double>& ANGEDGE);

}  // namespace torva
