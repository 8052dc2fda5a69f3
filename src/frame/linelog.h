// Lines and stop of work done inside a parallel loop, kept per element.
//
// The element passes form their elements in parallel, and nothing may be
// written to the listing or end the run inside such a loop: the lines would
// come out in the order of the threads, and a FatalError must not leave the
// parallel region. Each element gets a LineLog. Code that knows about it
// writes its lines and records its stop there (the material laws do); code
// that writes through the listing writer and the fatal path runs under an
// OutputCapture, which sends this thread's lines and its stop to the log.
// After the loop the caller writes the logs in element order, and the run
// ends at the first recorded stop, with its own message and route.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "frame/io.h"

namespace torva {

struct LineLog {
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
void flushLineLog(LineLog& log);
// The same for the logs of a loop, in order: the run ends at the first stop.
void flushLineLogs(std::span<LineLog> logs);

// While an OutputCapture lives, listingLine, consoleLine, warning and fatal
// called on this thread go to `log`: fatal records its message as the stop
// and throws FatalError, which the loop catches for the element. Writes to
// other units (the temperature file) are not captured.
class OutputCapture {
 public:
  explicit OutputCapture(LineLog& log);
  ~OutputCapture();
  OutputCapture(const OutputCapture&) = delete;
  OutputCapture& operator=(const OutputCapture&) = delete;

 private:
  LineLog* previous_;
};

// The log this thread's output goes to, or null.
LineLog* capturedOutput();

}  // namespace torva
