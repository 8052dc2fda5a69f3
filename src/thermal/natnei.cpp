#include "thermal/natnei.h"

#include <cmath>
#include <new>
#include <random>

#include "frame/io.h"

namespace torva {

namespace {

// Storage that cannot be had ends the run naming what was being allocated.
template <class V, class T>
void push(V& v, const T& x, const char* what) {
  try {
    v.push_back(x);
  } catch (const std::bad_alloc&) {
    fatal({std::string("Unable to allocate storage for ") + what}, Route::ConsoleOnly);
  }
}

template <class V>
void sized(V& v, std::size_t n, const char* what) {
  try {
    v.assign(n, typename V::value_type{});
  } catch (const std::bad_alloc&) {
    fatal({std::string("Unable to allocate storage for ") + what}, Route::ConsoleOnly);
  }
}

// Gaussian elimination with scaled partial pivoting on a (n x n, n <= 3),
// rows swapped through the permutation only; the multipliers stay in the
// eliminated positions. Returns the number of swaps.
template <class T>
T absolute(T v) { return v < T(0) ? -v : v; }

template <class T>
int eliminate(int n, T a[3][3], int perm[3]) {
  T scale[3];
  for (int i = 0; i < n; ++i) {
    perm[i] = i;
    scale[i] = T(0);
    for (int j = 0; j < n; ++j)
      if (absolute(a[i][j]) > scale[i]) scale[i] = absolute(a[i][j]);
  }
  int swaps = 0;
  for (int k = 0; k < n - 1; ++k) {
    int best = k;
    T big = T(-1);
    for (int r = k; r < n; ++r) {
      const T v = absolute(a[perm[r]][k]) / scale[perm[r]];
      if (v > big) {
        big = v;
        best = r;
      }
    }
    if (best != k) {
      std::swap(perm[k], perm[best]);
      ++swaps;
    }
    const int pk = perm[k];
    for (int r = k + 1; r < n; ++r) {
      const int pr = perm[r];
      const T m = a[pr][k] / a[pk][k];
      a[pr][k] = m;
      for (int j = k + 1; j < n; ++j) a[pr][j] -= m * a[pk][j];
    }
  }
  return swaps;
}

// x = A^-1 b: Cramer's rule in 2D, the elimination above in 3D.
template <class T>
void solveSystem(int n, const T A[3][3], const T b[3], T x[3]) {
  if (n <= 2) {
    const T d = A[0][0] * A[1][1] - A[0][1] * A[1][0];
    x[0] = (A[1][1] * b[0] - A[0][1] * b[1]) / d;
    x[1] = (A[0][0] * b[1] - A[1][0] * b[0]) / d;
    return;
  }
  T a[3][3];
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) a[i][j] = A[i][j];
  int perm[3];
  eliminate(n, a, perm);
  T y[3];
  for (int i = 0; i < n; ++i) {
    T s = b[perm[i]];
    for (int j = 0; j < i; ++j) s -= a[perm[i]][j] * y[j];
    y[i] = s;
  }
  for (int i = n - 1; i >= 0; --i) {
    T s = y[i];
    for (int j = i + 1; j < n; ++j) s -= a[perm[i]][j] * x[j];
    x[i] = s / a[perm[i]][i];
  }
}

// Determinant: the sign of the permutation times the product of the pivots.
template <class T>
T determinantOf(int n, const T A[3][3]) {
  if (n <= 2) return A[0][0] * A[1][1] - A[0][1] * A[1][0];
  T a[3][3];
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) a[i][j] = A[i][j];
  int perm[3];
  const int swaps = eliminate(n, a, perm);
  T d = swaps % 2 == 0 ? T(1) : T(-1);
  for (int k = 0; k < n; ++k) d *= a[perm[k]][k];
  return d;
}

// The volumes of the coordinates are differences of much larger volumes when
// the point lies near the plane or the line of some of its neighbours (a
// lattice, points in rows): they are formed in quadruple precision.
using Quad = __float128;

}  // namespace

void NaturalNeighbours::setDimension(int n) {
  n_ = n < 2 ? 2 : n;
  nv_ = n_ + 1;
}

void NaturalNeighbours::NNSOLVE() { solveSystem(n_, a_, rhs_, sol_); }

double NaturalNeighbours::NNDET() {
  det_ = determinantOf(n_, a_);
  return det_;
}

void NaturalNeighbours::NNINIT() {
  const int n = n_;
  const int m = np_ - 1;
  // Box of the scattered points (the perturbation comes after it).
  for (int j = 0; j < n; ++j) {
    double lo = P(1, j), hi = P(1, j);
    for (int i = 2; i <= m; ++i) {
      lo = std::fmin(lo, P(i, j));
      hi = std::fmax(hi, P(i, j));
    }
    smallest_[j] = lo;
    extent_[j] = hi - lo;
  }
  // Ties broken: every scattered point moves by (0.5 - r) 1e-6 per
  // coordinate, r uniform in [0, 1) in single precision, from a generator
  // restarted with the same seed at every call.
  std::mt19937 gen(20061218u);
  for (int i = 1; i <= m; ++i)
    for (int j = 0; j < n; ++j) {
      const float r = static_cast<float>(gen() >> 8) * (1.0f / 16777216.0f);
      P(i, j) += (0.5 - static_cast<double>(r)) * 1.0e-6;
    }
  // The enclosing simplex: vertex i (< n) at 3n - 1 in coordinate i and -1 in
  // the others, vertex n at -1 in all, scaled to the box.
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j < n; ++j) {
      const double v = (i < n && i == j) ? 3.0 * n - 1.0 : -1.0;
      P(np_ + i, j) = extent_[j] * v + smallest_[j];
    }
  simplices_.clear();
  faces_.clear();
  list_.clear();
}

void NaturalNeighbours::NNSUPERSIMPLEX() {
  simplices_.clear();
  Simplex s;
  for (int i = 0; i < nv_; ++i) s.v[i] = np_ + i;
  for (int j = 0; j < n_; ++j) s.c[j] = extent_[j] / 2.0 + smallest_[j];
  // Large enough for the sphere to hold every point.
  s.r2 = static_cast<double>(1.0e37f);
  push(simplices_, s, "simplex struct");
}

bool NaturalNeighbours::inSphere(const Simplex& s, int p) const {
  // A point on the sphere counts as inside.
  double r = s.r2;
  for (int j = 0; j < n_; ++j) {
    r -= NNSQR(P(p, j) - s.c[j]);
    if (r < 0.0) return false;
  }
  return true;
}

void NaturalNeighbours::NNCAVITY(int p) {
  faces_.clear();
  std::size_t kept = 0;
  for (std::size_t k = 0; k < simplices_.size(); ++k) {
    const Simplex s = simplices_[k];
    if (!inSphere(s, p)) {
      simplices_[kept++] = s;
      continue;
    }
    // Its faces: the vertices less one, in stored order. A face met twice is
    // shared by two removed simplices and lies inside the cavity.
    for (int drop = 0; drop < nv_; ++drop) {
      Face f;
      int q = 0;
      for (int i = 0; i < nv_; ++i)
        if (i != drop) f.v[q++] = s.v[i];
      bool found = false;
      for (std::size_t g = 0; g < faces_.size(); ++g) {
        bool same = true;
        for (int i = 0; i < n_; ++i) same = same && faces_[g].v[i] == f.v[i];
        if (same) {
          faces_.erase(faces_.begin() + static_cast<std::ptrdiff_t>(g));
          found = true;
          break;
        }
      }
      if (!found) push(faces_, f, "simplex facelist");
    }
  }
  simplices_.resize(kept);
}

void NaturalNeighbours::circumcentre(const int* q, int p, double* c) {
  // Row i: the plane of the points equidistant from q_i and p.
  for (int i = 0; i < n_; ++i) {
    double r = 0.0;
    for (int j = 0; j < n_; ++j) {
      a_[i][j] = P(q[i], j) - P(p, j);
      r += (P(q[i], j) - P(p, j)) * (P(q[i], j) + P(p, j)) / 2.0;
    }
    rhs_[i] = r;
  }
  NNSOLVE();
  for (int j = 0; j < n_; ++j) c[j] = sol_[j];
}

NaturalNeighbours::Simplex NaturalNeighbours::NNCIRCUM(const Face& f, int p) {
  Simplex s;
  for (int i = 0; i < n_; ++i) s.v[i] = f.v[i];
  s.v[n_] = p;
  circumcentre(f.v, p, s.c);
  double r2 = 0.0;
  for (int j = 0; j < n_; ++j) r2 += NNSQR(P(p, j) - s.c[j]);
  s.r2 = r2;
  return s;
}

void NaturalNeighbours::insert(int p, bool starOnly) {
  NNCAVITY(p);
  for (const Face& f : faces_) {
    bool make = !starOnly || p == 0;
    for (int i = 0; i < n_ && !make; ++i) make = f.v[i] == 0;
    if (make) push(simplices_, NNCIRCUM(f, p), "simplex struct");
  }
}

void NaturalNeighbours::NNINSERT1() {
  NNSUPERSIMPLEX();
  for (int p = 0; p < np_; ++p) insert(p, true);
  // The natural neighbours: every vertex of the star.
  for (int p = 0; p < np_; ++p) flag_[static_cast<std::size_t>(p)] = 0;
  for (const Simplex& s : simplices_)
    for (int i = 0; i < nv_; ++i) flag_[static_cast<std::size_t>(s.v[i])] = 1;
}

void NaturalNeighbours::NNINSERT2() {
  NNSUPERSIMPLEX();
  for (int p = 1; p < np_; ++p)
    if (flag_[static_cast<std::size_t>(p)]) insert(p, false);
}

int NaturalNeighbours::NNCOORDS2() {
  const int n = n_, nv = nv_;
  const Quad s = (n % 2 == 0) ? Quad(1) : Quad(-1);
  Quad F = 1;
  for (int k = 2; k <= n; ++k) F *= k;
  // Circumcentre, in quadruple precision, of the simplex of vertices q and p.
  auto centre = [&](const int* q, int p, Quad* c) {
    Quad A[3][3] = {}, r[3] = {};
    for (int i = 0; i < n; ++i) {
      r[i] = 0;
      for (int j = 0; j < n; ++j) {
        const Quad qi = P(q[i], j), pj = P(p, j);
        A[i][j] = qi - pj;
        r[i] += (qi - pj) * (qi + pj) / 2;
      }
    }
    solveSystem(n, A, r, c);
  };
  int result = INSIDE;
  std::vector<Quad> sums;
  list_.clear();
  for (const Simplex& T : simplices_) {
    if (!inSphere(T, 0)) continue;
    // Orientation of T.
    Quad A[3][3] = {};
    for (int k = 0; k < n; ++k)
      for (int j = 0; j < n; ++j) A[k][j] = Quad(P(T.v[k], j)) - Quad(P(T.v[n], j));
    const Quad d = determinantOf(n, A);
    det_ = static_cast<double>(d);
    // Its circumcentre, and the circumcentres with vertex i replaced by point 0.
    Quad cT[3] = {};
    centre(T.v, T.v[n], cT);
    Quad ci[MAXV][3] = {};
    for (int i = 0; i < nv; ++i) {
      int q[MAXV - 1];
      int w = 0;
      for (int k = 0; k < nv; ++k)
        if (k != i) q[w++] = T.v[k];
      centre(q, 0, ci[i]);
    }
    Quad D = (d >= 0 ? s : -s) * F;
    for (int i = 0; i < nv; ++i) {
      D *= s;  // sign of the cyclic shift
      for (int r = 0; r < n; ++r) {
        const int k = (i + 1 + r) % nv;
        for (int j = 0; j < n; ++j) A[r][j] = ci[k][j] - cT[j];
      }
      const Quad share = determinantOf(n, A) / D;
      const int v = T.v[i];
      if (v >= np_) {
        result = NEAR_HULL;
        continue;
      }
      std::size_t k = 0;
      while (k < list_.size() && list_[k].point != v) ++k;
      if (k == list_.size()) {
        push(list_, Neighbour{v, 0.0}, "nat nei coordinates");
        push(sums, Quad(0), "nat nei coordinates");
      }
      sums[k] += share;
    }
  }
  Quad sum = 0;
  for (const Quad& v : sums) sum += v;
  for (std::size_t k = 0; k < list_.size(); ++k) list_[k].coord = static_cast<double>(sums[k] / sum);
  return result;
}

int NaturalNeighbours::NNCOORDS(const std::array<double, 3>& x, std::span<const double> points, int m) {
  n_ = 3;
  nv_ = 4;
  // The box of the scattered points: a point outside it is refused at once.
  for (int j = 0; j < 3; ++j) {
    double lo = points[static_cast<std::size_t>(m) * j], hi = lo;
    for (int i = 1; i < m; ++i) {
      const double v = points[static_cast<std::size_t>(i) + static_cast<std::size_t>(m) * j];
      lo = std::fmin(lo, v);
      hi = std::fmax(hi, v);
    }
    if (x[static_cast<std::size_t>(j)] < lo || x[static_cast<std::size_t>(j)] > hi) return OUTSIDE_BOX;
  }
  np_ = m + 1;
  sized(pts_, static_cast<std::size_t>(np_ + nv_) * 3, "dmatrix");
  for (int j = 0; j < 3; ++j) {
    P(0, j) = x[static_cast<std::size_t>(j)];
    for (int i = 1; i <= m; ++i)
      P(i, j) = points[static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(m) * j];
  }
  NNINIT();
  sized(flag_, static_cast<std::size_t>(np_ + nv_), "ivector");
  NNINSERT1();
  NNINSERT2();
  return NNCOORDS2();
}

int NaturalNeighbours::NNLIST(std::vector<int32_t>& index, std::vector<double>& value) const {
  index.clear();
  value.clear();
  for (const Neighbour& nb : list_) {
    index.push_back(nb.point);
    value.push_back(nb.coord);
  }
  return static_cast<int>(list_.size());
}

}  // namespace torva
