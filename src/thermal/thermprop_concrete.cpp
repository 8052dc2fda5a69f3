/*
 * Supplies the enthalpy of dry concrete by scaling one shared table, integrated per unit of
 * density, with the caller's density.
 */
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
  // Built at the first call and then reused. At 20 °C it gives 900 * 20 = 18000, to be multiplied
  // by the density.
  static const EnthalpyTable table(kConcreteEC2);
  return table;
}

double ENTH_CONCEC2(double T, double density) { return density * concreteEC2Table().eval(T); }

}  // namespace torva
