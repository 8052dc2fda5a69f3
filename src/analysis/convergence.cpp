#include "analysis/convergence.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "frame/globpar.h"
#include "frame/io.h"

namespace torva {

FailureOutcome failureReaction(FailureKind kind, double DT) {
  const GlobPar& g = GLOBPAR;
  if (g.DYNAMIC) {
    if (g.COMEBACK) {
      if (DT <= g.DTMIN + 1.0E-7) return FailureOutcome::EndOfRun;
      return FailureOutcome::DynamicRetry;
    }
    // Without step control a dynamic run carries on past every failure but
    // one to converge in 20 iterations.
    return kind == FailureKind::NoConvergence ? FailureOutcome::EndOfRun : FailureOutcome::GoOn;
  }
  if (g.STATIC) return g.COMEBACK ? FailureOutcome::RestoreAndRetry : FailureOutcome::EndOfRun;
  // Thermal run: no step control; a step that does not converge is taken.
  return kind == FailureKind::NoConvergence ? FailureOutcome::AcceptStep : FailureOutcome::EndOfRun;
}

void normLines(double anormeforce, double TOTENERGY, double criterion, bool listing, bool console) {
  // Called at every iteration: nothing is formed when nothing is written.
  if (!listing && !console) return;
  const std::vector<std::string> lines = {"", " Norme of the incr. energy :" + fmtE(anormeforce, 10, 3),
                                          " Norme of the total energy :" + fmtE(TOTENERGY, 10, 3),
                                          " Criterium of convergence  :" + fmtF(criterion, 8, 6)};
  if (console)
    for (const auto& l : lines) consoleLine(l);
  if (listing) listingLines(lines);
}

bool workAtRoundOff(double anormeforce, double fmax, double dsum) {
  // The increment moves only degrees of freedom whose forces are a few units
  // of round-off of the largest force of the state (|d| weighted mean of
  // |f| / fmax at most 16 eps): equilibrium holds as closely as double
  // precision can tell. The energy ratio cannot see it when the true
  // displacement of the step is zero (a member held at both ends and heated:
  // large reactions, no motion): every increment is then round-off, and so is
  // the total energy it is compared with. Converging iterations of loaded or
  // moving structures stay many orders of magnitude above this bound.
  constexpr double roundOff = 16.0 * std::numeric_limits<double>::epsilon();
  // An infinite force or increment is a failure, never convergence.
  if (!std::isfinite(anormeforce) || !std::isfinite(fmax) || !std::isfinite(dsum)) return false;
  return anormeforce <= roundOff * fmax * dsum;
}

void equationWeights(std::span<const int> power, double size, std::span<double> weight) {
  const double l = size > 0.0 && std::isfinite(size) ? size : 1.0;
  for (std::size_t e = 0; e < power.size() && e < weight.size(); ++e)
    weight[e] = power[e] <= 0 ? 1.0 : power[e] == 1 ? 1.0 / l : 1.0 / (l * l);
}

double largestWeighted(std::span<const double> v, std::span<const double> weight) {
  double r = 0.0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const double x = std::fabs(v[i]) * weight[i];
    if (!std::isfinite(x)) return std::numeric_limits<double>::infinity();
    r = std::max(r, x);
  }
  return r;
}

double equilibriumBound(double PRECISION) { return std::sqrt(std::max(PRECISION, 0.0)); }

bool inEquilibrium(const Balance& b, double PRECISION) {
  if (!std::isfinite(b.outOfBalance) || !std::isfinite(b.forcesOfStep) || !std::isfinite(b.forcesOfRun))
    return false;
  return b.outOfBalance <= equilibriumBound(PRECISION) * b.forcesOfStep ||
         b.outOfBalance <= ROUNDOFF_OF_RUN * b.forcesOfRun;
}

ConvergenceResult CONVERGENCE(Vec1<const double> DDEPL, Vec1<const double> F, int32_t NEQ,
                              int32_t ITER, double& TOTENERGY) {
  const GlobPar& g = GLOBPAR;
  const std::string fname = g.TEMPERAT && !g.STATIC && !g.DYNAMIC ? "dfor" : "vforcesinternes";
  ConvergenceResult r;
  double sum = 0.0;
  double fmax = 0.0;  // the largest force of the state, reactions included
  double dsum = 0.0;  // sum of |increment|
  for (long nu = 1; nu <= g.NDDLTOT; ++nu) {
    const double d = DDEPL(nu), f = F(nu);
    if (std::isnan(d)) listingLine(freeLine("depl(nu) is NaN. Nu=" + fmtI(nu, 12)));
    if (std::isnan(f)) listingLine(freeLine(fname + "(nu) is NaN. Nu=" + fmtI(nu, 12)));
    sum += std::fabs(d * f);
    fmax = std::max(fmax, std::fabs(f));
    dsum += std::fabs(d);
  }
  r.anormeforce = sum;
  TOTENERGY += sum;
  if (ITER <= 1) r.criterion = 1.0;
  else r.criterion = TOTENERGY == 0.0 ? 0.0 : sum / TOTENERGY;

  if (std::isnan(sum)) {
    const std::vector<std::string> lines = {freeLine("anormeforce is NaN."), ""};
    listingLines(lines);
    for (const auto& l : lines) consoleLine(l);
    r.energyNaN = true;
    return r;  // the reaction to the value follows; a run that goes on fails the test
  }
  normLines(sum, TOTENERGY, r.criterion, g.PRINTFHE, NEQ > 2500);
  // A criterion that is not a number never converges.
  r.converged = !std::isnan(r.criterion) && r.criterion <= g.PRECISION;
  if (!r.converged && ITER >= 2 && (g.STATIC || g.DYNAMIC))
    r.converged = workAtRoundOff(sum, fmax, dsum);
  return r;
}

}  // namespace torva
