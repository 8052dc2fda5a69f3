// The load block of a structural run: load vectors with their functions of
// time (nodal loads, uniform and linearly varying beam loads, shell loads),
// hydrostatic loads on beams, and the masses of a dynamic run.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "frame/arrays.h"

namespace torva {

// The arrays READLOAD reads and fills, as views over the work vectors and the
// driver's run arrays (extents from the global parameter record). Names are
// 10-character blank-padded words.
struct LoadBlockArrays {
  std::span<std::string> FCTLOAD;    // (NLOAD) out: function of each load vector
  Vec1<const int32_t> NDDL;          // (NNODE)
  Mat2<const int32_t> NEQDOF;        // (NDOFMAX, NNODE)
  Mat2<double> VLOAD;                // (NLOAD, NDDLTOT) added to
  Mat2<const double> BEAMLEN;        // (2, NBEAM)
  Mat2<const int32_t> NODESOFBEAM;   // (NNODBEAM, NBEAM): N1, N2, N3 [, N4]
  Mat3<const double> AXESBEAM;       // (NDIM, NDIM, NBEAM)
  Mat2<const int32_t> NODSHELL;      // (NNODESHELL, NSHELL)
  Mat2<const double> COORD;          // (NDIM, NNODE)
  Vec1<double> VMASS;                // (NDDLTOT) added to; dynamic runs only
  std::span<std::string> FCTHYDRO;   // (NHYDROST) out: water-level functions
  Vec1<double> SPECWEIGHT;           // (NHYDROST) out
  Mat2<int32_t> IHYDROBM;            // (NBEAM, NHYDROST) out: -1 where the load acts
};

// Reads the load block from the data file (unit 1), from LOADS to END_LOAD of
// the last load vector, the NHYDROST hydrostatic loads and, in a dynamic run,
// the MASS block; echoes it into the listing. Every error ends the run.
void READLOAD(const LoadBlockArrays& a);

}  // namespace torva
