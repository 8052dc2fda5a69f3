// Radiation in the internal cavities of a 2D section: checks the chain of
// frontier faces of each cavity and prepares its view factors and exchange
// matrix.
//
// PLACEHOLDER: the cavity preparation belongs to the thermal analysis and is
// not built yet. This entry keeps the body reader's call in place and does
// nothing; the cavity data read by the solid block stay as read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame/arrays.h"

namespace torva {

// COORD (NDIM, NNODE); VOIDSEG (FRTIERVOID, NVOID); IVOIDFACE (4, FRTIERVOID,
// NVOID); NODSOLID (MAXNODSOLID, NSOLID); PROP (NPROPMAT, NMAT); MATSOLID
// (NSOLID); VIEWFVOID (per cavity); NFACEVOID (NVOID); IWORK scratch; NEQDOF
// (NDOFMAX, NNODE); ISYMVOID (3, 4, NVOID); NSYMVOID (NVOID); MATNAME (NMAT).
// Currently does nothing (see above).
void PROPVOID(const std::vector<double>& COORD, std::vector<double>& VOIDSEG,
              Vec1<int32_t> IVOIDFACE, Vec1<int32_t> NODSOLID, Vec1<double> PROP,
              Vec1<int32_t> MATSOLID, std::vector<double>& VIEWFVOID, Vec1<int32_t> NFACEVOID,
              Vec1<int32_t> IWORK, Vec1<int32_t> NEQDOF, Vec1<int32_t> ISYMVOID,
              Vec1<int32_t> NSYMVOID, const std::vector<std::string>& MATNAME);

}  // namespace torva
