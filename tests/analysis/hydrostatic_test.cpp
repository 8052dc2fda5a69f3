// Hydrostatic pressure on beams in the out-of-balance forces: a plane beam
// across the water surface takes a triangular load, a space beam under water
// a uniform one; their nodal loads against the statics of those loads.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/structural.h"
#include "frame/globpar.h"
#include "listing_capture.h"

using namespace torva;

namespace {

struct Beam {
  int ndim, ndof;
  std::vector<int32_t> NDDL, NEQDOF, NODES{1, 2, 3};
  std::vector<double> depl, dfor, BEAMLEN, AXES;
  WorkVectors W;
  CalculInput IN;
  RunArrays R;
  RunMatrices S;
  PointRecords P;
  SHELLSTATE SH;
  std::vector<double> EIBEAM;
  LoopState L;
  int32_t NTRIANG = 0;
  RunContext c{W, IN, R, S, P, SH, EIBEAM, L, NTRIANG};

  // Nodes 1 and 2 at the ends, 3 in the middle, every freedom free; the
  // water level is 1 (function F1) and the fluid weighs gamma.
  Beam(int nd, std::vector<double> coord, std::vector<double> axes, double length, double gamma)
      : ndim(nd), ndof(nd == 2 ? 3 : 6) {
    GlobPar& g = GLOBPAR;
    g.NDIM = nd;
    g.NNODE = 3;
    g.NDOFMAX = ndof;
    g.NBEAM = 1;
    g.NNODBEAM = 3;
    g.NHYDROST = 1;
    g.NDDLTOT = 3 * ndof;
    NDDL.assign(3, ndof);
    for (int k = 1; k <= 3 * ndof; ++k) NEQDOF.push_back(k);
    depl.assign(3 * ndof + 1, 0.0);
    dfor.assign(3 * ndof + 1, 0.0);
    BEAMLEN = {length, length};
    AXES = std::move(axes);
    W.NDDL = Vec1<int32_t>(NDDL.data(), 3);
    W.NEQDOF = Vec1<int32_t>(NEQDOF.data(), static_cast<long>(NEQDOF.size()));
    W.NODESOFBEAM = Vec1<int32_t>(NODES.data(), 3);
    W.depl = Vec1<double>(depl.data(), static_cast<long>(depl.size()));
    W.dfor = Vec1<double>(dfor.data(), static_cast<long>(dfor.size()));
    W.BEAMLEN = Vec1<double>(BEAMLEN.data(), 2);
    W.AXESBEAM = Vec1<double>(AXES.data(), static_cast<long>(AXES.size()));
    R.NEQ = 3 * ndof;
    R.COORD = std::move(coord);
    R.FCTHYDRO = {"F1        "};
    R.SPECWEIGHT = {gamma};
    R.IHYDROBM = {1};
  }
  double at(int node, int dof) const { return dfor[static_cast<std::size_t>(ndof * (node - 1) + dof - 1)]; }
};

}  // namespace

// A vertical plane beam from the bottom (y = 0) to the water surface (y = 1):
// the pressure falls from gamma to 0 along it. The nodal loads carry the
// resultant gamma/2 and its moment gamma/6 about the bottom end, and are
// those of the triangle: 7/20 and 3/20 of gamma L, end moments gamma L²/20
// and -gamma L²/30. The load acts along local y, here -x; the middle node
// takes nothing.
TEST(Hydrostatic, PlaneBeamAcrossTheSurfaceTakesATriangularLoad) {
  torva::testing::ListingCapture cap;
  const double gamma = 1.0e4;
  // Axes rows: local x = (0, 1), local y = (-1, 0); column-major storage.
  Beam b(2, {0.0, 0.0, 0.0, 1.0, 0.0, 0.5}, {0.0, -1.0, 1.0, 0.0}, 1.0, gamma);
  hydrostaticLoads(b.c);
  EXPECT_NEAR(b.at(1, 1), -7.0 * gamma / 20.0, 1e-9 * gamma);
  EXPECT_NEAR(b.at(2, 1), -3.0 * gamma / 20.0, 1e-9 * gamma);
  EXPECT_NEAR(b.at(1, 3), gamma / 20.0, 1e-9 * gamma);
  EXPECT_NEAR(b.at(2, 3), -gamma / 30.0, 1e-9 * gamma);
  EXPECT_EQ(b.at(1, 2), 0.0);
  EXPECT_EQ(b.at(2, 2), 0.0);
  for (int d = 1; d <= 3; ++d) EXPECT_EQ(b.at(3, d), 0.0);
  // Statics: the resultant, and its moment about the bottom end.
  EXPECT_NEAR(-(b.at(1, 1) + b.at(2, 1)), gamma / 2.0, 1e-9 * gamma);
  EXPECT_NEAR(-b.at(2, 1) * 1.0 + b.at(1, 3) + b.at(2, 3), gamma / 6.0, 1e-9 * gamma);
  // Raising the bottom end above the water leaves the beam unloaded.
  b.depl[1] = 1.5;
  std::fill(b.dfor.begin(), b.dfor.end(), 0.0);
  hydrostaticLoads(b.c);
  for (double v : b.dfor) EXPECT_EQ(v, 0.0);
}

// A space beam along x, 2 m under water level 1 at z = -1 (uniform pressure
// 2 gamma along local z = global z): forces q L / 2 along z at both ends and
// end moments q L²/12 about local y, -at the first end and + at the second;
// nothing about x or z.
TEST(Hydrostatic, SpaceBeamTakesItsEndMomentsAboutLocalY) {
  torva::testing::ListingCapture cap;
  const double gamma = 1.0e4, L = 2.0, q = 2.0 * gamma;
  Beam b(3, {0.0, 0.0, -1.0, 2.0, 0.0, -1.0, 1.0, 0.0, -1.0}, {1, 0, 0, 0, 1, 0, 0, 0, 1}, L, gamma);
  hydrostaticLoads(b.c);
  for (int n = 1; n <= 2; ++n) {
    EXPECT_EQ(b.at(n, 1), 0.0);
    EXPECT_EQ(b.at(n, 2), 0.0);
    EXPECT_NEAR(b.at(n, 3), q * L / 2.0, 1e-9 * q);
    EXPECT_EQ(b.at(n, 4), 0.0);
    EXPECT_EQ(b.at(n, 6), 0.0);
  }
  EXPECT_NEAR(b.at(1, 5), -q * L * L / 12.0, 1e-9 * q);
  EXPECT_NEAR(b.at(2, 5), q * L * L / 12.0, 1e-9 * q);
}

// The element part of the hydrostatic load for given intensities, which no
// run calls. A plane beam of 3 m at 30° to x carries 2 N/m at N1 rising to
// 8 N/m at N2 along its local y: (7·2 + 3·8)·3/20 = 5.7 N and (3·2 + 7·8)·3/20
// = 9.3 N normal to it, end moments (3·2 + 2·8)·9/60 = 3.3 and
// -(2·2 + 3·8)·9/60 = -4.2 N·m; the load along the beam is not carried. The
// normal (-sin 30°, cos 30°) turns the forces to global axes. The rotation of
// N2 is imposed (equation 7 > NEQ): its moment is dropped, its forces stay.
TEST(Hydrostatic, BeamLoadOfGivenIntensitiesInPlane) {
  const double c = std::cos(std::acos(-1.0) / 6), s = 0.5;
  const std::vector<double> BEAMLEN = {3.0, 3.0}, A = {c, -s, s, c};  // column-major: row 1 (c, s)
  const std::vector<int32_t> NODES = {1, 2, 3}, NEQDOF = {1, 2, 3, 4, 5, 7, 6, 0, 0};
  const std::vector<double> q = {100.0, 2.0, 100.0, 8.0};
  std::vector<double> F(6, 1.0);
  LOADELEM(1, Mat2<const double>(BEAMLEN.data(), 2, 1), q, Mat2<const int32_t>(NODES.data(), 3, 1),
           Mat2<const int32_t>(NEQDOF.data(), 3, 3), F, A, 6);
  EXPECT_NEAR(F[0], 1.0 - 5.7 * s, 1e-12);
  EXPECT_NEAR(F[1], 1.0 + 5.7 * c, 1e-12);
  EXPECT_NEAR(F[2], 1.0 + 3.3, 1e-12);
  EXPECT_NEAR(F[3], 1.0 - 9.3 * s, 1e-12);
  EXPECT_NEAR(F[4], 1.0 + 9.3 * c, 1e-12);
  EXPECT_EQ(F[5], 1.0);  // equation 6 belongs to node 3, the middle node
}

// A space beam along global y (local x = y, local y = -x, local z = z) of
// 2 m under a uniform 6 N/m along its local z: 6 N at each end along global
// z, end moments ±6·4/12 = ±2 N·m turning about the local y axis (global -x),
// as the hydrostatic load of a space beam places them.
TEST(Hydrostatic, BeamLoadOfGivenIntensitiesInSpace) {
  const std::vector<double> BEAMLEN = {2.0, 2.0};
  const std::vector<double> A = {0, -1, 0, 1, 0, 0, 0, 0, 1};  // rows (0,1,0), (-1,0,0), (0,0,1)
  const std::vector<int32_t> NODES = {1, 2, 3};
  std::vector<int32_t> NEQDOF(21, 0);
  for (int k = 0; k < 12; ++k) NEQDOF[static_cast<std::size_t>(k < 6 ? k : k + 1)] = k + 1;
  const std::vector<double> q = {0.0, 0.0, 6.0, 0.0, 0.0, 6.0};
  std::vector<double> F(12, 0.0);
  LOADELEM(1, Mat2<const double>(BEAMLEN.data(), 2, 1), q, Mat2<const int32_t>(NODES.data(), 3, 1),
           Mat2<const int32_t>(NEQDOF.data(), 7, 3), F, A, 12);
  const std::vector<double> expected = {0, 0, 6, 2, 0, 0, 0, 0, 6, -2, 0, 0};
  for (std::size_t k = 0; k < 12; ++k) EXPECT_NEAR(F[k], expected[k], 1e-12) << "equation " << k + 1;
}
