// Natural-neighbour (Sibson) coordinates of a point among scattered points in
// space: the weights, non-negative and summing to one, with which values known
// at the scattered points are averaged at the point. Each weight is the volume
// that the point's own Voronoi cell would take from the cell of that
// neighbour if the point were added to the set.
//
// The Delaunay tessellation is built by inserting the points one by one into
// an enclosing simplex (Bowyer-Watson: the simplices whose circumsphere holds
// the new point are removed and the faces of the cavity joined to it), twice:
//  - first with the sought point inserted first, keeping only the simplices
//    that have it as a vertex (its Delaunay star), which names its natural
//    neighbours;
//  - then with the natural neighbours alone. The simplices of that
//    tessellation whose circumsphere holds the sought point are the ones its
//    insertion would destroy; from their circumcentres and the circumcentres
//    of the simplices the point would make, the stolen volumes follow as
//    signed volumes of small simplices.
// Before the tessellation every scattered point is moved by a pseudo-random
// amount of at most 0.5e-6 in each coordinate, so that ties (points on one
// plane, four points on one circle, a lattice) do not leave the tessellation
// undecided. The generator is restarted with the same seed at every call: the
// same data give the same bits in every run.
//
// Points are numbered from 0 inside the module, the sought point being 0 and
// the scattered points 1 to m; the vertices of the enclosing simplex follow
// them. One instance holds the state of one computation and is not shared
// between threads.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace torva {

class NaturalNeighbours {
 public:
  // Result of NNCOORDS: 1 the coordinates are known; 0 the point lies outside
  // the convex hull of the scattered points, or so near its boundary that a
  // vertex of the enclosing simplex is involved (the list is not to be used as
  // weights); -2 the point lies outside the box of the scattered points
  // (nothing computed, the list untouched).
  static constexpr int INSIDE = 1, NEAR_HULL = 0, OUTSIDE_BOX = -2;

  // Coordinates of x among the m points of `points` (m rows, 3 columns,
  // column by column: points[i + m * j] is coordinate j of point i + 1).
  int NNCOORDS(const std::array<double, 3>& x, std::span<const double> points, int m);

  // The list of the last NNCOORDS: the point numbers (1 to m) and their
  // coordinates, in the order they were met; returns their number.
  int NNLIST(std::vector<int32_t>& index, std::vector<double>& value) const;

  // The steps of NNCOORDS, as separate entries, on the point table in memory.
  void NNINIT();          // box, perturbation, enclosing simplex
  void NNSUPERSIMPLEX();  // the tessellation back to the enclosing simplex
  void NNINSERT1();       // the Delaunay star of point 0, and the flags of its vertices
  void NNINSERT2();       // the tessellation of the flagged points without point 0
  int NNCOORDS2();        // coordinates of point 0 on the tessellation in memory: 1 or 0

  // The module's linear algebra on its own n x n system (n <= 3): NNSOLVE
  // solves A x = b; NNDET returns (and keeps) the determinant of A.
  void NNSOLVE();
  double NNDET();
  static double NNSQR(double x) { return x * x; }

  // Access for the steps above and for tests.
  int dimension() const { return n_; }
  double& A(int i, int j) { return a_[i][j]; }
  double& b(int i) { return rhs_[i]; }
  double x(int i) const { return sol_[i]; }
  double determinant() const { return det_; }
  // Sets the module to dimension n (2 or 3) with an empty point table; used by
  // tests of the linear algebra.
  void setDimension(int n);

 private:
  static constexpr int MAXV = 4;  // vertices of a simplex in 3D
  struct Simplex {
    int v[MAXV] = {};
    double c[3] = {};
    double r2 = 0.0;
  };
  struct Face {
    int v[3] = {};
  };
  struct Neighbour {
    int point = 0;
    double coord = 0.0;
  };

  double& P(int row, int j) { return pts_[static_cast<std::size_t>(row) * 3 + static_cast<std::size_t>(j)]; }
  double P(int row, int j) const { return pts_[static_cast<std::size_t>(row) * 3 + static_cast<std::size_t>(j)]; }
  bool inSphere(const Simplex& s, int p) const;
  void NNCAVITY(int p);
  // Simplex of the cavity face f and point p, with its circumcentre.
  Simplex NNCIRCUM(const Face& f, int p);
  // Circumcentre of the simplex of vertices q[0..n-1] and p.
  void circumcentre(const int* q, int p, double* c);
  void insert(int p, bool starOnly);

  int n_ = 3, nv_ = 4;
  int np_ = 0;  // the sought point and the scattered points
  std::vector<double> pts_;  // (np + nv) rows of 3 coordinates
  double extent_[3] = {}, smallest_[3] = {};
  std::vector<Simplex> simplices_;
  std::vector<Face> faces_;
  std::vector<Neighbour> list_;
  std::vector<uint8_t> flag_;
  // Linear algebra.
  double a_[3][3] = {}, rhs_[3] = {}, sol_[3] = {};
  double det_ = 0.0;
};

}  // namespace torva
