#include "thermal/thermprop_concrete.h"

#include <array>

#include "frame/globpar.h"
#include "thermal/thermprop_table.h"

namespace torva {

namespace {

// Specific heat (J/kgK) and density ratio of dry concrete, EN 1992-1-2.
constexpr std::array<HeatInterval, 6> kConcreteEC2{{
    {0.0, 20.0, 900.0, 900.0, 1.0, 1.0},
    {20.0, 100.0, 900.0, 900.0, 1.0, 1.0},
    {100.0, 115.0, 900.0, 915.0, 1.0, 1.0},
    {115.0, 200.0, 915.0, 1000.0, 1.0, 0.98},
    {200.0, 400.0, 1000.0, 1100.0, 0.98, 0.95},
    {400.0, 1200.0, 1100.0, 1100.0, 0.95, 0.88},
}};

}  // namespace

const EnthalpyTable& concreteEC2Table() {
  static const EnthalpyTable table(kConcreteEC2);
  return table;
}

double ENTH_CONCEC2(double T, double density) { return density * concreteEC2Table().eval(T); }

double ENTH_WATER(double T) {
  const double r0 = 2.0 * 2250000.0 / 115.0;
  if (T <= 100.0) return 0.0;
  if (T <= 115.0) return r0 * (T - 100.0);
  // The falling rate r0 (200 - θ)/85 integrated from 115 °C; above 200 °C
  // the same expression at 200 °C, so that the total is reached without a
  // step (2 250 000 J/kg up to rounding).
  const double t = T < 200.0 ? T : 200.0;
  return r0 * 15.0 + r0 / 170.0 * (85.0 * 85.0 - (200.0 - t) * (200.0 - t));
}

}  // namespace torva
