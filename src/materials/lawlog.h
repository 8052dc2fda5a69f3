// Lines and stops of a material law, kept per call.
//
// The element passes run the laws in parallel over elements, and nothing may
// be written to the listing or end the run inside such a loop. A law writes
// its lines into the LawLog its caller gives it (one per element), records a
// stop there instead of ending the run, and returns; after the loop the caller
// writes the logs in walk order with flushLawLogs, which ends the run at the
// first recorded stop. It is the element log of every element loop
// (frame/linelog.h).
#pragma once

#include <span>

#include "frame/linelog.h"

namespace torva {

struct LawLog : LineLog {};

// Appends the lines (and the stop, if any) of `from` to `to`.
inline void appendLawLog(LawLog& to, const LawLog& from) {
  to.lines.insert(to.lines.end(), from.lines.begin(), from.lines.end());
  if (from.stop) to.fatal(from.stopLines, from.stopRoute);
}

// Writes the lines of `log` and ends the run (status 1) when it holds a stop.
void flushLawLog(LawLog& log);
// The same for the logs of a loop, in order: the run ends at the first stop.
void flushLawLogs(std::span<LawLog> logs);

}  // namespace torva
