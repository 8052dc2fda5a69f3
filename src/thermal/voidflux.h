// Heat exchanged inside the internal cavities of a 2D section at one
// iteration of a thermal run: convection between the walls and the cavity air
// (at the conductance-weighted mean temperature of the frontier nodes) and
// grey radiation between the walls through the exchange matrix that PROPVOID
// prepared. The flows go to the right-hand side only.
#pragma once

#include <cstdint>
#include <vector>

#include "frame/arrays.h"

namespace torva {

// NEQDOF (NDOFMAX, NNODE); IVOIDFACE (4, FRTIERVOID, NVOID) with the segment
// ends in rows 3 and 4; VOIDSEG (FRTIERVOID, NVOID); NFACEVOID (NVOID);
// TEMPNODE (NNODE, 4), column 1 the current iterate in degrees C by equation;
// dfor (by equation) in-out; VIEWFVOID (FRTIERVOID, FRTIERVOID, 2, NVOID);
// NSYMVOID (NVOID). Adds to dfor the convective and radiative heat each
// frontier node receives from its cavity. Nothing when NVOID = 0.
void VOIDFLUX(Vec1<const int32_t> NEQDOF, Vec1<const int32_t> IVOIDFACE, Vec1<const double> VOIDSEG,
              Vec1<const int32_t> NFACEVOID, Vec1<const double> TEMPNODE, Vec1<double> dfor,
              Vec1<const double> VIEWFVOID, Vec1<const int32_t> NSYMVOID);

}  // namespace torva
