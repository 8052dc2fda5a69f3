/*
 * Integrates the warping problem over one section element at a time. TORSLOAD runs first and adds
 * the load vector and the polar term; once the warping values are solved for, TORSELEM turns them
 * into gradients and the element's shares of the torsional and warping stiffness. Both take
 * quadrilateral geometry from quadPoint and share the clockwise sign convention, so a reversed
 * node order would turn the sign of the areas.
 */
#include "members/torsion.h"

#include "frame/globpar.h"

namespace torva {

namespace {

// Bilinear quadrilateral at Gauss point (i, j) of the ng-point rule: shape
// functions, derivatives of a nodal field along y and z, and the Jacobian
// determinant, positive in the node order the solid element accepts.
struct QuadPoint {
  double N[4];
  double dy[4], dz[4];  // dNk/dy, dNk/dz
  double D;             // Jacobian determinant
};

// The i, j indices must belong to the ng-point rule, since the shape function tables are looked up
// without ng.
QuadPoint quadPoint(const double* y, const double* z, int i, int j, int ng) {
  const GlobPar& g = GLOBPAR;
  QuadPoint q{};
  const double area = 0.5 * ((z[2] - z[0]) * (y[3] - y[1]) - (y[2] - y[0]) * (z[3] - z[1]));
  // J1 and J2 are cross products of opposite edges and vanish for a parallelogram. The determinant
  // is then area / 4 at each point: 0.25 for a unit square, whose reference square has area 4.
  const double J1 = ((y[0] - y[1]) * (z[2] - z[3]) - (z[0] - z[1]) * (y[2] - y[3])) / 8.0;
  const double J2 = ((y[1] - y[2]) * (z[3] - z[0]) - (z[1] - z[2]) * (y[3] - y[0])) / 8.0;
  q.D = area / 4.0 + J1 * g.xgauss(i, ng) + J2 * g.xgauss(j, ng);
  double Nxi[4], Neta[4];
  double yxi = 0.0, yeta = 0.0, zxi = 0.0, zeta = 0.0;
  for (int n = 0; n < 4; ++n) {
    q.N[n] = g.shapequad(n + 1, i, j);
    Nxi[n] = g.dshquadxi(n + 1, i, j);
    Neta[n] = g.dshquadeta(n + 1, i, j);
    yxi += Nxi[n] * y[n];
    yeta += Neta[n] * y[n];
    zxi += Nxi[n] * z[n];
    zeta += Neta[n] * z[n];
  }
  for (int n = 0; n < 4; ++n) {
    // D is positive clockwise, the opposite sign of yxi zeta - yeta zxi, so the inverse Jacobian
    // divides by -D.
    q.dy[n] = (zeta * Nxi[n] - zxi * Neta[n]) / (-q.D);
    q.dz[n] = (yxi * Neta[n] - yeta * Nxi[n]) / (-q.D);
  }
  return q;
}

}  // namespace

void TORSLOAD(Mat2<const int32_t> NODSOLID, Mat2<const double> COORD, double G, double& GIp,
              Vec1<double> dfor, Mat2<const int32_t> NEQDOF, int IEL, int nn, double yc, double zc) {
  if (nn != 3 && nn != 4) return;
  double y[4], z[4];
  int eq[4];
  for (int k = 0; k < nn; ++k) {
    const int node = NODSOLID(k + 1, IEL);
    // Moving the origin to the centre of twist here lets the formulas below leave out yc and zc.
    y[k] = COORD(1, node) - yc;
    z[k] = COORD(2, node) - zc;
    eq[k] = NEQDOF(1, node);
  }
  double rhs[4] = {};
  if (nn == 3) {
    const double yb = (y[0] + y[1] + y[2]) / 3.0, zb = (z[0] + z[1] + z[2]) / 3.0;
    // The shape function gradients are constant, so the integral needs only the centroid (yb, zb)
    // and half the edge differences. The three terms sum to zero: a uniform warping does no work.
    rhs[0] = G / 2.0 * ((z[1] - z[2]) * zb + (y[1] - y[2]) * yb);
    rhs[1] = G / 2.0 * ((z[2] - z[0]) * zb + (y[2] - y[0]) * yb);
    rhs[2] = G / 2.0 * ((z[0] - z[1]) * zb + (y[0] - y[1]) * yb);
    const double I = (y[0] - y[1]) * (z[2] - z[0]) - (z[0] - z[1]) * (y[2] - y[0]);
    GIp += G * (I / 2.0) *
           (y[0] * y[0] + y[1] * y[1] + y[2] * y[2] + y[0] * y[1] + y[0] * y[2] + y[1] * y[2] +
            z[0] * z[0] + z[1] * z[1] + z[2] * z[2] + z[0] * z[1] + z[0] * z[2] + z[1] * z[2]) /
           6.0;
  } else {
    const GlobPar& g = GLOBPAR;
    const int ng = g.NGAUSSSOLID;
    for (int i = 1; i <= ng; ++i)
      for (int j = 1; j <= ng; ++j) {
        const QuadPoint q = quadPoint(y, z, i, j, ng);
        const double dA = 4.0 * g.wgauss(i, ng) * g.wgauss(j, ng) * q.D;
        double yp = 0.0, zp = 0.0;
        for (int n = 0; n < 4; ++n) {
          yp += q.N[n] * y[n];
          zp += q.N[n] * z[n];
        }
        for (int n = 0; n < 4; ++n) rhs[n] += G * (yp * q.dz[n] - zp * q.dy[n]) * dA;
        GIp += G * (yp * yp + zp * zp) * dA;
      }
  }
  for (int k = 0; k < nn; ++k)
    if (eq[k] >= 1 && eq[k] <= dfor.size()) dfor(eq[k]) += rhs[k];
}

// Here y and z come unshifted, unlike in TORSLOAD after its own shift; the gradients do not depend
// on the origin, so yc and zc enter only in the integrand.
TorsionElement TORSELEM(const double* y, const double* z, const double* w, int nn, double yc,
                        double zc, double G, double E) {
  const GlobPar& g = GLOBPAR;
  const int ng = g.NGAUSSSOLID;
  TorsionElement r;
  if (nn != 3 && nn != 4) return r;
  for (int k = 0; k < nn; ++k) r.wmean += w[k];
  r.wmean /= nn;
  double s1 = 0.0, s2 = 0.0;
  if (nn == 3) {
    const double I = (y[0] - y[1]) * (z[2] - z[0]) - (z[0] - z[1]) * (y[2] - y[0]);
    // Linear shape functions make the warping gradient constant over the triangle, so it is found
    // once, outside the point loop.
    r.dwdz = ((y[2] - y[0]) * (w[1] - w[0]) + (y[0] - y[1]) * (w[2] - w[0])) / I;
    r.dwdy = (-(z[2] - z[0]) * (w[1] - w[0]) - (z[0] - z[1]) * (w[2] - w[0])) / I;
    const int npt = g.npttri(ng);
    for (int p = 1; p <= npt; ++p) {
      double yp = 0.0, zp = 0.0, wp = 0.0;
      for (int k = 0; k < 3; ++k) {
        const double L = g.shapetri(k + 1, p, ng);
        yp += L * y[k];
        zp += L * z[k];
        wp += L * w[k];
      }
      const double W = g.wtri(p, ng);
      const double a = yp - yc - r.dwdz, b = zp - zc + r.dwdy;
      s1 += W * (a * a + b * b);
      s2 += W * wp * wp;
    }
    r.GJe = G * I * s1;
    r.EIwe = E * I * s2;
    return r;
  }
  for (int i = 1; i <= ng; ++i)
    for (int j = 1; j <= ng; ++j) {
      const QuadPoint q = quadPoint(y, z, i, j, ng);
      double yp = 0.0, zp = 0.0, wp = 0.0, dy = 0.0, dz = 0.0;
      for (int n = 0; n < 4; ++n) {
        yp += q.N[n] * y[n];
        zp += q.N[n] * z[n];
        wp += q.N[n] * w[n];
        dy += q.dy[n] * w[n];
        dz += q.dz[n] * w[n];
      }
      // Overwritten at each point, so the last one remains; the integrals use the local dy and dz
      // instead.
      r.dwdy = dy;
      r.dwdz = dz;
      // The weights are half weights: four times their product is the
      // weight of the point on the square [-1, 1]^2.
      const double dA = 4.0 * g.wgauss(i, ng) * g.wgauss(j, ng) * q.D;
      const double a = yp - yc - dz, b = zp - zc + dy;
      s1 += dA * (a * a + b * b);
      s2 += dA * wp * wp;
    }
  r.GJe = G * s1;
  r.EIwe = E * s2;
  return r;
}

}  // namespace torva
