// Count of the integration points of the model, in the walk order every
// routine that visits them uses (beams, shells, solids, trusses), so that the
// position of a point in the walk is the column of its record.
#pragma once

#include <cstdint>
#include <span>

#include "frame/arrays.h"

namespace torva {

// NPT1: uniaxial points (beam fibres at every longitudinal point, shell
// rebars, solid Gauss points, trusses); NPT2: plane-stress points (shell
// layers). TYPEBEAM (NBEAM), NFIBERBEAM (NGEOBEAM), NODSOLID (MAXNODSOLID,
// NSOLID), TYPESHELL (NSHELL), MATSHELL (NGEOSHELL, NREBARMAX + 2; column 2
// the rebar layers of a shell type). Both counts go to the listing.
void NINTPOINTS(Vec1<const int32_t> TYPEBEAM, Vec1<const int32_t> NFIBERBEAM,
                Mat2<const int32_t> NODSOLID, Vec1<const int32_t> TYPESHELL,
                Mat2<const int32_t> MATSHELL, int64_t& NPT1, int64_t& NPT2);

// Slot 16 of the record of every beam fibre point receives the residual
// strain of its fibre, EPSRESFIB(fibre, section type), the points numbered in
// the walk order of NINTPOINTS from 1.
void beamResidualStrains(Vec1<const int32_t> TYPEBEAM, Vec1<const int32_t> NFIBERBEAM,
                         Mat2<const double> EPSRESFIB, Mat2<double> REC1D);

}  // namespace torva
