/*
 * Builds the shell element's text-and-number records and passes its stop message to the caller's
 * log.
 */
#include "shell/shellmsg.h"

#include "frame/io.h"

namespace torva {

std::string freeInt(std::string_view text, long long n) {
  return freeLine(std::string(text) + " " + std::to_string(n));
}

std::string freeReal(std::string_view text, double v) {
  std::string s = fmt1PE(v, 16, 8);
  // Only the leading blanks go, so one blank separates text and number.
  s.erase(0, s.find_first_not_of(' '));
  return freeLine(std::string(text) + " " + s);
}

void shellStop(LawLog& log, std::vector<std::string> lines, int IEL) {
  lines.push_back("   Shell element #" + fmtI(IEL, 6));
  log.fatal(std::move(lines), Route::ConsoleThenListing);
}

}  // namespace torva
