// Shared set-up of the solid-element tests: the integration tables of a rule
// and small one-based model arrays.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "frame/arrays.h"
#include "frame/globpar.h"
#include "frame/initgauss.h"

namespace torva::testing {

// Integration tables of the ng-point rule, as the header reader leaves them.
inline void useSolidRule(int ng) {
  GLOBPAR.NGAUSSSOLID = ng;
  GLOBPAR.NPTTRI = {1.0, 3.0, 4.0};
  INITGAUSS();
}

// A small model: nodes with coordinates, one or more solid elements, one
// temperature equation per node (equation = node number).
struct SolidModel {
  int ndim = 2;
  int maxnod = 4;
  std::vector<double> coord;      // (ndim, nnode)
  std::vector<int32_t> nodsolid;  // (maxnod, nsolid)
  std::vector<int32_t> neqdof;    // (1, nnode)
  std::vector<double> tempnode;   // (nnode, 4)
  int nnode() const { return static_cast<int>(coord.size()) / ndim; }
  int nsolid() const { return static_cast<int>(nodsolid.size()) / maxnod; }

  SolidModel(int dim, std::vector<double> xyz, std::vector<int32_t> elems)
      : ndim(dim), maxnod(dim == 2 ? 4 : 8), coord(std::move(xyz)), nodsolid(std::move(elems)) {
    neqdof.resize(nnode());
    for (int n = 0; n < nnode(); ++n) neqdof[n] = n + 1;
    tempnode.assign(4 * nnode(), 20.0);
  }
  Mat2<const double> COORD() const { return {coord.data(), ndim, nnode()}; }
  Mat2<const int32_t> NODSOLID() const { return {nodsolid.data(), maxnod, nsolid()}; }
  Mat2<const int32_t> NEQDOF() const { return {neqdof.data(), 1, nnode()}; }
  Mat2<const double> TEMPNODE() const { return {tempnode.data(), nnode(), 4}; }
  double& temp(int node, int col) { return tempnode[(node - 1) + nnode() * (col - 1)]; }
};

}  // namespace torva::testing
