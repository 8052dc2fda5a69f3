// Static structural runs (STATIC and STATICCOLD): step attempts with their
// loads and imposed displacements at the new time, equilibrium iterations
// (out-of-balance forces, factorisation and solution, lowest-eigenvalue
// estimate, element pass, energy test), the failure reactions with the
// in-memory save and restore of the last accepted state, the accepted steps
// and their listing.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "analysis/dynamic.h"
#include "analysis/structpass.h"
#include "analysis/timeloop.h"
#include "frame/arrays.h"
#include "materials/records.h"

namespace torva {

// The last accepted state of a run with step control, kept in memory: the
// real work vector's model blocks go to its reserved last block (RVECTSAVE);
// the driver's arrays of the state are copied here.
struct SavedState {
  RecordsCopy records;                           // integration-point records
  ShellSave shell;                               // shell state, TIMSHELL, TEMPSHELL, DEPLSHELL
  bool resiPending = false;                      // the shells' residual strains still to enter
  std::vector<double> VKG;
  std::vector<double> VKGI;                      // the stored entries of the coupling block
  double TOTENERGY = 0.0;
  // Dynamic run: effective matrix, effective load, and the displacements,
  // velocities and accelerations of the step start.
  std::vector<double> MEFF, PDYN, DEPL0, VEL, ACC;
};

// Saves the accepted state (WRITECOMEBACK).
void WRITECOMEBACK(RunContext& c, StructWork& sw, SavedState& s);
// Restores it (READCOMEBACK); before any save the run stops with its message.
void READCOMEBACK(RunContext& c, StructWork& sw, const SavedState& s);

// Out-of-balance forces of an iteration into dfor: applied loads at TNEW
// minus the internal forces of the last element pass, minus (first iteration)
// the effect of the imposed increments on the free equations, minus the
// penalty forces of the inclined supports; in a dynamic run (`dw` given)
// plus the inertia and damping forces of the Newmark scheme.
void LOADVECT(RunContext& c, int ITER, DynamicWork* dw = nullptr);

// Hydrostatic pressure on the beams at TNEW added to dfor: the water level of
// each load's function, the pressure at the current ends of every beam that
// carries it (none above the water), its equivalent nodal loads along the
// beam's local y (plane) or z (space) axis; restrained equations get none.
void hydrostaticLoads(RunContext& c);

// The element part of the hydrostatic load for one beam b with given local
// load intensities: q holds NDIM values at the end N1, then NDIM at N2 (plane:
// along x and y, of which the transverse y is carried; space: x, y, z), A the
// beam's NDIM x NDIM axes (row 1 along the beam), BEAMLEN(2, b) its length.
// The equivalent nodal forces and moments of the linear load, in global axes,
// are added into F at the equations of N1 and N2 within 1..NEQ. No run calls
// it: the hydrostatic load forms the same nodal loads from the water pressure.
void LOADELEM(int b, Mat2<const double> BEAMLEN, std::span<const double> q, Mat2<const int32_t> NODESOFBEAM,
              Mat2<const int32_t> NEQDOF, std::span<double> F, std::span<const double> A, int32_t NEQ);

// Imposed displacements of an iteration: at the first iteration the whole
// change of every imposed value over the step; later none.
void imposedDisplacements(RunContext& c, int ITER);

// Where the iterations of the last static or dynamic run spent their time (seconds),
// and how many there were: read by the benchmark of static runs.
struct StaticProfile {
  long iterations = 0;      // solutions
  long passes = 0;          // element passes
  double pass = 0.0;        // element passes (forces, matrices, assembly)
  double factor = 0.0;      // factorisations
  double solve = 0.0;       // solutions
  double eigen = 0.0;       // lowest-eigenvalue estimates
  double overlap = 0.0;     // element passes formed beside an estimate (counted in both)
  double load = 0.0;        // out-of-balance forces (with the inertia forces of a dynamic run)
  double effective = 0.0;   // dynamic run: effective load of the attempts and effective matrices
};
StaticProfile& staticProfile();

// The loop over converged steps of one pass of a static or dynamic run.
PassEnd STRUCTLOOP(RunContext& c);

}  // namespace torva
