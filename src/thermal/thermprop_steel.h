// Temperature functions of carbon steel (EN 1993-1-2) and stainless steel
// (EN 1993-1-2, annex C). Each returns its
// value at T and, outside the range where the standard defines it, writes a
// warning of four records to `unit` (2: the listing) at every call and goes on
// with the value of the range it falls in.
#pragma once

#include <string>
#include <string_view>

namespace torva {

double RLAMBDA_STEELEC3(double T, int unit);  // carbon steel conductivity, W/mK
double SPECHEAT_EC3(double T, int unit);      // carbon steel specific heat, J/kgK
double RLAMBDA_SLSEC3(double T, int unit);    // stainless steel conductivity
double SPECHEAT_SLSEC3(double T, int unit);   // stainless steel specific heat

// The warning of a temperature function: its name, the side of the range
// (below 0 °C or above 1200 °C), T and the last record saying what is used.
void thermalRangeWarning(int unit, std::string_view function, bool below, double T,
                         std::string_view used);

}  // namespace torva
