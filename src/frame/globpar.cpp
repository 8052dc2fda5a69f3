/*
 * Holds the run's single parameter record and rebuilds it from zeros plus fixed sizes and pi.
 */
#include "frame/globpar.h"

#include <cmath>

namespace torva {

GlobPar GLOBPAR;

void initGlobPar() {
  GLOBPAR = GlobPar{};
  GLOBPAR.PI = std::acos(-1.0);
  GLOBPAR.IDIMTIMESTEP = 100;
  GLOBPAR.NFAMILY = 5;
  GLOBPAR.MAXNODELEM = 8;
  GLOBPAR.MAXDOFNODE = 7;
  GLOBPAR.numbermaxofposition = 131;
}

}  // namespace torva
