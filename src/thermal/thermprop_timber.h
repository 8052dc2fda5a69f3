// Thermal properties of timber and of its char layer, EN 1995-1-2 (WOODEC5).
#pragma once

#include "thermal/thermprop_table.h"

namespace torva {

// Enthalpy of timber from 0 °C, J/m3: the dry density times the enthalpy per
// kg of dry timber, with the moisture fraction w carried in the density ratio
// up to 99 °C and evaporated on the plateau from 99 to 120 °C. Above 1300 °C
// the last interval of the table is extended.
double ENTH_WOODEC5(double T, double dryDensity, double w);
// The same with the table of moisture w formed once (timberEnthalpyTable(w)).
inline double ENTH_WOODEC5(double T, double dryDensity, const EnthalpyTable& table) {
  return dryDensity * table.eval(T);
}
EnthalpyTable timberEnthalpyTable(double w);

// An earlier pair for timber that no run calls, kept with the module: the
// enthalpy of timber without its moisture, J/m3 from 0 °C (density times the
// enthalpy per kg of the table of ENTH_WOODEC5 with the density ratio 1 up to
// 200 °C, the specific heat rising from 1770 J/kgK at 99 °C to 2120 J/kgK at
// 120 °C in place of the moisture plateau, and the density ratio falling to 0
// at 1200 °C), and the latent heat of its water, J/kg: 2 250 000 J/kg
// released linearly between 99 and 120 °C.
double ENTH_WOOD0(double T, double density);
double ENTH_WATER0(double T);

// Conductivity of timber and char, W/mK, linear between the standard's points
// (20 to 1200 °C), the end segments extended.
double COND_WOODEC5(double T);

}  // namespace torva
