// Time-step control: the time of every step attempt from the time-step table
// of the data file, the halving of a line's step after a failed attempt, the
// adaptive step of a dynamic run with step control, and the end of the table.
#pragma once

#include <cstdint>

#include "frame/arrays.h"

namespace torva {

// The step-control state that the driver hands to SBTIME at every attempt.
// The table arrays are the work-vector blocks TEND, DTSTEP and
// idiviseurtimestep (IDIMTIMESTEP lines each).
struct SbtimeArgs {
  // in
  double TIMEOLD = 0.0;            // time of the last converged step
  Vec1<double> TEND;               // end time of each table line (0: no line)
  bool limcomingback = false;      // the previous attempt failed (the driver's LRESCAN)
  double DTMAX = 0.0;              // largest step of the run
  int ITER = 0;                    // iterations of the previous attempt or last converged step
  int NITPREV2 = 4, NITPREV3 = 4;  // iteration counts of older converged steps
  int ITERDOUBLE = 3;
  int iter_to_decrease = 3;
  // in-out
  Vec1<int32_t> idiviseurtimestep;  // divisor of each line's step, doubled on failure
  Vec1<double> DTSTEP;              // step of each table line
  int NITPREV1 = 4;                 // iteration count of the last converged step
  // out
  double TNEW = 0.0;  // time of the attempt (unchanged at the end or at the minimum)
  double DT = 0.0;    // step of a dynamic run (unchanged otherwise)
  bool IERR = false;  // the step has fallen below the minimum
  bool IEND = false;  // the final time of the table has been reached
};

// Gives the attempt its time from the table (see SbtimeArgs). Writes the
// minimum-step and final-time messages to the listing and, at the final time
// of a run writing a beam-section temperature file, its end record on unit 5.
void SBTIME(SbtimeArgs& a);

}  // namespace torva
