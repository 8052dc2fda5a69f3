// Convergence test of an iteration (energy of the increment against the
// energy accumulated since the start of the run) and the one reaction of the
// driver to every failure of a step attempt, by run kind.
#pragma once

#include <cstdint>

#include "frame/arrays.h"

namespace torva {

// Failures of a step attempt.
enum class FailureKind {
  FibreError,      // error flag of a beam fibre
  ShellError,      // error flag of a shell element
  EnergyNaN,       // the incremental energy is not a number
  PivotFailure,    // a pivot almost zero or an odd number of negative pivots (or a solver failure)
  NotPositive,     // "THE STIFFNESS MATRIX IS NOT POSITIVE." of the skyline solver
  NoConvergence,   // more than 20 iterations
};

// What the driver does after a failure.
enum class FailureOutcome {
  RestoreAndRetry,  // static run with step control
  DynamicRetry,     // dynamic run with step control, step above the minimum
  EndOfRun,         // the run ends after its last converged step
  GoOn,             // the failure is ignored and the iteration goes on
  AcceptStep,       // thermal run that does not converge: the step is taken as converged
};

// The reaction to `kind` for the run kind of the global parameter record
// (STATIC, DYNAMIC, TEMPERAT, COMEBACK); DT is the step of a dynamic attempt.
FailureOutcome failureReaction(FailureKind kind, double DT);

// The energy norms of an element pass and the test.
struct ConvergenceResult {
  double anormeforce = 0.0;  // incremental energy of the pass
  double criterion = 0.0;    // anormeforce / TOTENERGY (1.0 while ITER <= 1)
  bool converged = false;
  bool energyNaN = false;    // anormeforce is not a number: the reaction follows
};

// True when the work of an iteration's increment is at round-off level: at
// most a few units of round-off of the largest force of the state (`fmax`,
// reactions included) times the sum of |increment| (`dsum`). A structural
// iteration from the second on that passes this test has converged even when
// the energy ratio has not: with no true motion in the step the ratio only
// compares round-off with round-off.
bool workAtRoundOff(double anormeforce, double fmax, double dsum);

// Norms after an element pass: the NaN lines of DDEPL and of the force-like
// vector F (vforcesinternes in a structural run, dfor in a thermal run) over
// the NDDLTOT degrees of freedom, TOTENERGY += the incremental energy, the
// criterion, the norm lines (console when NEQ > 2500, listing with PRINTFHE),
// and the test against PRECISION (or, in a structural run, workAtRoundOff).
ConvergenceResult CONVERGENCE(Vec1<const double> DDEPL, Vec1<const double> F, int32_t NEQ,
                              int32_t ITER, double& TOTENERGY);

// The three norm records (an empty record first).
void normLines(double anormeforce, double TOTENERGY, double criterion, bool listing, bool console);

}  // namespace torva
