// A converged step: the convergence block, the end-of-step state of the run
// (in a thermal run the temperatures at the end of the step, the imposed
// temperatures at the step's time and the highest temperatures reached) and
// the printing of the step; and the final pass, which prints the last accepted
// step once more when the time-step table is exhausted.
#pragma once

#include "analysis/elemloops.h"
#include "analysis/timeloop.h"

namespace torva {

// Head of every accepted step: the convergence block of a printed step, the
// time and the largest applied load of the log line.
void acceptedStepHead(RunContext& c);

// Processes the accepted step at TNEW. In the final pass (`finalPass`) the
// state is not converted again: the step already received its conversion.
void CONVERGEDSTEP(RunContext& c, ThermalWork& tw, bool finalPass);

}  // namespace torva
