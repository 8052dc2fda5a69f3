// Closed forms of heat conduction and of the fire standards, worked out here
// independently of the program, shared by the whole-run tests and the
// validation record. Temperatures in degrees Celsius, times in seconds.
#pragma once

#include <cmath>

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

}  // namespace torva::closedform
