// The two work vectors of the run and the model's blocks carved out of them.
//
// RVECT (4 800 000 doubles) and IVECT (2 520 000 32-bit integers) are cut once
// per run, after the header, into consecutive blocks in a fixed order; the
// used lengths are printed in the listing and a model that does not fit ends
// the run. Every block is a one-based view into its vector; a block of length
// 0 is an empty view.
#pragma once

#include <array>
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

  // One-based start (word index) of every block: RSTART[b-1] for RVECT block b
  // (1..31, 31 = RVECTSAVE), ISTART[b-1] for IVECT block b (1..22).
  std::array<long, 31> RSTART{};
  std::array<long, 22> ISTART{};
  long LR = 0;  // sum of the lengths of RVECT blocks 1 to 30
  long LI = 0;  // sum of the lengths of the IVECT blocks

  // Allocates both vectors at their full length, zero-filled (program start).
  void allocate();
};

// The run's work vectors (allocated, zero-filled, at the first call).
WorkVectors& workVectors();

// Cuts both vectors into the model's blocks in their fixed order from the
// values of the global parameter record (after the header), sets NSTRBEAM,
// NKSECT, NROTBEAM, NPROPMAT, LRVUSED and LWORKI, writes the length report
// into the listing, ends the run when a vector is too short, clears the used
// words (NDDL, block 1 of IVECT, keeps what the header stored) and sets the
// 100 step divisors idiviseurtimestep to 1. The vectors must be allocated.
void partitionWorkVectors(WorkVectors& W);

}  // namespace torva
