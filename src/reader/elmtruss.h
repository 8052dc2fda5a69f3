// The truss element block of the data file: groups (temperature file, area,
// residual stress, material) and element lines.
#pragma once

#include <cstdint>
#include <string>

#include "frame/arrays.h"

namespace torva {

struct TrussBlockArrays {
  Mat2<double> PROPTRUSS;       // (2, NGEOTRUSS): area, residual stress
  Mat2<int32_t> NODESOFTRUSS;   // (2, NTRUSS)
  Mat2<double> COORD;           // (NDIM, NNODE), in
  Mat2<double> DIRTRUSS;        // (NDIM, NTRUSS)
  Vec1<int32_t> IGEOTRUSS;      // (NTRUSS)
  Vec1<int32_t> IMATTRUSS;      // (NGEOTRUSS)
  Mat2<double> TRUSSLEN;        // (2, NTRUSS): (1, e) initial length
  Mat2<double> TIMTRUSS;        // (2, NGEOTRUSS): (1, g) := -1.0 without file
  Vec1<int32_t> NDDL;           // (NNODE), in
};

// Reads the truss block (unit 1), echoes it; nothing when NTRUSS is 0. Every
// group raises NSECTFILE by one (also a group without file) and a named file
// is opened on unit 15 + NSECTFILE and left open. Every error ends the run.
void ELMTRUSS(int32_t& NSECTFILE, const TrussBlockArrays& a, const std::string& BLANK10);

}  // namespace torva
