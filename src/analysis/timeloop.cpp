#include "analysis/timeloop.h"

#include "analysis/stepattempt.h"
#include "analysis/structural.h"

#include "frame/globpar.h"
#include "frame/io.h"

namespace torva {

// The step attempts, the equilibrium iterations and the converged steps of
// the thermal and structural runs are built on this loop. A model without
// elements has nothing to compute over time; a thermal model without SOLID
// elements is refused rather than ended as if it had been analysed.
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
  // What is left is a thermal run without SOLID elements: beams, shells,
  // trusses and soil springs carry no heat of their own (their temperatures
  // come from the files of thermal runs of their sections), so there is no
  // temperature field to compute.
  fatal({" ERROR from subr. CALCUL.",
         "   A thermal analysis computes the temperatures of SOLID elements and this model has none:",
         "   its BEAM, SHELL, TRUSS or SOIL elements conduct no heat, so the run has no meaning.",
         "   Describe the section or the solid with SOLID elements, or make the run STATIC or DYNAMIC."});
}

}  // namespace torva
