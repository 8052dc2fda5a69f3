// Area factor of a face of a 3D solid element (prism or brick) at a natural
// point: the norm of the cross product of the two tangent vectors that span
// the face, so that the face rules of the fire boundaries integrate over the
// true face.
#pragma once

#include <span>

namespace torva {

// X, Y, Z: the NNE node coordinates; NNE = 6 a prism, any other value a brick.
// Any face number that the element does not have leaves dA unchanged.
void DSHAPESOL3D(double xi, double eta, double zeta, std::span<const double> X,
                 std::span<const double> Y, std::span<const double> Z, int NNE, int face,
                 double& dA);

}  // namespace torva
