// Thermal properties of gypsum boards (C_GYPSUM, 732 kg/m3; X_GYPSUM,
// 648 kg/m3). The dehydration is held in the enthalpy and is reversible.
#pragma once

#include <string_view>

namespace torva {

// Enthalpy of a gypsum board from 0 °C, J/m3: the board's density times the
// tabulated specific heat and density ratio, linear between breakpoints.
// `name` C_GYPSUM gives 732 kg/m3, any other name 648 kg/m3.
double ENTH_GYPSUM(double T, std::string_view name);
// The board's density from its name, found once, and the enthalpy with it.
double gypsumDensity(std::string_view name);
double gypsumEnthalpy(double T, double density);
// The table gypsumEnthalpy scales by the density:
// density * gypsumTable().eval(T) is gypsumEnthalpy(T, density), bit for bit.
struct EnthalpyTable;
const EnthalpyTable& gypsumTable();

// Conductivity of a gypsum board at T (reversible), W/mK.
double condGypsum(double T);

}  // namespace torva
