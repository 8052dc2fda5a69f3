#pragma once
// A heat-conduction-like matrix on a regular mesh, shared by the solver
// benchmarks.

#include <cstdint>
#include <vector>

namespace bench {

// Upper triangle (one-based rows) of the pattern of a mesh of nb^dim
// quadrilaterals (9 entries a row) or bricks (27), one unknown a node, with
// values like those of heat conduction: positive definite, diagonally
// dominant.
inline void meshMatrix(int dim, int nb, std::vector<int32_t>& ia, std::vector<int32_t>& ja, std::vector<double>& a) {
  const int m = nb + 1, mk = dim == 3 ? m : 1;
  const double centre = dim == 3 ? 27.0 : 9.0;
  auto id = [m](int i, int j, int k) { return (k * m + j) * m + i + 1; };
  for (int k = 0; k < mk; ++k)
    for (int j = 0; j < m; ++j)
      for (int i = 0; i < m; ++i) {
        ia.push_back(static_cast<int32_t>(ja.size()) + 1);
        const int me = id(i, j, k);
        for (int dk = dim == 3 ? -1 : 0; dk <= (dim == 3 ? 1 : 0); ++dk)
          for (int dj = -1; dj <= 1; ++dj)
            for (int di = -1; di <= 1; ++di) {
              const int ii = i + di, jj = j + dj, kk = k + dk;
              if (ii < 0 || jj < 0 || kk < 0 || ii >= m || jj >= m || kk >= mk) continue;
              const int o = id(ii, jj, kk);
              if (o < me) continue;
              ja.push_back(o);
              a.push_back(o == me ? centre + 0.001 * (me % 7) : -1.0 - 0.01 * ((me + o) % 5));
            }
      }
  ia.push_back(static_cast<int32_t>(ja.size()) + 1);
}

}  // namespace bench
