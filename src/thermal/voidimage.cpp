// View factors towards the mirror images of a cavity modelled up to its
// symmetry axes: the image table, the clipping of an image cut by the line of
// the radiating segment, the crossed strings with obstruction by the frontier
// and by the other images, and the Gauss integration with a visibility search
// when one string is blocked.
#include <algorithm>
#include <cmath>
#include <vector>

#include "thermal/cavity.h"

namespace torva {

namespace {

// Tolerances given in single precision, used as doubles.
const double TAU_CLIP = double(1.0E-6f);    // facing and horizontal tests of the images
const double EPS_SLOPE = double(1.0E-9f);   // parallel lines, equal coordinates
const double BOX = double(1.0E-10f);        // margin of the box tests, smallest view factor
const double STEP_END = double(1.0E-5f);    // end of the visibility search (m)

// 6-point Gauss-Legendre rule on [-1, 1], full weights.
constexpr double XG6[6] = {-0.932469514203152, -0.661209386466265, -0.238619186083197,
                           0.238619186083197,  0.661209386466265,  0.932469514203152};
constexpr double WG6[6] = {0.17132449237917,  0.360761573048139, 0.467913934572691,
                           0.467913934572691, 0.360761573048139, 0.17132449237917};

inline bool behind(double d) { return d < -TAU_CLIP; }

inline double dist(double x1, double y1, double x2, double y2) {
  return std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
}

// Intersection of the lines 1-2 and 3-4, each written x = m y + c; a line is
// horizontal when its |dy| is at most `tol`.
void intersection(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                  double y4, double tol, double& x, double& y) {
  const bool h1 = std::fabs(y2 - y1) <= tol, h2 = std::fabs(y4 - y3) <= tol;
  const double m1 = h1 ? 0.0 : (x2 - x1) / (y2 - y1);
  const double m2 = h2 ? 0.0 : (x4 - x3) / (y4 - y3);
  const double c1 = x1 - m1 * y1, c2 = x3 - m2 * y3;
  if (h1) {
    y = y1;
    x = m2 * y + c2;
  } else if (h2) {
    y = y3;
    x = m1 * y + c1;
  } else {
    y = (c1 - c2) / (m2 - m1);
    x = c2 + m2 * y;
  }
}

// True when the string p-q is blocked by the obstacle o1-o2: their lines are
// not parallel and meet on the obstacle (its ends included) strictly between
// the ends of the string.
bool blocks(double px, double py, double qx, double qy, double o1x, double o1y, double o2x,
            double o2y) {
  const bool hs = std::fabs(qy - py) <= EPS_SLOPE, ho = std::fabs(o2y - o1y) <= EPS_SLOPE;
  if (hs && ho) return false;
  double x, y;
  if (hs) {
    y = py;
    x = o1x + (o2x - o1x) / (o2y - o1y) * (y - o1y);
  } else if (ho) {
    y = o1y;
    x = px + (qx - px) / (qy - py) * (y - py);
  } else {
    const double ms = (qx - px) / (qy - py), mo = (o2x - o1x) / (o2y - o1y);
    if (std::fabs(ms - mo) <= EPS_SLOPE) return false;
    const double cs = px - ms * py, co = o1x - mo * o1y;
    y = (co - cs) / (ms - mo);
    x = ms * y + cs;
  }
  if (x < std::min(o1x, o2x) - BOX || x > std::max(o1x, o2x) + BOX) return false;
  if (y < std::min(o1y, o2y) - BOX || y > std::max(o1y, o2y) + BOX) return false;
  const bool atP = std::fabs(x - px) <= EPS_SLOPE && std::fabs(y - py) <= EPS_SLOPE;
  const bool atQ = std::fabs(x - qx) <= EPS_SLOPE && std::fabs(y - qy) <= EPS_SLOPE;
  if (atP || atQ) return false;
  if (x < std::min(px, qx) - BOX || x > std::max(px, qx) + BOX) return false;
  if (y < std::min(py, qy) - BOX || y > std::max(py, qy) + BOX) return false;
  return true;
}

}  // namespace

void reflectPoint(const Axis& a, double& x, double& y) {
  const double dx = a.x1 - a.x2, dy = a.y1 - a.y2;
  const double tol = 1.0E-6;
  if (std::fabs(dx) <= tol) {
    x = 2.0 * a.x1 - x;
  } else if (std::fabs(dy) > tol) {
    // Axis x = c y + e; foot of the perpendicular at parameter t along (c, 1).
    const double c = dx / dy, e = a.x1 - c * a.y1;
    const double t = ((x - e) * c + y) / (c * c + 1.0);
    const double fx = e + c * t, fy = t;
    x = 2.0 * fx - x;
    y = 2.0 * fy - y;
  } else {
    y = 2.0 * a.y1 - y;
  }
}

std::vector<ImageRecord> MIRRORVOID(const std::vector<Segment>& segments, const std::vector<Axis>& axes) {
  const int n = static_cast<int>(axes.size());
  const int nimg = (1 << n) - 1;
  std::vector<ImageRecord> img(segments.size() * nimg);
  for (std::size_t l = 0; l < segments.size(); ++l) {
    ImageRecord* rec = &img[l * nimg];  // rec[h - 1] is record h
    for (int s = 1; s <= n; ++s) {
      const Axis& ax = axes[s - 1];
      const int first = 1 << (s - 1);
      ImageRecord& r = rec[first - 1];
      r = {segments[l].xa, segments[l].ya, segments[l].xb, segments[l].yb};
      reflectPoint(ax, r.x1, r.y1);
      reflectPoint(ax, r.x2, r.y2);
      for (int i = 1; i < first; ++i) {
        const ImageRecord& e = rec[i - 1];
        ImageRecord m{e.x2, e.y2, e.x1, e.y1};
        reflectPoint(ax, m.x1, m.y1);
        reflectPoint(ax, m.x2, m.y2);
        rec[first + i - 1] = m;
      }
    }
  }
  return img;
}

bool Cavity::frontierBlocks(double px, double py, double qx, double qy, int skip) const {
  const int n = size();
  for (int m = 1; m <= n; ++m) {
    if (m == skip) continue;
    const Segment& o = seg_[m - 1];
    if (blocks(px, py, qx, qy, o.xa, o.ya, o.xb, o.yb)) return true;
  }
  return false;
}

bool Cavity::stringBlocked(double px, double py, double qx, double qy, int skip, int imagesOf) const {
  if (frontierBlocks(px, py, qx, qy, skip)) return true;
  const int n = size();
  for (int m = 1; m <= n; ++m) {
    if (m == imagesOf) continue;
    for (int h = 1; h <= nimg_; ++h) {
      const ImageRecord& r = image(m, h);
      if (blocks(px, py, qx, qy, r.x1, r.y1, r.x2, r.y2)) return true;
    }
  }
  return false;
}

namespace {

// The visibility search of a target segment P3-P4 from the point G, with
// `blocked(qx, qy)` telling whether the ray G -> q is blocked: moves P3 or P4
// to the edge of the visible part; flag3 / flag4 set when the ray to that
// end was found blocked.
template <class Blocked>
void visibleSpan(Blocked blocked, double& p3x, double& p3y, double& p4x, double& p4y, int& flag3, int& flag4) {
  flag3 = flag4 = 0;
  // Anchors: the position each end moves back towards when found blocked
  // (at first the other end, later its last visible position); and the
  // last blocked position of each end.
  double a3x = p4x, a3y = p4y, a4x = p3x, a4y = p3y;
  double b3x = p3x, b3y = p3y, b4x = p4x, b4y = p4y;
  int searching = 0;
  double step = 1.0;
  while (step > STEP_END) {
    const bool k3 = blocked(p3x, p3y);
    const bool k4 = blocked(p4x, p4y);
    if (k3 && k4) {
      flag3 = flag4 = 1;
      return;
    }
    if (k3) {
      flag3 = 1;
      b3x = p3x;
      b3y = p3y;
      const double nx = 0.5 * (p3x + a3x), ny = 0.5 * (p3y + a3y);
      step = dist(p3x, p3y, nx, ny);
      p3x = nx;
      p3y = ny;
      searching = 3;
      if (flag4 == 1) return;
    } else if (k4) {
      flag4 = 1;
      b4x = p4x;
      b4y = p4y;
      const double nx = 0.5 * (p4x + a4x), ny = 0.5 * (p4y + a4y);
      step = dist(p4x, p4y, nx, ny);
      p4x = nx;
      p4y = ny;
      searching = 4;
      if (flag3 == 1) return;
    } else if (searching == 3) {
      a3x = p3x;
      a3y = p3y;
      const double nx = 0.5 * (p3x + b3x), ny = 0.5 * (p3y + b3y);
      step = dist(p3x, p3y, nx, ny);
      p3x = nx;
      p3y = ny;
    } else if (searching == 4) {
      a4x = p4x;
      a4y = p4y;
      const double nx = 0.5 * (p4x + b4x), ny = 0.5 * (p4y + b4y);
      step = dist(p4x, p4y, nx, ny);
      p4x = nx;
      p4y = ny;
    } else {
      return;  // the whole target is seen
    }
  }
}

// The 6-point integration over A->B of the view to the target segment
// P3->P4, each point seeing the part of it that `visible(G, p3, p4, f3, f4)`
// leaves (the visibility search from G), divided by LK.
template <class Visible>
double gaussView(const Segment& ab, double t3x, double t3y, double t4x, double t4y, double LK, bool& badLength,
                 Visible visible) {
  const double dx = ab.xb - ab.xa, dy = ab.yb - ab.ya;
  const double L2 = dx * dx + dy * dy;
  if (std::isnan(L2) || L2 < 0.0) {
    badLength = true;
    return 0.0;
  }
  const double len = std::sqrt(L2);
  const double half = 0.5 * std::acos(-1.0);
  const double u = dy == 0.0 ? half : std::atan(dx / dy);
  double nang;
  if (ab.ya == ab.yb)
    nang = 0.0;
  else if (ab.xa == ab.xb)
    nang = half;
  else
    nang = std::atan(-(ab.ya - ab.yb) / (ab.xa - ab.xb));
  const double cn = std::cos(nang), sn = std::sin(nang);
  const double mx = 0.5 * (ab.xa + ab.xb), my = 0.5 * (ab.ya + ab.yb);
  const double su = std::sin(u), cu = std::cos(u);

  double F = 0.0;
  for (int i = 0; i < 6; ++i) {
    const double gx = mx + 0.5 * len * su * XG6[i], gy = my + 0.5 * len * cu * XG6[i];
    double p3x = t3x, p3y = t3y, p4x = t4x, p4y = t4y;
    int f3 = 0, f4 = 0;
    visible(gx, gy, p3x, p3y, p4x, p4y, f3, f4);
    if (f3 == 1 && f4 == 1) continue;
    // Normal and tangential components of the rays to the two ends, and
    // their angles from the normal.
    auto ends = [&](double px, double py, double& t, double& phi) {
      const double ex = px - gx, ey = py - gy;
      const double n = ey * cn + ex * sn;
      t = ex * cn - ey * sn;
      phi = n == 0.0 ? std::copysign(half, t) : std::atan(t / n);
    };
    double t3, t4, phi3, phi4;
    ends(p3x, p3y, t3, phi3);
    ends(p4x, p4y, t4, phi4);
    if ((t3 > 0.0 && t4 > 0.0) || (t3 < 0.0 && t4 < 0.0)) {
      phi3 = std::fabs(phi3);
      phi4 = std::fabs(phi4);
    }
    double V;
    if (phi3 * phi4 <= 0.0) {
      V = 0.5 * (std::sin(std::fabs(phi3)) + std::sin(std::fabs(phi4)));
    } else {
      const double a = std::fabs(phi3), b = std::fabs(phi4);
      V = 0.5 * (std::sin(std::max(a, b)) - std::sin(std::min(a, b)));
    }
    F += WG6[i] * 0.5 * len * V / LK;
  }
  return F;
}

}  // namespace

void OBSTRUCT(const Cavity& cav, double gx, double gy, double& p3x, double& p3y, double& p4x,
              double& p4y, int K, int L, int& flag3, int& flag4) {
  const int skip = K == L ? K : 0;
  visibleSpan([&](double qx, double qy) { return cav.stringBlocked(gx, gy, qx, qy, skip, L); }, p3x, p3y, p4x,
              p4y, flag3, flag4);
}

double Calgaussp(int NG, const Cavity& cav, const Segment& ab, int K, int L, int H, double LK,
                 bool& badLength) {
  // The system integrates with 6 points; other orders are not used.
  (void)NG;
  const ImageRecord& rec = cav.image(L, H);
  return gaussView(ab, rec.x2, rec.y2, rec.x1, rec.y1, LK, badLength,
                   [&](double gx, double gy, double& p3x, double& p3y, double& p4x, double& p4y, int& f3, int& f4) {
                     OBSTRUCT(cav, gx, gy, p3x, p3y, p4x, p4y, K, L, f3, f4);
                   });
}

void CAVVISIB(const Cavity& cav, double gx, double gy, double& p3x, double& p3y, double& p4x, double& p4y, int K,
              int L, int& flag3, int& flag4) {
  const int skip = K == L ? K : 0;
  visibleSpan([&](double qx, double qy) { return cav.frontierBlocks(gx, gy, qx, qy, skip); }, p3x, p3y, p4x, p4y,
              flag3, flag4);
}

double Calgauss(int NG, const Cavity& cav, const Segment& ab, int K, int L, double LK, bool& badLength) {
  (void)NG;
  const Segment& l = cav.seg(L);
  return gaussView(ab, l.xa, l.ya, l.xb, l.yb, LK, badLength,
                   [&](double gx, double gy, double& p3x, double& p3y, double& p4x, double& p4y, int& f3, int& f4) {
                     CAVVISIB(cav, gx, gy, p3x, p3y, p4x, p4y, K, L, f3, f4);
                   });
}

double FIJCROSS(const Cavity& cav, const Segment& ab, double x3, double y3, double x4, double y4,
                int K, int L, int H, double LK, bool& badLength) {
  const int skip = K == L ? K : 0;
  // The uncrossed strings join the near ends of the pair.
  const bool b1 = cav.stringBlocked(ab.xa, ab.ya, x4, y4, skip, L);
  const bool b2 = cav.stringBlocked(ab.xb, ab.yb, x3, y3, skip, L);
  if (!b1 && !b2) {
    const double F = ((dist(ab.xa, ab.ya, x3, y3) + dist(ab.xb, ab.yb, x4, y4)) -
                      (dist(ab.xa, ab.ya, x4, y4) + dist(ab.xb, ab.yb, x3, y3))) /
                     (2.0 * LK);
    return F < BOX ? 0.0 : F;
  }
  if (b1 && b2) return 0.0;
  return Calgaussp(6, cav, ab, K, L, H, LK, badLength);
}

double CLIPSEG(const Cavity& cav, Segment ab, Dir angk, double x3, double y3, double x4, double y4,
               int K, int L, int H, bool& badLength) {
  const double LK = dist(ab.xa, ab.ya, ab.xb, ab.yb);
  const Dir angi = direction(x4 - x3, y4 - y3);
  const double dk3 = signedDistance(x3, y3, ab.xa, ab.ya, angk);
  const double dk4 = signedDistance(x4, y4, ab.xa, ab.ya, angk);
  const double dA = signedDistance(ab.xa, ab.ya, x3, y3, angi);
  const double dB = signedDistance(ab.xb, ab.yb, x3, y3, angi);
  if ((dk3 <= TAU_CLIP && dk4 <= TAU_CLIP) || (dA <= TAU_CLIP && dB <= TAU_CLIP)) return 0.0;

  double x, y;
  intersection(ab.xa, ab.ya, ab.xb, ab.yb, x3, y3, x4, y4, TAU_CLIP, x, y);
  if (behind(dk3)) {
    if (behind(dk4) || behind(dA) || behind(dB)) return 0.0;
    return FIJCROSS(cav, ab, x, y, x4, y4, K, L, H, LK, badLength);
  }
  if (behind(dk4)) {
    if (behind(dA) || behind(dB)) return 0.0;
    return FIJCROSS(cav, ab, x3, y3, x, y, K, L, H, LK, badLength);
  }
  if (behind(dA) && behind(dB)) return 0.0;
  if (behind(dA)) {
    ab.xa = x;
    ab.ya = y;
  } else if (behind(dB)) {
    ab.xb = x;
    ab.yb = y;
  }
  return FIJCROSS(cav, ab, x3, y3, x4, y4, K, L, H, LK, badLength);
}

double VOIDINTEG(const Cavity& cav, int K, int L, bool& badLength) {
  double fimg = 0.0;
  for (int h = 1; h <= cav.nimg(); ++h) {
    const ImageRecord& r = cav.image(L, h);
    // The image is read from its second point to its first.
    fimg += CLIPSEG(cav, cav.seg(K), cav.dir(K), r.x2, r.y2, r.x1, r.y1, K, L, h, badLength);
  }
  return fimg;
}

}  // namespace torva
