/*
 * Picks the time of the next step attempt by finding the first table line that ends after the last
 * converged time and advancing from there by that line's step. Static and thermal runs, dynamic
 * runs with a fixed step and dynamic runs with step control each have their own rule, but all of
 * them land exactly on the line's end instead of passing it. Divisors and steps changed here stay
 * in the caller's arrays, so each call builds on the earlier ones. Unusable table values stop the
 * run, while reaching the minimum step or the end of the table is reported through flags.
 */
#include "analysis/sbtime.h"

#include <string>

#include "frame/globpar.h"
#include "frame/io.h"

namespace torva {

namespace {

constexpr double TIME_TOL = 1.0E-7;  // times this close count as equal

// A value in a free-form message: G10.3 without its padding.
std::string number(double v) {
  std::string s = fmtG(v, 10, 3);
  s.erase(0, s.find_first_not_of(' '));
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

[[noreturn]] void nonPositiveStep(int line, double step) {
  fatal({freeLine(" ERROR in subr. SBTIME"),
         freeLine("The time step of line " + std::to_string(line) + " of the time table is " +
                  number(step) + ": it must be positive.")});
}

[[noreturn]] void nonPositiveMinimum() {
  fatal({freeLine(" ERROR in subr. SBTIME"),
         freeLine("The minimum time step is " + number(GLOBPAR.DTMIN) +
                  ": it must be positive to reduce the time step.")});
}

// The divisor comes in as 64 bits so that a doubling beyond the 32-bit range can still be printed.
[[noreturn]] void badDivisor(bool limcomingback, int i, long long divisor) {
  fatal({freeLine(" ERROR in subr. SBTIME"), std::string(" limcomingback =") + (limcomingback ? " T" : " F"),
         freeLine(" i = " + std::to_string(i)),
         freeLine(" idiviseurtimestep(i) = " + std::to_string(divisor))});
}

void finalTime() {
  const auto& g = GLOBPAR;
  if (g.TEMPERAT && (g.MAKETEM || g.MAKETEMHA || g.MAKETEMCD) && UNITS.isOpen(UNIT_TEMP_OUT) &&
      !UNITS.isInput(UNIT_TEMP_OUT))
    UNITS.out(UNIT_TEMP_OUT) << freeLine(" ") << '\n';
  listingLine("");
  listingLine(" THE FINAL TIME HAS BEEN REACHED.");
  listingLine(" --------------------------------");
}

// Static and thermal runs: the line's step divided by its divisor, which is
// doubled after each failed attempt and never reset.
void staticStep(SbtimeArgs& a, int i) {
  const auto& g = GLOBPAR;
  if (a.DTSTEP(i) <= 0.0) nonPositiveStep(i, a.DTSTEP(i));
  if (a.limcomingback) {
    if (g.DTMIN <= 0.0) nonPositiveMinimum();
    // Doubling in 64 bits lets the range test see an overflow before the value is narrowed and
    // stored.
    const long long doubled = 2LL * a.idiviseurtimestep(i);
    if (doubled <= 0 || doubled > INT32_MAX) badDivisor(a.limcomingback, i, doubled);
    a.idiviseurtimestep(i) = static_cast<int32_t>(doubled);
    const double d = a.DTSTEP(i) / a.idiviseurtimestep(i);
    // With a step of 8, a minimum of 1 and a divisor of 1, three failures give 4, 2 and 1, all
    // accepted; a fourth gives 0.5 and sets IERR, leaving TNEW as it was.
    if (d < g.DTMIN - g.PRECISION2) {
      const std::vector<std::string> lines = {freeLine("THE TIME STEP HAS REACHED THE MINIMUM VALUE"),
                                              freeLine("DURING THE BACKWARD STEPS.")};
      listingLines(lines);
      for (const auto& l : lines) consoleLine(l);
      a.IERR = true;
      return;
    }
  }
  if (a.idiviseurtimestep(i) <= 0) badDivisor(a.limcomingback, i, a.idiviseurtimestep(i));
  const double d = a.DTSTEP(i) / a.idiviseurtimestep(i);
  if (a.TIMEOLD + d + TIME_TOL > a.TEND(i)) a.TNEW = a.TEND(i);
  else a.TNEW = a.TIMEOLD + d;
}

void cutToLineEnd(SbtimeArgs& a, int i, double s) {
  // The tolerance absorbs a sliver of a step before the line's end. From 9.5 with s = 1 and an end
  // at 10, TNEW is 10 and DT 0.5.
  if (a.TIMEOLD + s + TIME_TOL > a.TEND(i)) {
    a.TNEW = a.TEND(i);
    a.DT = a.TEND(i) - a.TIMEOLD;
  } else {
    a.DT = s;
    a.TNEW = a.TIMEOLD + s;
  }
}

// Dynamic run with step control: one table line, whose step is lengthened
// after easy steps and shortened after hard ones.
void adaptiveStep(SbtimeArgs& a, int i) {
  const auto& g = GLOBPAR;
  if (i != 1) {
    const std::string text =
        std::string("ERROR in subr. SBTIME /") +
        "The Comeback procedure can only be used with a si ngle time step definition in a dynamic analysis";
    listingLine("");
    listingLine(text);
    consoleLine("");
    fatal({text}, Route::ConsoleOnly);
  }
  if (g.DTMIN <= 0.0) nonPositiveMinimum();
  double s = a.DTSTEP(1);
  if (s <= 0.0) nonPositiveStep(1, s);
  const int dbl = a.ITERDOUBLE;
  if (a.ITER < dbl && a.NITPREV1 < dbl && a.NITPREV2 < dbl && a.NITPREV3 < dbl &&
      s <= (a.DTMAX + TIME_TOL) / 2.0) {
    s = 2.0 * s;
    a.DTSTEP(1) = s;
    // This count fails the test above, so the step cannot double again while it stands.
    a.NITPREV1 = dbl + 1;
  } else if (a.ITER > a.iter_to_decrease) {
    // The cuts never go below DTMIN: with DTMIN = 1, a step of 256 falls to 128, 16, 2 and then 1.
    if (s <= a.DTMAX + TIME_TOL && s > 128.0 * g.DTMIN) s = s / 2.0;
    else if (s <= 128.0 * g.DTMIN && s > 8.0 * g.DTMIN) s = s / 8.0;
    else if (s <= 8.0 * g.DTMIN && s >= g.DTMIN - TIME_TOL) s = g.DTMIN;
    a.DTSTEP(1) = s;
  }
  cutToLineEnd(a, 1, s);
}

}  // namespace

void SBTIME(SbtimeArgs& a) {
  const auto& g = GLOBPAR;
  a.IERR = false;
  a.IEND = false;
  int i = 0;
  const long nlines = a.TEND.size();
  for (long k = 1; k <= nlines; ++k) {
    // A line ending within the tolerance of TIMEOLD counts as finished, so the next one takes
    // over.
    if (a.TEND(k) > a.TIMEOLD + TIME_TOL && a.TEND(k) != 0.0) {
      i = static_cast<int>(k);
      break;
    }
  }
  if (i == 0) {
    a.IEND = true;
    finalTime();
    return;
  }
  if (!g.DYNAMIC) {
    staticStep(a, i);
  } else if (!g.COMEBACK) {
    const double d = a.DTSTEP(i);
    if (d <= 0.0) nonPositiveStep(i, d);
    cutToLineEnd(a, i, d);
  } else {
    adaptiveStep(a, i);
  }
}

}  // namespace torva
