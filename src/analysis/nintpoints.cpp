/*
 * Counts the integration points and fills one slot of the beam records. NINTPOINTS takes both
 * totals from pointOffsets and lists them, while beamResidualStrains walks the beam points itself,
 * so the nesting of its loops must stay that of the common walk.
 */
#include "analysis/nintpoints.h"

#include "frame/globpar.h"
#include "frame/guards.h"
#include "frame/io.h"
#include "materials/records.h"

namespace torva {

void NINTPOINTS(Vec1<const int32_t> TYPEBEAM, Vec1<const int32_t> NFIBERBEAM,
                Mat2<const int32_t> NODSOLID, Vec1<const int32_t> TYPESHELL,
                Mat2<const int32_t> MATSHELL, int64_t& NPT1, int64_t& NPT2) {
  const PointOffsets O = pointOffsets(TYPEBEAM, NFIBERBEAM, NODSOLID, TYPESHELL, MATSHELL);
  NPT1 = O.NPT1;
  NPT2 = O.NPT2;

  listingLines({"", "", " THE NUMBER OF INTEGRATION POINTS IN THE STRUCTURE IS :",
                fmtI(NPT1, 12) + " for uniaxial laws,", fmtI(NPT2, 12) + " for 2D laws.", ""});
}

void beamResidualStrains(Vec1<const int32_t> TYPEBEAM, Vec1<const int32_t> NFIBERBEAM,
                         Mat2<const double> EPSRESFIB, Mat2<double> REC1D) {
  const GlobPar& G = GLOBPAR;
  // ip runs on from beam to beam: with 2 longitudinal points and 3 fibres a section, beam 2 starts
  // at column 7.
  long ip = 0;
  for (long b = 1; b <= G.NBEAM; ++b) {
    const int32_t type = TYPEBEAM(b);
    for (long g = 1; g <= G.NGAUSSBEAM; ++g)
      for (long f = 1; f <= NFIBERBEAM(type); ++f) REC1D(G.NREC1 - 1, ++ip) = EPSRESFIB(f, type);
  }
}

}  // namespace torva
