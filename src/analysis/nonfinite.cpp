/*
 * Looks for values that are not finite in the vectors of an iteration and ends the run at the
 * first one found. checkIncrement and checkState scan with firstNonFinite, and elementNotFinite
 * takes a value its caller has already found. When an equation number is at hand they go through
 * stop, which uses nodeOfEquation to turn it into a node and degree of freedom for the message.
 */
#include "analysis/nonfinite.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "frame/globpar.h"
#include "frame/io.h"

namespace torva {

namespace {

// A run that has STATIC or DYNAMIC set counts as structural even when TEMPERAT is set too; this
// choice decides the wording of the messages and which state vector checkState scans.
bool thermalRun() {
  const GlobPar& g = GLOBPAR;
  return g.TEMPERAT && !g.STATIC && !g.DYNAMIC;
}

std::string timeText(double t) {
  // The console's form of the time while it fits, the exponent form beyond.
  if (std::fabs(t) < 1.0E6) {
    std::string s = fmtF(t, 12, 5);
    return s.substr(s.find_first_not_of(' '));
  }
  std::string s = fmtE(t, 12, 5);
  return s.substr(s.find_first_not_of(' '));
}

[[noreturn]] void stop(RunContext& c, const std::string& what, long nu, double value) {
  const GlobPar& g = GLOBPAR;
  const NodeDof at = nodeOfEquation(Mat2<const int32_t>(c.W.NEQDOF.data(), g.NDOFMAX, g.NNODE),
                                    Vec1<const int32_t>(c.W.NDDL.data(), c.W.NDDL.size()), nu);
  const std::string kind = std::isnan(value) ? "is not a number (NaN)" : value > 0 ? "is +infinite" : "is -infinite";
  // With nu = 0 no equation is known, so the line gives the time alone; a thermal run names just
  // the node.
  std::string where = nu <= 0       ? "  "
                      : thermalRun() ? "   at node " + std::to_string(at.node)
                                     : "   at degree of freedom " + std::to_string(at.dof) + " of node " +
                                           std::to_string(at.node);
  if (nu > 0) where += " (equation " + std::to_string(nu) + "),";
  where += " time " + timeText(c.L.TNEW) + " sec.";
  fatal({"", " ERROR from subr. CALCUL.", "   The " + what + " " + kind, where,
         "   No smaller step and no further iteration can give a result from it: the run stops.", ""});
}

}  // namespace

void elementNotFinite(RunContext& c, const std::string& element, long nu, double value) {
  // Zero still goes to stop, which can report the value without a node; a negative nu means there
  // is no single value to quote, hence the separate message.
  if (nu >= 0) stop(c, "internal force of " + element, nu, value);
  fatal({"", " ERROR from subr. CALCUL.",
         "   In " + element + " a value is not a number or is infinite (the lines above name it),",
         "   time " + timeText(c.L.TNEW) + " sec.",
         "   No smaller step and no further iteration can give a result from it: the run stops.", ""});
}

long firstNonFinite(Vec1<const double> v) {
  for (long i = 1; i <= v.n; ++i)
    if (!std::isfinite(v(i))) return i;
  return 0;
}

NodeDof nodeOfEquation(Mat2<const int32_t> NEQDOF, Vec1<const int32_t> NDDL, long nu) {
  for (long n = 1; n <= NEQDOF.n2; ++n) {
    // The count is cut to the rows of NEQDOF, and a node beyond the end of NDDL counts as having
    // no degree of freedom, so the search stays inside both tables.
    const long dofs = n <= NDDL.n ? std::min<long>(NDDL(n), NEQDOF.n1) : 0;
    for (long d = 1; d <= dofs; ++d)
      if (NEQDOF(d, n) == nu) return {static_cast<int>(n), static_cast<int>(d)};
  }
  return {};
}

void checkIncrement(RunContext& c) {
  const long neq = c.R.NEQ;
  const Vec1<const double> d(c.R.DDEPL.data(), std::min<long>(neq, static_cast<long>(c.R.DDEPL.size())));
  const long first = firstNonFinite(d);
  if (first == 0) return;
  // Every NaN is listed before the stop, since stop does not return; an infinite entry gets no
  // line here and shows up in the final message if it comes first.
  for (long nu = 1; nu <= d.n; ++nu)
    if (std::isnan(d(nu))) listingLine(freeLine("depl(nu) is NaN. Nu=" + fmtI(nu, 12)));
  stop(c, thermalRun() ? "temperature increment" : "displacement increment", first, d(first));
}

void checkState(RunContext& c, Vec1<const double> F) {
  const GlobPar& g = GLOBPAR;
  const bool thermal = thermalRun();
  const long n = g.NDDLTOT;
  auto check = [&](Vec1<const double> v, const char* what) {
    // The scan is cut to NDDLTOT entries or to the vector's own length, whichever is less. The
    // checks below run in order, so a bad force is reported ahead of a bad increment or state.
    const long first = firstNonFinite(Vec1<const double>(v.data(), std::min(n, v.n)));
    if (first != 0) stop(c, what, first, v(first));
  };
  check(F, thermal ? "out-of-balance heat flow" : "internal force");
  check(Vec1<const double>(c.R.DDEPL.data(), static_cast<long>(c.R.DDEPL.size())),
        thermal ? "temperature increment" : "displacement increment");
  if (thermal) {
    // Column 1 of TEMPNODE: one temperature per equation, imposed ones after the free ones.
    const long rows = std::min<long>(c.R.NEQ + c.R.NIMP, g.NNODE);
    check(Vec1<const double>(c.W.TEMPNODE.data(), std::max(rows, 0L)), "temperature");
  } else {
    check(Vec1<const double>(c.W.depl.data(), c.W.depl.size()), "displacement");
  }
}

}  // namespace torva
