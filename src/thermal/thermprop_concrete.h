// Thermal properties of concretes: the current formulas of EN 1992-1-2 (the
// "EN" concretes) and the older ones of its ENV draft (the "ENV" concretes),
// with the water they hold and its evaporation between 100 and 200 °C.
#pragma once

#include "frame/globpar.h"
#include "thermal/thermprop_table.h"

namespace torva {

// Enthalpy of dry concrete to EN 1992-1-2 from 0 °C, J/m3, for a density
// `density` at 20 °C (specific heat and density ratio of the standard,
// linear between their breakpoints).
double ENTH_CONCEC2(double T, double density);
// The table of the dry concrete (specific heat times density ratio) that
// ENTH_CONCEC2 scales by the density: density * concreteEC2Table().eval(T)
// is ENTH_CONCEC2(T, density), bit for bit.
const EnthalpyTable& concreteEC2Table();

// Latent heat released by 1 kg of water up to T, J/kg: nothing below 100 °C,
// a release rate rising at once to 2 x 2 250 000 / 115 J/kg°C and held to
// 115 °C, then falling linearly to 0 at 200 °C; 2 250 000 J/kg in all.
inline double ENTH_WATER(double T) {
  const double r0 = 2.0 * 2250000.0 / 115.0;
  if (T <= 100.0) return 0.0;
  if (T <= 115.0) return r0 * (T - 100.0);
  // The falling rate r0 (200 - θ)/85 integrated from 115 °C; above 200 °C
  // the same expression at 200 °C, so that the total is reached without a
  // step (2 250 000 J/kg up to rounding).
  const double t = T < 200.0 ? T : 200.0;
  return r0 * 15.0 + r0 / 170.0 * (85.0 * 85.0 - (200.0 - t) * (200.0 - t));
}

// Enthalpy of 1 kg of dry ENV concrete from 20 °C, J/kg: the integral of the
// specific heat 900 + 80 (θ/120) - 4 (θ/120)².
inline double ENTH_DRYCONC(double T) {
  return (T - 20.0) * ((T + 20.0) / 3.0 + 900.0 - (T * (T + 20.0) + 400.0) / 10800.0);
}

// The water of an ENV concrete: the remaining fraction is 1 up to 100 °C,
// 2 - θ/100 up to 200 °C and 0 above; below the highest temperature reached
// the fraction stays at its value there (the water does not come back).
// WATINT: integral of the remaining fraction from 20 °C to T, °C.
// WATEVAP: the fraction evaporated, 0 to 1.
// Both read GLOBPAR.PRECISION (a point within it of Tmax is at its maximum).
inline double WATINT(double T, double Tmax) {
  if (T >= Tmax - GLOBPAR.PRECISION) {
    if (T <= 100.0) return T - 20.0;
    if (T <= 200.0) return T * (2.0 - T / 200.0) - 70.0;
    return 130.0;
  }
  if (Tmax <= 100.0) return T - 20.0;
  if (Tmax <= 200.0)
    return (T - Tmax) * (2.0 - Tmax / 100.0) + Tmax * (2.0 - Tmax / 200.0) - 70.0;
  return 130.0;
}
inline double WATEVAP(double T, double Tmax) {
  const double theta = T >= Tmax - GLOBPAR.PRECISION ? T : Tmax;
  if (theta <= 100.0) return 0.0;
  if (theta <= 200.0) return theta / 100.0 - 1.0;
  return 1.0;
}

// Conductivity of the EN concretes at θ: the lower limit plus p times the
// distance to the upper limit (p = 0 lower, 1 upper).
inline double condConcreteEN(double theta, double p) {
  const double x = theta / 100.0;
  const double lower = 1.36 - 0.136 * x + 0.0057 * x * x;
  const double upper = 2.0 - 0.2451 * x + 0.0107 * x * x;
  return lower + (upper - lower) * p;
}
// Conductivity of the ENV concretes at θ, siliceous or calcareous.
inline double condConcreteENV(double theta, bool siliceous) {
  if (siliceous) return 2.0 + theta * (-0.002 + double(0.012f) * theta / 14400.0);
  return 1.6 + theta * (-0.0013333333333333333 + double(0.008f) * theta / 14400.0);
}

}  // namespace torva
