// Storage for the arrays of the beam block, sized from the global record.
#pragma once

#include <cstdint>
#include <vector>

#include "frame/globpar.h"
#include "reader/elmbeam.h"

namespace torva::testing_blocks {

// Owns zero-filled or default-filled arrays for the beam block and lends them to a reader as one-
// to three-dimensional views. The constructor copies the counts from GLOBPAR, so that record must
// be filled in first; later changes to it do not resize anything here. The views point into these
// vectors, so the store must outlive them. What a reader writes through them is then checked with
// the accessors, which count from 1.
struct BeamStore {
  int ngeo, nfib, nbeam, ndim, nnode, nnb;
  std::vector<int32_t> NFIBERBEAM, MATFIB, NODESOFBEAM, TYPEBEAM, IELEMFILEBM, NDDL;
  std::vector<double> TIMBEAM, YZFIB, AREAFIB, RESIFIB, WFIB, SECTBEAM, BEAMLEN, AXESBEAM, COORD;

  BeamStore()
      : ngeo(GLOBPAR.NGEOBEAM), nfib(GLOBPAR.NFIBER), nbeam(GLOBPAR.NBEAM), ndim(GLOBPAR.NDIM),
        nnode(GLOBPAR.NNODE), nnb(GLOBPAR.NNODBEAM) {
    // A zero or negative count gives an empty array instead of wrapping to a huge unsigned size.
    auto sz = [](long n) { return static_cast<std::size_t>(n > 0 ? n : 0); };
    NFIBERBEAM.assign(sz(ngeo), 0);
    MATFIB.assign(sz(nfib * ngeo), 0);
    NODESOFBEAM.assign(sz(nnb * nbeam), 0);
    TYPEBEAM.assign(sz(nbeam), 0);
    IELEMFILEBM.assign(sz(ngeo), 7);
    NDDL.assign(sz(nnode), ndim == 3 ? 7 : 3);
    TIMBEAM.assign(sz(2 * ngeo), 0.0);
    YZFIB.assign(sz(2 * nfib * ngeo), 0.0);
    AREAFIB.assign(sz(nfib * ngeo), 0.0);
    RESIFIB.assign(sz(nfib * ngeo), 0.0);
    WFIB.assign(sz(3 * nfib * ngeo), 0.0);
    SECTBEAM.assign(sz(6 * ngeo), 0.0);
    BEAMLEN.assign(sz(2 * nbeam), 0.0);
    AXESBEAM.assign(sz(ndim * ndim * nbeam), 0.0);
    COORD.assign(sz(ndim * nnode), 0.0);
  }
  // The initialisers are matched by position, so their order must follow the members of
  // BeamBlockArrays.
  BeamBlockArrays views() {
    return {Vec1<int32_t>(NFIBERBEAM.data(), ngeo),
            Mat2<double>(TIMBEAM.data(), 2, ngeo),
            Mat3<double>(YZFIB.data(), 2, nfib, ngeo),
            Mat2<double>(AREAFIB.data(), nfib, ngeo),
            Mat2<int32_t>(MATFIB.data(), nfib, ngeo),
            Mat2<double>(RESIFIB.data(), nfib, ngeo),
            Mat3<double>(WFIB.data(), 3, nfib, ngeo),
            Mat2<double>(SECTBEAM.data(), 6, ngeo),
            Mat2<int32_t>(NODESOFBEAM.data(), nnb, nbeam),
            Vec1<int32_t>(TYPEBEAM.data(), nbeam),
            Mat2<double>(BEAMLEN.data(), 2, nbeam),
            Mat3<double>(AXESBEAM.data(), ndim, ndim, nbeam),
            Mat2<double>(COORD.data(), ndim, nnode),
            Vec1<int32_t>(IELEMFILEBM.data(), ngeo),
            Vec1<int32_t>(NDDL.data(), nnode)};
  }
  double& coord(int i, int n) { return COORD[(i - 1) + ndim * (n - 1)]; }
  int node(int p, int e) const { return NODESOFBEAM[(p - 1) + nnb * (e - 1)]; }
  // The first index runs fastest: with ndim 3, axes(2, 1, 3) reads element 1 + 3 * (0 + 3 * 2) =
  // 19.
  double axes(int i, int c, int e) const { return AXESBEAM[(i - 1) + ndim * ((c - 1) + ndim * (e - 1))]; }
};

}  // namespace torva::testing_blocks
