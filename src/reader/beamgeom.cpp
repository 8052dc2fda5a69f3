/*
 * Computes the length and the orthonormal local axes of one beam element from its node
 * co-ordinates, then prints the element's listing row. A degenerate element returns early, before
 * anything is stored, so the caller has to test the status before it uses BEAMLEN or AXESBEAM.
 * Results go out through table views passed by const reference, and the writes touch nothing but
 * the entries of element e.
 */
#include "reader/beamgeom.h"

#include <cmath>

#include "frame/globpar.h"
#include "frame/io.h"

namespace torva {

BeamGeomStatus BEAMGEOM(const Mat2<int32_t>& NODESOFBEAM, const Mat2<double>& BEAMLEN,
                        const Mat3<double>& AXESBEAM, const Mat2<double>& COORD,
                        const Vec1<int32_t>& TYPEBEAM, int e, int NDIM, int NNODE) {
  (void)NNODE;
  const int n1 = NODESOFBEAM(1, e);
  const int n2 = NODESOFBEAM(2, e);
  double d[3] = {0.0, 0.0, 0.0};
  for (int i = 1; i <= NDIM; ++i) d[i - 1] = COORD(i, n2) - COORD(i, n1);
  double sum = 0.0;
  for (int i = 0; i < NDIM; ++i) sum += d[i] * d[i];
  const double L = std::sqrt(sum);
  // The negated test also stops a NaN length, which L <= 0.0 would let through to the divisions
  // below.
  if (!(L > 0.0)) return BeamGeomStatus::ZeroLength;

  if (NDIM == 2) {
    AXESBEAM(1, 1, e) = d[0] / L;
    AXESBEAM(1, 2, e) = d[1] / L;
    AXESBEAM(2, 1, e) = -d[1] / L;
    AXESBEAM(2, 2, e) = d[0] / L;
  } else {
    const int n4 = NODESOFBEAM(4, e);
    const double v[3] = {COORD(1, n4) - COORD(1, n1), COORD(2, n4) - COORD(2, n1),
                         COORD(3, n4) - COORD(3, n1)};
    const double c[3] = {d[1] * v[2] - d[2] * v[1], d[2] * v[0] - d[0] * v[2],
                         d[0] * v[1] - d[1] * v[0]};
    const double cn = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    // c vanishes when the orientation node lies on the line through the end nodes.
    if (!(cn > 0.0)) return BeamGeomStatus::OrientationOnAxis;
    const double a1[3] = {d[0] / L, d[1] / L, d[2] / L};
    const double a3[3] = {c[0] / cn, c[1] / cn, c[2] / cn};
    // a3 and a1 are perpendicular unit vectors, so a2 needs no scaling: a1 = (1,0,0) and a3 =
    // (0,0,1) give a2 = (0,1,0).
    const double a2[3] = {a3[1] * a1[2] - a3[2] * a1[1], a3[2] * a1[0] - a3[0] * a1[2],
                          a3[0] * a1[1] - a3[1] * a1[0]};
    for (int j = 1; j <= 3; ++j) {
      AXESBEAM(1, j, e) = a1[j - 1];
      AXESBEAM(2, j, e) = a2[j - 1];
      AXESBEAM(3, j, e) = a3[j - 1];
    }
  }
  BEAMLEN(1, e) = L;
  BEAMLEN(2, e) = L;

  if (!GLOBPAR.MAKETEMHA && !GLOBPAR.MAKETEMCD) {
    std::string row = fmtI(e, 6) + fmtI(n1, 8) + fmtI(NODESOFBEAM(3, e), 8) + fmtI(n2, 8);
    if (NDIM == 3) row += fmtI(NODESOFBEAM(4, e), 8);
    row += "  " + fmtI(TYPEBEAM(e), 5) + " " + fmtE(L, 12, 4);
    listingLine(row);
  }
  return BeamGeomStatus::Ok;
}

}  // namespace torva
