// Heat flux of localised fires whose flames impact the ceiling, at one point
// of the ceiling (EN 1991-1-2, Annex C): per fire, the non-dimensional rate of
// heat release on the diameter and on the height, the virtual source, the
// horizontal flame length and the point's relative distance give the flux;
// the fluxes of all fires are summed and capped at 100 kW/m2.
#pragma once

#include <cstdint>
#include <span>

namespace torva {

// The fires as the frame reads them from Hasemi.txt. Tables are column-major
// (100, 2, NFIRE): rows of (time in s, value); only the first NROWS(k) rows of
// fire k's table were read and take part in the interpolation.
struct LocalFires {
  int32_t NFIRE = 0;
  std::span<const double> HEIGHT;    // (NFIRE) fire source to ceiling, m
  std::span<const double> DIAMETER;  // (100, 2, NFIRE) time, diameter in m
  std::span<const double> RHR;       // (100, 2, NFIRE) time, rate of heat release in W
  std::span<const int32_t> NDIAM;    // (NFIRE) rows read of each diameter table
  std::span<const int32_t> NRHR;     // (NFIRE) rows read of each heat-release table
};

inline constexpr int32_t FIRE_TABLE_ROWS = 100;

// Flux in W/m2 received at time t by a point at the horizontal distances
// RLOC(1..NFIRE) from the fires' axes. A time outside a fire's table ends the
// run through the table interpolation's message.
double FLUXHASEMI(const LocalFires& fires, std::span<const double> RLOC, double t);

}  // namespace torva
