/*
 * Projects the nodal displacements on the spring axis, turns them into a force held between two
 * limits, and after a step shifts the spring's origin by the same limits.
 */
#include "materials/soilstep.h"

#include "frame/globpar.h"

namespace torva {

double soilAxialDisplacement(int j, Vec1<const int32_t> NODSOIL, Mat3<const double> AXESSOIL,
                             Vec1<const double> depl, Mat2<const int32_t> NEQDOF) {
  const int node = NODSOIL(j);
  double u1 = 0.0;
  for (int c = 1; c <= GLOBPAR.NDIM; ++c) {
    const int32_t e = NEQDOF(c, node);
    // A component without an equation number (below 1) adds nothing.
    if (e >= 1) u1 += AXESSOIL(1, c, j) * depl(e);
  }
  return u1;
}

SoilResponse SOILLAW(int j, double u1, Mat2<const double> PROPSOIL) {
  SoilResponse r;
  const double k = PROPSOIL(3, j);
  const double trial = k * (u1 - PROPSOIL(4, j));
  // The limits are stored as magnitudes: with 100 passive and 20 active, the force stays within
  // -100 to -20.
  if (trial > -PROPSOIL(2, j)) {
    r.force = -PROPSOIL(2, j);
  } else if (trial < -PROPSOIL(1, j)) {
    r.force = -PROPSOIL(1, j);
  } else {
    r.force = trial;
    r.tangent = k;
  }
  return r;
}

void UPDATESOIL(Vec1<const int32_t> NODSOIL, Mat2<double> PROPSOIL, Mat3<const double> AXESSOIL,
                Vec1<const double> depl, Mat2<const int32_t> NEQDOF) {
  for (int j = 1; j <= GLOBPAR.NSOIL; ++j) {
    const double u1 = soilAxialDisplacement(j, NODSOIL, AXESSOIL, depl, NEQDOF);
    const double k = PROPSOIL(3, j);
    // The test of SOILLAW divided by k, which must be positive. With k = 10, active limit 20,
    // origin 0 and u1 = 1, the origin moves to 3 and the force is -20.
    if (u1 > PROPSOIL(4, j) - PROPSOIL(2, j) / k)
      PROPSOIL(4, j) = u1 + PROPSOIL(2, j) / k;
    else if (u1 < PROPSOIL(4, j) - PROPSOIL(1, j) / k)
      PROPSOIL(4, j) = u1 + PROPSOIL(1, j) / k;
  }
}

}  // namespace torva
