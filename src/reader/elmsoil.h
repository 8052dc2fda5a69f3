// The soil element block of the data file: springs on one node along one
// direction.
#pragma once

#include <cstdint>

#include "frame/arrays.h"

namespace torva {

// NODSOIL(NSOIL), PROPSOIL(6, NSOIL): ep A, ea A, K A, ui + Fi/K, (5 not set),
// A; AXESSOIL(NDIM, NDIM, NSOIL): row r = local axis r in global components;
// NDDL(NNODE) in. Reads the block (unit 1) and echoes it. Every error ends the
// run.
void ELMSOIL(const Vec1<int32_t>& NODSOIL, const Mat2<double>& PROPSOIL,
             const Mat3<double>& AXESSOIL, const Vec1<int32_t>& NDDL);

}  // namespace torva
