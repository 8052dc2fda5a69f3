// Continuation of a thermal run from an earlier one (header RESTARTT): the
// node temperatures that the earlier run printed at a chosen time are read
// back from its listing, and the new run goes on from that time. The earlier
// run is known only through its listing, searched record by record for the
// words of its header copy ("NNODE"), its node echo ("POSITION"), its time
// headers ("TIME=") and its temperature blocks ("TOTAL"). Nodes of the two
// runs are paired by number (MATCHNODES) or by nearest position (MATCHCOORD).
#pragma once

#include "analysis/timeloop.h"

namespace torva {

// Reads the earlier listing (IN.FIRSTFILE, unit 4) and starts the continued
// run: column 1 of TEMPNODE receives the earlier temperatures (imposed
// equations their prescribed value at FIRSTTIME), columns 2 to 4 the same
// values, TNEW = FIRSTTIME, and the listing the time header, the convergence
// block and the temperatures of FIRSTTIME. Called at the start of the pass of
// a run whose RESTARTT flag is set, before the time loop.
void RESTARTREAD(RunContext& c);

// The restart block of the temperature file, written once, right after the
// origin word, by the first element pass of a restart run: the time header of
// FIRSTTIME and the temperatures the run starts from, in the layout of every
// later block. Then the RESTARTT flag is cleared (with or without a file).
void RESTARTBLOCK(RunContext& c);

}  // namespace torva
