// Geometry of one beam element: length and local axes from its node
// co-ordinates, and its row in the listing of the beam elements.
#pragma once

#include <cstdint>

#include "frame/arrays.h"

namespace torva {

// What BEAMGEOM found; only Ok leaves the element's length and axes written
// and its row printed. The callers name the record in their messages.
enum class BeamGeomStatus { Ok, ZeroLength, OrientationOnAxis };

// Beam element e: P1, P2 the end nodes (positions 1 and 2 of NODESOFBEAM),
// L = |P2 - P1|, BEAMLEN(1, e) = BEAMLEN(2, e) = L, AXESBEAM(i, c, e) =
// component c of local axis i (2D: axis 1 along the beam, axis 2 turned by
// +90 degrees; 3D: axis 3 along (P2 - P1) x (P4 - P1) with P4 the orientation
// node, axis 2 = axis 3 x axis 1). Then, unless MAKETEMHA or MAKETEMCD is set,
// the element's row of the listing: e (I6), N1, N3, N2 (I8), in 3D N4 (I8),
// 2 blanks, the type (I5), 1 blank, L (E12.4).
// NODESOFBEAM(NNODBEAM, *), BEAMLEN(2, *), AXESBEAM(NDIM, NDIM, *),
// COORD(NDIM, NNODE).
BeamGeomStatus BEAMGEOM(const Mat2<int32_t>& NODESOFBEAM, const Mat2<double>& BEAMLEN,
                        const Mat3<double>& AXESBEAM, const Mat2<double>& COORD,
                        const Vec1<int32_t>& TYPEBEAM, int e, int NDIM, int NNODE);

}  // namespace torva
