// Lines and stops of a material law, kept per call.
//
// The element passes run the laws in parallel over elements, and nothing may
// be written to the listing or end the run inside such a loop. A law writes
// its lines into the LawLog its caller gives it (one per element), records a
// stop there instead of ending the run, and returns; after the loop the caller
// writes the logs in walk order with flushLawLogs, which ends the run at the
// first recorded stop.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "frame/io.h"

namespace torva {

struct LawLog {
  struct Line {
    std::string text;
    bool listing = true;   // goes to the listing
    bool console = false;  // goes to the console
  };
  std::vector<Line> lines;              // in the order they were written
  bool stop = false;                    // the run ends after the lines
  std::vector<std::string> stopLines;   // the message of the stop
  Route stopRoute = Route::ListingThenConsole;

  void listing(std::string text) { lines.push_back({std::move(text), true, false}); }
  void console(std::string text) { lines.push_back({std::move(text), false, true}); }
  // Every line to the listing, then every line to the console.
  void listingThenConsole(const std::vector<std::string>& text) {
    for (const auto& t : text) listing(t);
    for (const auto& t : text) console(t);
  }
  // Records the end of the run with its message (nothing more runs for this
  // element once a stop is recorded: callers test `stop`).
  void fatal(std::vector<std::string> message, Route route = Route::ListingThenConsole) {
    if (stop) return;
    stop = true;
    stopLines = std::move(message);
    stopRoute = route;
  }
  bool empty() const { return lines.empty() && !stop; }
  void clear() {
    lines.clear();
    stop = false;
    stopLines.clear();
  }
};

// Writes the lines of `log` and ends the run (status 1) when it holds a stop.
void flushLawLog(LawLog& log);
// The same for the logs of a loop, in order: the run ends at the first stop.
void flushLawLogs(std::span<LawLog> logs);

}  // namespace torva
