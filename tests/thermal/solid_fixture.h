// Shared set-up of the solid-element tests: the Gauss rules 1 to 3 and the
// solid shape tables filled from their closed forms, and small one-based
// model arrays.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "frame/arrays.h"
#include "frame/globpar.h"

namespace torva::testing {

// Fills the line rules 1..3, the triangle rules and the solid shape tables at
// the points of the ng-point rule.
inline void fillSolidTables(int ng) {
  GlobPar& g = GLOBPAR;
  g.NGAUSSSOLID = ng;
  g.NPTTRI = {1.0, 3.0, 4.0};
  g.xgauss(1, 1) = 0.0;
  g.wgauss(1, 1) = 1.0;
  g.xgauss(1, 2) = -1.0 / std::sqrt(3.0);
  g.xgauss(2, 2) = 1.0 / std::sqrt(3.0);
  g.wgauss(1, 2) = g.wgauss(2, 2) = 0.5;
  g.xgauss(1, 3) = -0.7745966692414834;
  g.xgauss(2, 3) = 0.0;
  g.xgauss(3, 3) = 0.7745966692414834;
  g.wgauss(1, 3) = g.wgauss(3, 3) = 5.0 / 18.0;
  g.wgauss(2, 3) = 4.0 / 9.0;
  const int xa[8] = {-1, 1, 1, -1, -1, 1, 1, -1};
  const int ea[8] = {-1, -1, 1, 1, -1, -1, 1, 1};
  const int za[8] = {-1, -1, -1, -1, 1, 1, 1, 1};
  for (int i = 1; i <= ng; ++i) {
    const double xi = g.xgauss(i, ng);
    g.shape1d(1, i) = (1 - xi) / 2;
    g.shape1d(2, i) = (1 + xi) / 2;
    g.dshape1d(1, i) = -0.5;
    g.dshape1d(2, i) = 0.5;
    for (int j = 1; j <= ng; ++j) {
      const double eta = g.xgauss(j, ng);
      for (int a = 1; a <= 4; ++a) {
        g.shapequad(a, i, j) = (1 + xa[a - 1] * xi) * (1 + ea[a - 1] * eta) / 4;
        g.dshquadxi(a, i, j) = xa[a - 1] * (1 + ea[a - 1] * eta) / 4;
        g.dshquadeta(a, i, j) = ea[a - 1] * (1 + xa[a - 1] * xi) / 4;
      }
      for (int k = 1; k <= ng; ++k) {
        const double zeta = g.xgauss(k, ng);
        for (int a = 1; a <= 8; ++a) {
          const double fx = 1 + xa[a - 1] * xi, fe = 1 + ea[a - 1] * eta, fz = 1 + za[a - 1] * zeta;
          g.shapehexa(a, i, j, k) = fx * fe * fz / 8;
          g.dshhexaxi(a, i, j, k) = xa[a - 1] * fe * fz / 8;
          g.dshhexaeta(a, i, j, k) = ea[a - 1] * fx * fz / 8;
          g.dshhexazeta(a, i, j, k) = za[a - 1] * fx * fe / 8;
        }
      }
    }
  }
  const double r[3][4] = {{1.0 / 3}, {1.0 / 6, 2.0 / 3, 1.0 / 6}, {1.0 / 3, 0.2, 0.6, 0.2}};
  const double s[3][4] = {{1.0 / 3}, {1.0 / 6, 1.0 / 6, 2.0 / 3}, {1.0 / 3, 0.2, 0.2, 0.6}};
  const double w[3][4] = {{0.5}, {1.0 / 6, 1.0 / 6, 1.0 / 6}, {-0.28125, 25.0 / 96, 25.0 / 96, 25.0 / 96}};
  for (int m = 1; m <= 3; ++m)
    for (int p = 1; p <= static_cast<int>(g.NPTTRI[m - 1]); ++p) {
      const double rr = r[m - 1][p - 1], ss = s[m - 1][p - 1];
      g.rtri(p, m) = rr;
      g.stri(p, m) = ss;
      g.wtri(p, m) = w[m - 1][p - 1];
      g.shapetri(1, p, m) = 1 - rr - ss;
      g.shapetri(2, p, m) = rr;
      g.shapetri(3, p, m) = ss;
      g.dshtrir(1, p, m) = -1;
      g.dshtrir(2, p, m) = 1;
      g.dshtrir(3, p, m) = 0;
      g.dshtris(1, p, m) = -1;
      g.dshtris(2, p, m) = 0;
      g.dshtris(3, p, m) = 1;
    }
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
