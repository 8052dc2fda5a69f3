/*
 * Forms the strain-displacement terms of the four-node shell at its Gauss points and returns the
 * element area. The first loop builds the weights, shape derivatives, drilling terms and bending
 * matrices from the corner coordinates and the side data in W. The later loops need all four
 * weights: they take the mean out of the drilling strains, scale the second-order terms and form
 * the initial strains that FIN62B subtracts.
 */
#include <cmath>

#include "frame/io.h"
#include "shell/qscra.h"
#include "shell/shellmsg.h"

namespace torva {

namespace {

// The two sides of each corner and the corner's place on them: +1 when the
// corner is the tail of the side's vector, -1 when it is its head.
constexpr std::array<std::array<int, 2>, 4> CSIDE = {{{1, 4}, {1, 2}, {2, 3}, {3, 4}}};
// Sides 3 and 4 run from corner 4 to 3 and from 1 to 4, so the side lengths and directions in W
// must follow that sense.
constexpr std::array<std::array<double, 2>, 4> CEPS = {{{1.0, 1.0}, {-1.0, 1.0}, {-1.0, -1.0}, {1.0, -1.0}}};

}  // namespace

// BNLX, BNLY, BNLXY and KWARP are scaled in place, so they must be formed afresh before each call.
double FOR62A(SHELLWORK& W, int IEL, LawLog& log) {
  ShellShape& S = W.shape;
  for (int g = 1; g <= 4; ++g) {
    const double xi = XIGAUSS[g - 1], eta = ETAGAUSS[g - 1];
    std::array<double, 5> N{}, Nxi{}, Neta{};
    for (int i = 1; i <= 4; ++i) {
      const double xii = XICORNER[i - 1], etai = ETACORNER[i - 1];
      N[i] = (1.0 + xii * xi) * (1.0 + etai * eta) / 4.0;
      Nxi[i] = xii * (1.0 + etai * eta) / 4.0;
      Neta[i] = etai * (1.0 + xii * xi) / 4.0;
    }
    double J11 = 0.0, J12 = 0.0, J21 = 0.0, J22 = 0.0;
    for (int i = 1; i <= 4; ++i) {
      J11 += S.XL0(i) * Nxi[i];
      J12 += S.YL0(i) * Nxi[i];
      J21 += S.XL0(i) * Neta[i];
      J22 += S.YL0(i) * Neta[i];
    }
    const double det = J11 * J22 - J21 * J12;
    // Written as a negation so that a NaN determinant also stops the run; the 0.0 returned is then
    // no area.
    if (!(det > 0.0)) {
      shellStop(log, {freeLine("ERROR in FOR62A. DJAC.LE.ZERO")}, IEL);
      return 0.0;
    }
    const double j11 = J22 / det, j12 = -J12 / det, j21 = -J21 / det, j22 = J11 / det;
    auto dx = [&](double fxi, double feta) { return j11 * fxi + j12 * feta; };
    auto dy = [&](double fxi, double feta) { return j21 * fxi + j22 * feta; };
    // The Gauss weights are 1, so the determinant is the whole weight. A 2 x 1 rectangle has 1 ·
    // 0.5 = 0.5 at each point, 2 in all.
    S.WGT(g) = det;
    std::array<double, 5> Nx{}, Ny{};
    for (int i = 1; i <= 4; ++i) {
      S.SHN(i, g) = N[i];
      Nx[i] = S.DNX(i, g) = dx(Nxi[i], Neta[i]);
      Ny[i] = S.DNY(i, g) = dy(Nxi[i], Neta[i]);
    }

    // Derivatives of the edge functions, (1 - xi^2)/2 and (1 - eta^2)/2 taken
    // at their Gauss-point value 1/3.
    const double third = 1.0 / 3.0;
    // Side 1 has the function (1 - xi²)(1 - eta)/2, which is 1 at mid-side. At xi² = 1/3 the
    // factor (1 - xi²)/2 is 1/3, so these constants hold at these Gauss points only.
    const std::array<double, 5> Mxi = {0.0, -xi * (1.0 - eta), third, -xi * (1.0 + eta), -third};
    const std::array<double, 5> Meta = {0.0, -third, -eta * (1.0 + xi), third, -eta * (1.0 - xi)};
    std::array<double, 5> Mx{}, My{};
    for (int k = 1; k <= 4; ++k) {
      Mx[k] = dx(Mxi[k], Meta[k]);
      My[k] = dy(Mxi[k], Meta[k]);
    }

    for (int i = 1; i <= 4; ++i) {
      // Drilling: the corner's rotation bends its two sides in the plane.
      double ux = 0.0, uy = 0.0, vx = 0.0, vy = 0.0;
      // DKQ rotation fields of w, thx, thy of the corner.
      double Hxw_x = 0.0, Hxw_y = 0.0, Hyw_x = 0.0, Hyw_y = 0.0;
      // The fields start from the plain interpolation of the corner rotations; the side loop adds
      // the edge corrections.
      double Hxtx_x = 0.0, Hxtx_y = 0.0, Hytx_x = -Nx[i], Hytx_y = -Ny[i];
      double Hxty_x = Nx[i], Hxty_y = Ny[i], Hyty_x = 0.0, Hyty_y = 0.0;
      for (int t = 0; t < 2; ++t) {
        const int k = CSIDE[i - 1][t];
        const double e = CEPS[i - 1][t];
        const double L = W.SIDEL(k), c = W.SIDEC(k), s = W.SIDES(k);
        // An end rotation r moves the middle of the side sideways by L r/8: 0.0025 for L = 2 and r
        // = 0.01. The sign e differs between the ends, so equal rotations cancel.
        ux -= e * (L / 8.0) * s * Mx[k];
        uy -= e * (L / 8.0) * s * My[k];
        vx += e * (L / 8.0) * c * Mx[k];
        vy += e * (L / 8.0) * c * My[k];
        Hxw_x += e * 3.0 * W.C2L(k) * Mx[k];
        Hxw_y += e * 3.0 * W.C2L(k) * My[k];
        Hyw_x += e * 3.0 * W.S2L(k) * Mx[k];
        Hyw_y += e * 3.0 * W.S2L(k) * My[k];
        Hxtx_x += 3.0 * W.SC4(k) * Mx[k];
        Hxtx_y += 3.0 * W.SC4(k) * My[k];
        Hytx_x += 3.0 * W.SS4(k) * Mx[k];
        Hytx_y += 3.0 * W.SS4(k) * My[k];
        Hxty_x -= 3.0 * W.CC4(k) * Mx[k];
        Hxty_y -= 3.0 * W.CC4(k) * My[k];
        Hyty_x -= 3.0 * W.SC4(k) * Mx[k];
        Hyty_y -= 3.0 * W.SC4(k) * My[k];
      }
      S.GDX(i, g) = ux;
      S.GDY(i, g) = vy;
      S.GDXY(i, g) = uy + vx;
      // Columns run w, thx, thy per corner, the order in which FIN62B reads them.
      const int mw = 3 * (i - 1) + 1;
      S.BKX(mw, g) = Hxw_x;
      S.BKY(mw, g) = Hyw_y;
      S.BKXY(mw, g) = Hxw_y + Hyw_x;
      S.BKX(mw + 1, g) = Hxtx_x;
      S.BKY(mw + 1, g) = Hytx_y;
      S.BKXY(mw + 1, g) = Hxtx_y + Hytx_x;
      S.BKX(mw + 2, g) = Hxty_x;
      S.BKY(mw + 2, g) = Hyty_y;
      S.BKXY(mw + 2, g) = Hxty_y + Hyty_x;
    }
  }

  double A = 0.0;
  for (int g = 1; g <= 4; ++g) A += S.WGT(g);
  // Drilling strains with the element mean taken out.
  for (auto* G : {&S.GDX, &S.GDY, &S.GDXY})
    for (int i = 1; i <= 4; ++i) {
      // With a zero weighted mean, a uniform membrane force gives no drilling moment.
      double mean = 0.0;
      for (int g = 1; g <= 4; ++g) mean += S.WGT(g) * (*G)(i, g);
      mean /= A;
      for (int g = 1; g <= 4; ++g) (*G)(i, g) -= mean;
    }

  for (int g = 1; g <= 4; ++g) {
    const double f = 0.125 / S.WGT(g);
    for (int m = 1; m <= 12; ++m) {
      W.BNLX(m, g) *= f;
      W.BNLY(m, g) *= f;
      W.BNLXY(m, g) *= f;
    }
    for (int r = 1; r <= 5; ++r)
      for (int c = 1; c <= 3; ++c) S.KWARP(r, c, g) *= f;
  }

  // Initial membrane strains of the warped shape.
  for (int g = 1; g <= 4; ++g) {
    // Must follow the scaling above, and uses the same factor 0.5 as the strains in FIN62B so that
    // both cancel in the undeformed shape.
    double ex = 0.0, ey = 0.0, exy = 0.0;
    for (int n = 1; n <= 4; ++n)
      for (int d = 1; d <= 3; ++d) {
        const int m = 3 * (n - 1) + d;
        ex += W.BNLX(m, g) * S.WROT0(d, n);
        ey += W.BNLY(m, g) * S.WROT0(d, n);
        exy += W.BNLXY(m, g) * S.WROT0(d, n);
      }
    W.EPS0X(g) = 0.5 * ex;
    W.EPS0Y(g) = 0.5 * ey;
    W.EPS0XY(g) = 0.5 * exy;
  }
  return A;
}

}  // namespace torva
