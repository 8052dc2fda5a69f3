/*
 * Checks values before a square root or a table lookup, and answers two small questions about time
 * steps and solid elements. Building a message is kept apart from writing it: checkSqrtLines and
 * linInterpolate only hand lines back, while CHECKSQRT and linInterpolFailure send them out. A bad
 * square root argument lets the run go on; a failed lookup in LININTERPOL ends it.
 */
#include "frame/guards.h"

#include <cmath>
#include <stdexcept>

#include "frame/globpar.h"
#include "frame/io.h"

namespace torva {

std::vector<std::string> checkSqrtLines(double X, std::string_view VARNAME, std::string_view SUBNAME) {
  if (X < 0.0)
    return {"", " ERROR in subroutine " + fmtA(SUBNAME, 20),
            "   The variable \"" + fmtA(VARNAME, 20) + "\" is negative.",
            "   This would create problems because its square root will be calculated.",
            "   The value of this variable is:" + fmtG(X, 10, 3), ""};
  if (std::isnan(X))
    return {"", " ERROR in subroutine " + fmtA(SUBNAME, 20) + ".",
            "   The variable \"" + fmtA(VARNAME, 20) + "\" is a NaN (Not a Number).",
            "   This would create problems because its square root will be calculated.", ""};
  return {};
}

void CHECKSQRT(double X, std::string_view VARNAME, std::string_view SUBNAME, bool& Lerror) {
  Lerror = false;
  // Leaves before any text is built in the usual case. The two tests match those of
  // checkSqrtLines, so the lines below are not empty.
  if (!(X < 0.0) && !std::isnan(X)) return;
  const std::vector<std::string> lines = checkSqrtLines(X, VARNAME, SUBNAME);
  Lerror = true;
  listingLines(lines);
  for (const auto& l : lines) consoleLine(l);
}

bool linInterpolate(double XT, double& YT, std::span<const double> X, std::span<const double> Y, int N,
                    std::vector<std::string>& failure) {
  if (N < 1 || static_cast<std::size_t>(N) > X.size() || static_cast<std::size_t>(N) > Y.size())
    throw std::logic_error("LININTERPOL: table shorter than N");
  auto x = [&](int i) { return X[static_cast<std::size_t>(i - 1)]; };
  auto y = [&](int i) { return Y[static_cast<std::size_t>(i - 1)]; };
  // The largest abscissa is searched for, not taken as x(N), so a table that drops back at its
  // end, say 0, 100, 0, still reaches up to 100.
  double xmax = x(1);
  int imax = 1;
  for (int i = 2; i <= N; ++i)
    if (x(i) > xmax) {
      xmax = x(i);
      imax = i;
    }
  auto fail = [&](const std::string& why) {
    failure = {" ERROR from subr. LININTERPOL.",
               "   It is not possible to find a linear interpolation for the value :" + fmtF(XT, 10, 3), why};
    return false;
  };
  // A NaN abscissa lies in no table: it is refused like a value above it.
  if (!(XT <= xmax)) return fail("   because the maximum defined value is                            :" + fmtF(xmax, 10, 3));
  // A ten-thousandth of the range (the single-precision 1e-4) below the first
  // point is extrapolated along the first segment.
  if (XT < x(1) - 0.00009999999747378752 * (xmax - x(1)))
    return fail("   because the minimum defined value is                            :" + fmtF(x(1), 10, 3));
  for (int k = 2; k <= N; ++k) {
    // The first point at or above XT closes the segment. With X = 0, 100 and Y = 1, 3, XT = 25
    // gives 1 + 2 * 25 / 100 = 1.5, and XT = -0.005, within the tolerance of 0.01, gives 0.9999.
    if (XT <= x(k)) {
      // Equal abscissas would divide by zero. They can only meet here at k = 2, since a later XT
      // would have stopped at k - 1.
      if (x(k - 1) != x(k))
        YT = y(k - 1) + (y(k) - y(k - 1)) * (XT - x(k - 1)) / (x(k) - x(k - 1));
      else
        YT = y(k);
      return true;
    }
  }
  // Only a one-point table, or one whose largest abscissa is its first, gets
  // here: the value of the largest abscissa is the only defensible answer.
  YT = y(imax);
  return true;
}

void linInterpolFailure(const std::vector<std::string>& lines, int IUNIT) {
  // A unit that is closed or open for input is skipped. The flush comes first because fatal does
  // not return.
  if (UNITS.isOpen(IUNIT) && !UNITS.isInput(IUNIT)) {
    auto& f = UNITS.out(IUNIT);
    for (const auto& l : lines) f << l << '\n';
    f.flush();
  }
  fatal(lines, Route::ConsoleOnly);
}

void LININTERPOL(double XT, double& YT, std::span<const double> X, std::span<const double> Y, int N, int IUNIT) {
  std::vector<std::string> failure;
  if (!linInterpolate(XT, YT, X, Y, N, failure)) linInterpolFailure(failure, IUNIT);
}

bool ISMULTIPLE(double T, double DT, double T0) {
  const double q = (T - T0) / DT;
  // A positive quotient just below a whole number, such as 2.9999999, leaves a fraction near 1,
  // hence the second test. DT = 0 ends in a NaN and gives false.
  const double f = q - std::trunc(q);
  const double p = GLOBPAR.PRECISION;
  return std::fabs(f) <= p || std::fabs(f - 1.0) <= p;
}

int32_t NNODSOLID(long IEL, Mat2<const int32_t> NODSOLID) {
  // A zero in slot 4 marks a three-node element; in 3D a zero in slot 7 marks a six-node one.
  if (GLOBPAR.MAXNODSOLID == 4) return NODSOLID(4, IEL) == 0 ? 3 : 4;
  return NODSOLID(7, IEL) == 0 ? 6 : 8;
}

int32_t NNODSOLID(long IEL, Vec1<const int32_t> NODSOLID) {
  const long m = GLOBPAR.MAXNODSOLID;
  // The element count follows from the block's length; the test on m avoids dividing by zero.
  return NNODSOLID(IEL, Mat2<const int32_t>(NODSOLID.data(), m, m > 0 ? NODSOLID.size() / m : 0));
}

}  // namespace torva
