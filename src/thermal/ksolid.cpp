#include "thermal/ksolid.h"

#include <array>
#include <span>
#include <string>

#include "frame/dense.h"
#include "frame/globpar.h"
#include "frame/tools.h"
#include "frame/io.h"
#include "thermal/fibres.h"
#include "thermal/mater4.h"

namespace torva {

namespace {

[[noreturn]] void jacobianError(int iel) {
  fatal({"", " ERROR in KSOLID.",
         "   Determinant of the Jacobian < 0 in element : " + fmtI(iel, 6),
         "   This may be due to the fact that:",
         "     either the nodes of this element are not given in the appropriate order,",
         "     or the shape of the element is concave."});
}

[[noreturn]] void areaError(double area, int iel, const int nodes[4]) {
  std::string nl = "   The nodes are : ";
  for (int k = 0; k < 4; ++k) nl += fmtI(nodes[k], 5);
  fatal({" ERROR in subr. KSOLID.", "   AREA =" + fmtG(area, 10, 3) + " < 0 in element" + fmtI(iel, 5),
         nl});
}

// Element state shared by the point loop.
struct Element {
  const KSolidArgs* a = nullptr;
  int nne = 0;
  int ndim = 0;
  bool wood = false;
  const ThermalFamily* family = nullptr;
  double temp[8][3] = {};  // nodal temperatures: iterate, start of step, highest
};

// Adds the contribution of one integration point in thermal use:
// KE += wD Bt k B and CE += wD rhoc N Nt, with the conductivity and the heat
// capacity of the material over the step at the point's temperatures.
void pointContribution(const Element& el, const double N[8], const double B[3][8], double wD) {
  const KSolidArgs& a = *el.a;
  const GlobPar& g = GLOBPAR;
  double T = 0.0, T0 = 0.0, Tmax = 0.0;
  for (int n = 0; n < el.nne; ++n) {
    T += N[n] * el.temp[n][0];
    T0 += N[n] * el.temp[n][1];
    Tmax += N[n] * el.temp[n][2];
  }
  // Temperature at the end of the step from the iterate at the weighted time.
  const double T1 = (T - (1.0 - g.TETA) * T0) / g.TETA;
  double lambda = 0.0, rhoc = 0.0;
  if (a.properties)
    a.properties(T0, T, T1, Tmax, a.name, a.water, lambda, rhoc, a.IMAT, a.PROP);
  else
    MATER4(T0, T, T1, Tmax, *el.family, a.name, a.water, lambda, rhoc, a.IMAT, a.PROP);

  // Conductivity tensor.
  double k[3][3] = {};
  const int nd = el.ndim;
  const double ratio = el.wood ? a.PROP(4, a.IMAT) : 1.0;
  if (el.wood && ratio != 1.0) {
    // Timber: K1 = r lambda along the grain e1, lambda across it (e2, e3).
    // A ratio of exactly 1 is the isotropic tensor below, not the rounded
    // sum over the triad.
    const double r = ratio;
    const double K[3] = {r * lambda, lambda, lambda};
    double e[3][3];
    for (int i = 0; i < 3; ++i)
      for (int c = 0; c < 3; ++c) e[i][c] = a.PROP(9 + 3 * i + c, a.IMAT);
    for (int p = 0; p < nd; ++p)
      for (int q = 0; q < nd; ++q) {
        double s = 0.0;
        for (int i = 0; i < 3; ++i) s += K[i] * e[i][p] * e[i][q];
        k[p][q] = s;
      }
  } else {
    for (int p = 0; p < nd; ++p) k[p][p] = lambda;
  }

  // Bt k B with B and k B column-major (NDIM x NNE), formed here on the
  // stack: direct loops over the few shape functions, no shared buffer.
  const int nne = el.nne;
  double Bc[3 * 8], kB[3 * 8], BtkB[8 * 8];
  for (int n = 0; n < nne; ++n)
    for (int p = 0; p < nd; ++p) {
      Bc[p + nd * n] = B[p][n];
      double s = 0.0;
      for (int q = 0; q < nd; ++q) s += k[p][q] * B[q][n];
      kB[p + nd * n] = s;
    }
  // Bt (k B), each sum over the axes in their order.
  for (int j = 0; j < nne; ++j)
    for (int i = 0; i < nne; ++i) {
      double t = 0.0;
      for (int p = 0; p < nd; ++p) t += Bc[p + nd * i] * kB[p + nd * j];
      BtkB[i + nne * j] = t;
    }
  for (int j = 0; j < nne; ++j)
    for (int i = 0; i < nne; ++i) {
      a.KE(i + 1, j + 1) += wD * BtkB[i + nne * j];
      a.CE(i + 1, j + 1) += wD * rhoc * N[i] * N[j];
    }
}

// A 3D point: Jacobian from the natural derivatives, its determinant, the
// gradients, then the point's contribution.
void solidPoint(const Element& el, const double x[8], const double y[8], const double z[8],
                const double N[8], const double dN[3][8], double w) {
  // J(i, j) = d x_j / d xi_i, column-major.
  std::array<double, 9> J;
  for (int i = 0; i < 3; ++i) {
    double sx = 0.0, sy = 0.0, sz = 0.0;
    for (int n = 0; n < el.nne; ++n) {
      sx += dN[i][n] * x[n];
      sy += dN[i][n] * y[n];
      sz += dN[i][n] * z[n];
    }
    J[i] = sx;
    J[i + 3] = sy;
    J[i + 6] = sz;
  }
  double D = 0.0;
  DET3(J, D);
  if (!(D > 0.0)) jacobianError(el.a->IEL);
  INV3(J, D);
  double B[3][8];
  for (int i = 0; i < 3; ++i)
    for (int n = 0; n < el.nne; ++n)
      B[i][n] = J[i] * dN[0][n] + J[i + 3] * dN[1][n] + J[i + 6] * dN[2][n];
  pointContribution(el, N, B, w * D);
}

}  // namespace

void KSOLID(const KSolidArgs& a) {
  const GlobPar& g = GLOBPAR;
  const int nne = a.NNE;
  const int ndim = g.NDIM;
  const bool torsion = g.TORSION;
  const bool solid3d = nne == 6 || nne == 8;
  // Prisms and bricks are always formed as in thermal use.
  const bool thermal = !torsion || solid3d;

  for (int i = 1; i <= nne; ++i)
    for (int j = 1; j <= nne; ++j) {
      a.KE(i, j) = 0.0;
      if (thermal) a.CE(i, j) = 0.0;
    }

  if (nne != 3 && nne != 4 && nne != 6 && nne != 8) {
    const std::string msg = freeLine("Error from subroutine KSOLID. nsol is not correct");
    listingLine(msg);
    consoleLine(msg);
    return;
  }

  Element el;
  el.a = &a;
  el.nne = nne;
  el.ndim = ndim;
  ThermalFamily found;
  if (thermal && !a.family) found = thermalFamily(a.name, a.water);
  el.family = a.family ? a.family : &found;
  el.wood = thermal && el.family->kind == ThermalFamily::Kind::Timber;

  int nodes[8] = {};
  double x[8] = {}, y[8] = {}, z[8] = {};
  for (int n = 0; n < nne; ++n) {
    nodes[n] = a.NODSOLID(n + 1, a.IEL);
    x[n] = a.COORD(1, nodes[n]);
    y[n] = a.COORD(2, nodes[n]);
    if (ndim == 3) z[n] = a.COORD(3, nodes[n]);
    if (thermal) {
      const int row = a.NEQDOF(1, nodes[n]);
      for (int c = 0; c < 3; ++c) el.temp[n][c] = a.TEMPNODE(row, c + 1);
    }
  }

  const int ng = g.NGAUSSSOLID;
  double AREA = 0.0, yc = 0.0, zc = 0.0;

  if (nne == 3) {
    AREA = 0.5 * ((y[2] - y[0]) * (x[0] - x[1]) - (x[2] - x[0]) * (y[0] - y[1]));
    yc = (x[0] + x[1] + x[2]) / 3.0;
    zc = (y[0] + y[1] + y[2]) / 3.0;
    if (torsion) {
      if (!(AREA > 0.0)) jacobianError(a.IEL);
      const double c = 0.25 * a.COND / AREA;
      const double b[3] = {y[1] - y[2], y[2] - y[0], y[0] - y[1]};
      const double d[3] = {x[1] - x[2], x[2] - x[0], x[0] - x[1]};
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) a.KE(i + 1, j + 1) = c * (b[i] * b[j] + d[i] * d[j]);
    } else {
      const double D = 2.0 * AREA;
      if (!(D > 0.0)) jacobianError(a.IEL);
      double B[3][8] = {};
      B[0][0] = (y[2] - y[1]) / D;
      B[0][1] = (y[0] - y[2]) / D;
      B[0][2] = (y[1] - y[0]) / D;
      B[1][0] = (x[1] - x[2]) / D;
      B[1][1] = (x[2] - x[0]) / D;
      B[1][2] = (x[0] - x[1]) / D;
      const int npt = static_cast<int>(g.NPTTRI[ng - 1]);
      for (int p = 1; p <= npt; ++p) {
        double N[8] = {};
        for (int c = 1; c <= 3; ++c) N[c - 1] = g.shapetri(c, p, ng);
        pointContribution(el, N, B, g.wtri(p, ng) * D);
      }
    }
  } else if (nne == 4) {
    AREA = 0.5 * ((y[2] - y[0]) * (x[3] - x[1]) - (x[2] - x[0]) * (y[3] - y[1]));
    yc = (x[0] + x[1] + x[2] + x[3]) / 4.0;
    zc = (y[0] + y[1] + y[2] + y[3]) / 4.0;
    if (!(AREA > 0.0)) areaError(AREA, a.IEL, nodes);
    const double A1 = ((x[0] - x[1]) * (y[2] - y[3]) - (y[0] - y[1]) * (x[2] - x[3])) / 8.0;
    const double A2 = ((x[1] - x[2]) * (y[3] - y[0]) - (y[1] - y[2]) * (x[3] - x[0])) / 8.0;
    for (int i = 1; i <= ng; ++i)
      for (int j = 1; j <= ng; ++j) {
        const double xi = g.xgauss(i, ng), eta = g.xgauss(j, ng);
        const double D = AREA / 4.0 + A1 * xi + A2 * eta;
        if (!(D > 0.0)) jacobianError(a.IEL);
        double N[8] = {}, Nxi[4], Neta[4];
        double xxi = 0.0, xeta = 0.0, yxi = 0.0, yeta = 0.0;
        for (int n = 0; n < 4; ++n) {
          N[n] = g.shapequad(n + 1, i, j);
          Nxi[n] = g.dshquadxi(n + 1, i, j);
          Neta[n] = g.dshquadeta(n + 1, i, j);
          xxi += Nxi[n] * x[n];
          xeta += Neta[n] * x[n];
          yxi += Nxi[n] * y[n];
          yeta += Neta[n] * y[n];
        }
        double B[3][8] = {};
        for (int n = 0; n < 4; ++n) {
          B[0][n] = (yeta * Nxi[n] - yxi * Neta[n]) / (-D);
          B[1][n] = (xxi * Neta[n] - xeta * Nxi[n]) / (-D);
        }
        const double w = 4.0 * g.wgauss(i, ng) * g.wgauss(j, ng);
        if (torsion) {
          for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
              a.KE(r + 1, c + 1) += w * D * a.COND * (B[0][r] * B[0][c] + B[1][r] * B[1][c]);
        } else {
          pointContribution(el, N, B, w * D);
        }
      }
    // Exact symmetry: the upper triangle is copied onto the lower one.
    for (int r = 2; r <= 4; ++r)
      for (int c = 1; c < r; ++c) {
        a.KE(r, c) = a.KE(c, r);
        if (thermal) a.CE(r, c) = a.CE(c, r);
      }
  } else if (nne == 6) {
    const int npt = static_cast<int>(g.NPTTRI[ng - 1]);
    for (int p = 1; p <= npt; ++p)
      for (int k = 1; k <= ng; ++k) {
        double N[8] = {}, dN[3][8] = {};
        const double s1[2] = {g.shape1d(1, k), g.shape1d(2, k)};
        const double ds1[2] = {g.dshape1d(1, k), g.dshape1d(2, k)};
        for (int half = 0; half < 2; ++half)
          for (int c = 1; c <= 3; ++c) {
            const int n = c - 1 + 3 * half;
            N[n] = g.shapetri(c, p, ng) * s1[half];
            dN[0][n] = g.dshtrir(c, p, ng) * s1[half];
            dN[1][n] = g.dshtris(c, p, ng) * s1[half];
            dN[2][n] = g.shapetri(c, p, ng) * ds1[half];
          }
        solidPoint(el, x, y, z, N, dN, 2.0 * g.wtri(p, ng) * g.wgauss(k, ng));
      }
  } else {
    for (int i = 1; i <= ng; ++i)
      for (int j = 1; j <= ng; ++j)
        for (int k = 1; k <= ng; ++k) {
          double N[8], dN[3][8];
          for (int n = 0; n < 8; ++n) {
            N[n] = g.shapehexa(n + 1, i, j, k);
            dN[0][n] = g.dshhexaxi(n + 1, i, j, k);
            dN[1][n] = g.dshhexaeta(n + 1, i, j, k);
            dN[2][n] = g.dshhexazeta(n + 1, i, j, k);
          }
          const double w = 8.0 * g.wgauss(i, ng) * g.wgauss(j, ng) * g.wgauss(k, ng);
          solidPoint(el, x, y, z, N, dN, w);
        }
  }

  // Fibre records of a 2D element in the first pass of a run that makes a
  // beam-section file or of a torsion run.
  if ((nne == 3 || nne == 4) && fibreRecordsDue()) {
    SectionFibre fib;
    fib.AREA = AREA;
    fib.yc = yc;
    fib.zc = zc;
    fib.IMAT = a.IMAT;
    fib.EPSR = a.EPSRSOLID(a.IEL);
    writeFibreRecords(fib, a.IEL, a.AREAFIB, a.ISYMAXES, a.NSYMAXES, a.COORD, a.WIDTH);
  }
}

}  // namespace torva
