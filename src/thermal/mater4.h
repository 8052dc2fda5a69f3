// Thermal properties of one integration point of a solid element in a thermal
// run: the conductivity of its material and its volumetric heat capacity over
// the current time step, chosen by the material's name.
#pragma once

#include <array>
#include <string_view>

#include "frame/arrays.h"
#include "thermal/thermprop_table.h"

namespace torva {

// A temperature function of the steels and aluminium alloys: value at T, with
// the warnings out of its range written to `unit` (2: the listing).
using TempFunction = double (*)(double T, int unit);

// MATER4: conductivity `lambda` (W/mK) and volumetric heat capacity `rhoc`
// (J/m3K) of material `imat` at one point.
//   T0    temperature at the start of the step
//   T     current iterate (at the weighted time of the step)
//   T1    temperature at the end of the step, (T - (1 - TETA) T0) / TETA
//         (taken by value: the ENV concrete rule may raise its own copy)
//   Tmax  highest temperature of the point up to the last converged step
//   name  the material's name (10 characters, compared filled with blanks)
//   W     water content of the material (the caller passes PROP(5, imat))
//   PROP  material parameters (NPROPMAT = 17 rows, one column per material)
// A name that matches no family stops the run. Reads GLOBPAR.PRECISION and
// GLOBPAR.USERTAB; keeps no state between calls.
void MATER4(double T0, double T, double T1, double Tmax, std::string_view name, double W,
            double& lambda, double& rhoc, int imat, Mat2<const double> PROP);

// The thermal family of a material, found from its name once when the data
// are read, so that the points of every element dispatch on it without
// comparing names. Unknown: no family (MATER4 stops the run when such a
// material is used in a thermal element). `table` holds the accumulated
// enthalpies of a timber (for its moisture `tableWater`) or of a user table.
struct ThermalFamily {
  enum class Kind {
    Unknown, Insulation, Timber, ConcreteEN, User, Gypsum, ConcreteENV, Steel, AluminiumA,
    AluminiumB, Stainless
  };
  Kind kind = Kind::Unknown;
  int user = 0;          // USERn: n
  bool siliceous = false;  // ConcreteENV: siliceous rather than calcareous
  double density = 0.0;    // Gypsum: density of the board
  double tableWater = 0.0;
  EnthalpyTable table;
  // The EN concretes and the gypsum boards: the standard's table of the
  // family, shared by every material of it (lives as long as the program).
  const EnthalpyTable* standard = nullptr;
};

// The family of `name`; `water` is the material's PROP(5) (the moisture of a
// timber). Never stops the run.
ThermalFamily thermalFamily(std::string_view name, double water);

// MATER4 on a resolved family: the same values, bit for bit, as MATER4 on the
// name the family was found from.
void MATER4(double T0, double T, double T1, double Tmax, const ThermalFamily& family,
            std::string_view name, double W, double& lambda, double& rhoc, int imat,
            Mat2<const double> PROP);

// Trapezoidal mean of f over [a, b] with n equal intervals (the abscissa is
// accumulated step by step). n < 1 stops the run with a message on `unit`.
double MEAN_F(TempFunction f, double a, double b, int n, int unit);

// A fixed test curve that no run calls: three temperature histories tabulated
// at the same 15 times from 300 s on (a central one and one for each side of
// the section), 20 °C before the first time, linear between the times and the
// last value after the last. The temperature at time t and position x is the
// central history moved towards the history of x's side (x < 0: `negative`,
// else `positive`) with the weight |x|/0.075. The tables travel with the call.
struct TestHistories {
  std::array<double, 15> time{}, centre{}, negative{}, positive{};
};
double TEMPTEST(double t, double x, const TestHistories& h);

}  // namespace torva
