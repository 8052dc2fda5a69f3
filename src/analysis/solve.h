// Solution of an equilibrium iteration: the matrix of a thermal iteration
// (conductivity, capacity over the theta step, minus the boundary tangent),
// the factorisation with its pivot checks when the factors are stale, the
// solution for the increment with the skyline Cholesky pair or the sparse
// direct solver, and the update of the temperatures or displacements.
#pragma once

#include <cstdint>
#include <span>

#include "analysis/convergence.h"
#include "analysis/runstate.h"
#include "analysis/timeloop.h"
#include "frame/arrays.h"

namespace torva {

// Thermal matrix: VKG := VKG + CAPA / DTTETA - KBOUND over the stored entries;
// the factors are then stale. Given `entries` (stored positions, 0-based),
// only those are formed: the caller knows the others are zero in all three,
// and zero they stay for any finite step other than zero.
// `values`, when given, holds for each of `entries` its VKG, CAPA and KBOUND
// terms side by side, read there in place of the three matrices.
void thermalMatrix(RunMatrices& S, double DTTETA, LoopState& L, std::span<const int32_t> entries = {},
                   std::span<const double> values = {});

// Result of the factorisation and of the solution.
struct SolveResult {
  bool failed = false;                             // a pivot or solver failure: the reaction follows
  FailureKind kind = FailureKind::PivotFailure;    // PivotFailure or NotPositive
  // The first factorisation of a dynamic run found the effective matrix
  // singular or with a negative pivot: stiffness, mass and damping together
  // leave a mechanism, and the run cannot start (the messages are written).
  bool cannotStart = false;
};

// Factorises A (VKG, or the effective matrix of a dynamic run) when
// LKFACTORED is false: NTRIANG + 1, the pivot checks and their messages. A
// failure of the sparse solver (singular matrix or solver error) is a pivot
// failure with the zero-pivot message, never a success.
SolveResult FACTORISE(RunContext& c, Vec1<double> A);

// DDEPL(1..NEQ) := A^-1 dfor(1..NEQ) with the factors held, with the console
// progress lines of large systems and the increment listing of PRINTDEPL. A
// solution phase that fails is a pivot failure as well.
SolveResult SOLVE(RunContext& c, Vec1<double> A);

// The whole solution of an iteration of a thermal run: thermal matrix,
// factorisation, solution, and TEMPNODE(i, 1) := TEMPNODE(i, 1) - DDEPL(i).
// `entries` and `values` as for thermalMatrix.
SolveResult SOLVETHERMAL(RunContext& c, double DTTETA, std::span<const int32_t> entries = {},
                         std::span<const double> values = {});

// The factors after a restore of the saved converged state. The restored
// state comes with valid factors in every run that begins its next attempt
// with an element pass (which makes them stale anyway). A cold static run does
// not: its next attempt solves at once, and neither the skyline matrix saved
// with the state nor the sparse solver's factors of the failed attempt belong
// to the restored matrix, so the factors are marked stale and the first
// solution factorises the restored matrix again.
void factorsAfterRestore(LoopState& L);

}  // namespace torva
