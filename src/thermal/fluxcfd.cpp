#include "thermal/fluxcfd.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// The library's C header declares its entries without C linkage.
extern "C" {
#include <ncarg/ngmath.h>
}

#include "frame/io.h"

namespace torva {

namespace {

const double PI = std::acos(-1.0);
constexpr double TOL = 1.0e-10;  // unit vectors closer than this count as one

// Intensity of surroundings at 20 °C, W/m2 sr: the least an edge receives.
constexpr double AMBIENT = 133.0;

double det3(const double* a, const double* b, const double* c) {
  return a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
         a[2] * (b[0] * c[1] - b[1] * c[0]);
}

}  // namespace

void cfdEdgeFrame(int k, int nne, int e, Mat2<const int32_t> NODSOLID, Mat2<const double> COORD, double& c,
                  double& s) {
  const int A = NODSOLID(k, e);
  const int B = NODSOLID(k == nne ? 1 : k + 1, e);
  const double dx = COORD(1, B) - COORD(1, A), dy = COORD(2, B) - COORD(2, A);
  const double L = std::sqrt(dx * dx + dy * dy);
  c = dx / L;
  s = dy / L;
}

int cssInterpolate(int N, std::span<const double> latDeg, std::span<const double> lonDeg,
                   std::span<const double> values, double lat, double lon, double& value) {
  // The library takes its arrays as writable; it is given copies.
  std::vector<double> la(latDeg.begin(), latDeg.end()), lo(lonDeg.begin(), lonDeg.end()),
      f(values.begin(), values.end());
  int ier = 0;
  double* r = c_cssgridd(N, la.data(), lo.data(), f.data(), 1, 1, &lat, &lon, &ier);
  value = 0.0;
  if (r != nullptr) {
    if (ier == 0) value = r[0];
    std::free(r);
  } else if (ier == 0) {
    ier = -999;  // no result without a code: never used
  }
  return ier;
}

void cssgriddStop(int ier) {
  fatal({" ERROR from subr. FLUXCFD.",
         "   The interpolation of the radiant intensities of cfd.txt on the sphere (CSSGRIDD)",
         "   failed with the error code" + fmtI(ier, 6) + "."});
}

double cfdEdgeFlux(double c, double s, double a1, double a2, int n, std::span<const double, 9> A,
                   const CfdDirections& d) {
  const int N = static_cast<int>(d.lat.size());
  std::vector<double> latDeg(static_cast<std::size_t>(N)), lonDeg(static_cast<std::size_t>(N)),
      f(d.intens.begin(), d.intens.end());
  for (int k = 0; k < N; ++k) {
    latDeg[static_cast<std::size_t>(k)] = d.lat[static_cast<std::size_t>(k)] * 180.0 / PI;
    lonDeg[static_cast<std::size_t>(k)] = d.lon[static_cast<std::size_t>(k)] * 180.0 / PI;
  }
  const double dphi = (a2 - a1) / n;
  const double dbeta = PI / n;
  double q = 0.0;
  for (int i = 1; i <= n; ++i) {
    const double b1 = (i - 1) * dbeta - PI / 2.0;
    const double b2 = b1 + dbeta;
    const double beta = (b1 + b2) / 2.0;
    const double dOmega = dphi * (std::sin(b2) - std::sin(b1));  // solid angle of the cell
    for (int j = 1; j <= n; ++j) {
      const double phi = a1 + (j - 1) * dphi + dphi / 2.0;
      // In-plane direction of edge angle phi, in section coordinates.
      const double u1 = -c * std::cos(phi) - s * std::sin(phi);
      const double u2 = c * std::sin(phi) - s * std::cos(phi);
      // Along the member's local x, y, z; then in the global frame.
      const double w1 = std::sin(beta), w2 = std::cos(beta) * u1, w3 = std::cos(beta) * u2;
      const double g1 = A[0] * w1 + A[1] * w2 + A[2] * w3;
      const double g2 = A[3] * w1 + A[4] * w2 + A[5] * w3;
      const double g3 = A[6] * w1 + A[7] * w2 + A[8] * w3;
      // Rounding may take a unit vector's component just past 1.
      const double lat = std::asin(std::clamp(g3, -1.0, 1.0)) * 180.0 / PI;
      const double lon = (g1 == 0.0 && g2 == 0.0) ? 0.0 : std::atan2(g2, g1) * 180.0 / PI;
      double I = 0.0;
      const int ier = cssInterpolate(N, latDeg, lonDeg, f, lat, lon, I);
      if (ier != 0) cssgriddStop(ier);
      I = std::max(I, AMBIENT);
      // sin(phi) cos(beta): the cosine to the edge's outward normal.
      q += I * dOmega * std::sin(phi) * std::cos(beta);
    }
  }
  return q;
}

double FLUXCFD(int k, int nne, int e, Mat2<const int32_t> NODSOLID, Mat2<const double> COORD,
               std::span<const double> AXESEXP, int iexp, int m, Mat3<const double> ANGEDGE, int n,
               const CfdDirections& d) {
  double c = 0.0, s = 0.0;
  cfdEdgeFrame(k, nne, e, NODSOLID, COORD, c, s);
  const std::span<const double, 9> A(AXESEXP.data() + static_cast<std::size_t>(m) * m * (iexp - 1), 9);
  return cfdEdgeFlux(c, s, ANGEDGE(1, k, e), ANGEDGE(2, k, e), n, A, d);
}

void directionAngles(double x, double y, double z, double& lat, double& lon) {
  const double r = std::sqrt(x * x + y * y + z * z);
  lat = std::asin(std::clamp(z / r, -1.0, 1.0));
  lon = (x == 0.0 && y == 0.0) ? 0.0 : std::atan2(y, x);
}

DirectionCheck checkDirections(std::span<const double> XYZ_DIRECT, int N) {
  DirectionCheck r;
  if (N < 4) {
    r.fault = DirectionCheck::TooFew;
    return r;
  }
  std::vector<double> u(3 * static_cast<std::size_t>(N));
  for (int k = 0; k < N; ++k) {
    const double* v = XYZ_DIRECT.data() + 3 * k;
    const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (!(len > 0.0) || !std::isfinite(len)) {
      r.fault = DirectionCheck::Zero;
      r.i = k + 1;
      return r;
    }
    for (int j = 0; j < 3; ++j) u[3 * static_cast<std::size_t>(k) + j] = v[j] / len;
  }
  auto U = [&](int k) { return u.data() + 3 * static_cast<std::size_t>(k - 1); };
  for (int i = 1; i <= N; ++i)
    for (int j = i + 1; j <= N; ++j) {
      const double* a = U(i);
      const double* b = U(j);
      if (std::fabs(a[0] - b[0]) <= TOL && std::fabs(a[1] - b[1]) <= TOL && std::fabs(a[2] - b[2]) <= TOL) {
        r.fault = DirectionCheck::Repeated;
        r.i = i;
        r.j = j;
        return r;
      }
    }
  // Three directions lie on one great circle when they lie in one plane
  // through the centre.
  auto onCircle = [&](int a, int b, int c) { return std::fabs(det3(U(a), U(b), U(c))) <= TOL; };
  auto parallel = [&](int a, int b) {
    const double* x = U(a);
    const double* y = U(b);
    const double cx = x[1] * y[2] - x[2] * y[1], cy = x[2] * y[0] - x[0] * y[2], cz = x[0] * y[1] - x[1] * y[0];
    return std::sqrt(cx * cx + cy * cy + cz * cz) <= TOL;
  };
  r.order.resize(static_cast<std::size_t>(N));
  for (int k = 0; k < N; ++k) r.order[static_cast<std::size_t>(k)] = k + 1;
  auto moveTo = [&](int dir, int place) {
    const auto it = std::find(r.order.begin(), r.order.end(), dir);
    r.order.erase(it);
    r.order.insert(r.order.begin() + (place - 1), dir);
  };
  if (!onCircle(1, 2, 3)) return r;
  // The plane of the circle: the first direction and the first one not on
  // its line (the second, unless the two are opposite).
  int second = 2;
  if (parallel(1, 2)) {
    second = 0;
    for (int k = 3; k <= N && second == 0; ++k)
      if (!parallel(1, k)) second = k;
  }
  int third = 0;
  for (int k = 3; k <= N && third == 0 && second != 0; ++k)
    if (k != second && !onCircle(1, second, k)) third = k;
  if (third == 0) {
    r.fault = DirectionCheck::OneGreatCircle;
    return r;
  }
  // The set is unchanged; only the library's first three differ.
  if (second != 2) moveTo(second, 2);
  moveTo(third, 3);
  return r;
}

}  // namespace torva
