// The element pass of an iteration: every family in its fixed order (beams,
// shells, solids, trusses, soil springs) turns the current state into forces
// or heat flows and, under the matrix rule, into element matrices assembled
// into the global matrices. A thermal run uses the solid elements with their
// fire boundaries, the radiation of internal cavities and the couplings of the
// imposed temperatures.
#pragma once

#include <exception>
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
  // Positions in VKGI and CAPAI (NIMP, NDDLTOT) that the solids can reach:
  // an imposed row and a free column sharing an element, in storage order
  // (column, then row). Only these are cleared and multiplied, so the
  // couplings cost what the boundary holds, not NIMP x NDDLTOT.
  std::vector<long> coupling;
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
  // The solid loop: elements formed in parallel on `threads` threads, each
  // into its own records, then taken in element order.
  int threads = 1;                      // NCORES of the header
  std::vector<double> ke, ce, keb;      // conductivity, capacity and face matrix of
  std::vector<long> matStart;           // element e (NNE x NNE each) from matStart[e - 1]
  std::vector<int> heatSlot;            // (NSOLID) record of the boundary heat, -1 unexposed
  std::vector<FgSolidArgs::Heat> heats; // one per exposed element
  std::vector<LineLog> logs;            // (NSOLID) lines and stop of each element
  std::vector<std::exception_ptr> errors;  // (NSOLID) any other end of an element
  // Assembly as a sum per stored entry: entry p of VKG, CAPA and KBOUND is
  // the sum of the element terms gather[gatherStart[p] .. gatherStart[p + 1])
  // (an index into ke, ce and keb; ~i for a term counted twice), listed in
  // element order and within an element in the order ASSEMBLE visits them,
  // so each entry gets ASSEMBLE's sum, and the entries are summed in
  // parallel. Formed with the positions; empty when the solids cannot be
  // assembled this way (then ASSEMBLE runs element after element).
  std::vector<long> gatherStart, gather;
  std::vector<int> couplingElements;    // solids with an imposed temperature, in order
  void size(const RunContext& c);
};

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
