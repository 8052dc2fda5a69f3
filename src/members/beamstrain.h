// Generalized strains of a longitudinal point of a fibre beam: the twelve
// values from which every fibre of the section takes its strain. The plane
// beam uses the axial strain of the middle-node mode, the chord strain, the
// curvature and the mean second-order strain of the end rotations; the space
// beam adds the two bending curvatures, the twist terms and the coupling of
// the end rotations with the twist.
#pragma once

#include <array>

namespace torva {

// The element quantities the strains are formed from (current iteration).
struct BeamDeform {
  double L0 = 0.0;             // initial length
  double L = 0.0;              // current chord length
  double u3 = 0.0;             // axial displacement of the middle node
  double t1 = 0.0, t2 = 0.0;   // plane beam: end rotations relative to the chord
  std::array<double, 6> th{};  // space beam: end rotations in the chord frame
  double w1 = 0.0, w2 = 0.0;   // space beam: warping of the end nodes
};

// g(1) EPSMID, g(2) EPSCHORD, g(3) CURV, g(4) EPSROT2, g(5) CURVZ, g(6) CURVY,
// g(7) TWIST2, g(8) TWISTSQ, g(9) COUPY1, g(10) COUPY0, g(11) COUPZ1,
// g(12) COUPZ0; XLOC the abscissa of the point from the element centre (space
// beam). Values a dimension does not use are 0.
struct GenStrains {
  std::array<double, 12> g{};
  double XLOC = 0.0;
  double operator()(int k) const { return g[static_cast<std::size_t>(k - 1)]; }
};

// Strains of point IG (1 .. NGAUSSBEAM) of a beam in NDIM = 2 or 3, from the
// beam shape-function tables of the global parameter record.
GenStrains BEAMSTRAINS(int NDIM, const BeamDeform& d, int IG);

}  // namespace torva
