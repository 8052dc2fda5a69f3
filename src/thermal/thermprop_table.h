// Enthalpy of a material whose specific heat and density (or density ratio)
// are tabulated at breakpoints and vary linearly between them.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace torva {

// One interval [Ta, Tb] of a table: specific heat and density (or ratio) at
// its two ends. The ends may differ from those of the neighbouring intervals
// (timber's moisture plateau starts with a jump of the specific heat).
struct HeatInterval {
  double Ta, Tb;  // temperatures of the ends, Ta < Tb
  double ca, cb;  // specific heat at Ta and Tb
  double ra, rb;  // density or density ratio at Ta and Tb
};

// Integral of c(θ)·ρ(θ) from the start Ta of the interval to T, in closed form:
// with c = c0 + k θ and ρ = r0 + q θ,
//   c0 r0 (T - Ta) + (c0 q + k r0) (T² - Ta²)/2 + k q (T³ - Ta³)/3.
// T may lie outside the interval (the interval is then extended linearly).
double intervalEnthalpy(const HeatInterval& iv, double T);

// Enthalpy at T from the start of the first interval: the closed forms of all
// intervals before the one of T, accumulated, plus the part of T's interval up
// to T. T's interval is the first whose end is at or above T; below the first
// interval the first one serves, above the last the last one, both extended
// linearly. Accumulating the closed forms (rather than storing rounded sums)
// keeps the enthalpy continuous at every breakpoint, so the secant capacity of
// a step across a breakpoint stays positive.
double tableEnthalpy(std::span<const HeatInterval> table, double T);

// A table with the enthalpies at the ends of its intervals accumulated once:
// ENDS[i] is the sum, in table order, of the closed forms of intervals 0 to
// i - 1, exactly the running sum tableEnthalpy forms, so that eval(T) gives
// the same bits as tableEnthalpy(table, T) without re-adding the intervals
// below T at every call. The coefficients of each closed form (c0 r0,
// c0 q + k r0, k q, Ta², Ta³) are formed once as well, with the same
// operations as intervalEnthalpy, so that only the powers of T remain.
struct EnthalpyTable {
  std::vector<HeatInterval> table;
  std::vector<double> ENDS;
  EnthalpyTable() = default;
  explicit EnthalpyTable(std::span<const HeatInterval> t);
  // Defined here so that the points of the elements evaluate it in line.
  double eval(double T) const {
    const std::size_t n = terms.size();
    if (n == 0) return 0.0;
    // The first interval whose end is at or above T, else the last (a T that
    // is not a number takes the first, as the scan from the first does).
    std::size_t i = 0;
    if (rising) {
      std::size_t lo = 0, hi = n - 1;  // the answer lies in [lo, hi]
      while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (T > tops[mid])
          lo = mid + 1;
        else
          hi = mid;
      }
      i = lo;
    } else {
      while (i + 1 < n && T > tops[i]) ++i;
    }
    const Terms& c = terms[i];
    if (c.empty) return ENDS[i] + 0.0;
    return ENDS[i] + (c.c1 * (T - c.Ta) + c.c2 * (T * T - c.Ta2) / 2.0 + c.c3 * (T * T * T - c.Ta3) / 3.0);
  }

 private:
  struct Terms {
    double Ta, c1, c2, c3, Ta2, Ta3;
    bool empty;  // an interval of no width: no heat
  };
  std::vector<double> tops;  // Tb of each interval
  std::vector<Terms> terms;
  bool rising = false;       // tops never fall: the interval is found by bisection
};

}  // namespace torva
