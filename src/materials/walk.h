// The walkers over every integration point in the one walk order: MATERPTS
// (parameters at temperature, once per step attempt) and UPDATEMAT (commit of
// the converged state, joined with the offsets of the soil springs). Both run
// in parallel over the elements of each family, keep the lines of each
// element and write them in walk order after the loop; a stop ends the run
// there, at the first one in walk order. The results do not depend on the
// number of threads.
#pragma once

#include <cstdint>

#include "frame/arrays.h"
#include "frame/workvec.h"
#include "materials/records.h"

namespace torva {

// The model's arrays the walkers read.
struct PointModel {
  Vec1<const int32_t> TYPEBEAM;    // (NBEAM) section type of each beam
  Vec1<const int32_t> NFIBERBEAM;  // (NGEOBEAM) fibres of each section type
  Mat2<const int32_t> MATFIB;      // (NFIBER, NGEOBEAM) material of each fibre
  Mat2<const double> RESIFIB;      // (NFIBER, NGEOBEAM) residual strain of each fibre
  Vec1<const int32_t> TYPESHELL;   // (NSHELL) section type of each shell
  Mat2<const int32_t> MATSHELL;    // (NGEOSHELL, NREBARMAX + 2) layer material, rebar layers, rebar materials
  Mat2<const int32_t> NODSOLID;    // (MAXNODSOLID, NSOLID)
  Vec1<const int32_t> MATSOLID;    // (NSOLID)
  Mat2<const double> TEMPNODE;     // (NNODE, 4) column 3 current, 4 highest node temperature
  Vec1<const int32_t> IGEOTRUSS;   // (NTRUSS) group of each truss
  Vec1<const int32_t> IMATTRUSS;   // (NGEOTRUSS) material of each group
  Mat2<const double> TEMPTRUSS;    // (4, NGEOTRUSS) row 3 current, 4 highest temperature
  Mat2<const double> PROPTRUSS;    // (2, NGEOTRUSS) row 2 residual strain of the group
};

// The model's arrays from the work vectors and the shell arrays of the run
// (extents from the global parameter record).
PointModel pointModel(const WorkVectors& W, const std::vector<int32_t>& TYPESHELL,
                      const std::vector<int32_t>& MATSHELL);

// The soil springs' share of the commit (UPDATESOIL, materials/soilstep.h):
// each spring's offset PROPSOIL(4, s) follows the displacement of its node
// along the spring axis when that leaves the band between the two limits.
struct SoilSprings {
  Vec1<const double> depl;        // (NDDLTOT + 1) displacements by equation
  Mat2<const int32_t> NEQDOF;     // (NDOFMAX, NNODE)
  Vec1<const int32_t> NODSOIL;    // (NSOIL)
  Mat3<const double> AXESSOIL;    // (NDIM, NDIM, NSOIL)
  Mat2<double> PROPSOIL;          // (6, NSOIL): 1, 2 limit forces, 3 stiffness, 4 offset
};

// Parameters at temperature of every point: MATER1 with the point's current
// and highest temperature (slots 8, 9 of REC1D; 7, 8 of REC2D; solids from
// their nodes through the shape functions; trusses from their group). Clears
// P.LFIRSTPASS after the walk.
void MATERPTS(const PointModel& M, PointRecords& P);

// Commit of the converged state at `time` (s): MATER3 for every point (the
// concretes cast during the analysis wait for their time of casting), then
// the soil springs' offsets (UPDATESOIL). A model without springs may pass
// empty views.
void UPDATEMAT(const PointModel& M, PointRecords& P, double time, const SoilSprings& soil);

}  // namespace torva
