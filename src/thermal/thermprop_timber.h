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

// Conductivity of timber and char, W/mK, linear between the standard's points
// (20 to 1200 °C), the end segments extended.
double COND_WOODEC5(double T);

}  // namespace torva
