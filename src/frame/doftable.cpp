#include "frame/doftable.h"

#include <algorithm>
#include <stdexcept>

#include "frame/arrays.h"
#include "frame/globpar.h"

namespace torva {

void DOFTABLE(std::span<int32_t> IDOFACT) {
  const GlobPar& G = GLOBPAR;
  const long np = G.MAXNODELEM, nd = G.MAXDOFNODE, nf = G.NFAMILY;
  if (static_cast<long>(IDOFACT.size()) < np * nd * nf)
    throw std::logic_error("DOFTABLE: the table is shorter than MAXNODELEM x MAXDOFNODE x NFAMILY");
  std::fill(IDOFACT.begin(), IDOFACT.begin() + np * nd * nf, IDOF_FALSE);
  Mat3<int32_t> T(IDOFACT.data(), np, nd, nf);
  auto set = [&](int f, int p1, int p2, int dmax) {
    for (int p = p1; p <= p2; ++p)
      for (int d = 1; d <= dmax; ++d) T(p, d, f) = IDOF_TRUE;
  };
  const int ndim = G.NDIM;
  // Beam: the two end nodes carry the translations and rotations (and in 3D
  // the warping), the middle node only its axial displacement; the
  // orientation node of a 3D beam carries none.
  set(1, 1, 2, ndim == 2 ? 3 : 7);
  set(1, 3, 3, 1);
  // Shell: three translations and three rotations at its four nodes.
  set(2, 1, 4, 6);
  // Solid: displacements in a structural static run, one temperature (or
  // warping value) otherwise.
  set(3, 1, 8, G.STATIC ? ndim : 1);
  // Truss: translations of its two nodes; soil spring: of its one node.
  set(4, 1, 2, ndim);
  set(5, 1, 1, ndim);
}

}  // namespace torva
