// View factors between the modelled frontier segments of a cavity: the facing
// tests, the clipping of a segment cut by the other's line, and the 10-point
// integration over segment k of the strip-to-segment view of the visible part
// of segment l.
#include <algorithm>
#include <cmath>
#include <vector>

#include "thermal/cavity.h"

namespace torva {

namespace {

// 10-point Gauss-Legendre rule on [-1, 1], full weights (they sum to 2),
// abscissae ascending.
constexpr double XG10[10] = {-0.973906528517172, -0.865063366688985, -0.679409568299024,
                             -0.433395394129247, -0.148874338981631, 0.148874338981631,
                             0.433395394129247,  0.679409568299024,  0.865063366688985,
                             0.973906528517172};
constexpr double WG10[10] = {0.066671344308688, 0.149451349150581, 0.219086362515982,
                             0.269266719309996, 0.295524224714753, 0.295524224714753,
                             0.269266719309996, 0.219086362515982, 0.149451349150581,
                             0.066671344308688};
// Points of the visibility scan along segment l.
constexpr int NSCAN = 30;
// Tolerance of the facing tests (m).
constexpr double TAU = 1.0E-5;
// Tolerance of the crossing test (m).
constexpr double CROSS_TOL = 1.0E-6;

// Both values strictly on opposite sides of zero, beyond the tolerance.
inline bool opposite(double d1, double d2) {
  return !((d1 < CROSS_TOL && d2 < CROSS_TOL) || (d1 > -CROSS_TOL && d2 > -CROSS_TOL));
}

// Intersection of the lines of k and l, each written x = m y + c; a line is
// horizontal when its two y are equal (exactly).
void intersection(const Segment& k, const Segment& l, double& x, double& y) {
  const bool hk = k.ya == k.yb, hl = l.ya == l.yb;
  const double mk = hk ? 0.0 : (k.xb - k.xa) / (k.yb - k.ya);
  const double ml = hl ? 0.0 : (l.xb - l.xa) / (l.yb - l.ya);
  const double ck = k.xa - mk * k.ya, cl = l.xa - ml * l.ya;
  if (hk) {
    y = k.ya;
    x = ml * y + cl;
  } else if (hl) {
    y = l.ya;
    x = mk * y + ck;
  } else {
    y = (ck - cl) / (ml - mk);
    x = cl + ml * y;
  }
}

}  // namespace

Dir direction(double dx, double dy) {
  const double L = std::sqrt(dx * dx + dy * dy);
  if (L == 0.0) return {0.0, 1.0};
  return {dx / L, dy / L};
}

Cavity::Cavity(std::vector<Segment> segments, std::vector<Axis> axes)
    : seg_(std::move(segments)), axes_(std::move(axes)) {
  dir_.reserve(seg_.size());
  len_.reserve(seg_.size());
  for (const Segment& s : seg_) {
    const double dx = s.xb - s.xa, dy = s.yb - s.ya;
    dir_.push_back(direction(dx, dy));
    len_.push_back(std::sqrt(dx * dx + dy * dy));
  }
  if (!axes_.empty()) {
    nimg_ = (1 << axes_.size()) - 1;
    img_ = MIRRORVOID(seg_, axes_);
  }
}

bool SEGCROSS(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) {
  const Dir d1 = direction(x2 - x1, y2 - y1), d2 = direction(x4 - x3, y4 - y3);
  if (!opposite(signedDistance(x3, y3, x1, y1, d1), signedDistance(x4, y4, x1, y1, d1))) return false;
  return opposite(signedDistance(x1, y1, x3, y3, d2), signedDistance(x2, y2, x3, y3, d2));
}

bool Cavity::rayHidden(double px, double py, double qx, double qy) const {
  // The ray's direction is formed once for all the frontier segments, and
  // each segment's own once for the cavity; the test is SEGCROSS.
  const Dir dr = direction(qx - px, qy - py);
  const int n = size();
  for (int m = 0; m < n; ++m) {
    const Segment& o = seg_[m];
    const Dir d = dir_[m];
    if (!opposite(signedDistance(px, py, o.xa, o.ya, d), signedDistance(qx, qy, o.xa, o.ya, d))) continue;
    if (opposite(signedDistance(o.xa, o.ya, px, py, dr), signedDistance(o.xb, o.yb, px, py, dr)))
      return true;
  }
  return false;
}

double FIJOBSTR(const Cavity& cav, const Segment& ab, const Segment& cd, double LK) {
  // Angle of the normal of A->B, so that u below is the component of a ray
  // along the segment.
  double phi;
  if (ab.xa == ab.xb)
    phi = std::acos(0.0);
  else if (ab.ya == ab.yb)
    phi = 0.0;
  else
    phi = std::atan(-(ab.yb - ab.ya) / (ab.xb - ab.xa));
  const double cphi = std::cos(phi), sphi = std::sin(phi);
  const double h = 0.5 * std::sqrt((ab.xb - ab.xa) * (ab.xb - ab.xa) + (ab.yb - ab.ya) * (ab.yb - ab.ya));

  // Points of the scan along C->D, Q_0 = C to Q_30 = D.
  double qx[NSCAN + 1], qy[NSCAN + 1];
  for (int j = 0; j <= NSCAN; ++j) {
    const double t = j / double(NSCAN);
    qx[j] = cd.xa + t * (cd.xb - cd.xa);
    qy[j] = cd.ya + t * (cd.yb - cd.ya);
  }

  double F = 0.0;
  for (int i = 0; i < 10; ++i) {
    const double t = 0.5 * (1.0 - XG10[i]);
    const double px = ab.xa + t * (ab.xb - ab.xa), py = ab.ya + t * (ab.yb - ab.ya);
    // The first visible run of scan points: from the point before the first
    // visible one to the first hidden one after it (or D).
    int js = -1, je = NSCAN;
    for (int j = 1; j <= NSCAN; ++j) {
      const bool hidden = cav.rayHidden(px, py, qx[j], qy[j]);
      if (js < 0) {
        if (!hidden) js = j - 1;
      } else if (hidden) {
        je = j;
        break;
      }
    }
    if (js < 0) continue;
    auto sine = [&](int j) {
      const double dx = qx[j] - px, dy = qy[j] - py;
      return (dx * cphi - dy * sphi) / std::sqrt(dx * dx + dy * dy);
    };
    F += std::fabs(WG10[i] * h * (sine(je) - sine(js))) / (2.0 * LK);
  }
  return F;
}

double VIEWFACTOR(const Cavity& cav, const Segment& k, Dir angk, const Segment& l, Dir angl,
                  bool& undecided) {
  undecided = false;
  const double LK = std::sqrt((k.xb - k.xa) * (k.xb - k.xa) + (k.yb - k.ya) * (k.yb - k.ya));
  const double pC = signedDistance(l.xa, l.ya, k.xa, k.ya, angk);
  const double pD = signedDistance(l.xb, l.yb, k.xa, k.ya, angk);
  const double qA = signedDistance(k.xa, k.ya, l.xa, l.ya, angl);
  const double qB = signedDistance(k.xb, k.yb, l.xa, l.ya, angl);

  // One of them wholly behind, or on the line of, the other.
  if ((pC <= TAU && pD <= TAU) || (qA <= TAU && qB <= TAU)) return 0.0;
  // l crosses the line of k: its end behind k is cut at the intersection.
  if ((pC >= TAU) != (pD >= TAU)) {
    Segment lc = l;
    double x, y;
    intersection(k, l, x, y);
    if (pC < TAU) {
      lc.xa = x;
      lc.ya = y;
    } else {
      lc.xb = x;
      lc.yb = y;
    }
    return FIJOBSTR(cav, k, lc, LK);
  }
  // k crosses the line of l.
  if ((qA >= TAU) != (qB >= TAU)) {
    Segment kc = k;
    double x, y;
    intersection(k, l, x, y);
    if (qA < TAU) {
      kc.xa = x;
      kc.ya = y;
    } else {
      kc.xb = x;
      kc.yb = y;
    }
    return FIJOBSTR(cav, kc, l, LK);
  }
  if (pC >= TAU && pD >= TAU && qA >= TAU && qB >= TAU) return FIJOBSTR(cav, k, l, LK);
  undecided = true;
  return 0.0;
}

CavityViewFactors cavityViewFactors(const Cavity& cav, int threads) {
  CavityViewFactors v;
  const int N = cav.size();
  v.N = N;
  v.F.assign(static_cast<std::size_t>(N) * N, 0.0);
  v.Fimg.assign(static_cast<std::size_t>(N) * N, 0.0);
  v.S.assign(N, 0.0);
  std::vector<unsigned char> fail(N, 0);  // 0 none, 1 undecided, 2 length not a number

  // Rows are independent: each is formed by one thread alone, in the same
  // order of columns whatever the number of threads, so the bits do not
  // depend on it. Nothing leaves the region but the per-row results.
#pragma omp parallel for schedule(dynamic, 1) num_threads(std::max(1, threads)) if (N >= 16 && threads > 1)
  for (int k = 1; k <= N; ++k) {
    double* F = &v.F[static_cast<std::size_t>(k - 1) * N];
    double* Fi = &v.Fimg[static_cast<std::size_t>(k - 1) * N];
    for (int l = 1; l <= N; ++l) {
      if (l != k) {
        bool undecided = false;
        F[l - 1] = VIEWFACTOR(cav, cav.seg(k), cav.dir(k), cav.seg(l), cav.dir(l), undecided);
        if (undecided) {
          fail[k - 1] = 1;
          break;
        }
      }
      if (cav.nimg() > 0) {
        bool bad = false;
        Fi[l - 1] = VOIDINTEG(cav, k, l, bad);
        if (bad) {
          fail[k - 1] = 2;
          break;
        }
      }
    }
    double s = 0.0;
    for (int l = 0; l < N; ++l) s += F[l] + Fi[l];
    v.S[k - 1] = s;
  }

  for (int k = 1; k <= N; ++k)
    if (fail[k - 1] != 0) {
      v.failRow = k;
      v.failKind = fail[k - 1] == 1 ? CavityViewFactors::Fail::Undecided
                                    : CavityViewFactors::Fail::BadLength;
      break;
    }
  return v;
}

}  // namespace torva
