/*
 * Serves a pass over one exposed point: fireDistances finds how far the point lies from each fire,
 * openPerPointFile opens the file of the pass, and localFireFlux hands out a function that turns
 * the distances into a flux. That function reads RLOC from the run's arrays at the moment it is
 * called, so the distances of the current point must be in place before a flux is asked for.
 */
#include "analysis/localfire.h"

#include <cmath>

#include "frame/globpar.h"
#include "frame/guards.h"
#include "frame/io.h"
#include "frame/runframe.h"
#include "reader/localfire.h"
#include "frame/sectfile.h"

namespace torva {

void fireDistances(const CalculInput& IN, int32_t IEXP, int32_t IPTEXP, std::vector<double>& RLOC) {
  const long nexp = IN.NEXP, npt = IN.NPTEXP, nf = IN.NFIRE;
  // XYZEXP is stored by columns as (NEXP, NPTEXP, axis), with indices from 1: for NEXP = 2 and
  // NPTEXP = 3, axis 2 of point 3 of element 2 is entry 1 + 2 * (2 + 3 * 1) = 11.
  auto point = [&](int d) {
    return IN.XYZEXP[static_cast<std::size_t>((IEXP - 1) + nexp * ((IPTEXP - 1) + npt * (d - 1)))];
  };
  auto fire = [&](long i, int d) { return IN.FIRE_POS[static_cast<std::size_t>((i - 1) + nf * (d - 1))]; };
  RLOC.assign(static_cast<std::size_t>(nf), 0.0);
  if (IN.NDIMEXP != 2 && IN.NDIMEXP != 3) ndimmecStop(IN.NDIMEXP);
  for (long i = 1; i <= nf; ++i) {
    double r;
    if (IN.NDIMEXP == 2) {
      // The plane structure stands at z = 0 with y upwards.
      const double dx = point(1) - fire(i, 1), dz = 0.0 - fire(i, 3);
      r = std::sqrt(dx * dx + dz * dz);
    } else {
      const double dx = point(1) - fire(i, 1), dy = point(2) - fire(i, 2);
      const double r2 = dx * dx + dy * dy;
      bool bad = false;
      CHECKSQRT(r2, "rlocX", "CALCUL", bad);
      if (bad) fatal({}, Route::ListingOnly);  // the guard has written its message
      r = std::sqrt(r2);
    }
    RLOC[static_cast<std::size_t>(i - 1)] = r;
  }
}

void localFirePassHead(const CalculInput& IN, const LoopState& L, std::vector<double>& RLOC) {
  fireDistances(IN, L.IEXP, L.IPTEXP, RLOC);
  openPerPointFile(IN, L);
}

void openPerPointFile(const CalculInput& IN, const LoopState& L) {
  const int32_t element = IN.TYPEEXP[static_cast<std::size_t>(L.IEXP - 1)];
  const GlobPar& G = GLOBPAR;
  const PointFamily fam = (G.MAKETEMHA || G.MAKETEMCD) ? PointFamily::Beam : PointFamily::Shell;
  // Start-up refused every element and point whose name does not fit.
  const std::string FILEPT = perPointFileName(fam, element, L.IPTEXP).value_or("");
  // An empty name ends the run before openOutput is tried, so a point without a valid file name
  // never opens a unit.
  if (FILEPT.empty() || !UNITS.openOutput(UNIT_TEMP_OUT, besideData(FILEPT)))
    fatal({freeLine("IN TORVA, ERROR IN THE OPENING OF THE FILE" + FILEPT)}, Route::ConsoleThenListing);
}

LocalFires localFiresOf(const CalculInput& IN) {
  LocalFires f;
  f.NFIRE = IN.NFIRE;
  f.HEIGHT = IN.HEIGHT;
  f.DIAMETER = IN.DIAMETER;
  f.RHR = IN.RHR;
  f.NDIAM = IN.NDIAM;
  f.NRHR = IN.NRHR;
  return f;
}

LocalFireFluxFn localFireFlux(const RunContext& c) {
  if (!GLOBPAR.MAKETEMHA && !GLOBPAR.MAKETSHHA) return {};
  // One pointer captured: the function is formed at every element pass and
  // holds it without allocating.
  const RunContext* ctx = &c;
  return [ctx](const FgSolidArgs&, double ttheta) {
    return FLUXHASEMI(localFiresOf(ctx->IN), ctx->R.RLOC, ttheta);
  };
}

}  // namespace torva
