/*
 * Gives the enthalpy and conductivity of gypsum boards. The name only selects a density, which
 * then scales one table common to all boards; conductivity depends on temperature alone.
 */
#include "thermal/thermprop_gypsum.h"

#include <array>

#include "frame/io.h"
#include "thermal/thermprop_table.h"

namespace torva {

namespace {

// Specific heat (J/kgK) and density ratio of a board. The peaks between 90
// and 140 °C and between 600 and 690 °C are the two dehydration stages.
constexpr double c70 = double(1794.8f);
// The casts keep the single precision rounding of these values; plain double literals would alter
// the last digits of the enthalpy.
constexpr double c90 = double(4057.3f);
constexpr double r78 = double(0.93f);
constexpr double r85 = double(0.86875f);
constexpr double r90 = double(0.825f);

// Each row starts at the temperature, specific heat and ratio where the previous one ends. Keep
// the rows in rising order, as the enthalpies are accumulated in sequence.
constexpr std::array<HeatInterval, 17> kGypsum{{
    {0.0, 20.0, 1500.0, 1500.0, 1.0, 1.0},
    {20.0, 70.0, 1500.0, c70, 1.0, 1.0},
    {70.0, 78.0, c70, 1842.0, 1.0, r78},
    {78.0, 85.0, 1842.0, 2769.0, r78, r85},
    {85.0, 90.0, 2769.0, c90, r85, r90},
    {90.0, 97.0, c90, 5861.0, r90, r90},
    {97.0, 124.0, 5861.0, 18479.0, r90, r90},
    {124.0, 139.0, 18479.0, 2006.0, r90, r90},
    {139.0, 148.0, 2006.0, 1001.0, r90, r90},
    {148.0, 373.0, 1001.0, 714.0, r90, r90},
    {373.0, 430.0, 714.0, 715.0, r90, r90},
    {430.0, 571.0, 715.0, 571.0, r90, r90},
    {571.0, 609.0, 571.0, 618.0, r90, r90},
    {609.0, 662.0, 618.0, 3000.0, r90, r90},
    {662.0, 670.0, 3000.0, 3070.0, r90, r90},
    {670.0, 685.0, 3070.0, 571.0, r90, r90},
    {685.0, 1200.0, 571.0, 571.0, r90, r90},
}};

}  // namespace

double ENTH_GYPSUM(double T, std::string_view name) {
  return gypsumEnthalpy(T, gypsumDensity(name));
}

double gypsumDensity(std::string_view name) { return isKey(name, "C_GYPSUM") ? 732.0 : 648.0; }

const EnthalpyTable& gypsumTable() {
  static const EnthalpyTable table(kGypsum);
  return table;
}

double gypsumEnthalpy(double T, double density) { return density * gypsumTable().eval(T); }

// The pieces meet at their limits: 0.25 - 0.0065 * 20 = 0.12 at 110, and 0.12 + 0.15 = 0.27 at
// 800. Above that the value rises without a cap.
double condGypsum(double T) {
  if (T < 90.0) return 0.25;
  if (T < 110.0) return 0.25 - 0.0065 * (T - 90.0);
  if (T < 370.0) return 0.12;
  if (T < 800.0) return 0.12 + (0.15 / 430.0) * (T - 370.0);
  return 0.27 + 0.0013 * (T - 800.0);
}

}  // namespace torva
