#include "analysis/timeloop.h"

#include "analysis/stepattempt.h"
#include "analysis/structural.h"

#include "frame/globpar.h"
#include "frame/io.h"

namespace torva {

// The step attempts, the equilibrium iterations and the converged steps of
// the thermal and structural runs are built on this loop. Until they are, a
// model with elements is refused here rather than ended as if it had been
// analysed; a model without elements has nothing to compute over time.
PassEnd TIMELOOP(RunContext& ctx) {
  const GlobPar& G = GLOBPAR;
  // Thermal runs of sections and solids.
  if (G.TEMPERAT && !G.STATIC && !G.DYNAMIC && G.NSOLID > 0) return THERMALLOOP(ctx);
  const bool elements = G.NBEAM > 0 || G.NSHELL > 0 || G.NSOLID > 0 || G.NTRUSS > 0 || G.NSOIL > 0;
  if (!elements) return PassEnd::FinalTime;
  if (G.STATIC || G.DYNAMIC) {
    // The shell element works in space: its frame comes from the three
    // coordinates of its corners.
    if (G.NSHELL > 0 && G.NDIM != 3)
      fatal({" ERROR from subr. CALCUL.", "   SHELL elements are only usable in 3D: NDIM is" + fmtI(G.NDIM, 2) + "."});
    // Solid elements stop the run in the first element pass.
    return STRUCTLOOP(ctx);
  }
  fatal({" ERROR from subr. CALCUL.",
         "   The time loop of this analysis is not yet supported by this version of TORVA."});
}

}  // namespace torva
