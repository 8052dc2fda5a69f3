// The two work vectors of the run and the model's blocks carved out of them.
//
// RVECT (4 800 000 doubles) and IVECT (2 520 000 32-bit integers) are cut once
// per run, after the header, into consecutive blocks in a fixed order; the
// used lengths are printed in the listing and a model that does not fit ends
// the run. Every block is a one-based view into its vector; a block of length
// 0 is an empty view.
#pragma once

#include <cstdint>
#include <vector>

#include "frame/arrays.h"

namespace torva {

inline constexpr long LRVECT = 4800000;
inline constexpr long LIVECT = 2520000;

struct WorkVectors {
  std::vector<double> RVECT;   // LRVECT words, zero at program start
  std::vector<int32_t> IVECT;  // LIVECT words, zero at program start

  // Blocks of RVECT, in order.
  Vec1<double> TIMSOLID, TEMPNODE, EPSRSOLID, TRUSSLEN, FTRUSS, DIRTRUSS, PROPTRUSS,
      TIMTRUSS, TEMPTRUSS, TIMBEAM, TEMPFIB, YZFIB, AREAFIB, RESIFIB, WFIB, SECTBEAM,
      KSECT, FSECT, BEAMLEN, ROTBEAM, AXESBEAM, FLOADVAL, VLOAD, vforcesinternes, dfor,
      VTHERM, PROP, DTSTEP, TEND, depl, RVECTSAVE;
  // Blocks of IVECT, in order.
  Vec1<int32_t> NDDL, IWORK, NODESOFTRUSS, IGEOTRUSS, IMATTRUSS, NODESOFBEAM, TYPEBEAM,
      NFIBERBEAM, MATFIB, MTOP, MDIAG, NEQDOF, NODSOLID, MATSOLID, idiviseurtimestep,
      ISYMAXES, NEQOBL, IFRONT, IVOIDFACE, NSYMVOID, ISYMVOID, NFACEVOID;

  // One-based start (word index) of every block, for the length report and the
  // save and restore of the converged state (RVECT(1..LRVUSED/2)).
  long LR = 0;  // sum of the lengths of RVECT blocks 1 to 30
  long LI = 0;  // sum of the lengths of the IVECT blocks
};

// The run's work vectors (allocated at program start, carved by the partition).
WorkVectors& workVectors();

}  // namespace torva
