/*
 * Hands law logs to the shared line-log writer, skipping the empty ones.
 */
#include "materials/lawlog.h"

namespace torva {

void flushLawLog(LawLog& log) { flushLineLog(log); }

void flushLawLogs(std::span<LawLog> logs) {
  for (auto& log : logs)
    if (!log.empty()) flushLineLog(log);
}

}  // namespace torva
