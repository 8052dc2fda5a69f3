/*
 * Closes a run using values handed in by the caller: the wall clock gives the date, while a
 * separate steady clock gives the duration. The load scan takes its sizes from the shared GLOBPAR,
 * which must be filled before the call.
 */
#include "analysis/endrun.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <string>

#include "frame/globpar.h"
#include "frame/io.h"

namespace torva {

namespace {

// Taken when the program is loaded, before the frame reads the clock for the
// start of the run.
const std::chrono::steady_clock::time_point PROGRAM_START = std::chrono::steady_clock::now();

}  // namespace

ClockTime clockNow() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  ClockTime c;
  // tm counts years from 1900 and months from 0, so December 2024 arrives as 124 and 11.
  c.year = tm.tm_year + 1900;
  c.month = tm.tm_mon + 1;
  c.day = tm.tm_mday;
  c.hour = tm.tm_hour;
  c.minute = tm.tm_min;
  c.second = tm.tm_sec;
  return c;
}

long long secondsSinceProgramStart() {
  const auto d = std::chrono::steady_clock::now() - PROGRAM_START;
  return std::chrono::duration_cast<std::chrono::seconds>(d).count();
}

void writeEndBlock(const ClockTime& end, long long elapsedSeconds, int32_t& HSTART,
                   int32_t& MSTART, int32_t& SSTART) {
  // A negative duration counts as zero; 93784 s splits into 26:03:04.
  const long long e = elapsedSeconds > 0 ? elapsedSeconds : 0;
  const long long hours = e / 3600;
  // Capped before narrowing, since the hours may exceed 32 bits.
  HSTART = static_cast<int32_t>(hours > INT32_MAX ? INT32_MAX : hours);
  MSTART = static_cast<int32_t>((e / 60) % 60);
  SSTART = static_cast<int32_t>(e % 60);
  listingLine("");
  listingLine("   DATE OF THIS RUN : " + fmtI(end.day, 2) + "-" + fmtI(end.month, 2) + "-" +
              fmtI(end.year, 4));
  listingLine("   ENDTIME OF THIS RUN : " + fmtI(end.hour, 2) + ":" + fmtI(end.minute, 2) + ":" +
              fmtI(end.second, 2));
  listingLine("   DURATION OF THE CALCULATION : " + fmtI(HSTART, 2) + ":" + fmtI(MSTART, 2) + ":" +
              fmtI(SSTART, 2));
  listingLine("");
}

double largestAppliedLoad(Mat2<double> VLOAD, Vec1<double> FLOADVAL) {
  const auto& g = GLOBPAR;
  double largest = 0.0;
  for (int i = 1; i <= g.NDDLTOT; ++i) {
    double s = 0.0;
    for (int j = 1; j <= g.NLOAD; ++j) s += VLOAD(j, i) * FLOADVAL(j);
    // Magnitudes are compared but the signed sum is kept: 3, -5, 5 leaves -5. A NaN sum compares
    // false and is passed over.
    if (std::fabs(s) > std::fabs(largest)) largest = s;
  }
  return largest;
}

void appendLogLine(double LOGTIME, double LOGLOAD) {
  // Without a log unit open for output, the line is silently dropped.
  if (!UNITS.isOpen(UNIT_LOG) || UNITS.isInput(UNIT_LOG)) return;
  auto& log = UNITS.out(UNIT_LOG);
  log << " TIME ;" << fmtF(LOGTIME, 10, 2) << " ; LOAD ;" << fmtE(LOGLOAD, 12, 5) << '\n';
  log.flush();
}

}  // namespace torva
