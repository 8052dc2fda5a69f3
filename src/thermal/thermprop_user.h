// Thermal properties of the user materials USER1 to USER5, tabulated by the
// data file in GLOBPAR.USERTAB (temperature, conductivity, specific heat,
// density; rows in increasing temperature, the unused rows 0).
#pragma once

#include "thermal/thermprop_table.h"

namespace torva {

// Number of filled rows of user table n (1 to 5): the first row and every
// following row whose temperature rises above the previous one and that
// holds a specific heat or a density (unused rows hold 0).
int userTableRows(int n);

// Enthalpy of user material n from the temperature of its first row, J/m3:
// specific heat times density, both linear between rows, accumulated in
// closed form. Below the second row the first interval serves (extended below
// the first row), above the last filled row the last interval is extended;
// a table of one row has a constant capacity.
double ENTH_USER(double T, int n);
// The same with the table of user material n formed once
// (userEnthalpyTable(n), empty for a table of one row).
double ENTH_USER(double T, int n, const EnthalpyTable& table);
EnthalpyTable userEnthalpyTable(int n);

// Conductivity of user material n at temperature x, W/mK: linear
// interpolation in the table (all 20 rows, as the table lookup takes them);
// a temperature above the table, or below its first row by more than a
// ten-thousandth of its span, stops the run with the lookup's messages.
double userConductivity(double x, int n);

}  // namespace torva
