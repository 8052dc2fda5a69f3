// Temperature functions of aluminium alloys (EN 1999-1-2). Each returns its
// value at T and, below 0 °C, writes a warning of four records to `unit`
// (2: the listing) at every call and goes on with the formula.
#pragma once

#include "thermal/thermprop_steel.h"

namespace torva {

// Defined here so that the points of the elements evaluate them in line.
// Specific heat of the alloys, J/kgK.
inline double SPECHEAT_EC9(double T, int unit) {
  if (T < 0.0) {
    thermalRangeWarning(unit, "SPECHEAT_EC9", true, T, "   The value ' 903.0 ' is used here.");
    return 903.0;
  }
  if (T < 500.0) return 0.41 * T + 903.0;
  return 1108.0;
}

// Alloys 6061-T6, 6063-T6: conductivity, W/mK.
inline double RLAMBDA_ALA(double T, int unit) {
  if (T < 0.0)
    thermalRangeWarning(unit, "RLAMBDA_ALA", true, T,
                        "   The function ' 190 + 0.07d0 * T   ' is used here.");
  return 190.0 + 0.07 * T;
}

// Alloys 5083-O, 5083-H12: conductivity, W/mK.
inline double RLAMBDA_ALB(double T, int unit) {
  if (T < 0.0)
    thermalRangeWarning(unit, "RLAMBDA_ALB", true, T,
                        "   The function ' 140 + 0.10d0 * T   ' is used here.");
  return 140.0 + 0.1 * T;
}

}  // namespace torva
