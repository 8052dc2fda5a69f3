// Soil springs: the force law of a spring along the first local axis of its
// element, limited between an active and a passive force, and the end-of-step
// update of its zero-force displacement once a limit has been reached.
//
// PROPSOIL (6, NSOIL): 1 the passive limit ep A, 2 the active limit ea A, 3 the
// stiffness K A, 4 the local displacement at zero force, 5 the current force,
// 6 the area A. Forces are negative when the spring pushes on the soil.
#pragma once

#include <cstdint>

#include "frame/arrays.h"

namespace torva {

// Displacement of the spring's node along the first local axis of spring j:
// u1 = sum over c of AXESSOIL(1, c, j) depl(NEQDOF(c, node)).
double soilAxialDisplacement(int j, Vec1<const int32_t> NODSOIL, Mat3<const double> AXESSOIL,
                             Vec1<const double> depl, Mat2<const int32_t> NEQDOF);

// Force and tangent of spring j at the local displacement u1: the trial force
// K A (u1 - PROPSOIL(4, j)); beyond a limit (strictly) the force is the limit
// and the tangent 0.
struct SoilResponse {
  double force = 0.0;
  double tangent = 0.0;
};
SoilResponse SOILLAW(int j, double u1, Mat2<const double> PROPSOIL);

// The soil step of the commit of a converged step: a spring whose
// displacement lies beyond a limit moves its zero-force displacement so that
// the limit force holds at the current displacement; the spring keeps the
// permanent offset after unloading.
void UPDATESOIL(Vec1<const int32_t> NODSOIL, Mat2<double> PROPSOIL, Mat3<const double> AXESSOIL,
                Vec1<const double> depl, Mat2<const int32_t> NEQDOF);

}  // namespace torva
