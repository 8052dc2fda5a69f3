// Convergence test of an iteration (energy of the increment against the
// energy accumulated since the start of the run) and the one reaction of the
// driver to every failure of a step attempt, by run kind.
#pragma once

#include <cstdint>
#include <span>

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

// Equilibrium test of a structural iteration, besides the energy test.
//
// The energy ratio compares the work of one iteration with the work of the
// whole run: one spurious large increment (a weakly held structure meeting
// the geometric stiffness of a restrained thermal force) inflates TOTENERGY,
// and the following iterations pass the energy test far from equilibrium.
// The out-of-balance forces do not forget: a state is converged only when,
// besides the energy test, the largest out-of-balance force on a free degree
// of freedom is small against the largest force of the step.
//
// Every value is first made a force: a moment is divided by the size of the
// model (the largest extent of its nodes), a bimoment by its square, so that
// the test reads the same in any consistent units and a moment is weighed
// against the moment the forces could make across the structure.
//
// The forces of the step: the internal forces at every equation (at the
// supports these are the reactions), the applied loads, in a dynamic run the
// inertia forces, and the out-of-balance force with which the step opens
// (the heating and the imposed displacements of the step acting as forces:
// a free plate heated through its thickness is stress free once in
// equilibrium, and that action is then the only force it has).
//
// The bound, sqrt(PRECISION) of the forces of the step: the energy test
// compares works, and a work is quadratic in the forces (an out-of-balance R
// moves the structure by K^-1 R, a work R K^-1 R against F K^-1 F for the
// forces F), so an energy ratio of PRECISION stands for an out-of-balance of
// about sqrt(PRECISION) of the forces in a structure as stiff against the
// error as against its loads. Measured over every structural example,
// validation case and test before this test existed (178 runs, 16 647
// iterations that passed the energy test): half had ratios below 1e-12 and
// 98.8 % below 1e-3; 50 were above sqrt(PRECISION), 42 of them at round-off
// (below). The others, a shell strip rolled up by an end moment (4 steps)
// and a 3D cantilever turned by 0.5 rad a step (3 steps) at PRECISION 1e-6,
// up to 3e-2 while Newton still oscillated, and a concrete slab in fire at
// PRECISION 1e-3 (9 steps, up to 6e-2: an out-of-balance larger than a
// nodal load), now take 1 to 6 more iterations. The point-held heated plate
// passed the energy test with 4e-3 to 0.4 of its forces out of balance.
//
// An out-of-balance force at most 1e-10 of the largest force of the steps
// accepted so far is round-off of internal forces formed as differences of
// much larger stresses (a free member whose temperature rests: every force
// of its step is round-off): the state is in equilibrium as closely as the
// run can tell.
inline constexpr double ROUNDOFF_OF_RUN = 1.0E-10;

// The balance of a state, every value weighted into a force.
struct Balance {
  double outOfBalance = 0.0;  // largest out-of-balance force on a free equation
  double forcesOfStep = 0.0;  // largest force of the step
  double forcesOfRun = 0.0;   // largest force of the steps accepted so far, this one included
};

// The length power of each equation's value (0 a force, 1 a moment, 2 a
// bimoment) turned into the factor that makes it a force, 1 / size^power.
// `power` and the result span the NDDLTOT equations.
void equationWeights(std::span<const int> power, double size, std::span<double> weight);

// max |v(i)| weight(i); infinity when a value is not finite.
double largestWeighted(std::span<const double> v, std::span<const double> weight);

// The bound on the out-of-balance force relative to the forces of the step:
// sqrt(PRECISION).
double equilibriumBound(double PRECISION);

// True when the state is in equilibrium: out-of-balance at most
// equilibriumBound(PRECISION) of the forces of the step, or at most
// ROUNDOFF_OF_RUN of the forces of the run. False when a value is not finite.
bool inEquilibrium(const Balance& b, double PRECISION);

// The three norm records (an empty record first).
void normLines(double anormeforce, double TOTENERGY, double criterion, bool listing, bool console);

}  // namespace torva
