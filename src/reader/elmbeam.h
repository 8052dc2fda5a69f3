// The beam element block of the data file: section types with their section
// temperature files (header, fibres, torsion block, origin word), material
// translation, element lines and generation.
#pragma once

#include <cstdint>

#include "frame/arrays.h"

namespace torva {

// The arrays ELMBEAM fills, as views over the work vectors and the driver's
// run arrays (extents from the global parameter record).
struct BeamBlockArrays {
  Vec1<int32_t> NFIBERBEAM;   // (NGEOBEAM)
  Mat2<double> TIMBEAM;       // (2, NGEOBEAM): (1, k) := -1.0 for a COLD type
  Mat3<double> YZFIB;         // (2, NFIBER, NGEOBEAM)
  Mat2<double> AREAFIB;       // (NFIBER, NGEOBEAM)
  Mat2<int32_t> MATFIB;       // (NFIBER, NGEOBEAM): global material numbers
  Mat2<double> RESIFIB;       // (NFIBER, NGEOBEAM)
  Mat3<double> WFIB;          // (3, NFIBER, NGEOBEAM): slot 1 warping value
  Mat2<double> SECTBEAM;      // (6, NGEOBEAM): 1 GJ, 2 Yc, 3 Zc, 5 Yo, 6 Zo
  Mat2<int32_t> NODESOFBEAM;  // (NNODBEAM, NBEAM): N1, N2, N3 [, N4]
  Vec1<int32_t> TYPEBEAM;     // (NBEAM)
  Mat2<double> BEAMLEN;       // (2, NBEAM)
  Mat3<double> AXESBEAM;      // (NDIM, NDIM, NBEAM)
  Mat2<double> COORD;         // (NDIM, NNODE), in
  Vec1<int32_t> IELEMFILEBM;  // (NGEOBEAM): -1 for HASEMI and CFD types, else 0
  Vec1<int32_t> NDDL;         // (NNODE), in: degrees of freedom of each node
};

// Reads the beam block from the data file (unit 1) and echoes it to the
// listing; nothing when NBEAM is 0. Each section type k raises NSECTFILE by
// one and opens its file on unit 15 + NSECTFILE; HOT files stay open after
// their origin word for the step-loop reader, COLD, HASEMI and CFD files are
// closed. Every error ends the run.
void ELMBEAM(int32_t& NSECTFILE, const BeamBlockArrays& a);

}  // namespace torva
