/*
 * Gives specific heat and conductivity of aluminium alloys as functions of T; below 0 the specific
 * heat is held constant, while both conductivities keep following their line.
 */
#include "thermal/thermprop_aluminium.h"

#include "thermal/thermprop_steel.h"

namespace torva {

double SPECHEAT_EC9(double T, int unit) {
  if (T < 0.0) {
    thermalRangeWarning(unit, "SPECHEAT_EC9", true, T, "   The value ' 903.0 ' is used here.");
    return 903.0;
  }
  // At 500 the line reaches 0.41 * 500 + 903 = 1108, so the branches meet.
  if (T < 500.0) return 0.41 * T + 903.0;
  return 1108.0;
}

double RLAMBDA_ALA(double T, int unit) {
  if (T < 0.0)
    thermalRangeWarning(unit, "RLAMBDA_ALA", true, T,
                        "   The function ' 190 + 0.07d0 * T   ' is used here.");
  return 190.0 + 0.07 * T;
}

double RLAMBDA_ALB(double T, int unit) {
  if (T < 0.0)
    thermalRangeWarning(unit, "RLAMBDA_ALB", true, T,
                        "   The function ' 140 + 0.10d0 * T   ' is used here.");
  return 140.0 + 0.1 * T;
}

}  // namespace torva
