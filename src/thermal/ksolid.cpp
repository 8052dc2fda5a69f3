#include "thermal/ksolid.h"

#include <array>
#include <cstring>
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

// Two doubles operated on lane by lane: IEEE operations, each lane exactly
// the scalar one.
using V2 = double __attribute__((vector_size(16)));
inline V2 load2(const double* p) {
  V2 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void store2(double* p, V2 v) { std::memcpy(p, &v, sizeof v); }

// Element state shared by the point loop, gathered once per element.
// (No member initialisers: every field is set before the points read it.)
struct Element {
  const KSolidArgs* a;
  const ThermalFamily* family;
  Mat2<const double> prop;  // the material parameters, as MATER4 reads them
  double teta;              // TETA of the run
  double oneMinusTeta;
  bool anisotropic;  // timber with a grain ratio other than 1
  double ratio;      // timber: conductivity along the grain / across it
  double e[3][3];    // timber: the grain triad e1, e2, e3 (rows)
  // Nodal temperatures of the element's nodes: iterate and start of step
  // side by side, highest.
  alignas(16) double TT0[8][2];
  double Tmax[8];
};

// Accumulated matrices of the element, column-major NNE x NNE, each entry
// summed over the points from 0 in point order (the first point sets them).
template <int NNE>
struct Sums {
  double ke[NNE * NNE];
  double ce[NNE * NNE];
};

// Adds the contribution of one integration point in thermal use:
// KE += wD Bt k B and CE += wD rhoc N Nt, with the conductivity and the heat
// capacity of the material over the step at the point's temperatures. When
// UPPER, only the entries on and above the diagonal are formed (the caller
// mirrors them); FIRST for the first point of the element.
template <int NNE, int ND, bool UPPER, bool FIRST>
void pointContribution(const Element& el, const double (&N)[8], const double (&B)[3][8], double wD,
                       Sums<NNE>& s) {
  const KSolidArgs& a = *el.a;
  V2 TT0 = V2{0.0, 0.0};
  double Tmax = 0.0;
  for (int n = 0; n < NNE; ++n) {
    TT0 = TT0 + N[n] * load2(el.TT0[n]);
    Tmax += N[n] * el.Tmax[n];
  }
  const double T = TT0[0], T0 = TT0[1];
  // Temperature at the end of the step from the iterate at the weighted time.
  const double T1 = (T - el.oneMinusTeta * T0) / el.teta;
  double lambda = 0.0, rhoc = 0.0;
  if (a.properties)
    a.properties(T0, T, T1, Tmax, a.name, a.water, lambda, rhoc, a.IMAT, a.PROP);
  else
    MATER4(T0, T, T1, Tmax, *el.family, a.name, a.water, lambda, rhoc, a.IMAT, el.prop);

  // k B (ND x NNE). The isotropic tensor is lambda on the diagonal: each row
  // of k B is lambda times the row of B (the zero terms of the sum change no
  // bit of the products below).
  double kB[3][8];
  if (el.anisotropic) {
    // Timber: K1 = r lambda along the grain e1, lambda across it (e2, e3).
    const double K[3] = {el.ratio * lambda, lambda, lambda};
    double k[3][3];
    for (int p = 0; p < ND; ++p)
      for (int q = 0; q < ND; ++q) {
        double t = 0.0;
        for (int i = 0; i < 3; ++i) t += K[i] * el.e[i][p] * el.e[i][q];
        k[p][q] = t;
      }
    for (int n = 0; n < NNE; ++n)
      for (int p = 0; p < ND; ++p) {
        double t = 0.0;
        for (int q = 0; q < ND; ++q) t += k[p][q] * B[q][n];
        kB[p][n] = t;
      }
  } else if constexpr (NNE % 2 == 0) {
    for (int p = 0; p < ND; ++p)
      for (int n = 0; n < NNE; n += 2) store2(&kB[p][n], lambda * load2(&B[p][n]));
  } else {
    for (int p = 0; p < ND; ++p)
      for (int n = 0; n < NNE; ++n) kB[p][n] = lambda * B[p][n];
  }

  // Bt (k B), each sum over the axes in their order, and wD rhoc N Nt.
  const double wr = wD * rhoc;
  alignas(16) double wrN[NNE];
  for (int i = 0; i < NNE; ++i) wrN[i] = wr * N[i];
  if constexpr (NNE % 2 == 0) {
    // Two rows at a time: each lane does the scalar operations in their
    // order. (With UPPER, the pair that holds the diagonal of an even column
    // forms one entry below it as well.)
    for (int j = 0; j < NNE; ++j) {
      const double nj = N[j];
      V2 k[ND];
      for (int p = 0; p < ND; ++p) k[p] = V2{kB[p][j], kB[p][j]};
      for (int i = 0; i < (UPPER ? j + 1 : NNE); i += 2) {
        V2 t = V2{0.0, 0.0};
        for (int p = 0; p < ND; ++p) t = t + load2(&B[p][i]) * k[p];
        double* ke = &s.ke[i + NNE * j];
        double* ce = &s.ce[i + NNE * j];
        if (FIRST) {
          store2(ke, V2{0.0, 0.0} + wD * t);
          store2(ce, V2{0.0, 0.0} + load2(&wrN[i]) * nj);
        } else {
          store2(ke, load2(ke) + wD * t);
          store2(ce, load2(ce) + load2(&wrN[i]) * nj);
        }
      }
    }
  } else {
    for (int j = 0; j < NNE; ++j) {
      const int last = UPPER ? j + 1 : NNE;
      for (int i = 0; i < last; ++i) {
        double t = 0.0;
        for (int p = 0; p < ND; ++p) t += B[p][i] * kB[p][j];
        if (FIRST) {
          s.ke[i + NNE * j] = 0.0 + wD * t;
          s.ce[i + NNE * j] = 0.0 + wrN[i] * N[j];
        } else {
          s.ke[i + NNE * j] += wD * t;
          s.ce[i + NNE * j] += wrN[i] * N[j];
        }
      }
    }
  }
}

// A 3D point: Jacobian from the natural derivatives, its determinant, the
// gradients, then the point's contribution.
template <int NNE, bool UPPER>
void solidPoint(const Element& el, const double (&xy)[8][2], const double (&z)[8], const double (&N)[8],
                const double (&dN)[3][8], double w, bool first, Sums<NNE>& s) {
  // J(i, j) = d x_j / d xi_i, column-major.
  std::array<double, 9> J;
  for (int i = 0; i < 3; ++i) {
    V2 sxy = V2{0.0, 0.0};
    double sz = 0.0;
    for (int n = 0; n < NNE; ++n) {
      sxy = sxy + dN[i][n] * load2(xy[n]);
      sz += dN[i][n] * z[n];
    }
    J[i] = sxy[0];
    J[i + 3] = sxy[1];
    J[i + 6] = sz;
  }
  double D = 0.0;
  DET3(J, D);
  if (!(D > 0.0)) jacobianError(el.a->IEL);
  INV3(J, D);
  alignas(16) double B[3][8];
  for (int i = 0; i < 3; ++i)
    for (int n = 0; n < NNE; n += 2)
      store2(&B[i][n], J[i] * load2(&dN[0][n]) + J[i + 3] * load2(&dN[1][n]) + J[i + 6] * load2(&dN[2][n]));
  if (first)
    pointContribution<NNE, 3, UPPER, true>(el, N, B, w * D, s);
  else
    pointContribution<NNE, 3, UPPER, false>(el, N, B, w * D, s);
}

// What of the sums goes to KE and CE: all of them, the upper triangle
// copied onto the lower one (exact symmetry), or the upper triangle alone.
enum class Store { Full, Mirror, Upper };

template <int NNE>
void store(const KSolidArgs& a, const Sums<NNE>& s, Store how) {
  for (int j = 0; j < NNE; ++j)
    for (int i = 0; i < (how == Store::Upper ? j + 1 : NNE); ++i) {
      const int at = how == Store::Mirror && i > j ? j + NNE * i : i + NNE * j;
      a.KE(i + 1, j + 1) = s.ke[at];
      a.CE(i + 1, j + 1) = s.ce[at];
    }
}

// Coordinates of the element's nodes (also the first two side by side).
struct Geometry {
  double x[8], y[8], z[8];
  alignas(16) double xy[8][2];
};

// 3-node triangle in thermal use: constant gradients, the points of the
// triangle rule.
template <bool UPPER>
void thermalTriangle(const Element& el, const Geometry& G, double AREA) {
  const GlobPar& g = GLOBPAR;
  const double* x = G.x;
  const double* y = G.y;
  const double D = 2.0 * AREA;
  if (!(D > 0.0)) jacobianError(el.a->IEL);
  double B[3][8];
  B[0][0] = (y[2] - y[1]) / D;
  B[0][1] = (y[0] - y[2]) / D;
  B[0][2] = (y[1] - y[0]) / D;
  B[1][0] = (x[1] - x[2]) / D;
  B[1][1] = (x[2] - x[0]) / D;
  B[1][2] = (x[0] - x[1]) / D;
  const int ng = g.NGAUSSSOLID;
  const int npt = static_cast<int>(g.NPTTRI[ng - 1]);
  Sums<3> s;
  for (int p = 1; p <= npt; ++p) {
    double N[8];
    for (int c = 1; c <= 3; ++c) N[c - 1] = g.shapetri(c, p, ng);
    if (p == 1)
      pointContribution<3, 2, UPPER, true>(el, N, B, g.wtri(p, ng) * D, s);
    else
      pointContribution<3, 2, UPPER, false>(el, N, B, g.wtri(p, ng) * D, s);
  }
  store(*el.a, s, UPPER ? Store::Upper : Store::Full);
}

// 4-node quadrilateral in thermal use: the ng x ng Gauss points; only the
// upper triangles are formed, then mirrored.
void thermalQuad(const Element& el, const Geometry& G, double AREA, double A1, double A2) {
  const GlobPar& g = GLOBPAR;
  const int ng = g.NGAUSSSOLID;
  const double quarter = AREA / 4.0;
  Sums<4> s;
  for (int i = 1; i <= ng; ++i)
    for (int j = 1; j <= ng; ++j) {
      const double xi = g.xgauss(i, ng), eta = g.xgauss(j, ng);
      const double D = quarter + A1 * xi + A2 * eta;
      if (!(D > 0.0)) jacobianError(el.a->IEL);
      const double* Nq = &g.SHAPEQUAD[GlobPar::ix3(1, i, j, 4, 3)];
      const double* Nxi = &g.DSHQUADXI[GlobPar::ix3(1, i, j, 4, 3)];
      const double* Neta = &g.DSHQUADETA[GlobPar::ix3(1, i, j, 4, 3)];
      double N[8];
      V2 xyxi = V2{0.0, 0.0}, xyeta = V2{0.0, 0.0};
      for (int n = 0; n < 4; ++n) {
        N[n] = Nq[n];
        xyxi = xyxi + Nxi[n] * load2(G.xy[n]);
        xyeta = xyeta + Neta[n] * load2(G.xy[n]);
      }
      const double xxi = xyxi[0], yxi = xyxi[1], xeta = xyeta[0], yeta = xyeta[1];
      double B[3][8];
      for (int n = 0; n < 4; ++n) {
        B[0][n] = (yeta * Nxi[n] - yxi * Neta[n]) / (-D);
        B[1][n] = (xxi * Neta[n] - xeta * Nxi[n]) / (-D);
      }
      const double w = 4.0 * g.wgauss(i, ng) * g.wgauss(j, ng);
      if (i == 1 && j == 1)
        pointContribution<4, 2, true, true>(el, N, B, w * D, s);
      else
        pointContribution<4, 2, true, false>(el, N, B, w * D, s);
    }
  store(*el.a, s, Store::Mirror);
}

// 6-node prism: triangle rule in the base times the Gauss rule along the axis.
template <bool UPPER>
void prism(const Element& el, const Geometry& G) {
  const GlobPar& g = GLOBPAR;
  const int ng = g.NGAUSSSOLID;
  const int npt = static_cast<int>(g.NPTTRI[ng - 1]);
  Sums<6> s;
  for (int p = 1; p <= npt; ++p)
    for (int k = 1; k <= ng; ++k) {
      double N[8], dN[3][8];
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
      solidPoint<6, UPPER>(el, G.xy, G.z, N, dN, 2.0 * g.wtri(p, ng) * g.wgauss(k, ng),
                    p == 1 && k == 1, s);
    }
  store(*el.a, s, UPPER ? Store::Upper : Store::Full);
}

// 8-node brick: the ng x ng x ng Gauss points.
template <bool UPPER>
void brick(const Element& el, const Geometry& G) {
  const GlobPar& g = GLOBPAR;
  const int ng = g.NGAUSSSOLID;
  Sums<8> s;
  for (int i = 1; i <= ng; ++i)
    for (int j = 1; j <= ng; ++j)
      for (int k = 1; k <= ng; ++k) {
        const int at = GlobPar::ix4(1, i, j, k);
        double N[8], dN[3][8];
        for (int n = 0; n < 8; ++n) {
          N[n] = g.SHAPEHEXA[at + n];
          dN[0][n] = g.DSHHEXAXI[at + n];
          dN[1][n] = g.DSHHEXAETA[at + n];
          dN[2][n] = g.DSHHEXAZETA[at + n];
        }
        const double w = 8.0 * g.wgauss(i, ng) * g.wgauss(j, ng) * g.wgauss(k, ng);
        solidPoint<8, UPPER>(el, G.xy, G.z, N, dN, w, i == 1 && j == 1 && k == 1, s);
      }
  store(*el.a, s, UPPER ? Store::Upper : Store::Full);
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

  if (nne != 3 && nne != 4 && nne != 6 && nne != 8) {
    for (int i = 1; i <= nne; ++i)
      for (int j = 1; j <= nne; ++j) {
        a.KE(i, j) = 0.0;
        if (thermal) a.CE(i, j) = 0.0;
      }
    const std::string msg = freeLine("Error from subroutine KSOLID. nsol is not correct");
    listingLine(msg);
    consoleLine(msg);
    return;
  }

  if (thermal && !a.family) {
    // The family found from the name for this call.
    const ThermalFamily found = thermalFamily(a.name, a.water);
    KSolidArgs b = a;
    b.family = &found;
    KSOLID(b);
    return;
  }

  Element el;
  el.a = &a;
  el.prop = a.PROP;
  el.anisotropic = false;
  el.ratio = 1.0;
  el.teta = g.TETA;
  el.oneMinusTeta = 1.0 - g.TETA;
  el.family = a.family;
  if (thermal && el.family->kind == ThermalFamily::Kind::Timber) {
    el.ratio = a.PROP(4, a.IMAT);
    // A ratio of exactly 1 is the isotropic tensor, not the rounded sum over
    // the triad.
    el.anisotropic = el.ratio != 1.0;
    for (int i = 0; i < 3; ++i)
      for (int c = 0; c < 3; ++c) el.e[i][c] = a.PROP(9 + 3 * i + c, a.IMAT);
  }

  int nodes[8] = {};
  Geometry G;
  double* x = G.x;
  double* y = G.y;
  for (int n = 0; n < nne; ++n) {
    nodes[n] = a.NODSOLID(n + 1, a.IEL);
    x[n] = a.COORD(1, nodes[n]);
    y[n] = a.COORD(2, nodes[n]);
    G.xy[n][0] = x[n];
    G.xy[n][1] = y[n];
    if (ndim == 3) G.z[n] = a.COORD(3, nodes[n]);
    if (thermal) {
      const int row = a.NEQDOF(1, nodes[n]);
      el.TT0[n][0] = a.TEMPNODE(row, 1);
      el.TT0[n][1] = a.TEMPNODE(row, 2);
      el.Tmax[n] = a.TEMPNODE(row, 3);
    }
  }

  const int ng = g.NGAUSSSOLID;
  double AREA = 0.0;

  if (nne == 3) {
    AREA = 0.5 * ((y[2] - y[0]) * (x[0] - x[1]) - (x[2] - x[0]) * (y[0] - y[1]));
    if (torsion) {
      if (!(AREA > 0.0)) jacobianError(a.IEL);
      const double c = 0.25 * a.COND / AREA;
      const double b[3] = {y[1] - y[2], y[2] - y[0], y[0] - y[1]};
      const double d[3] = {x[1] - x[2], x[2] - x[0], x[0] - x[1]};
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) a.KE(i + 1, j + 1) = c * (b[i] * b[j] + d[i] * d[j]);
    } else {
      if (a.upperOnly)
        thermalTriangle<true>(el, G, AREA);
      else
        thermalTriangle<false>(el, G, AREA);
    }
  } else if (nne == 4) {
    AREA = 0.5 * ((y[2] - y[0]) * (x[3] - x[1]) - (x[2] - x[0]) * (y[3] - y[1]));
    if (!(AREA > 0.0)) areaError(AREA, a.IEL, nodes);
    const double A1 = ((x[0] - x[1]) * (y[2] - y[3]) - (y[0] - y[1]) * (x[2] - x[3])) / 8.0;
    const double A2 = ((x[1] - x[2]) * (y[3] - y[0]) - (y[1] - y[2]) * (x[3] - x[0])) / 8.0;
    if (torsion) {
      // The Laplace matrix times the shear modulus; the capacity is not formed.
      for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j) a.KE(i, j) = 0.0;
      for (int i = 1; i <= ng; ++i)
        for (int j = 1; j <= ng; ++j) {
          const double xi = g.xgauss(i, ng), eta = g.xgauss(j, ng);
          const double D = AREA / 4.0 + A1 * xi + A2 * eta;
          if (!(D > 0.0)) jacobianError(a.IEL);
          double Nxi[4], Neta[4];
          double xxi = 0.0, xeta = 0.0, yxi = 0.0, yeta = 0.0;
          for (int n = 0; n < 4; ++n) {
            Nxi[n] = g.dshquadxi(n + 1, i, j);
            Neta[n] = g.dshquadeta(n + 1, i, j);
            xxi += Nxi[n] * x[n];
            xeta += Neta[n] * x[n];
            yxi += Nxi[n] * y[n];
            yeta += Neta[n] * y[n];
          }
          double B[2][4];
          for (int n = 0; n < 4; ++n) {
            B[0][n] = (yeta * Nxi[n] - yxi * Neta[n]) / (-D);
            B[1][n] = (xxi * Neta[n] - xeta * Nxi[n]) / (-D);
          }
          const double w = 4.0 * g.wgauss(i, ng) * g.wgauss(j, ng);
          for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
              a.KE(r + 1, c + 1) += w * D * a.COND * (B[0][r] * B[0][c] + B[1][r] * B[1][c]);
        }
      // Exact symmetry: the upper triangle is copied onto the lower one.
      for (int r = 2; r <= 4; ++r)
        for (int c = 1; c < r; ++c) a.KE(r, c) = a.KE(c, r);
    } else {
      thermalQuad(el, G, AREA, A1, A2);
    }
  } else if (nne == 6) {
    if (a.upperOnly)
      prism<true>(el, G);
    else
      prism<false>(el, G);
  } else {
    if (a.upperOnly)
      brick<true>(el, G);
    else
      brick<false>(el, G);
  }

  // Fibre records of a 2D element in the first pass of a run that makes a
  // beam-section file or of a torsion run.
  if ((nne == 3 || nne == 4) && fibreRecordsDue()) {
    SectionFibre fib;
    fib.AREA = AREA;
    // The centroid of the element.
    if (nne == 3) {
      fib.yc = (x[0] + x[1] + x[2]) / 3.0;
      fib.zc = (y[0] + y[1] + y[2]) / 3.0;
    } else {
      fib.yc = (x[0] + x[1] + x[2] + x[3]) / 4.0;
      fib.zc = (y[0] + y[1] + y[2] + y[3]) / 4.0;
    }
    fib.IMAT = a.IMAT;
    fib.EPSR = a.EPSRSOLID(a.IEL);
    writeFibreRecords(fib, a.IEL, a.AREAFIB, a.ISYMAXES, a.NSYMAXES, a.COORD, a.WIDTH);
  }
}

}  // namespace torva
