#include "materials/lawlog.h"

namespace torva {

void flushLawLog(LawLog& log) {
  for (const auto& l : log.lines) {
    if (l.listing) listingLine(l.text);
    if (l.console) consoleLine(l.text);
  }
  log.lines.clear();
  if (log.stop) {
    log.stop = false;
    fatal(log.stopLines, log.stopRoute);
  }
}

void flushLawLogs(std::span<LawLog> logs) {
  for (auto& log : logs)
    if (!log.empty()) flushLawLog(log);
}

}  // namespace torva
