// The element pass of an iteration: every family in its fixed order (beams,
// shells, solids, trusses, soil springs) turns the current state into forces
// or heat flows and, under the matrix rule, into element matrices assembled
// into the global matrices. A thermal run uses the solid elements with their
// fire boundaries, the radiation of internal cavities and the couplings of the
// imposed temperatures.
#pragma once

#include <exception>
#include <span>
#include <vector>

#include "frame/linelog.h"
#include "thermal/fgsolid.h"
#include "thermal/fonction.h"
#include "analysis/timeloop.h"
#include "thermal/mater4.h"

namespace torva {

// Work of the thermal iterations, sized once per run so that no iteration
// allocates.
struct ThermalWork {
  double DTTETA = 0.0;         // TETA x DELTAT
  double TTETA = 0.0;          // TIMEOLD + DTTETA, the theta time of the step
  std::vector<double> y, w, z; // (NEQ) products of the residual
  std::vector<double> vtherm;  // (NDDLTOT) imposed couplings (when the work-vector block is short)
  std::vector<double> areafib; // (NSOLID) element areas (when the work-vector block is short)
  // Names resolved once per run: the thermal family of each material and the
  // functions of time of the frontiers (FCTFRONT) and fluxes (FCTFLUX).
  std::vector<ThermalFamily> families;
  std::vector<FunctionOfTime> front, flux;
  // Positions of every solid's entries in the global matrix (ADDRESSES),
  // element after element from addrStart[e - 1], formed at the first pass
  // once the pattern is known and again only if the pattern is another one.
  std::vector<int32_t> addr;
  std::vector<long> addrStart;
  const int32_t* addrPattern = nullptr;  // the pattern they were formed for
  long addrPatternSize = -1;
  bool addrSparse = false;
  // The solid loop: elements formed in parallel on `threads` threads, in
  // chunks of CHUNK consecutive elements (the same chunks for any number of
  // threads), each chunk with its own lines and stop, then taken in order.
  static constexpr int CHUNK = 16;
  int threads = 1;  // NCORES of the header
  struct alignas(64) Chunk {
    LineLog log;                // lines and stop of its elements, in order
    std::exception_ptr error;   // any other end of one of its elements
  };
  std::vector<Chunk> chunks;
  std::vector<int> heatSlot;            // (NSOLID) record of the boundary heat, -1 unexposed
  std::vector<FgSolidArgs::Heat> heats; // one per exposed element
  // Element records, formed in parallel and read by the assembly. `kc` holds
  // the upper triangle of the conductivity and capacity of element e, column
  // after column, the two side by side: the term (r, col), r <= col, at
  // 2 * (triStart[e - 1] + col (col - 1) / 2 + r - 1). `kb` holds the upper
  // triangle of the face matrix of each exposed element from kbStart[slot].
  // `full` holds the whole matrices (conductivity, capacity, face; NNE x NNE
  // each) from fullStart[e - 1] of the elements that ASSEMBLE takes one by
  // one: those coupled to imposed temperatures, or all of them when the sums
  // below cannot be formed (-1: none).
  std::vector<double> kc, kb, full;
  std::vector<long> triStart, kbStart, fullStart;
  // Assembly as a sum per stored entry, in element order and within an
  // element in the order ASSEMBLE visits its terms, so each entry gets
  // ASSEMBLE's sum; the entries are summed in parallel. Entry kcPos[i] of VKG
  // and CAPA is the sum of the terms kcTerms[kcFirst[i] .. kcFirst[i + 1]) of
  // kc (a triangle index; ~t for a term counted twice); kcPos empty: entry i
  // itself (every stored entry has terms, as in the compressed rows). KBOUND
  // likewise from kb, over the exposed elements only (the others add zeros).
  // Stored entries without terms stay zero in CAPA and KBOUND, which nothing
  // else writes; VKG, factorised in place by the skyline solver, is cleared.
  bool sums = false;  // formed with the positions; false: ASSEMBLE runs element after element
  std::vector<int32_t> kcPos, kbPos, kcTerms, kbTerms;
  std::vector<long> kcFirst, kbFirst;
  const double* clearedCapa = nullptr;  // CAPA and KBOUND cleared once for these positions
  const double* clearedKbound = nullptr;
  std::vector<int> couplingElements;    // solids with an imposed temperature, in order
  // Skyline runs: the reached entries column after column (those of column j
  // from kcColumn[j - 1] to kcColumn[j], rows rising, kcRow their rows) and
  // their conductivity, capacity and boundary tangent side by side (kcValue,
  // three per entry, as in VKG, CAPA and KBOUND; kbInKc the entry of each of
  // kbPos), for the products of the residual and the thermal matrix over
  // these entries only.
  std::vector<int32_t> kcRow, kcColumn, kbInKc;
  std::vector<double> kcValue;
  // out := A in with A the conductivity (which 0) or the capacity (1) of the
  // last pass over the reached entries, with the sums of the full skyline
  // product in its order (the entries left out are zeros, and adding the
  // zero product of a finite number changes no sum). False, with nothing
  // done, when the entries are not held or `in` has a number that is not
  // finite (then the full product gives what it gives).
  bool reachedProduct(int which, const double* in, double* out, int32_t NEQ) const;
  // Stored entries that hold a term of a solid (empty: every entry), for the
  // thermal matrix: the others are zero in VKG, CAPA and KBOUND.
  std::span<const int32_t> formedEntries() const { return sums ? std::span<const int32_t>(kcPos) : std::span<const int32_t>(); }
  // Their three values side by side when held (empty otherwise).
  std::span<const double> formedValues() const {
    return sums && !kcRow.empty() ? std::span<const double>(kcValue) : std::span<const double>();
  }
  // Sizes the work for the model of c; at the first call of the run also
  // gives the coupling blocks VKGI and CAPAI of c.S their pattern.
  void size(RunContext& c);
};

// The pattern of the coupling of the imposed temperatures (warping values of
// a torsion run) with the free ones: every pair of an imposed row and a free
// column sharing a solid, as zero-based positions (r - 1) + NIMP (c - 1) of the
// whole block, repeats included.
std::vector<long> solidCouplingPositions(const RunContext& c);

// One element pass of a thermal run (ITER as the attempt holds it): clears
// VKG, VKGI, CAPA, CAPAI, KBOUND and dfor, assembles the conductivity and
// capacity of every solid, adds the boundary heat of the fire faces to dfor
// and its tangent to KBOUND. The solids are formed in parallel (NCORES
// threads), then their lines and first stop are written and their matrices
// and heat assembled in element order: the same bits and the same listing for
// any number of threads. The pass that writes the fibre records of the
// section runs on one thread, the records in element order. After the first
// solid loop of the run it writes the origin word of the temperature file; subtracts from dfor the couplings of
// the imposed temperatures and of their rates; then LKASSEMBLED true and
// LKFACTORED false. A solid element in a structural run ends the run; the
// structural families join this pass in their order around the solids.
void ELEMENTPASS(RunContext& c, ThermalWork& tw, int ITER);

}  // namespace torva
