/*
 * Redirects a thread's output into a log through a thread-local pointer, then replays that log
 * through the ordinary writers after the capture has ended.
 */
#include "frame/linelog.h"

namespace torva {

namespace {
thread_local LineLog* tCapture = nullptr;
}

LineLog* capturedOutput() { return tCapture; }

// The previous log is saved and later restored, so captures can nest.
OutputCapture::OutputCapture(LineLog& log) : previous_(tCapture) { tCapture = &log; }
OutputCapture::~OutputCapture() { tCapture = previous_; }

void flushLineLog(LineLog& log) {
  for (const auto& l : log.lines) {
    if (l.listing) listingLine(l.text);
    if (l.console) consoleLine(l.text);
  }
  log.lines.clear();
  if (log.stop) {
    // Cleared first because fatal throws; a second flush then cannot repeat the stop.
    log.stop = false;
    fatal(log.stopLines, log.stopRoute);
  }
}

void flushLineLogs(std::span<LineLog> logs) {
  for (auto& log : logs)
    if (!log.empty()) flushLineLog(log);
}

}  // namespace torva
