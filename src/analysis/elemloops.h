// The element pass of an iteration: every family in its fixed order (beams,
// shells, solids, trusses, soil springs) turns the current state into forces
// or heat flows and, under the matrix rule, into element matrices assembled
// into the global matrices. A thermal run uses the solid elements with their
// fire boundaries, the radiation of internal cavities and the couplings of the
// imposed temperatures.
#pragma once

#include <vector>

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
  void size(const RunContext& c);
};

// One element pass of a thermal run (ITER as the attempt holds it): clears
// VKG, VKGI, CAPA, CAPAI, KBOUND and dfor, assembles the conductivity and
// capacity of every solid, adds the boundary heat of the fire faces to dfor
// and its tangent to KBOUND; after the first solid loop of the run writes the
// origin word of the temperature file; subtracts from dfor the couplings of
// the imposed temperatures and of their rates; then LKASSEMBLED true and
// LKFACTORED false. A solid element in a structural run ends the run; the
// structural families join this pass in their order around the solids.
void ELEMENTPASS(RunContext& c, ThermalWork& tw, int ITER);

}  // namespace torva
