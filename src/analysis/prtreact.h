// The reactions block of the listing: the force at every imposed degree of
// freedom of a converged printing step, minus the applied nodal loads there,
// minus (two-dimensional models) the nodal loads of the hydrostatic pressure
// on the beams, node by node and in total.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "frame/arrays.h"

namespace torva {

struct PrtreactArgs {
  Vec1<double> vforcesinternes;        // internal forces by equation number
  Mat2<int32_t> NEQDOF;                // (NDOFMAX, NNODE)
  int NEQ = 0;                         // free equations; above them, imposed ones
  Vec1<int32_t> NDDL;                  // (NNODE)
  Mat2<double> VLOAD;                  // (NLOAD, NDDLTOT): load index first
  Vec1<double> FLOADVAL;               // (NLOAD): function values at the step
  std::span<const std::string> FCTHYDRO;  // (NHYDROST): water-level functions
  Vec1<double> SPECWEIGHT;             // (NHYDROST)
  Mat2<int32_t> IHYDROBM;              // (NBEAM, NHYDROST): load acts on the beam
  Mat2<int32_t> NODESOFBEAM;           // (NNODBEAM, NBEAM)
  Mat2<double> COORD;                  // (NDIM, NNODE)
  Vec1<double> depl;                   // displacements by equation number
  Mat3<double> AXESBEAM;               // (NDIM, NDIM, NBEAM)
  Mat2<double> BEAMLEN;                // (2, NBEAM): row 2 the current length
  double TNEW = 0.0;                   // time of the printed step
};

void PRTREACT(const PrtreactArgs& a);

}  // namespace torva
