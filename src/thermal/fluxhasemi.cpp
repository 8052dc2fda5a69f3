#include "thermal/fluxhasemi.h"

#include <cmath>

#include "frame/guards.h"
#include "frame/io.h"

namespace torva {

namespace {

// Value at t of column 2 of fire k's table of n rows.
double tableValue(std::span<const double> table, int32_t k, int32_t n, double t) {
  const std::size_t base = static_cast<std::size_t>(k - 1) * 2 * FIRE_TABLE_ROWS;
  const auto times = table.subspan(base, FIRE_TABLE_ROWS);
  const auto values = table.subspan(base + FIRE_TABLE_ROWS, FIRE_TABLE_ROWS);
  double v = 0.0;
  LININTERPOL(t, v, times, values, n, UNIT_LISTING);
  return v;
}

}  // namespace

double FLUXHASEMI(const LocalFires& fires, std::span<const double> RLOC, double t) {
  // The single-precision constants of the method, widened.
  constexpr double C24 = 2.4000000953674316, C29 = 2.9000000953674316, C033 = 0.33000001311302185;
  constexpr double Y03 = 0.30000001192092896, C37 = 3.700000047683716;
  double q = 0.0;
  for (int32_t i = 1; i <= fires.NFIRE; ++i) {
    const std::size_t k = static_cast<std::size_t>(i - 1);
    const double D = tableValue(fires.DIAMETER, i, fires.NDIAM[k], t);
    const double Q = tableValue(fires.RHR, i, fires.NRHR[k], t);
    if (D == 0.0 || Q == 0.0) continue;  // not burning
    // Non-dimensional rate of heat release on the diameter, and the virtual
    // source above (z' < 0) or below the fire source.
    const double QD = Q / (1110000.0 * std::sqrt(D) * D * D);
    const double zp = QD < 1.0 ? C24 * D * (std::pow(QD, 0.4) - std::pow(QD, 2.0 / 3.0))
                               : C24 * D * (1.0 - std::pow(QD, 0.4));
    // Horizontal flame length under the ceiling.
    const double H = fires.HEIGHT[k];
    const double QH = Q / (1110000.0 * std::sqrt(H) * H * H);
    const double Lh = C29 * H * std::pow(QH, C033) - H;
    const double y = (RLOC[k] + H + zp) / (Lh + H + zp);
    double h;
    if (y <= Y03) h = 100000.0;
    else if (y >= 1.0) h = 15000.0 * std::pow(y, -C37);
    else h = 136300.0 - 121000.0 * y;
    q += h;
  }
  if (q >= 100000.0) q = 100000.0;
  return q;
}

}  // namespace torva
