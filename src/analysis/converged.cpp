/*
 * Closes an accepted step. The head prints the convergence block and records the time and largest
 * load for every kind of run; a purely thermal run then turns the iterate in column 1 of TEMPNODE
 * into end-of-step temperatures, sets the imposed ones and updates the maxima in column 3.
 */
#include "analysis/converged.h"

#include <algorithm>
#include <cmath>

#include "analysis/endrun.h"
#include "thermal/fonction.h"
#include "analysis/templist.h"
#include "frame/globpar.h"
#include "frame/io.h"

namespace torva {

void acceptedStepHead(RunContext& c) {
  LoopState& L = c.L;
  if (L.LPRINTSTEP)
    listingLines({"", "", " CONVERGENCE HAS BEEN OBTAINED.", " =============================",
                  "    TIME =" + fmtF(L.TNEW, 12, 5), ""});
  L.LOGTIME = L.TNEW;
  L.LOGLOAD = largestAppliedLoad(Mat2<double>(c.W.VLOAD.data(), GLOBPAR.NLOAD, GLOBPAR.NDDLTOT),
                                 c.W.FLOADVAL);
}

void CONVERGEDSTEP(RunContext& c, ThermalWork& tw, bool finalPass) {
  (void)tw;
  const GlobPar& g = GLOBPAR;
  LoopState& L = c.L;
  acceptedStepHead(c);
  if (g.STATIC || g.DYNAMIC || !g.TEMPERAT) return;

  const int32_t NEQ = c.R.NEQ, NIMP = c.R.NIMP;
  Mat2<double> T(c.W.TEMPNODE.data(), g.NNODE, 4);
  // With TETA 0.5, a start value of 20 and an iterate of 60 give (60 - 10) / 0.5 = 100; repeating
  // this in the final pass would extrapolate twice.
  if (!finalPass) {
    // The converged iterate lies at the theta point of the step: the value at
    // its end follows from the linear variation over the step.
    for (int32_t i = 1; i <= NEQ; ++i) T(i, 1) = (T(i, 1) - (1.0 - g.TETA) * T(i, 2)) / g.TETA;
  }
  for (int32_t k = 1; k <= NIMP; ++k) T(NEQ + k, 1) = FONCTION(c.R.FCTFIX[NEQ + k - 1], L.TNEW);
  // Follows both updates of column 1, so the maxima take end-of-step values, not theta-point ones.
  for (int32_t i = 1; i <= NEQ + NIMP; ++i) T(i, 3) = std::max(T(i, 1), T(i, 3));

  if (L.LPRINTSTEP)
    PRINTTEMP(Mat2<const double>(c.W.TEMPNODE.data(), g.NNODE, 4),
              Mat2<const int32_t>(c.W.NEQDOF.data(), g.NDOFMAX, g.NNODE), L.TNEW,
              Mat2<const int32_t>(c.W.NODSOLID.data(), g.MAXNODSOLID, g.NSOLID),
              Mat2<const double>(c.R.COORD.data(), g.NDIM, g.NNODE), c.R.NSYMAXES);
}

}  // namespace torva
