#include "thermal/mater4.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "frame/globpar.h"
#include "frame/io.h"
#include "thermal/thermprop_aluminium.h"
#include "thermal/thermprop_concrete.h"
#include "thermal/thermprop_gypsum.h"
#include "thermal/thermprop_steel.h"
#include "thermal/thermprop_timber.h"
#include "thermal/thermprop_user.h"

namespace torva {

namespace {

// Half-width of the interval on which an enthalpy is differentiated when the
// two temperatures of a step (nearly) coincide: 0.01 in single precision.
const double kD = double(0.01f);

bool isOneOf(std::string_view name, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (isKey(name, n)) return true;
  return false;
}

// Secant of an enthalpy between a and b, widened to [a - d, b + d] when the
// two are closer than d, so that it stays finite and gives the local slope.
template <class E>
double secant(const E& enth, double a, double b) {
  if (std::fabs(b - a) < kD) {
    a -= kD;
    b += kD;
  }
  return (enth(b) - enth(a)) / (b - a);
}

// Latent heat of the water w (kg/m3) evaporated during the step: only while
// the point heats up above its previous maximum (the water below it is gone).
double waterTerm(double w, double T0, double T, double Tmax) {
  if (w == 0.0 || T0 >= T || Tmax > T) return 0.0;
  if (T0 < Tmax) return w * (ENTH_WATER(T) - ENTH_WATER(Tmax)) / (T - T0);
  return w * secant(ENTH_WATER, T0, T);
}

}  // namespace

namespace {

[[noreturn]] void meanIntervalsError(int n, int unit) {
  std::vector<std::string> lines{" ERROR from function MEAN_F",
                                 "   The number of intervals on the x axis is :" + fmtI(n, 5)};
  // The message goes to the given unit only, not to the console.
  if (unit == UNIT_LISTING) fatal(lines, Route::ListingOnly);
  if (UNITS.isOpen(unit) && !UNITS.isInput(unit)) {
    for (const auto& l : lines) UNITS.out(unit) << l << '\n';
    UNITS.out(unit).flush();
  }
  throw FatalError(lines.front(), 1);
}

// MEAN_F on any callable, so that the points evaluate the function in line.
template <class F>
double meanOf(F f, double a, double b, int n, int unit) {
  if (n < 1) meanIntervalsError(n, unit);
  double s = f(a, unit) / 2.0;
  const double h = (b - a) / n;
  double x = a;
  for (int i = 1; i <= n - 1; ++i) {
    x = x + h;
    s = s + f(x, unit);
  }
  s = s + f(b, unit) / 2.0;
  return s / n;
}

}  // namespace

double MEAN_F(TempFunction f, double a, double b, int n, int unit) { return meanOf(f, a, b, n, unit); }

ThermalFamily thermalFamily(std::string_view name, double water) {
  using K = ThermalFamily::Kind;
  ThermalFamily f;
  if (isKey(name, "INSULATION")) {
    f.kind = K::Insulation;
  } else if (isKey(name, "WOODEC5")) {
    f.kind = K::Timber;
    f.tableWater = water;
    f.table = timberEnthalpyTable(water);
  } else if (isOneOf(name, {"SILCONC_EN", "CALCONC_EN", "SILCONC_PR", "CALCONC_PR", "SILCON_ETC",
                            "CALCON_ETC"})) {
    f.kind = K::ConcreteEN;
    f.standard = &concreteEC2Table();
  } else if (isOneOf(name, {"USER1", "USER2", "USER3", "USER4", "USER5"})) {
    f.kind = K::User;
    f.user = pad10(name)[4] - '0';
    f.table = userEnthalpyTable(f.user);
  } else if (isOneOf(name, {"C_GYPSUM", "X_GYPSUM"})) {
    f.kind = K::Gypsum;
    f.density = gypsumDensity(name);
    f.standard = &gypsumTable();
  } else if (isOneOf(name, {"SILCONCEC2", "MYSILCON3D", "SILCO_COLD"})) {
    f.kind = K::ConcreteENV;
    f.siliceous = true;
  } else if (isOneOf(name, {"CALCONCEC2", "MYCALCON3D", "CALCO_COLD"})) {
    f.kind = K::ConcreteENV;
  } else if (isOneOf(name, {"STEELEC3", "STEELEC3EN", "STEELEC3EP", "STEELEC3SH", "STEELEC3DC",
                            "STEELEC2", "STEELEC2EN", "STEELEC2EP", "STEELEC33D", "STEELEC23D",
                            "PSTEELA16", "USER_STEEL", "STEEL_WPB"})) {
    f.kind = K::Steel;
  } else if (isOneOf(name, {"AL6061_T6", "AL6063_T6"})) {
    f.kind = K::AluminiumA;
  } else if (isOneOf(name, {"AL5083_O", "AL5083_H12"})) {
    f.kind = K::AluminiumB;
  } else if (isOneOf(name, {"SLS1.4301", "SLS1.4401", "SLS1.4404", "SLS1.4571", "SLS1.4003",
                            "SLS1.4462", "SLS1.4311"})) {
    f.kind = K::Stainless;
  }
  return f;
}

void MATER4(double T0, double T, double T1, double Tmax, std::string_view name, double W,
            double& lambda, double& rhoc, int imat, Mat2<const double> PROP) {
  MATER4(T0, T, T1, Tmax, thermalFamily(name, PROP(5, imat)), name, W, lambda, rhoc, imat, PROP);
}

void MATER4(double T0, double T, double T1, double Tmax, const ThermalFamily& family,
            std::string_view name, double W, double& lambda, double& rhoc, int imat,
            Mat2<const double> PROP) {
  using K = ThermalFamily::Kind;
  const double theta = std::max(T, Tmax);
  const int listing = UNIT_LISTING;
  auto mean = [&](auto f) { return meanOf(f, T0, T1, 5, listing); };

  switch (family.kind) {
    case K::Insulation:
      lambda = PROP(2, imat);
      rhoc = PROP(3, imat) * PROP(4, imat) + waterTerm(PROP(5, imat), T0, T, Tmax);
      return;

    case K::Timber: {
      const double rho = PROP(3, imat);
      const double w = PROP(5, imat);
      // The table formed with the family serves while the moisture is the one
      // it was formed for.
      const bool formed = w == family.tableWater && !family.table.table.empty();
      auto E = [&](double x) {
        return formed ? ENTH_WOODEC5(x, rho, family.table) : ENTH_WOODEC5(x, rho, w);
      };
      lambda = COND_WOODEC5(theta);
      double a, b;
      if (T0 >= T || T < Tmax) {
        // Cooling, or reheating below the previous maximum: the capacity of the
        // hottest state (the water and the charred mass do not come back).
        a = Tmax - kD;
        b = Tmax + kD;
      } else if (T0 < Tmax) {
        // Passing the previous maximum: only the part of the step above it.
        if (T - Tmax < kD) {
          a = T - kD;
          b = Tmax + kD;
        } else {
          a = Tmax;
          b = T;
        }
      } else {
        rhoc = secant(E, T0, T);
        return;
      }
      rhoc = (E(b) - E(a)) / (b - a);
      return;
    }

    case K::ConcreteEN: {
      const double rho = PROP(3, imat);
      lambda = condConcreteEN(theta, PROP(4, imat));
      const EnthalpyTable& table = *family.standard;
      rhoc = secant([&](double x) { return rho * table.eval(x); }, T0, T) +
             waterTerm(PROP(5, imat), T0, T, Tmax);
      return;
    }

    case K::User: {
      const int n = family.user;
      const bool irreversible = PROP(1, imat) >= 0.0;
      lambda = userConductivity(irreversible ? theta : T, n);
      auto E = [&](double x) { return ENTH_USER(x, n, family.table); };
      if (irreversible)
        rhoc = (E(Tmax + kD) - E(Tmax - kD)) / ((Tmax + kD) - (Tmax - kD));
      else
        rhoc = secant(E, T0, T);
      rhoc += waterTerm(PROP(5, imat), T0, T, Tmax);
      return;
    }

    case K::Gypsum:
      lambda = condGypsum(T);
      rhoc = secant([&](double x) { return family.density * family.standard->eval(x); }, T0, T);
      return;

    case K::ConcreteENV: {
      lambda = condConcreteENV(theta, family.siliceous);
      if (std::fabs(T1 - T0) <= GLOBPAR.PRECISION) T1 = T1 + GLOBPAR.PRECISION;
      const double w = W;
      rhoc = (4180.0 * w * (WATINT(T1, Tmax) - WATINT(T0, Tmax)) +
              2258800.0 * w * (WATEVAP(T1, Tmax) - WATEVAP(T0, Tmax)) +
              2208.0 * (ENTH_DRYCONC(T1) - ENTH_DRYCONC(T0))) /
             (T1 - T0);
      return;
    }

    case K::Steel:
      lambda = mean([](double x, int u) { return RLAMBDA_STEELEC3(x, u); });
      rhoc = 7850.0 * mean([](double x, int u) { return SPECHEAT_EC3(x, u); });
      return;

    case K::AluminiumA:
      lambda = mean([](double x, int u) { return RLAMBDA_ALA(x, u); });
      rhoc = 2700.0 * mean([](double x, int u) { return SPECHEAT_EC9(x, u); });
      return;

    case K::AluminiumB:
      lambda = mean([](double x, int u) { return RLAMBDA_ALB(x, u); });
      rhoc = 2700.0 * mean([](double x, int u) { return SPECHEAT_EC9(x, u); });
      return;

    case K::Stainless:
      lambda = mean([](double x, int u) { return RLAMBDA_SLSEC3(x, u); });
      rhoc = 7850.0 * mean([](double x, int u) { return SPECHEAT_SLSEC3(x, u); });
      return;

    case K::Unknown:
      break;
  }
  fatal({" THE MATERIAL \"" + fmtA(name, 10) + "\" IS NOT DEFINED IN SUBR. MATER4."});
}

double TEMPTEST(double t, double x, const TestHistories& h) {
  const auto& tt = h.time;
  if (t < tt[0]) return 20.0;
  // The value of one history at t: linear between the tabulated times.
  auto at = [&](const std::array<double, 15>& v) {
    if (t >= tt[14]) return v[14];
    std::size_t k = 1;
    while (t > tt[k]) ++k;
    return v[k - 1] + (v[k] - v[k - 1]) * (t - tt[k - 1]) / (tt[k] - tt[k - 1]);
  };
  const double c = at(h.centre), side = at(x < 0.0 ? h.negative : h.positive);
  return c + (side - c) * std::fabs(x) / 0.075;
}

}  // namespace torva
