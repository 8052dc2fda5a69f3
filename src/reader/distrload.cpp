/*
 * Converts loads spread along beams or over shells into nodal forces and moments and adds them to
 * one row of VLOAD. Beam loads are taken in local axes, integrated there in closed form and turned
 * to global axes by addEnd; shell loads stay global and are shared out by area. Contributions go
 * through addDof, which accumulates, so several loads on one element add up and the row must hold
 * its starting values before the first call. The number of dimensions comes from GLOBPAR, which
 * has to be set beforehand.
 */
#include "reader/distrload.h"

#include <array>
#include <cmath>
#include <string>

#include "frame/globpar.h"
#include "frame/io.h"
#include "frame/tools.h"

namespace torva {

namespace {

// Adds v to degree of freedom d of node n in row k, when the node has that
// degree of freedom.
void addDof(Mat2<double> VLOAD, Mat2<const int32_t> NEQDOF, int32_t k, int32_t n, int d, double v) {
  // Guards the table read below: with three rows in NEQDOF, a call for d = 4 returns here and its
  // load is dropped.
  if (d > NEQDOF.n1) return;
  const int32_t e = NEQDOF(d, n);
  if (e == 0) return;
  VLOAD(k, e) += v;
}

// Global components of a local vector: Rt . local.
std::array<double, 3> toGlobal(std::span<const double> R, int ndim, const std::array<double, 3>& l) {
  std::array<double, 3> g{0.0, 0.0, 0.0};
  // R has orthonormal rows, so its transpose is its inverse and this undoes toLocal. In 2D the
  // third component stays 0.
  if (ndim == 2) MATTVEC2(M2(R.data(), 4), l[0], l[1], g[0], g[1]);
  else MATTVEC3(M3(R.data(), 9), l[0], l[1], l[2], g[0], g[1], g[2]);
  return g;
}

// Local components of a global vector: R . global.
std::array<double, 3> toLocal(std::span<const double> R, int ndim, const double* g) {
  std::array<double, 3> l{0.0, 0.0, 0.0};
  if (ndim == 2) MATVEC2(M2(R.data(), 4), g[0], g[1], l[0], l[1]);
  else MATVEC3(M3(R.data(), 9), g[0], g[1], g[2], l[0], l[1], l[2]);
  return l;
}

// Forces (local) and moment vector (local, 3D) or moment (2D) on one end node.
void addEnd(Mat2<double> VLOAD, Mat2<const int32_t> NEQDOF, int32_t k, int32_t n,
            std::span<const double> R, int ndim, const std::array<double, 3>& f,
            const std::array<double, 3>& m) {
  const auto fg = toGlobal(R, ndim, f);
  for (int d = 1; d <= ndim; ++d) addDof(VLOAD, NEQDOF, k, n, d, fg[d - 1]);
  // In 2D the moment acts about the normal of the plane, which the rotation leaves alone, so it
  // goes unrotated to degree of freedom 3. In 3D the moment vector is rotated like a force and
  // takes degrees of freedom 4 to 6.
  if (ndim == 2) {
    addDof(VLOAD, NEQDOF, k, n, 3, m[2]);
  } else {
    const auto mg = toGlobal(R, ndim, m);
    for (int d = 1; d <= 3; ++d) addDof(VLOAD, NEQDOF, k, n, 3 + d, mg[d - 1]);
  }
}

// Echo values: each right-aligned in w columns rounded to no decimals, per
// records of `perRecord` values; the first record starts with `head`.
void echoValues(std::string head, std::span<const double> v, int w, int perRecord) {
  std::string rec = std::move(head);
  int inRec = 0;
  for (double x : v) {
    // A full record is printed only when another value follows, so the call after the loop never
    // prints an empty one: six values with perRecord = 3 give two records, the second without
    // head.
    if (inRec == perRecord) {
      listingLine(rec);
      rec.clear();
      inRec = 0;
    }
    rec += fmtF(x, w, 0);
    ++inRec;
  }
  listingLine(rec);
}

[[noreturn]] void degenerate(int32_t s, double AA) {
  fatal({" ERROR from subr. SHELL_AREA. AA<1.d-8 in element " + fmtI(s, 10),
         "   AA = " + fmt1PE(AA, 12, 4)});
}

// Local corner coordinates of shell s in its mean plane.
struct ShellPlane {
  std::array<double, 4> x{}, y{};
};

ShellPlane shellPlane(int32_t s, Mat2<const int32_t> NODSHELL, Mat2<const double> COORD) {
  double X[4][3];
  for (int j = 0; j < 4; ++j) {
    const int32_t n = NODSHELL(j + 1, s);
    for (int i = 0; i < 3; ++i) X[j][i] = COORD(i + 1, n);
  }
  double e1[3], e2[3], u1[3], u2[3], nv[3], t1[3], t2[3];
  for (int i = 0; i < 3; ++i) {
    // e1 and e2 are twice the vectors between the midpoints of opposite sides, so they are defined
    // for a warped shell too, whose corners share no plane.
    e1[i] = X[1][i] + X[2][i] - X[0][i] - X[3][i];
    e2[i] = X[2][i] + X[3][i] - X[0][i] - X[1][i];
  }
  const double ee1 = e1[0] * e1[0] + e1[1] * e1[1] + e1[2] * e1[2];
  // ee1 is a squared length: the limit means 1.0E-4 for e1, or 5.0E-5 between the midpoints.
  if (ee1 < 1.0E-8) degenerate(s, ee1);
  const double l1 = std::sqrt(ee1);
  const double l2 = std::sqrt(e2[0] * e2[0] + e2[1] * e2[1] + e2[2] * e2[2]);
  for (int i = 0; i < 3; ++i) {
    u1[i] = e1[i] / l1;
    u2[i] = e2[i] / l2;
  }
  VECTPROD(V3(u1, 3), V3(u2, 3), std::span<double, 3>(nv, 3));
  // For unit vectors u1 and u2 this is the squared sine of the angle between them, so the test
  // rejects nearly parallel directions whatever the size of the shell.
  const double nn = nv[0] * nv[0] + nv[1] * nv[1] + nv[2] * nv[2];
  // A NaN (e2 of zero length) fails this test as well.
  if (!(nn >= 1.0E-8)) degenerate(s, nn);
  const double ln = std::sqrt(nn);
  for (double& c : nv) c /= ln;
  double u2n[3];
  // u2 x nv is u2 turned by 90 degrees in the plane, towards u1. Adding u1 gives the bisector, so
  // t1 favours neither direction when the shell is skewed; for a rectangle u2n equals u1 and t1 is
  // u1 itself.
  VECTPROD(V3(u2, 3), V3(nv, 3), std::span<double, 3>(u2n, 3));
  for (int i = 0; i < 3; ++i) t1[i] = u1[i] + u2n[i];
  const double lt = std::sqrt(t1[0] * t1[0] + t1[1] * t1[1] + t1[2] * t1[2]);
  for (double& c : t1) c /= lt;
  VECTPROD(V3(nv, 3), V3(t1, 3), std::span<double, 3>(t2, 3));
  double c[3];
  for (int i = 0; i < 3; ++i) c[i] = (X[0][i] + X[1][i] + X[2][i] + X[3][i]) / 4.0;
  ShellPlane p;
  for (int j = 0; j < 4; ++j) {
    double d[3];
    // Only the parts along t1 and t2 are kept below. The offset normal to the mean plane is
    // dropped, so a warped shell is measured by its projection.
    for (int i = 0; i < 3; ++i) d[i] = X[j][i] - c[i];
    p.x[j] = t1[0] * d[0] + t1[1] * d[1] + t1[2] * d[2];
    p.y[j] = t2[0] * d[0] + t2[1] * d[1] + t2[2] * d[2];
  }
  return p;
}

// Jacobian determinant of the bilinear map at Gauss point g (0..3).
double detJ(const ShellPlane& p, int g) {
  // The corners run around the element while the Gauss points run row by row, hence two sets of
  // signs that differ in their last two XI entries.
  static constexpr double XI[4] = {-1.0, 1.0, 1.0, -1.0};
  static constexpr double ETA[4] = {-1.0, -1.0, 1.0, 1.0};
  const double a = 1.0 / std::sqrt(3.0);
  static constexpr double GXI[4] = {-1.0, 1.0, -1.0, 1.0};
  static constexpr double GETA[4] = {-1.0, -1.0, 1.0, 1.0};
  const double xi = GXI[g] * a, eta = GETA[g] * a;
  double xx = 0.0, xe = 0.0, yx = 0.0, ye = 0.0;
  for (int j = 0; j < 4; ++j) {
    const double dxi = XI[j] * (1.0 + ETA[j] * eta) / 4.0;
    const double deta = ETA[j] * (1.0 + XI[j] * xi) / 4.0;
    xx += p.x[j] * dxi;
    xe += p.x[j] * deta;
    yx += p.y[j] * dxi;
    ye += p.y[j] * deta;
  }
  return xx * ye - xe * yx;
}

// The four-point area sum, the points added in their order. It is called
// once per shell while the loads are read: four determinants are far less
// work than waking a team of threads, so it runs on the reading thread.
double areaSum(const ShellPlane& p) {
  // The weights of the two-point Gauss rule are 1, so the determinants add up as they are: a 2 by
  // 4 rectangle gives 1 x 2 = 2 at each point and 8 in total.
  double area = 0.0;
  for (int g = 0; g < 4; ++g) area += detJ(p, g);
  return area;
}

}  // namespace

void addTrapezoidalLoad(int32_t b, Mat2<const double> BEAMLEN, std::span<const double> Q,
                        Mat2<const int32_t> NODESOFBEAM, Mat2<const int32_t> NEQDOF,
                        Mat2<double> VLOAD, int32_t k, std::span<const double> R, bool LOCAL) {
  const int ndim = GLOBPAR.NDIM;
  const double L = BEAMLEN(1, b);
  std::array<double, 3> q1{0.0, 0.0, 0.0}, q2{0.0, 0.0, 0.0};
  if (LOCAL) {
    for (int i = 0; i < ndim; ++i) {
      q1[i] = Q[i];
      q2[i] = Q[ndim + i];
    }
  } else {
    q1 = toLocal(R, ndim, Q.data());
    q2 = toLocal(R, ndim, Q.data() + ndim);
  }
  const int32_t n1 = NODESOFBEAM(1, b), n2 = NODESOFBEAM(2, b), n3 = NODESOFBEAM(3, b);
  const double LL20 = L * L / 20.0;

  // Axial load is shared with linear weights, lateral load with those of a cubic beam. For q1 = q2
  // = q each end gets qL/2, and the moment is (1 + 2/3) qL^2/20 = qL^2/12, the value DISTRBM uses.
  std::array<double, 3> f{(2.0 * q1[0] + q2[0]) * L / 6.0, (7.0 * q1[1] + 3.0 * q2[1]) * L / 20.0,
                          (7.0 * q1[2] + 3.0 * q2[2]) * L / 20.0};
  // The y moment has the opposite sign to the z moment because a positive turn about y moves the
  // beam axis towards -z.
  std::array<double, 3> m{0.0, -(q1[2] + 2.0 * q2[2] / 3.0) * LL20, (q1[1] + 2.0 * q2[1] / 3.0) * LL20};
  if (ndim == 2) f[2] = 0.0;
  addEnd(VLOAD, NEQDOF, k, n1, R, ndim, f, m);

  // Mirror image of the first end: q1 and q2 trade weights and the moments change sign. A lateral
  // load rising from 0 to q gives 3qL/20 at N1 and 7qL/20 here, together the resultant qL/2.
  f = {(q1[0] + 2.0 * q2[0]) * L / 6.0, (3.0 * q1[1] + 7.0 * q2[1]) * L / 20.0,
       (3.0 * q1[2] + 7.0 * q2[2]) * L / 20.0};
  m = {0.0, (2.0 * q1[2] / 3.0 + q2[2]) * LL20, -(2.0 * q1[1] / 3.0 + q2[1]) * LL20};
  if (ndim == 2) f[2] = 0.0;
  addEnd(VLOAD, NEQDOF, k, n2, R, ndim, f, m);

  // Axial degree of freedom of the middle node, local as it stands.
  if (n3 > 0) addDof(VLOAD, NEQDOF, k, n3, 1, L * (q1[0] + q2[0]) / 3.0);
}

void TRAPLOAD(int32_t b, Mat2<const double> BEAMLEN, std::span<const double> Q,
              Mat2<const int32_t> NODESOFBEAM, Mat2<const int32_t> NEQDOF, Mat2<double> VLOAD,
              int32_t k, std::span<const double> R, bool LOCAL) {
  const int ndim = GLOBPAR.NDIM;
  // Q must hold at least 2 x NDIM values. In 3D all six fit on the first record.
  echoValues(std::string(LOCAL ? " TRAPEZOIDAL LOAD IN LOCAL AXES ON ELEMENT"
                               : " TRAPEZOIDAL LOAD IN GLOBAL AXES ON ELEMENT") +
                 fmtI(b, 4) + " :",
             Q.first(2 * static_cast<std::size_t>(ndim)), 11, 6);
  addTrapezoidalLoad(b, BEAMLEN, Q, NODESOFBEAM, NEQDOF, VLOAD, k, R, LOCAL);
}

void DISTRBM(int32_t b, Mat2<const double> BEAMLEN, std::span<const double> Q,
             Mat2<const int32_t> NODESOFBEAM, Mat2<const int32_t> NEQDOF, Mat2<double> VLOAD,
             int32_t k, std::span<const double> R) {
  const int ndim = GLOBPAR.NDIM;
  echoValues(" DISTRIBUTED LOAD ON ELEMENT" + fmtI(b, b < 1000 ? 3 : 4) + " :",
             Q.first(static_cast<std::size_t>(ndim)), 11, 3);
  const double L = BEAMLEN(1, b);
  const double h = L / 2.0;
  const int32_t n1 = NODESOFBEAM(1, b), n2 = NODESOFBEAM(2, b);
  const auto q = toLocal(R, ndim, Q.data());
  const std::array<double, 3> f{q[0] * h, q[1] * h, ndim == 3 ? q[2] * h : 0.0};
  const double LL12 = L * L / 12.0;
  if (ndim == 2) {
    // Equal to q[1] * LL12 in exact arithmetic, but multiplied in another order, so the last digit
    // can differ.
    const double mm = L * L * q[1] / 12.0;
    addEnd(VLOAD, NEQDOF, k, n1, R, ndim, f, {0.0, 0.0, mm});
    addEnd(VLOAD, NEQDOF, k, n2, R, ndim, f, {0.0, 0.0, -mm});
  } else {
    addEnd(VLOAD, NEQDOF, k, n1, R, ndim, f, {0.0, -q[2] * LL12, q[1] * LL12});
    addEnd(VLOAD, NEQDOF, k, n2, R, ndim, f, {0.0, q[2] * LL12, -q[1] * LL12});
  }
}

double SHELL_AREA(int32_t s, Mat2<const int32_t> NODSHELL, Mat2<const double> COORD) {
  return areaSum(shellPlane(s, NODSHELL, COORD));
}

void DISTRSHELL(int32_t s, Mat2<const int32_t> NODSHELL, Mat2<const double> COORD,
                std::span<const double> Q, int32_t k, Mat2<double> VLOAD,
                Mat2<const int32_t> NEQDOF) {
  const int ndim = GLOBPAR.NDIM;
  echoValues(" DISTR. LOAD ON SHELL ELEMENT" + fmtI(s, 6) + " :",
             Q.first(static_cast<std::size_t>(ndim)), 10, 3);
  // A degenerate shell ends the run here, after its echo record has been written.
  const double AA = areaSum(shellPlane(s, NODSHELL, COORD));
  for (int j = 1; j <= 4; ++j) {
    const int32_t n = NODSHELL(j, s);
    // The shares are equal whatever the shape of the shell, and no moments arise: AA = 8 and Q = 3
    // put 6 on each corner.
    for (int i = 1; i <= ndim; ++i) addDof(VLOAD, NEQDOF, k, n, i, AA * Q[i - 1] / 4.0);
  }
}

}  // namespace torva
