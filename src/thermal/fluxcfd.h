// Incident radiative flux on the free edges of a beam section from radiant
// intensities computed outside the program (MAKE.TEMCD, flux function CFD).
//
// The intensities I(direction), W/m2 per steradian, are known in a set of
// directions of the global frame at the current exposed point and time. The
// flux on an edge is the integral of I cos(angle to the edge's outward normal)
// over the region of the half-space in front of the edge that the section leaves
// open: the edge's visible range of in-plane angles (EDGEANGLES) times the
// whole range of angles out of the plane of the section, each divided into n
// cells integrated at their midpoints. The intensity of each integration
// direction is interpolated on the sphere among the given directions by a
// tension spline (Cssgrid of NCAR ngmath, called, not rewritten; it is not
// thread-safe and is called from one thread). Intensities below 133 W/m2 sr,
// the radiance of surroundings at 20 °C (5.67e-8 * 293.15^4 / pi), are raised
// to it.
//
// The section lies in the plane of the member's local y and z axes; its
// local x axis is the normal to the section. The member's local axes in the
// global frame are the rows of its 3 x 3 matrix in AXESEXP.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "frame/arrays.h"

namespace torva {

// The directions of the outside data as the interpolation receives them:
// latitude and longitude in radians and the intensity of each, in one order.
struct CfdDirections {
  std::span<const double> lat, lon, intens;
};

// Unit vector (c, s) from the first to the second node of edge k of the 2D
// element e of nne nodes (the last edge closes on node 1).
void cfdEdgeFrame(int k, int nne, int e, Mat2<const int32_t> NODSOLID, Mat2<const double> COORD, double& c,
                  double& s);

// The flux on an edge of direction (c, s) with visible range [a1, a2]
// (radians), n cells per angle, member axes A (3 x 3, rows = local axes).
double cfdEdgeFlux(double c, double s, double a1, double a2, int n, std::span<const double, 9> A,
                   const CfdDirections& d);

// FLUXCFD: the flux on face k of element e. AXESEXP (m, m, *) holds the axes
// of the exposed elements; iexp the one of the pass; ANGEDGE (2, 4, NSOLID).
double FLUXCFD(int k, int nne, int e, Mat2<const int32_t> NODSOLID, Mat2<const double> COORD,
               std::span<const double> AXESEXP, int iexp, int m, Mat3<const double> ANGEDGE, int n,
               const CfdDirections& d);

// Latitude arcsin(z) and longitude atan2(y, x) (0 when x = y = 0) of a
// direction, in radians, after scaling it to unit length.
void directionAngles(double x, double y, double z, double& lat, double& lon);

// Check of the directions of the outside data (XYZ_DIRECT (3, N)) before the
// run: the interpolation on the sphere needs four directions or more, none of
// them zero or repeated, not all on one great circle, and the first three not
// on one great circle. `order` lists the directions (1 to N) in the order
// handed to the interpolation: the file's order, except that when the first
// three lie on one great circle the first later direction off it moves to
// third place.
struct DirectionCheck {
  enum Fault { None, TooFew, Zero, Repeated, OneGreatCircle, Library } fault = None;
  int i = 0, j = 0;  // the directions concerned (Zero: i; Repeated: i, j); Library: the code in i
  std::vector<int32_t> order;
};
DirectionCheck checkDirections(std::span<const double> XYZ_DIRECT, int N);

// One interpolation at (lat, lon) in degrees among N directions (degrees);
// returns the library's error code, the value in `value`.
int cssInterpolate(int N, std::span<const double> latDeg, std::span<const double> lonDeg,
                   std::span<const double> values, double lat, double lon, double& value);

// The stop for an error code of the interpolation during the run.
[[noreturn]] void cssgriddStop(int ier);

}  // namespace torva
