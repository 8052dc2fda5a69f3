#include "analysis/nintpoints.h"

#include "frame/globpar.h"
#include "frame/guards.h"
#include "frame/io.h"

namespace torva {

namespace {

// Points of the triangle rule of the header's order (1, 3 or 4).
int64_t trianglePoints() {
  const int n = GLOBPAR.NGAUSSSOLID;
  if (n < 1 || n > static_cast<int>(GLOBPAR.NPTTRI.size())) return 0;
  return static_cast<int64_t>(GLOBPAR.NPTTRI[static_cast<std::size_t>(n - 1)]);
}

}  // namespace

void NINTPOINTS(Vec1<const int32_t> TYPEBEAM, Vec1<const int32_t> NFIBERBEAM,
                Mat2<const int32_t> NODSOLID, Vec1<const int32_t> TYPESHELL,
                Mat2<const int32_t> MATSHELL, int64_t& NPT1, int64_t& NPT2) {
  const GlobPar& G = GLOBPAR;
  NPT1 = 0;
  NPT2 = 0;
  for (long e = 1; e <= G.NBEAM; ++e)
    NPT1 += static_cast<int64_t>(G.NGAUSSBEAM) * NFIBERBEAM(TYPEBEAM(e));
  const int64_t area = static_cast<int64_t>(G.NGAREA) * G.NGAREA;
  for (long s = 1; s <= G.NSHELL; ++s) {
    NPT2 += G.NGTHICK * area;
    NPT1 += MATSHELL(TYPESHELL(s), 2) * area;
  }
  const int64_t ng = G.NGAUSSSOLID;
  for (long e = 1; e <= G.NSOLID; ++e) {
    switch (NNODSOLID(e, NODSOLID)) {
      case 3: NPT1 += trianglePoints(); break;
      case 4: NPT1 += ng * ng; break;
      case 6: NPT1 += trianglePoints() * ng; break;
      case 8: NPT1 += ng * ng * ng; break;
      default: break;
    }
  }
  NPT1 += G.NTRUSS;

  listingLines({"", "", " THE NUMBER OF INTEGRATION POINTS IN THE STRUCTURE IS :",
                fmtI(NPT1, 12) + " for uniaxial laws,", fmtI(NPT2, 12) + " for 2D laws.", ""});
}

void beamResidualStrains(Vec1<const int32_t> TYPEBEAM, Vec1<const int32_t> NFIBERBEAM,
                         Mat2<const double> EPSRESFIB, Mat2<double> REC1D) {
  const GlobPar& G = GLOBPAR;
  long ip = 0;
  for (long b = 1; b <= G.NBEAM; ++b) {
    const int32_t type = TYPEBEAM(b);
    for (long g = 1; g <= G.NGAUSSBEAM; ++g)
      for (long f = 1; f <= NFIBERBEAM(type); ++f) REC1D(G.NREC1 - 1, ++ip) = EPSRESFIB(f, type);
  }
}

}  // namespace torva
