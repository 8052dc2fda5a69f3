// Closed forms of heat conduction, of the fire standards, of steel at
// temperature and of Saint-Venant torsion, worked out here independently of
// the program, shared by the whole-run tests and the validation record.
// Temperatures in degrees Celsius, times in seconds.
#pragma once

#include <cmath>
#include <cstddef>
#include <iterator>

namespace torva::closedform {

constexpr double PI = 3.14159265358979323846;

// Slab of thickness L, initially at Ti, both faces held at Ts from time 0:
// T = Ts + (Ti - Ts) sum over odd n of 4/(n pi) sin(n pi x/L) exp(-n^2 pi^2 a t/L^2).
inline double steppedSlab(double x, double t, double L, double a, double Ti, double Ts) {
  double sum = 0.0;
  for (int n = 1; n < 400; n += 2)
    sum += 4.0 / (n * PI) * std::sin(n * PI * x / L) * std::exp(-n * n * PI * PI * a * t / (L * L));
  return Ts + (Ti - Ts) * sum;
}

// Semi-infinite body, initially at Ti, surface held at Ts from time 0:
// T = Ts + (Ti - Ts) erf(x / (2 sqrt(a t))).
inline double semiInfiniteImposed(double x, double t, double a, double Ti, double Ts) {
  return Ts + (Ti - Ts) * std::erf(x / (2.0 * std::sqrt(a * t)));
}

// Semi-infinite body, initially at Ti, surface exposed from time 0 to a gas at
// Tg through a convection coefficient h (conductivity k, diffusivity a):
// T = Ti + (Tg - Ti) [erfc(u) - exp(h x/k + h^2 a t/k^2) erfc(u + h sqrt(a t)/k)], u = x/(2 sqrt(a t)).
inline double semiInfiniteConvective(double x, double t, double a, double k, double h, double Ti, double Tg) {
  const double r = std::sqrt(a * t), u = x / (2.0 * r);
  return Ti + (Tg - Ti) * (std::erfc(u) - std::exp(h * x / k + h * h * a * t / (k * k)) * std::erfc(u + h * r / k));
}

// ISO 834 / EN 1991-1-2 (3.4) standard fire, t in seconds.
inline double iso834(double t) { return 20.0 + 345.0 * std::log10(8.0 * t / 60.0 + 1.0); }

// EN 1991-1-2 (3.6) hydrocarbon curve, t in seconds.
inline double hydrocarbon(double t) {
  const double m = t / 60.0;
  return 20.0 + 1080.0 * (1.0 - 0.325 * std::exp(-0.167 * m) - 0.675 * std::exp(-2.5 * m));
}

// Specific heat of carbon steel, EN 1993-1-2 (3.4.1.2), J/kgK.
inline double steelSpecificHeat(double T) {
  if (T < 600.0) return 425.0 + 7.73E-1 * T - 1.69E-3 * T * T + 2.22E-6 * T * T * T;
  if (T < 735.0) return 666.0 + 13002.0 / (738.0 - T);
  if (T < 900.0) return 545.0 + 17820.0 / (T - 731.0);
  return 650.0;
}

// Unprotected steel member in ISO 834, EN 1993-1-2 (4.2.5.1) with k_sh = 1:
// the incremental method with steps of 0.05 s, section factor Am/V (1/m),
// rho 7850 kg/m3, alpha_c 25 W/m2K, resultant emissivity 0.7.
inline double lumpedSteel(double AmV, double tEnd) {
  const double sigma = 5.67E-8, dt = 0.05;
  double T = 20.0;
  for (double t = 0.0; t < tEnd - 1e-9; t += dt) {
    const double g = iso834(t + dt / 2.0);
    const double hnet = 25.0 * (g - T) + 0.7 * sigma * (std::pow(g + 273.0, 4) - std::pow(T + 273.0, 4));
    T += AmV / (steelSpecificHeat(T) * 7850.0) * hnet * dt;
  }
  return T;
}

// The time at which the member of lumpedSteel reaches the temperature Tcr,
// linear within the step that crosses it.
inline double lumpedSteelTimeToReach(double AmV, double Tcr) {
  const double sigma = 5.67E-8, dt = 0.05;
  double T = 20.0;
  for (double t = 0.0; t < 1.0E5; t += dt) {
    const double g = iso834(t + dt / 2.0);
    const double hnet = 25.0 * (g - T) + 0.7 * sigma * (std::pow(g + 273.0, 4) - std::pow(T + 273.0, 4));
    const double next = T + AmV / (steelSpecificHeat(T) * 7850.0) * hnet * dt;
    if (next >= Tcr) return t + dt * (Tcr - T) / (next - T);
    T = next;
  }
  return HUGE_VAL;
}

// Thermal strain of carbon steel in heating, EN 1993-1-2 (3.4.1.1), T in C.
inline double steelThermalStrain(double T) {
  if (T < 750.0) return 1.2E-5 * T + 0.4E-8 * T * T - 2.416E-4;
  if (T <= 860.0) return 1.1E-2;
  return 2.0E-5 * T - 6.2E-3;
}

// Thermal strain of siliceous concrete in heating, EN 1992-1-2 (3.3.1), T in C.
inline double siliceousConcreteThermalStrain(double T) {
  return T <= 700.0 ? -1.8E-4 + 9.0E-6 * T + 2.3E-11 * T * T * T : 14.0E-3;
}

// Reduction factors of carbon steel at elevated temperature, EN 1993-1-2
// Table 3.1, linear between the tabulated temperatures (every 100 C from
// 100 C; 1 at 20 C).
struct SteelFactorRow {
  double T, ky, kp, kE;
};
inline constexpr SteelFactorRow kSteelTable31[] = {
    {20, 1.000, 1.000, 1.000},    {100, 1.000, 1.000, 1.000},  {200, 1.000, 0.807, 0.900},
    {300, 1.000, 0.613, 0.800},   {400, 1.000, 0.420, 0.700},  {500, 0.780, 0.360, 0.600},
    {600, 0.470, 0.180, 0.310},   {700, 0.230, 0.075, 0.130},  {800, 0.110, 0.050, 0.090},
    {900, 0.060, 0.0375, 0.0675}, {1000, 0.040, 0.0250, 0.0450}, {1100, 0.020, 0.0125, 0.0225},
    {1200, 0.000, 0.0000, 0.0000}};

// Factor `f` of the table (&SteelFactorRow::ky, ::kp or ::kE) at T.
inline double steelFactor(double SteelFactorRow::*f, double T) {
  const auto& t = kSteelTable31;
  if (T <= t[0].T) return t[0].*f;
  for (std::size_t i = 1; i < std::size(t); ++i)
    if (T <= t[i].T) return t[i - 1].*f + (t[i].*f - t[i - 1].*f) * (T - t[i - 1].T) / (t[i].T - t[i - 1].T);
  return 0.0;
}

// The lowest temperature at which ky,theta of Table 3.1 falls to `ratio`
// (0 < ratio < 1): the runaway temperature of a member loaded to that ratio
// of its ambient yield load.
inline double steelRunawayTemperature(double ratio) {
  const auto& t = kSteelTable31;
  for (std::size_t i = 1; i < std::size(t); ++i)
    if (t[i].ky <= ratio) return t[i - 1].T + (t[i - 1].ky - ratio) / (t[i - 1].ky - t[i].ky) * (t[i].T - t[i - 1].T);
  return t[std::size(t) - 1].T;
}

// Stress of carbon steel at temperature T for a mechanical strain eps >= 0,
// EN 1993-1-2 Table 3.1 (Figure 3.1): linear to fp,T, the ellipse to fy,T at
// 2 %, constant to 15 %, falling linearly to zero at 20 %. E and fy at 20 C.
inline double steelStress(double eps, double T, double E, double fy) {
  const double fyT = steelFactor(&SteelFactorRow::ky, T) * fy, fpT = steelFactor(&SteelFactorRow::kp, T) * fy;
  const double Ea = steelFactor(&SteelFactorRow::kE, T) * E;
  const double ep = fpT / Ea, ey = 0.02, et = 0.15, eu = 0.20;
  if (eps <= ep) return Ea * eps;
  if (eps < ey) {
    const double c = (fyT - fpT) * (fyT - fpT) / ((ey - ep) * Ea - 2.0 * (fyT - fpT));
    const double a = std::sqrt((ey - ep) * (ey - ep + c / Ea)), b = std::sqrt(c * (ey - ep) * Ea + c * c);
    return fpT - c + b / a * std::sqrt(a * a - (ey - eps) * (ey - eps));
  }
  if (eps <= et) return fyT;
  if (eps < eu) return fyT * (1.0 - (eps - et) / (eu - et));
  return 0.0;
}

// Siliceous concrete at temperature, EN 1992-1-2 Table 3.1 (columns 2 and
// 3), linear between the tabulated temperatures: fc,T / fck and eps_c1,T.
inline double siliceousConcreteFactor(double T, bool strain) {
  static constexpr double t[][3] = {{20, 1.00, 0.0025},  {100, 1.00, 0.0040}, {200, 0.95, 0.0055},
                                    {300, 0.85, 0.0070}, {400, 0.75, 0.0100}, {500, 0.60, 0.0150},
                                    {600, 0.45, 0.0250}, {700, 0.30, 0.0250}, {800, 0.15, 0.0250},
                                    {900, 0.08, 0.0250}, {1000, 0.04, 0.0250}, {1100, 0.01, 0.0250},
                                    {1200, 0.00, 0.0250}};
  const int k = strain ? 2 : 1;
  if (T <= t[0][0]) return t[0][k];
  for (std::size_t i = 1; i < std::size(t); ++i)
    if (T <= t[i][0]) return t[i - 1][k] + (t[i][k] - t[i - 1][k]) * (T - t[i - 1][0]) / (t[i][0] - t[i - 1][0]);
  return t[std::size(t) - 1][k];
}

// Compressive stress of siliceous concrete (fck at 20 C) at temperature T up
// to the peak, for a shortening eps (0 <= eps <= eps_c1,T), EN 1992-1-2
// 3.2.2.1: sigma = 3 eps fc,T / (eps_c1,T (2 + (eps / eps_c1,T)^3)).
inline double siliceousConcreteStress(double eps, double T, double fck) {
  const double fc = siliceousConcreteFactor(T, false) * fck, e1 = siliceousConcreteFactor(T, true);
  const double x = eps / e1;
  return 3.0 * fc * x / (2.0 + x * x * x);
}

// Deflection at the centre of a simply supported rectangular plate a x b
// under a uniform pressure q (Kirchhoff theory, Navier's double series,
// Timoshenko & Woinowsky-Krieger): w = 16 q / (pi^6 D) sum over odd m, n of
// sin(m pi/2) sin(n pi/2) / (m n (m^2/a^2 + n^2/b^2)^2), D the flexural rigidity.
inline double navierPlateCentre(double q, double a, double b, double D) {
  double sum = 0.0;
  for (int m = 1; m < 400; m += 2)
    for (int n = 1; n < 400; n += 2) {
      const double s = ((m / 2 + n / 2) % 2 == 0) ? 1.0 : -1.0;  // sin(m pi/2) sin(n pi/2)
      const double k = double(m) * m / (a * a) + double(n) * n / (b * b);
      sum += s / (double(m) * n * k * k);
    }
  return 16.0 * q / (std::pow(PI, 6) * D) * sum;
}

// Saint-Venant torsion constant of a solid rectangle b x t (b >= t), the
// series of Timoshenko & Goodier (Theory of Elasticity, torsion of
// rectangular bars):
// J = (b t^3 / 3) (1 - (192 / pi^5) (t / b) sum over odd n of tanh(n pi b / 2t) / n^5).
inline double rectangleTorsionConstant(double b, double t) {
  double sum = 0.0;
  for (int n = 1; n < 200; n += 2) sum += std::tanh(n * PI * b / (2.0 * t)) / std::pow(n, 5);
  return b * t * t * t / 3.0 * (1.0 - 192.0 / std::pow(PI, 5) * (t / b) * sum);
}

}  // namespace torva::closedform
