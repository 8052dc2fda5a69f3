// Temperature functions of carbon steel (EN 1993-1-2) and stainless steel
// (EN 1993-1-2, annex C). Each returns its
// value at T and, outside the range where the standard defines it, writes a
// warning of four records to `unit` (2: the listing) at every call and goes on
// with the value of the range it falls in.
#pragma once

#include <string>
#include <string_view>

namespace torva {

// The warning of a temperature function: its name, the side of the range
// (below 0 °C or above 1200 °C), T and the last record saying what is used.
void thermalRangeWarning(int unit, std::string_view function, bool below, double T,
                         std::string_view used);

// Defined here so that the points of the elements evaluate them in line.
// Carbon steel conductivity, W/mK.
inline double RLAMBDA_STEELEC3(double T, int unit) {
  if (T < 0.0) {
    thermalRangeWarning(unit, "RLAMBDA_STEELEC3", true, T,
                        "   The function ' 54 - 3.33d-2 * T ' is used here.");
    return 54.0 - 0.0333 * T;
  }
  if (T < 800.0) return 54.0 - 0.0333 * T;
  if (T <= 1200.0) return 27.3;
  thermalRangeWarning(unit, "RLAMBDA_STEELEC3", false, T, "   The value ' 27.3 ' is used here.");
  return 27.3;
}

// Carbon steel specific heat, J/kgK.
inline double SPECHEAT_EC3(double T, int unit) {
  if (T < 0.0) {
    thermalRangeWarning(unit, "SPECHEAT_EC3", true, T, "   The value ' 439.8 ' is used here.");
    return 439.8;
  }
  if (T < 600.0) return 425.0 + 0.773 * T - 0.00169 * T * T + 2.22e-6 * T * T * T;
  if (T < 735.0) return 666.0 + 13002.0 / (738.0 - T);
  if (T < 900.0) return 545.0 + 17820.0 / (T - 731.0);
  if (T <= 1200.0) return 650.0;
  thermalRangeWarning(unit, "SPECHEAT_EC3", false, T, "   The value ' 650 ' is used here.");
  return 650.0;
}

// Stainless steel specific heat, J/kgK.
inline double SPECHEAT_SLSEC3(double T, int unit) {
  if (T < 0.0) {
    thermalRangeWarning(unit, "SPECHEAT_SLSEC3", true, T, "   The value ' 450 ' is used here.");
    return 450.0;
  }
  if (T <= 1200.0) return 450.0 + double(0.28f) * T - 2.91e-4 * T * T + 1.34e-7 * T * T * T;
  thermalRangeWarning(unit, "SPECHEAT_SLSEC3", false, T, "   The value ' 600 ' is used here.");
  return 600.0;
}

// Stainless steel conductivity, W/mK.
inline double RLAMBDA_SLSEC3(double T, int unit) {
  if (T < 0.0 || T > 1200.0)
    thermalRangeWarning(unit, "RLAMBDA_SLSEC3", T < 0.0, T,
                        "   The function ' 14.6 + 0.0127d0 * T   ' is used here.");
  return double(14.6f) + 0.0127 * T;
}

}  // namespace torva
