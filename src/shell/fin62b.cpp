/*
 * Turns the corner displacements of a four-node layered shell into stresses, corner forces and a
 * tangent matrix. FIN62B puts the current strains in STRN, runs the material laws over layers and
 * bars, integrates stresses into rcnm and tangents into ABD, then forms Fint and FGLOB. QSCRBMAT
 * needs ABD, rcnm, WL(5..7), HX and HY as FIN62B left them. It builds the stiffness from the same
 * strain terms as the forces, so a term changed in one must change in the other. SIF62B shares the
 * strain helpers but replaces the laws by constant elastic factors.
 */
#include "shell/fin62b.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "frame/dense.h"
#include "frame/io.h"
#include "materials/mater.h"

namespace torva {

namespace {

// Warping of the current shape: the mean twist and curvatures that the
// out-of-plane offsets of the corners give, per unit rotation measure
// (WL(5..7)); and the rotation-measure vectors HX, HY.
void warpingAndRotationMeasure(SHELLWORK& W) {
  const ShellShape& S = W.shape;
  // A is the element area, because the point weights already contain the Jacobian determinant;
  // they must be set before this runs.
  double A = 0.0;
  for (int p = 1; p <= 4; ++p) A += S.WGT(p);
  {
    // Each side adds its slope in z, split by direction. On a unit square with corners 1 to 4
    // counter-clockwise from the origin and only corner 3 raised by h, side 2-3 gives sx = h and
    // side 3-4 gives sy = -h, so WL(5) = -h/4, WL(6) = h/4 and WL(7) = 0. Two neighbouring corners
    // must not coincide in plan, as l2 divides.
    double sx = 0.0, sy = 0.0, sxy = 0.0;
    for (int a = 1; a <= 4; ++a) {
      const int b = a % 4 + 1;
      const double dx = S.XL0(a) - S.XL0(b), dy = S.YL0(b) - S.YL0(a);
      const double l2 = dx * dx + dy * dy;
      const double t = ((S.ZL0(b) + W.WL(b)) - (S.ZL0(a) + W.WL(a))) / l2;
      sx += dy * dy * t;
      sy += dx * dx * t;
      sxy += dx * dy * t;
    }
    // Slots 5 to 7 follow the four corner deflections in the same array, so code that stores new
    // deflections in WL(1..4) leaves these coefficients as they were.
    W.WL(5) = -sx / (4.0 * A);
    W.WL(6) = -sy / (4.0 * A);
    W.WL(7) = -2.0 * sxy / (4.0 * A);
  }
  W.HX(1) = (S.XL0(2) - S.XL0(4)) / A;
  W.HX(2) = (S.XL0(3) - S.XL0(1)) / A;
  W.HX(3) = (S.XL0(4) - S.XL0(2)) / A;
  W.HX(4) = (S.XL0(1) - S.XL0(3)) / A;
  W.HY(1) = (S.YL0(2) - S.YL0(4)) / A;
  W.HY(2) = (S.YL0(3) - S.YL0(1)) / A;
  W.HY(3) = (S.YL0(4) - S.YL0(2)) / A;
  W.HY(4) = (S.YL0(1) - S.YL0(3)) / A;
}

// Rotation measure: four times the in-plane rotation of the element less
// the mean drilling rotation of its corners.
double rotationMeasure(const SHELLWORK& W) {
  // A small rigid rotation must give zero. For a rotation of 0.01 the HX and HY sums give 0.02
  // each, and the four drilling rotations of 0.01 take away 0.04.
  double Om = 0.0;
  for (int n = 1; n <= 4; ++n) Om += W.HX(n) * W.UL(n) + W.HY(n) * W.VL(n);
  for (int n = 1; n <= 4; ++n) Om -= W.ROTL(n, 3);
  return Om;
}

// Current generalized strains of area point p: membrane strains with their
// second-order terms (the out-of-plane shape measured from the reference
// warping), curvatures with the warping correction.
std::array<double, 6> pointStrains(const SHELLWORK& W, int p, double Om) {
  const ShellShape& S = W.shape;
  double ex = 0.0, ey = 0.0, gxy = 0.0, kx = 0.0, ky = 0.0, kxy = 0.0;
  for (int n = 1; n <= 4; ++n) {
    const double u = W.UL(n), v = W.VL(n), tz = W.ROTL(n, 3);
    // The second-order terms use the deflections and rotations with the initial warping WROT0
    // added; the curvatures use the displacements alone, so the initial shape causes no bending by
    // itself.
    const double wt = W.WL(n) + S.WROT0(1, n), txt = W.ROTL(n, 1) + S.WROT0(2, n),
                 tyt = W.ROTL(n, 2) + S.WROT0(3, n);
    const double w = W.WL(n), tx = W.ROTL(n, 1), ty = W.ROTL(n, 2);
    const int r = 3 * (n - 1);
    auto nl = [&](const FArr<12, 4>& B) { return B(r + 1, p) * wt + B(r + 2, p) * txt + B(r + 3, p) * tyt; };
    auto bk = [&](const FArr<12, 4>& B) { return B(r + 1, p) * w + B(r + 2, p) * tx + B(r + 3, p) * ty; };
    // The factor 0.5 belongs to the strain, which is quadratic in the displacements. The corner
    // forces and the tangent use the same BNLX and AXU terms without it, as the derivative of that
    // strain.
    ex += S.DNX(n, p) * u + S.GDX(n, p) * tz + 0.5 * (nl(W.BNLX) + W.AXU(n, p) * u + W.AXV(n, p) * v);
    ey += S.DNY(n, p) * v + S.GDY(n, p) * tz + 0.5 * (nl(W.BNLY) + W.AYU(n, p) * u + W.AYV(n, p) * v);
    gxy += S.DNY(n, p) * u + S.DNX(n, p) * v + S.GDXY(n, p) * tz +
           0.5 * (nl(W.BNLXY) + W.AXYU(n, p) * u + W.AXYV(n, p) * v);
    kx += bk(S.BKX);
    ky += bk(S.BKY);
    kxy += bk(S.BKXY);
  }
  // With the BNLX that FOR62A leaves and zero displacements, the sum above equals EPS0X exactly,
  // so the undeformed warped element has no membrane strain.
  return {ex - W.EPS0X(p), ey - W.EPS0Y(p), gxy - W.EPS0XY(p), kx + W.WL(5) * Om, ky + W.WL(6) * Om,
          kxy + W.WL(7) * Om};
}

std::string nanResultant(int IEL, int i, int p) {
  return " In shell element" + fmtI(IEL, 5) + "," + std::string(38, ' ') + "rcnm(" + fmtI(i, 1) + "," + fmtI(p, 1) +
         ") is NaN";
}

}  // namespace

// Failures return before FGLOB is written, but by then the point counters, the records, STRN and
// rcnm may have changed. Fint is only subtracted from and not cleared here, so it must be zero on
// entry.
void FIN62B(SHELLWORK& W, bool LCOPY, ShellStressIO& io, std::span<double, 24> FGLOB, bool& Lerror, LawLog& log) {
  const ShellShape& S = W.shape;
  Lerror = false;
  FArr<4, 12>& STRN = io.STRN;
  // This must come before the new strains are formed: slots 7 to 12 still hold those of the
  // previous call. Copied afterwards, start and current strains would be equal and the layers
  // would see a zero increment.
  if (LCOPY)
    for (int p = 1; p <= 4; ++p)
      for (int i = 1; i <= 6; ++i) STRN(p, i) = STRN(p, i + 6);

  warpingAndRotationMeasure(W);
  const double CWX = W.WL(5), CWY = W.WL(6), CWXY = W.WL(7);
  const double Om = rotationMeasure(W);
  for (int p = 1; p <= 4; ++p) {
    const std::array<double, 6> e = pointStrains(W, p, Om);
    for (int i = 0; i < 6; ++i) STRN(p, 7 + i) = e[static_cast<std::size_t>(i)];
  }

  // The resultants kept from the last call.
  for (int p = 1; p <= 4; ++p)
    for (int i = 1; i <= 6; ++i)
      if (std::isnan(W.rcnm(i, p))) {
        // Stopping here leaves the point counters and the material records untouched, since no law
        // has run yet.
        log.listing(nanResultant(io.IEL, i, p));
        Lerror = true;
        return;
      }

  // Rebar strains along the bars at their level.
  const int nbar = io.nbar;
  const int t = io.type;
  // Three columns per bar layer follow column 1: layer 1 uses columns 2, 3 and 4, layer 2 uses 5,
  // 6 and 7.
  auto rebarA = [&](int j) { return io.GEOSHELL(t, 3 * j - 1); };
  auto rebarZ = [&](int j) { return io.GEOSHELL(t, 3 * j); };
  auto rebarAngle = [&](int j) { return io.GEOSHELL(t, 3 * j + 1); };
  // Strain, stress and tangent of each bar point (layer j, area point p).
  // The usual sections fit in the element's own storage: no heap
  // allocation per shell, which the threads forming shells would share.
  constexpr int LOCALBARS = 8;
  std::array<double, 3 * 4 * LOCALBARS> barLocal{};
  std::vector<double> barHeap;
  double* barStore = barLocal.data();
  if (nbar > LOCALBARS) {
    barHeap.resize(static_cast<std::size_t>(3 * 4 * nbar));
    barStore = barHeap.data();
  }
  // Three blocks of 4 nbar values share one store, packed by the actual nbar. With nbar = 3 they
  // start at 0, 12 and 24. The local array holds 96 values, enough for 8 layers.
  double* const EPSBAR = barStore;
  double* const STRESSINBAR = barStore + 4 * nbar;
  double* const ETBAR = barStore + 8 * nbar;
  auto bar = [&](double* a, int j, int p) -> double& { return a[(j - 1) + nbar * (p - 1)]; };
  for (int p = 1; p <= 4; ++p)
    for (int j = 1; j <= nbar; ++j) {
      const double c = std::cos(rebarAngle(j)), s = std::sin(rebarAngle(j)), z = rebarZ(j);
      // Strain at level z turned to the bar direction. The shear is the full angle change, so its
      // factor is s c and not 2 s c: at 45 degrees a pure shear g stretches the bar by g/2.
      bar(EPSBAR, j, p) = c * c * (STRN(p, 7) + z * STRN(p, 10)) + s * s * (STRN(p, 8) + z * STRN(p, 11)) +
                          s * c * (STRN(p, 9) + z * STRN(p, 12));
    }

  // Strain increments of the step through the thickness.
  const int NG = io.NGTHICK;
  // The layers get increments from the start of the step, not from the last iteration, so STRN(p,
  // 1..6) has to stay fixed while the step iterates.
  for (int p = 1; p <= 4; ++p) {
    double d[6];
    for (int i = 0; i < 6; ++i) d[i] = STRN(p, 7 + i) - STRN(p, 1 + i);
    for (int k = 1; k <= NG; ++k) {
      const double z = io.ZTHK[static_cast<std::size_t>(k - 1)];
      DEPS3V(W, k, p, 1) = d[0] + z * d[3];
      DEPS3V(W, k, p, 2) = d[1] + z * d[4];
      DEPS3V(W, k, p, 3) = d[2] + z * d[5];
    }
  }

  // Layer points: thickness point outer, area point inner.
  const MaterialTable& M = *io.MAT;
  for (int k = 1; k <= NG; ++k)
    for (int p = 1; p <= 4; ++p) {
      // The counter advances in storage order, which ties a point to its record and its residual
      // strain. From IPT2 = 100, layer 2 at area point 3 is point 107; swapping the loops would
      // give points the history of others.
      const long ip = static_cast<long>(++io.IPT2);
      // The mechanical strain: less the thermal strain gained since the last
      // converged step (none in shear).
      const double dth = io.REC2D(27, ip) - io.REC2D(12, ip);
      DEPS3V(W, k, p, 1) -= dth;
      DEPS3V(W, k, p, 2) -= dth;
      // The residual strain is taken from this copy alone, so DEPS3V keeps the increment without
      // it.
      std::array<double, 3> EPS = {DEPS3V(W, k, p, 1), DEPS3V(W, k, p, 2), DEPS3V(W, k, p, 3)};
      if (io.LRESISHELL && io.resiPending)
        for (int i = 1; i <= 3; ++i) EPS[static_cast<std::size_t>(i - 1)] -= io.RESISHELL(3 + i, ip);
      std::array<double, 3> SIG{};
      std::array<double, 9> DTAN{};
      int32_t status = 0;
      bool err = false;
      MATER2(M, io.layerMat, io.REC2D, ip, SIG, DTAN, EPS, status, err, log);
      if (log.stop) return;  // the run ends: nothing more of this element counts
      if (err) {
        log.listing(freeLine("lerror is returned from MATER2 to FIN62B."));
        Lerror = true;
        return;
      }
      // The stresses come from slots 24 to 26 of the point's record and not from SIG, so the law
      // has to store them there.
      io.SX(k, p) = io.REC2D(24, ip);
      io.SY(k, p) = io.REC2D(25, ip);
      io.SXY(k, p) = io.REC2D(26, ip);
      if (std::isnan(io.SX(k, p)) || std::isnan(io.SY(k, p)) || std::isnan(io.SXY(k, p))) {
        log.listing("");
        log.listing(" In shell element" + fmtI(io.IEL, 5) + ", iep =" + fmtI(k, 1) + ", ipl =" + fmtI(p, 1) +
                    ", SX =" + fmtG(io.SX(k, p), 10, 3) + fmtG(io.SY(k, p), 10, 3) + fmtG(io.SXY(k, p), 10, 3));
        log.listing("    Ntot2 =" + fmtI(ip, 10));
        log.listing("    => A COMEBACK is performed.");
        log.listing("");
        Lerror = true;
        return;
      }
      // Tangent components D11, D22, D33, D12, D23, D13 (DTAN by columns).
      W.DTANP(1, k, p) = DTAN[0];
      W.DTANP(2, k, p) = DTAN[4];
      W.DTANP(3, k, p) = DTAN[8];
      W.DTANP(4, k, p) = DTAN[3];
      W.DTANP(5, k, p) = DTAN[7];
      W.DTANP(6, k, p) = DTAN[6];
    }

  // Rebar points: rebar layer outer, area point inner.
  for (int j = 1; j <= nbar; ++j) {
    const int32_t imat = io.MATSHELL(t, 2 + j);
    for (int p = 1; p <= 4; ++p) {
      const long ip = static_cast<long>(++io.IPT1);
      // A bar law receives the total strain through slot 14 and gives the stress back in slot 15,
      // whereas the layers above are driven by increments.
      io.REC1D(14, ip) = bar(EPSBAR, j, p);
      double ET = 0.0;
      bool where = false, err = false;
      MATER2(M, imat, io.REC1D, ip, 0.0, ET, where, err, log);
      // Lerror is still false on this return, so the caller has to look at log.stop as well.
      if (log.stop) return;
      if (err) {
        Lerror = true;
        return;
      }
      // This flag adds lines that locate the point but does not fail the element.
      if (where) {
        log.listing(" This happened in shell element:" + fmtI(io.IEL, 5));
        log.listing("               in the bar layer:" + fmtI(j, 5));
        log.listing("               in surface point:" + fmtI(p, 5));
        log.listing("");
      }
      bar(STRESSINBAR, j, p) = io.REC1D(15, ip);
      if (std::isnan(bar(STRESSINBAR, j, p))) {
        // A NaN force would reach the structure's forces: the step fails.
        log.listing(" in shell element" + fmtI(io.IEL, 5) + ", nbar" + fmtI(j, 2) + ", np" + fmtI(p, 2) +
                    " STRESSINBAR is NaN.");
        Lerror = true;
        return;
      }
      bar(ETBAR, j, p) = ET;
    }
  }

  // Resultants and layered tangent of each area point.
  for (int p = 1; p <= 4; ++p) {
    double R[6] = {0, 0, 0, 0, 0, 0};
    for (int k = 1; k <= NG; ++k) {
      const double w = io.WTHK[static_cast<std::size_t>(k - 1)], z = io.ZTHK[static_cast<std::size_t>(k - 1)];
      R[0] += w * io.SX(k, p);
      R[1] += w * io.SY(k, p);
      R[2] += w * io.SXY(k, p);
      R[3] += w * z * io.SX(k, p);
      R[4] += w * z * io.SY(k, p);
      R[5] += w * z * io.SXY(k, p);
    }
    for (int j = 1; j <= nbar; ++j) {
      const double c = std::cos(rebarAngle(j)), s = std::sin(rebarAngle(j)), z = rebarZ(j);
      // Force of the bar layer per unit width. Its direction splits it like the strain: at 45
      // degrees F = 100 adds 50 to each of the three membrane resultants, and z times that to the
      // moments.
      const double F = bar(STRESSINBAR, j, p) * rebarA(j);
      R[0] += c * c * F;
      R[1] += s * s * F;
      R[2] += s * c * F;
      R[3] += c * c * F * z;
      R[4] += s * s * F * z;
      R[5] += s * c * F * z;
    }
    // rcnm is stored without the point weight, while ABD below includes it. The force loop and
    // QSCRBMAT therefore multiply rcnm by WGT and must not do so with ABD.
    for (int i = 1; i <= 6; ++i) W.rcnm(i, p) = R[i - 1];

    for (int m = 1; m <= 18; ++m) W.ABD(m, p) = 0.0;
    for (int k = 1; k <= NG; ++k) {
      const double w = io.WTHK[static_cast<std::size_t>(k - 1)], z = io.ZTHK[static_cast<std::size_t>(k - 1)];
      // Each tangent component c takes three slots: membrane, coupling and bending. D12 is c = 4
      // and fills slots 10, 11 and 12.
      for (int c = 1; c <= 6; ++c) {
        const double D = W.DTANP(c, k, p);
        W.ABD(3 * (c - 1) + 1, p) += w * D;
        W.ABD(3 * (c - 1) + 2, p) += w * z * D;
        W.ABD(3 * (c - 1) + 3, p) += w * z * z * D;
      }
    }
    // Only the layer part is scaled here. The bars added next carry the weight in K, so moving
    // this line below them would weight them twice.
    for (int m = 1; m <= 18; ++m) W.ABD(m, p) *= S.WGT(p);
    for (int j = 1; j <= nbar; ++j) {
      const double c = std::cos(rebarAngle(j)), s = std::sin(rebarAngle(j)), z = rebarZ(j);
      const double K = S.WGT(p) * bar(ETBAR, j, p) * rebarA(j);
      // Products of the bar direction terms (c², s², s c) in the component order of DTANP: 11, 22,
      // 33, 12, 23, 13.
      const double f[6] = {c * c * c * c, s * s * s * s, c * c * s * s, c * c * s * s, c * s * s * s, c * c * c * s};
      for (int cc = 1; cc <= 6; ++cc) {
        W.ABD(3 * (cc - 1) + 1, p) += K * f[cc - 1];
        W.ABD(3 * (cc - 1) + 2, p) += K * z * f[cc - 1];
        W.ABD(3 * (cc - 1) + 3, p) += K * z * z * f[cc - 1];
      }
    }
    if (io.PRNEASHELL && !io.EA.empty()) {
      // The point weight is divided out again, so the listed stiffness does not depend on the
      // element's size.
      io.EA[static_cast<std::size_t>(2 * (p - 1))] = W.ABD(1, p) / (S.WGT(p) * 1000.0);
      io.EA[static_cast<std::size_t>(2 * (p - 1) + 1)] = W.ABD(4, p) / (S.WGT(p) * 1000.0);
    }
    if (io.PRNEISHELL && !io.EI.empty()) {
      io.EI[static_cast<std::size_t>(2 * (p - 1))] = W.ABD(3, p) / (S.WGT(p) * 1000.0);
      io.EI[static_cast<std::size_t>(2 * (p - 1) + 1)] = W.ABD(6, p) / (S.WGT(p) * 1000.0);
    }
  }

  // A NaN resultant would reach the structure's forces: the step fails.
  bool bad = false;
  for (int p = 1; p <= 4; ++p)
    for (int i = 1; i <= 6; ++i)
      if (std::isnan(W.rcnm(i, p))) {
        log.listing(nanResultant(io.IEL, i, p));
        bad = true;
      }
  if (bad) {
    Lerror = true;
    return;
  }

  // Corner forces in local axes: -B'(N, M) summed over the points.
  for (int p = 1; p <= 4; ++p) {
    const double Nx = W.rcnm(1, p) * S.WGT(p), Ny = W.rcnm(2, p) * S.WGT(p), Nxy = W.rcnm(3, p) * S.WGT(p);
    const double Mx = W.rcnm(4, p) * S.WGT(p), My = W.rcnm(5, p) * S.WGT(p), Mxy = W.rcnm(6, p) * S.WGT(p);
    // The curvatures contain WL(5..7) times the rotation measure Om, so the moments do work on Om
    // through this sum. Its derivatives are HX for u, HY for v and -1 for the drilling rotation,
    // which explains the opposite sign in Fint(6, n).
    const double Mw = CWX * Mx + CWY * My + CWXY * Mxy;
    for (int n = 1; n <= 4; ++n) {
      W.Fint(1, n) -= (S.DNX(n, p) + W.AXU(n, p)) * Nx + W.AYU(n, p) * Ny + (S.DNY(n, p) + W.AXYU(n, p)) * Nxy +
                      W.HX(n) * Mw;
      W.Fint(2, n) -= W.AXV(n, p) * Nx + (S.DNY(n, p) + W.AYV(n, p)) * Ny + (S.DNX(n, p) + W.AXYV(n, p)) * Nxy +
                      W.HY(n) * Mw;
      for (int r = 1; r <= 3; ++r) {
        const int m = 3 * (n - 1) + r;
        W.Fint(2 + r, n) -= S.BKX(m, p) * Mx + S.BKY(m, p) * My + S.BKXY(m, p) * Mxy + W.BNLX(m, p) * Nx +
                            W.BNLY(m, p) * Ny + W.BNLXY(m, p) * Nxy;
      }
      W.Fint(6, n) -= S.GDX(n, p) * Nx + S.GDY(n, p) * Ny + S.GDXY(n, p) * Nxy - Mw;
    }
  }
  for (int n = 1; n <= 4; ++n)
    for (int i = 1; i <= 6; ++i)
      if (std::isnan(W.Fint(i, n))) {
        log.listing(" In shell element" + fmtI(io.IEL, 5) + ", Fint(" + fmtI(i, 1) + "," + fmtI(n, 1) + ") is NaN");
        bad = true;
      }
  if (bad) {
    Lerror = true;
    return;
  }

  // Global axes: forces and moments of each corner turned by TLOC'.
  for (int n = 1; n <= 4; ++n)
    for (int h = 0; h < 2; ++h)
      for (int g = 1; g <= 3; ++g) {
        // FGLOB is overwritten, not added to. Force and moment triples turn separately: corner 2,
        // moment about global z goes to index 6 + 3 + 2 = 11.
        double s = 0.0;
        for (int l = 1; l <= 3; ++l) s += W.TLOC(l, g) * W.Fint(3 * h + l, n);
        FGLOB[static_cast<std::size_t>(6 * (n - 1) + 3 * h + g - 1)] = s;
      }
}

// Sums B' C B and the initial-stress terms over the area points for the node pairs with J >= I. K
// shares its memory with the strain increments of FIN62B, up to 132 values, so an uncleared K
// would add strains to the stiffness.
void QSCRBMAT(SHELLWORK& W, std::span<double, 360> KBLOCKS) {
  const ShellShape& S = W.shape;
  FArr<360>& K = W.deps3v;
  const double CWX = W.WL(5), CWY = W.WL(6), CWXY = W.WL(7);
  for (int p = 1; p <= 4; ++p) {
    // Layered tangent C of the point (weight included).
    const auto a = [&](int m) { return W.ABD(m, p); };
    // The three slots of a component spread over the quarters: C[0][1] is a(10), C[0][4] and
    // C[1][3] are a(11), C[3][4] is a(12).
    const double C[6][6] = {{a(1), a(10), a(16), a(2), a(11), a(17)},   {a(10), a(4), a(13), a(11), a(5), a(14)},
                            {a(16), a(13), a(7), a(17), a(14), a(8)},   {a(2), a(11), a(17), a(3), a(12), a(18)},
                            {a(11), a(5), a(14), a(12), a(6), a(15)},   {a(17), a(14), a(8), a(18), a(15), a(9)}};
    const double Nx = W.rcnm(1, p) * S.WGT(p), Ny = W.rcnm(2, p) * S.WGT(p), Nxy = W.rcnm(3, p) * S.WGT(p);
    // B of each corner: rows strains and curvatures, columns u, v, w, thx, thy, thz.
    double B[4][6][6];
    for (int n = 1; n <= 4; ++n) {
      double(&b)[6][6] = B[n - 1];
      const int r = 3 * (n - 1);
      b[0][0] = S.DNX(n, p) + W.AXU(n, p);
      b[0][1] = W.AXV(n, p);
      b[1][0] = W.AYU(n, p);
      b[1][1] = S.DNY(n, p) + W.AYV(n, p);
      b[2][0] = S.DNY(n, p) + W.AXYU(n, p);
      b[2][1] = S.DNX(n, p) + W.AXYV(n, p);
      for (int d = 0; d < 3; ++d) {
        b[0][2 + d] = W.BNLX(r + 1 + d, p);
        b[1][2 + d] = W.BNLY(r + 1 + d, p);
        b[2][2 + d] = W.BNLXY(r + 1 + d, p);
        b[3][2 + d] = S.BKX(r + 1 + d, p);
        b[4][2 + d] = S.BKY(r + 1 + d, p);
        b[5][2 + d] = S.BKXY(r + 1 + d, p);
      }
      b[0][5] = S.GDX(n, p);
      b[1][5] = S.GDY(n, p);
      b[2][5] = S.GDXY(n, p);
      const double cw[3] = {CWX, CWY, CWXY};
      // Derivative of the warping correction, the same terms that Mw carries in the corner forces.
      for (int i = 0; i < 3; ++i) {
        b[3 + i][0] = cw[i] * W.HX(n);
        b[3 + i][1] = cw[i] * W.HY(n);
        b[3 + i][5] = -cw[i];
      }
    }
    for (int I = 1; I <= 4; ++I) {
      // R = C B_I.
      double R[6][6];
      for (int i = 0; i < 6; ++i)
        for (int c = 0; c < 6; ++c) {
          double s = 0.0;
          for (int k = 0; k < 6; ++k) s += C[i][k] * B[I - 1][k][c];
          R[i][c] = s;
        }
      for (int J = I; J <= 4; ++J) {
        const int q = PAIRIDX(I, J);
        double Sb[6][6];
        for (int ra = 0; ra < 6; ++ra)
          for (int cb = 0; cb < 6; ++cb) {
            double s = 0.0;
            // R is used transposed, which gives B_I' C B_J because C is symmetric.
            for (int k = 0; k < 6; ++k) s += R[k][ra] * B[J - 1][k][cb];
            Sb[ra][cb] = s;
          }
        double g[4];
        for (int m = 1; m <= 4; ++m) g[m - 1] = W.GEOX(m, p, q) * Nx + W.GEOY(m, p, q) * Ny + W.GEOXY(m, p, q) * Nxy;
        // The membrane forces stiffen the three translations equally and couple the two bending
        // rotations; the drilling rotation gets no term.
        Sb[0][0] += g[0];
        Sb[1][1] += g[0];
        Sb[2][2] += g[0];
        Sb[3][3] += g[1];
        Sb[3][4] += g[2];
        Sb[4][3] += g[2];
        Sb[4][4] += g[3];
        // Blocks are stored by columns, 36 values per pair: row 1, column 2 of pair 2 is at 36 + 6
        // = 42.
        for (int cb = 0; cb < 6; ++cb)
          for (int ra = 0; ra < 6; ++ra) K.v[static_cast<std::size_t>(36 * (q - 1) + ra + 6 * cb)] += Sb[ra][cb];
      }
    }
  }
  // Each 3 x 3 sub-block to global axes: T' k T.
  for (int q = 1; q <= 10; ++q)
    for (int hr = 0; hr < 2; ++hr)
      for (int hc = 0; hc < 2; ++hc) {
        auto at = [&](int i, int j) -> double& {
          return K.v[static_cast<std::size_t>(36 * (q - 1) + (3 * hr + i - 1) + 6 * (3 * hc + j - 1))];
        };
        // The product k T is completed in a buffer first, since the block is then overwritten in
        // place.
        double kt[3][3];  // k T
        for (int i = 1; i <= 3; ++i)
          for (int j = 1; j <= 3; ++j) {
            double s = 0.0;
            for (int l = 1; l <= 3; ++l) s += at(i, l) * W.TLOC(l, j);
            kt[i - 1][j - 1] = s;
          }
        for (int i = 1; i <= 3; ++i)
          for (int j = 1; j <= 3; ++j) {
            double s = 0.0;
            for (int l = 1; l <= 3; ++l) s += W.TLOC(l, i) * kt[l - 1][j - 1];
            at(i, j) = s;
          }
      }
  for (int i = 0; i < 360; ++i) KBLOCKS[static_cast<std::size_t>(i)] = K.v[static_cast<std::size_t>(i)];
}

std::vector<std::array<double, 24>> SIF62B(SHELLWORK& W, const ElasticStage& e, std::span<const double> sets,
                                           int nsets, LawLog& log) {
  log.listing(" ON EST DANS SIF62B!!!!!");
  // The warping is formed once, from the deflections W holds on entry, and serves all the sets.
  // This has to precede the loop, which overwrites WL(1..4).
  warpingAndRotationMeasure(W);
  if (e.kind == 9) W.WL(5) = W.WL(6) = W.WL(7) = 0.0;
  std::vector<std::array<double, 24>> out;
  for (int k = 0; k < nsets; ++k) {
    const std::span<const double> d = sets.subspan(static_cast<std::size_t>(24 * k), 24);
    // Translations and rotations of each corner from global to local axes:
    // row i of TLOC holds the global components of local axis i.
    for (int n = 1; n <= 4; ++n)
      for (int part = 0; part < 2; ++part) {
        double loc[3];
        MULAB(W.TLOC.span(), d.subspan(static_cast<std::size_t>(6 * (n - 1) + 3 * part), 3), loc, 3, 3, 3, 1);
        if (part == 0) {
          W.UL(n) = loc[0];
          W.VL(n) = loc[1];
          W.WL(n) = loc[2];
        } else {
          for (int c = 1; c <= 3; ++c) W.ROTL(n, c) = loc[c - 1];
        }
      }
    // The second-order terms and EPS0 in W are used as they stand and are not formed anew for a
    // set.
    const double Om = rotationMeasure(W);
    std::array<double, 24> r{};
    for (int p = 1; p <= 4; ++p) {
      const std::array<double, 6> s = pointStrains(W, p, Om);
      // With nu = 0.2 and strains 0.001 and 0.0005, Nx = Dm (0.001 + 0.0001) = 0.0011 Dm.
      W.rcnm(1, p) = e.Dm * (s[0] + e.nu * s[1]);
      W.rcnm(2, p) = e.Dm * (s[1] + e.nu * s[0]);
      W.rcnm(3, p) = e.Dm * e.shear * s[2];
      W.rcnm(4, p) = e.Db * (s[3] + e.nu * s[4]);
      W.rcnm(5, p) = e.Db * (s[4] + e.nu * s[3]);
      W.rcnm(6, p) = e.Db * e.shear * s[5];
      // The results stay in local axes, and W keeps those of the last set.
      for (int i = 1; i <= 6; ++i) r[static_cast<std::size_t>(6 * (p - 1) + i - 1)] = W.rcnm(i, p);
    }
    out.push_back(r);
  }
  return out;
}

}  // namespace torva
