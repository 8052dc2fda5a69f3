#include "analysis/printresults.h"

#include <string>
#include <vector>

#include "frame/globpar.h"
#include "frame/io.h"

namespace torva {

namespace {

// Soil-spring forces (kN) and pressures (kN/m²).
void soilForces(const RunContext& c) {
  const GlobPar& g = GLOBPAR;
  listingLines({"", "", " INTERNAL FORCE IN THE SOIL ELEMENTS.", " ------------------------------------", "",
                " ELEM.     N[kN]     P[kN/m" + std::string(SQUARED) + "]"});
  const Mat2<const double> PROPSOIL(c.R.PROPSOIL.data(), 6, g.NSOIL);
  for (int j = 1; j <= g.NSOIL; ++j) {
    const double F = PROPSOIL(5, j), A = PROPSOIL(6, j);
    listingLine(fmtI(j, 4) + fmtF(F / 1000.0, 12, 3) + fmtF(F / 1000.0 / A, 12, 3));
  }
}

// Axial forces of the trusses, as held.
void trussForces(const RunContext& c) {
  const GlobPar& g = GLOBPAR;
  listingLines({"", "", " INTERNAL SOLLICITATIONS IN THE TRUSS ELEMENTS.",
                " ----------------------------------------------", "", " ELEM.      N"});
  for (int t = 1; t <= g.NTRUSS; ++t) listingLine(fmtI(t, 5) + "  " + fmtE(c.W.FTRUSS(t), 12, 4));
}

}  // namespace

void PRINTRESULTS(const RunContext& c) {
  const GlobPar& g = GLOBPAR;
  if (g.PRINTMN && g.NSOIL != 0) soilForces(c);
  if (g.PRINTMN && g.NTRUSS != 0) trussForces(c);
}

std::string locatePointLine(const RunContext& c, long IPT1, long IPT2) {
  (void)c;
  (void)IPT1;
  (void)IPT2;
  return {};
}

void LOCATEPOINT(const RunContext& c, long IPT1, long IPT2) {
  const std::string l = locatePointLine(c, IPT1, IPT2);
  if (!l.empty()) listingLine(l);
}

void PRINTSTRAIN(const RunContext& c) { (void)c; }

}  // namespace torva
