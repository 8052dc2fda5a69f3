/*
 * Forms the forces and stiffness of a plane-stress element by summing over its integration points.
 * SOLID2ST gathers coordinates and displacements, clears FE and KE, and calls INSIDE2 once per
 * point; INSIDE2 goes from derivatives to strain, calls the law, and adds the point's share. The
 * point number advances with the loops, so their order fixes which REC2D record belongs to which
 * point.
 */
#include "members/solid2st.h"

#include <string>
#include <vector>

#include "frame/globpar.h"
#include "frame/io.h"
#include "materials/lawlog.h"
#include "materials/mater.h"

namespace torva {

void INSIDE2(const double* dNr, const double* dNs, int nn, const double* x, const double* y,
             std::span<const double> u, long IPT, double W, const Solid2Element& el, std::span<double> FE,
             Mat2<double> KE, bool& Lerror, LawLog& log) {
  double xr = 0.0, xs = 0.0, yr = 0.0, ys = 0.0;
  for (int k = 0; k < nn; ++k) {
    xr += dNr[k] * x[k];
    xs += dNs[k] * x[k];
    yr += dNr[k] * y[k];
    ys += dNs[k] * y[k];
  }
  // Positive in the accepted (clockwise) orientation.
  const double DTMJ = yr * xs - xr * ys;
  // Written as a negation so that a NaN determinant stops the run too.
  if (!(DTMJ > 0.0)) {
    const std::string line = freeLine("ERROR in INSIDE2. DTMJ = " + fmt1PE(DTMJ, 23, 15) + " =0");
    fatal({line});
  }
  // Global derivatives: (dN/dx, dN/dy) = J^-1 (dN/dr, dN/ds), J = [xr yr; xs ys].
  double B[3][8] = {};
  for (int k = 0; k < nn; ++k) {
    // DTMJ is the usual determinant xr ys - yr xs with its sign turned, hence the division by
    // -DTMJ.
    const double dx = (ys * dNr[k] - yr * dNs[k]) / (-DTMJ);
    const double dy = (xr * dNs[k] - xs * dNr[k]) / (-DTMJ);
    // The rows of B give the strains du/dx, dv/dy and the engineering shear du/dy + dv/dx.
    B[0][2 * k] = dx;
    B[1][2 * k + 1] = dy;
    B[2][2 * k] = dy;
    B[2][2 * k + 1] = dx;
  }
  const int n = 2 * nn;
  double eps[3] = {};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < n; ++j) eps[i] += B[i][j] * u[static_cast<std::size_t>(j)];
  double sig[3] = {}, D[9] = {};
  int32_t status = 0;
  MATER2(*el.MAT, el.IMAT, el.REC2D, IPT, std::span<double, 3>(sig, 3), std::span<double, 9>(D, 9),
         std::span<double, 3>(eps, 3), status, Lerror, log);
  // Leaves before the point adds anything, but earlier points have already been added, so FE and
  // KE are then incomplete.
  if (Lerror || log.stop) return;
  const double w = W * DTMJ;
  for (int j = 0; j < n; ++j) {
    FE[static_cast<std::size_t>(j)] += w * (B[0][j] * sig[0] + B[1][j] * sig[1] + B[2][j] * sig[2]);
    double DB[3];
    // D is stored by columns: entry (a, b) is D[a + 3 b].
    for (int a = 0; a < 3; ++a) DB[a] = D[a] * B[0][j] + D[a + 3] * B[1][j] + D[a + 6] * B[2][j];
    for (int i = 0; i < n; ++i) KE(i + 1, j + 1) += w * (B[0][i] * DB[0] + B[1][i] * DB[1] + B[2][i] * DB[2]);
  }
}

void SOLID2ST(const Solid2Element& el, std::span<double> FE, Mat2<double> KE, bool& Lerror, LawLog& log) {
  const GlobPar& g = GLOBPAR;
  Lerror = false;
  const int nn = el.nn;
  if (nn != 3 && nn != 4) {
    fatal({freeLine("UNCORRECT NUMBER OF NODES IN SOLID3ST.")});
  }
  double x[4], y[4];
  std::vector<double> u(static_cast<std::size_t>(2 * nn), 0.0);
  for (int k = 0; k < nn; ++k) {
    const int node = el.nodes(k + 1);
    x[k] = el.COORD(1, node);
    y[k] = el.COORD(2, node);
    for (int d = 0; d < 2; ++d) {
      const int32_t eq = el.NEQDOF(d + 1, node);
      // A degree of freedom without an equation inside depl counts as zero displacement.
      u[static_cast<std::size_t>(2 * k + d)] = eq >= 1 && eq <= el.depl.size() ? el.depl(eq) : 0.0;
    }
  }
  for (int j = 1; j <= 2 * nn; ++j) {
    FE[static_cast<std::size_t>(j - 1)] = 0.0;
    for (int i = 1; i <= 2 * nn; ++i) KE(i, j) = 0.0;
  }
  const int ng = g.NGAUSSSOLID;
  long ipt = el.IPT;
  if (nn == 3) {
    const int npt = g.npttri(ng);
    for (int p = 1; p <= npt; ++p, ++ipt) {
      double dr[3], ds[3];
      for (int k = 0; k < 3; ++k) {
        dr[k] = g.dshtrir(k + 1, p, ng);
        ds[k] = g.dshtris(k + 1, p, ng);
      }
      INSIDE2(dr, ds, 3, x, y, u, ipt, g.wtri(p, ng), el, FE, KE, Lerror, log);
      if (Lerror || log.stop) return;
    }
    return;
  }
  // Half the cross product of the diagonals, positive clockwise: (0,0), (0,1), (1,1), (1,0) gives
  // 0.5 (1 + 1) = 1.
  const double area = 0.5 * ((y[2] - y[0]) * (x[3] - x[1]) - (x[2] - x[0]) * (y[3] - y[1]));
  if (!(area > 0.0))
    fatal({" ERROR from subr. SOLID2ST.", "   Non positive area in a rect. element. Area =" + fmtE(area, 10, 3)});
  for (int i = 1; i <= ng; ++i)
    for (int j = 1; j <= ng; ++j, ++ipt) {
      double dr[4], ds[4];
      for (int k = 0; k < 4; ++k) {
        dr[k] = g.dshquadxi(k + 1, i, j);
        ds[k] = g.dshquadeta(k + 1, i, j);
      }
      // wgauss holds half weights, so the factor 4 restores the area of the reference square [-1,
      // 1]^2.
      INSIDE2(dr, ds, 4, x, y, u, ipt, 4.0 * g.wgauss(i, ng) * g.wgauss(j, ng), el, FE, KE, Lerror, log);
      if (Lerror || log.stop) return;
    }
}

}  // namespace torva
