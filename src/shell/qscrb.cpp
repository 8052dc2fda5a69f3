/*
 * Follows the shell as it moves and prepares what the stress and tangent stages need. QSCRB picks
 * the displacement increment, clears the accumulating arrays, calls QSCRBEDGE for the
 * initial-stress coefficients and SHELLGEOM for the current shape, then contracts the two. With an
 * io record it goes on to FIN62B and, if that succeeds, to QSCRBMAT. SHELLGEOM advances XG, TLOC
 * and ROTL from their last values, so each increment must be applied exactly once.
 */
#include "shell/qscrb.h"

#include <cmath>

#include "frame/io.h"

namespace torva {

namespace {

using V3 = std::array<double, 3>;

V3 cross(const V3& a, const V3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
// The vector must not be zero, as its length is the divisor.
V3 unit(const V3& a) {
  const double l = std::sqrt(dot(a, a));
  return {a[0] / l, a[1] / l, a[2] / l};
}

// Pair k's coefficient row of KWARP and its sign: the diagonal 4->2 uses the
// coefficients of 1->3 with the opposite sign.
int warpRow(int k) { return k <= 5 ? k : 5; }
double warpSign(int k) { return k <= 5 ? 1.0 : -1.0; }

}  // namespace

// Builds the frame by the same steps as GEO62A, so an undeformed element gets its reference frame
// back. The old TLOC is needed to measure the frame's rotation and is replaced only after the
// corner rotations are done.
void SHELLGEOM(SHELLWORK& W, std::span<const double> d) {
  const ShellShape& S = W.shape;
  W.BNLX.zero();
  W.BNLY.zero();
  W.BNLXY.zero();
  std::array<V3, 4> x;
  for (int n = 1; n <= 4; ++n)
    for (int k = 1; k <= 3; ++k) {
      W.XG(n, k) += d[6 * (n - 1) + k - 1];
      x[n - 1][k - 1] = W.XG(n, k);
    }

  V3 a, b;
  for (int k = 0; k < 3; ++k) {
    a[k] = x[2][k] + x[1][k] - x[0][k] - x[3][k];
    b[k] = x[2][k] - x[1][k] - x[0][k] + x[3][k];
  }
  a = unit(a);
  b = unit(b);
  const V3 e3 = unit(cross(a, b));
  const V3 bn = cross(b, e3);
  const V3 e1 = unit({a[0] + bn[0], a[1] + bn[1], a[2] + bn[2]});
  const V3 e2 = cross(e3, e1);

  V3 c{};
  for (int n = 0; n < 4; ++n)
    for (int k = 0; k < 3; ++k) c[k] += x[n][k] / 4.0;
  for (int n = 1; n <= 4; ++n) {
    const V3 r = {x[n - 1][0] - c[0], x[n - 1][1] - c[1], x[n - 1][2] - c[2]};
    // Both positions are measured from the centroid in their own frame, so a rigid motion of the
    // element leaves these three at zero.
    W.UL(n) = dot(e1, r) - S.XL0(n);
    W.VL(n) = dot(e2, r) - S.YL0(n);
    W.WL(n) = dot(e3, r) - S.ZL0(n);
  }

  // Rigid rotation of the frame since the previous call, in the previous frame.
  const V3 t1 = {W.TLOC(1, 1), W.TLOC(1, 2), W.TLOC(1, 3)};
  const V3 t2 = {W.TLOC(2, 1), W.TLOC(2, 2), W.TLOC(2, 3)};
  const V3 t3 = {W.TLOC(3, 1), W.TLOC(3, 2), W.TLOC(3, 3)};
  // Half the difference of the mixed products gives the sine of the angle for a turn about one
  // axis: 0.1 rad about t1 gives a first component of 0.0998.
  const V3 Om = {0.5 * (dot(t3, e2) - dot(t2, e3)), 0.5 * (dot(t1, e3) - dot(t3, e1)),
                 0.5 * (dot(t2, e1) - dot(t1, e2))};
  // Corner rotations: the increment less the frame's rotation, with the
  // second-order terms of composing the three.
  for (int n = 1; n <= 4; ++n) {
    const V3 dth = {d[6 * (n - 1) + 3], d[6 * (n - 1) + 4], d[6 * (n - 1) + 5]};
    const V3 phi = {dot(t1, dth), dot(t2, dth), dot(t3, dth)};
    const V3 r = {W.ROTL(n, 1), W.ROTL(n, 2), W.ROTL(n, 3)};
    const V3 pr = cross(phi, r);
    const V3 rpo = cross({r[0] + phi[0], r[1] + phi[1], r[2] + phi[2]}, Om);
    // If the element turns as a block from zero rotations, phi equals Om to first order, both
    // cross products vanish and the corner keeps no rotation of its own.
    for (int k = 0; k < 3; ++k) W.ROTL(n, k + 1) = r[k] + phi[k] - Om[k] + 0.5 * pr[k] + 0.5 * rpo[k];
  }
  for (int k = 1; k <= 3; ++k) {
    W.TLOC(1, k) = e1[k - 1];
    W.TLOC(2, k) = e2[k - 1];
    W.TLOC(3, k) = e3[k - 1];
  }

  // Second-order membrane terms of the current out-of-plane shape.
  for (int k = 1; k <= 6; ++k) {
    const int p = SIDEPAIR[k - 1][0], q = SIDEPAIR[k - 1][1];
    const double dx = S.XL0(p) - S.XL0(q), dy = S.YL0(p) - S.YL0(q);
    const double l2 = dx * dx + dy * dy;
    std::array<double, 12> V{};
    // The height is the reference offset plus the current deflection, while the length stays that
    // of the reference shape.
    V[3 * (p - 1)] = ((S.ZL0(p) + W.WL(p)) - (S.ZL0(q) + W.WL(q))) / l2;
    V[3 * (q - 1)] = -V[3 * (p - 1)];
    // The first row of WROT0 holds the offset, so columns 1 and 2 of ROTL go with its rows 2 and
    // 3.
    const double delta = (((W.ROTL(p, 1) - W.ROTL(q, 1)) + S.WROT0(2, p) - S.WROT0(2, q)) * dy -
                          ((W.ROTL(p, 2) - W.ROTL(q, 2)) + S.WROT0(3, p) - S.WROT0(3, q)) * dx) /
                         (12.0 * l2);
    V[3 * (p - 1) + 1] = dy * delta;
    V[3 * (p - 1) + 2] = -dx * delta;
    V[3 * (q - 1) + 1] = -dy * delta;
    V[3 * (q - 1) + 2] = dx * delta;
    const int r = warpRow(k);
    const double sg = warpSign(k);
    for (int g = 1; g <= 4; ++g) {
      const double fx = sg * S.KWARP(r, 1, g), fy = sg * S.KWARP(r, 2, g), fxy = sg * S.KWARP(r, 3, g);
      for (int m = 1; m <= 12; ++m) {
        W.BNLX(m, g) += fx * V[m - 1];
        W.BNLY(m, g) += fy * V[m - 1];
        W.BNLXY(m, g) += fxy * V[m - 1];
      }
    }
  }
}

// Depends on the reference shape alone, not on the current displacements. It adds to the arrays,
// so the caller must clear them first.
void QSCRBEDGE(SHELLWORK& W) {
  const ShellShape& S = W.shape;
  for (int k = 1; k <= 6; ++k) {
    const int p = SIDEPAIR[k - 1][0], q = SIDEPAIR[k - 1][1];
    const double dx = S.XL0(p) - S.XL0(q), dy = S.YL0(p) - S.YL0(q);
    const double l2 = dx * dx + dy * dy;
    // Second derivatives of the quadratic side term whose gradient SHELLGEOM puts in V: the
    // offset, then the three rotation products. For dx = 2, dy = 0 they are 0.25, 0, 0 and 1/12.
    const std::array<double, 4> cm = {1.0 / l2, dy * dy / (12.0 * l2), -dx * dy / (12.0 * l2),
                                      dx * dx / (12.0 * l2)};
    const int r = warpRow(k);
    const double sg = warpSign(k);
    // The two diagonal blocks gain what the mixed block loses, so equal values at both ends
    // cancel.
    const int A = PAIRIDX(q, q), B = PAIRIDX(p, q), C = PAIRIDX(p, p);
    for (int g = 1; g <= 4; ++g) {
      const double f[3] = {sg * S.KWARP(r, 1, g), sg * S.KWARP(r, 2, g), sg * S.KWARP(r, 3, g)};
      FArr<4, 4, 10>* G[3] = {&W.GEOX, &W.GEOY, &W.GEOXY};
      for (int s = 0; s < 3; ++s)
        for (int m = 1; m <= 4; ++m) {
          (*G[s])(m, g, A) += f[s] * cm[m - 1];
          (*G[s])(m, g, B) -= f[s] * cm[m - 1];
          (*G[s])(m, g, C) += f[s] * cm[m - 1];
        }
    }
  }
}

void QSCRB(SHELLWORK& W, QscrbOut& out, LawLog& log, ShellStressIO* io) {
  out.Lerror = false;
  if (W.ntot2 == 1) {
    // First pass after the first factorisation: the corners move by the
    // total displacements.
    log.listing(freeLine(" Dans QSCRB, deptot(2) = deptot(1)"));
    // Must precede SHELLGEOM, which takes its increment from column 2.
    for (int i = 1; i <= 24; ++i) W.deptot(i, 2) = W.deptot(i, 1);
  }
  W.Fint.zero();
  W.GEOX.zero();
  W.GEOY.zero();
  W.GEOXY.zero();
  for (auto* A : {&W.AXU, &W.AYU, &W.AXYU, &W.AXV, &W.AYV, &W.AXYV}) A->zero();
  QSCRBEDGE(W);
  // Skips the 24 totals of column 1 and passes column 2. UL and VL, used in the loop below, are
  // set by this call.
  SHELLGEOM(W, std::span<const double>(W.deptot.v).subspan(24, 24));
  // Second-order in-plane terms: the initial-stress coefficients of each
  // pair contracted with the current in-plane corner displacements.
  for (int p = 1; p <= 4; ++p)
    for (int j = 1; j <= 4; ++j)
      for (int i = 1; i <= 4; ++i) {
        // Called with i and j in either order: the ten stored blocks serve all sixteen
        // combinations.
        const int b = PAIRIDX(i, j);
        W.AXU(j, p) += W.GEOX(1, p, b) * W.UL(i);
        W.AYU(j, p) += W.GEOY(1, p, b) * W.UL(i);
        W.AXYU(j, p) += W.GEOXY(1, p, b) * W.UL(i);
        W.AXV(j, p) += W.GEOX(1, p, b) * W.VL(i);
        W.AYV(j, p) += W.GEOY(1, p, b) * W.VL(i);
        W.AXYV(j, p) += W.GEOXY(1, p, b) * W.VL(i);
      }
  if (!io) return;
  FIN62B(W, W.ntot2 == 2, *io, out.F, out.Lerror, log);
  if (log.stop) return;
  // F and the tangent are not to be used after this return; KBLOCKS has not been cleared or filled
  // in this pass.
  if (out.Lerror) {
    const std::string line = freeLine("Lerror is returned by FIN62B to QSCRB");
    log.console(line);
    log.listing(line);
    return;
  }
  out.KBLOCKS.fill(0.0);
  W.deps3v.zero();
  QSCRBMAT(W, out.KBLOCKS);
}

}  // namespace torva
