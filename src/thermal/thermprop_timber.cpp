/*
 * Supplies the enthalpy and conductivity of timber as piecewise functions of temperature. The
 * timber enthalpies come from tables of specific heat and density ratio per kg of dry mass,
 * multiplied by the density only after evaluation, so one table serves different densities. The
 * conductivity interpolates its own points directly.
 */
#include "thermal/thermprop_timber.h"

#include <array>

#include "thermal/thermprop_table.h"

namespace torva {

EnthalpyTable timberEnthalpyTable(double w) {
  const double m = 1.0 + w;  // moist over dry mass until the water is gone
  // Neighbouring intervals share their boundary temperature and density ratio: with w = 0.12 the
  // ratio is 1.12 up to 99 °C and falls to 1.0 at 120 °C, where the next interval starts.
  const std::array<HeatInterval, 12> table{{
      {0.0, 20.0, 1469.0, 1530.0, m, m},
      {20.0, 99.0, 1530.0, 1770.0, m, m},
      {99.0, 120.0, 13600.0, 13500.0, m, 1.0},
      {120.0, 200.0, 2120.0, 2000.0, 1.0, 1.0},
      {200.0, 250.0, 2000.0, 1620.0, 1.0, double(0.93f)},
      {250.0, 300.0, 1620.0, 710.0, double(0.93f), double(0.76f)},
      {300.0, 350.0, 710.0, 850.0, double(0.76f), double(0.52f)},
      {350.0, 400.0, 850.0, 1000.0, double(0.52f), double(0.38f)},
      {400.0, 600.0, 1000.0, 1400.0, double(0.38f), double(0.28f)},
      {600.0, 800.0, 1400.0, 1650.0, double(0.28f), double(0.26f)},
      {800.0, 1200.0, 1650.0, 1650.0, double(0.26f), double(0.001f)},
      {1200.0, 1300.0, 1650.0, 1650.0, double(0.001f), double(0.001f)},
  }};
  return EnthalpyTable(table);
}

double ENTH_WOODEC5(double T, double dryDensity, double w) {
  return ENTH_WOODEC5(T, dryDensity, timberEnthalpyTable(w));
}

double ENTH_WOOD0(double T, double density) {
  // Formed on the first call and reused, which works because nothing in it depends on T or
  // density.
  static const EnthalpyTable table = [] {
    const std::array<HeatInterval, 12> t{{
        {0.0, 20.0, 1469.0, 1530.0, 1.0, 1.0},
        {20.0, 99.0, 1530.0, 1770.0, 1.0, 1.0},
        {99.0, 120.0, 1770.0, 2120.0, 1.0, 1.0},
        {120.0, 200.0, 2120.0, 2000.0, 1.0, 1.0},
        {200.0, 250.0, 2000.0, 1620.0, 1.0, double(0.93f)},
        {250.0, 300.0, 1620.0, 710.0, double(0.93f), double(0.76f)},
        {300.0, 350.0, 710.0, 850.0, double(0.76f), double(0.52f)},
        {350.0, 400.0, 850.0, 1000.0, double(0.52f), double(0.38f)},
        {400.0, 600.0, 1000.0, 1400.0, double(0.38f), double(0.28f)},
        {600.0, 800.0, 1400.0, 1650.0, double(0.28f), double(0.26f)},
        {800.0, 1200.0, 1650.0, 1650.0, double(0.26f), 0.0},
        {1200.0, 1300.0, 1650.0, 1650.0, 0.0, 0.0},
    }};
    return EnthalpyTable(t);
  }();
  return density * table.eval(T);
}

double ENTH_WATER0(double T) {
  if (T <= 99.0) return 0.0;
  if (T >= 120.0) return 2250000.0;
  // Halfway, at T = 109.5, this gives 1 125 000 J/kg.
  return 2250000.0 * (T - 99.0) / 21.0;
}

double COND_WOODEC5(double T) {
  struct Pt { double T, k; };
  constexpr std::array<Pt, 6> pts{{{20.0, 0.12}, {200.0, 0.15}, {350.0, 0.07},
                                   {500.0, 0.09}, {800.0, 0.35}, {1200.0, 1.5}}};
  // The search stops at the last segment, so T = 1300 extends the line from 800 to 1200: 0.35 +
  // 1.15 * 500 / 400 = 1.7875.
  std::size_t i = 1;  // segment [pts[i-1], pts[i]]
  while (i + 1 < pts.size() && T > pts[i].T) ++i;
  const Pt& a = pts[i - 1];
  const Pt& b = pts[i];
  return a.k + (b.k - a.k) * (T - a.T) / (b.T - a.T);
}

}  // namespace torva
