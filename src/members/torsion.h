// Saint-Venant torsion of a meshed cross-section: the element terms of the
// warping problem. The warping function w of the section (one value per node
// of its 3-node triangles and 4-node quadrilaterals, numbered in the order the
// solid element accepts) minimises
//   integral of G [ (dw/dy + z)^2 + (dw/dz - y)^2 ] dA,
// coordinates taken from the centre of twist (yc, zc); the minimum is the
// torsional stiffness GJ.
#pragma once

#include <cstdint>

#include "frame/arrays.h"

namespace torva {

// Element right-hand side of the warping problem, added to dfor at the
// equation numbers NEQDOF(1, node) of the element's nodes:
//   integral of G (y dNk/dz - z dNk/dy) dA for each node k,
// and the element's G * polar moment about (yc, zc) added to GIp. Triangles in
// closed form, quadrilaterals with NGAUSSSOLID x NGAUSSSOLID Gauss points; any
// other node count adds nothing.
void TORSLOAD(Mat2<const int32_t> NODSOLID, Mat2<const double> COORD, double G, double& GIp,
              Vec1<double> dfor, Mat2<const int32_t> NEQDOF, int IEL, int nn, double yc, double zc);

// What one element gives once the warping is known.
struct TorsionElement {
  double wmean = 0.0;  // plain mean of the nodal warping values
  double dwdz = 0.0;   // dw/dz (a quadrilateral: at its last Gauss point)
  double dwdy = 0.0;   // dw/dy (idem)
  double GJe = 0.0;    // integral of G [ (y - yc - dw/dz)^2 + (z - zc + dw/dy)^2 ] dA
  double EIwe = 0.0;   // integral of E w^2 dA
};

// The element of nn nodes (3 or 4) with corner coordinates y, z and nodal
// warping values w. Quadrilaterals are integrated with the Jacobian
// determinant at each Gauss point, so that any convex quadrilateral (not only
// a parallelogram) gives the exact Gauss sums.
TorsionElement TORSELEM(const double* y, const double* z, const double* w, int nn, double yc,
                        double zc, double G, double E);

}  // namespace torva
