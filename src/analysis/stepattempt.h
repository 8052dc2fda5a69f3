// Step attempts of a thermal run: the time of the attempt from the time-step
// table, the print decision, the predictor of the free temperatures and the
// imposed temperatures at the theta point of the step, then the equilibrium
// iterations (iteration head and out-of-balance heat flows, solution, element
// pass, convergence test) up to the converged step.
#pragma once

#include "analysis/elemloops.h"
#include "analysis/timeloop.h"

namespace torva {

// How a step attempt ends.
enum class AttemptEnd {
  Converged,  // the step was accepted (converged, or taken after 20 iterations)
  FinalTime,  // the table is exhausted: the final pass has printed the last step
  RunEnds,    // a failure without step control, or the minimum step
};

// The print decision of an attempt at TNEW from the TIMEPRINT lines (interval
// DTPRINT(i) up to TENDPRINT(i); lines with TENDPRINT 0 are not given). Keeps
// `LPRINTSTEP` when no line covers TNEW.
void printDecision(double TNEW, Vec1<const double> DTPRINT, Vec1<const double> TENDPRINT,
                   bool& LPRINTSTEP);

// The print decision of a dynamic attempt with step control: the first line
// that covers TNEW prints a step at the minimum DTMIN, or one that brings the
// time since the last printed step to the line's interval.
void dynamicPrintDecision(double TNEW, double DT, double DTMIN, double TSINCEPRINT, Vec1<const double> DTPRINT,
                          Vec1<const double> TENDPRINT, bool& LPRINTSTEP);

// The iteration header of the listing (PRINTDEPL or PRINTFHE): an empty
// record, " ITERATION N" 0xF8 I3 ".", a rule of 16 hyphens, an empty record.
void iterationHeader(int ITER);

// The time of the attempt from the time-step table (SBTIME) with the loop
// state: TNEW, IEND, IERR and the iteration counts of the step control.
void callSBTIME(RunContext& c);

// Predictor and imposed temperatures of a thermal attempt (TEMPNODE rows by
// equation; column 1 the value at TIMEOLD on entry, the theta-point value on
// exit; column 2 the start of the previous step on entry, of this step on
// exit); TIMPRATE gets the rate of each imposed temperature over the step.
void thermalPredictor(RunContext& c, const ThermalWork& tw, double DTPREV);

// Out-of-balance heat flows dfor = K T - Q + C (T - T0) / DTTETA over the free
// equations, with K = VKG, C = CAPA of the last element pass and Q the heat
// input dfor holds on entry.
void thermalResidual(RunContext& c, ThermalWork& tw);

// One step attempt of a thermal run, from SBTIME to the converged step.
AttemptEnd THERMALATTEMPT(RunContext& c, ThermalWork& tw);

// The loop over converged steps of one pass of a thermal run.
PassEnd THERMALLOOP(RunContext& c);

// Where the iterations of the last thermal run spent their time (wall
// seconds), and how many there were: read by the benchmark of thermal runs.
struct ThermalProfile {
  long passes = 0;          // element passes
  long solutions = 0;       // factorisations and solutions
  double pass = 0.0;        // element passes (solids formed, boundary heat, assembly)
  double solution = 0.0;    // residual, factorisation and solution
};
ThermalProfile& thermalProfile();

}  // namespace torva
