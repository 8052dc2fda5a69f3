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
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "frame/arrays.h"

namespace torva {

inline constexpr long LRVECT = 4800000;
inline constexpr long LIVECT = 2520000;

// Storage handed out zero-filled by the system (calloc), for numbers whose
// zero is all bits zero. A vector sized with it (resize) writes nothing: the
// pages of a large block the program never writes are never mapped, so the
// words of the work vectors a small model leaves unused cost no memory.
template <class T>
struct ZeroedAllocator {
  static_assert(std::is_trivial_v<T>);
  using value_type = T;
  ZeroedAllocator() = default;
  template <class U>
  ZeroedAllocator(const ZeroedAllocator<U>&) {}
  T* allocate(std::size_t n) {
    void* p = std::calloc(n, sizeof(T));
    if (!p) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t) { std::free(p); }
  // Value-initialisation of a new element leaves the zero of calloc.
  template <class U>
  void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
  template <class U, class... A>
  void construct(U* p, A&&... a) { ::new (static_cast<void*>(p)) U(std::forward<A>(a)...); }
  template <class U>
  bool operator==(const ZeroedAllocator<U>&) const { return true; }
};

struct WorkVectors {
  std::vector<double, ZeroedAllocator<double>> RVECT;    // LRVECT words, zero at program start
  std::vector<int32_t, ZeroedAllocator<int32_t>> IVECT;  // LIVECT words, zero at program start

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

  // Allocates both vectors at their full length, zero-filled (program start);
  // only the words a model uses are written, by the partition and the run.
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
