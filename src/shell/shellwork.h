// The work record of one shell element computation and the fixed tables of
// the four-node shell: corner pairs, node-pair blocks, area Gauss points.
//
// A SHELLWORK holds one element at a time; each element computation has its
// own (a local of the caller), so elements can be computed side by side.
#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "frame/arrays.h"

namespace torva {

// A fixed-size array of doubles, one-based, first index fastest.
template <int N1, int N2 = 1, int N3 = 1>
struct FArr {
  static constexpr int SIZE = N1 * N2 * N3;
  std::array<double, SIZE> v{};
  double& operator()(int i, int j = 1, int k = 1) {
    TORVA_BOUND(i, N1, "FArr first index");
    TORVA_BOUND(j, N2, "FArr second index");
    TORVA_BOUND(k, N3, "FArr third index");
    return v[(i - 1) + N1 * ((j - 1) + N2 * (k - 1))];
  }
  double operator()(int i, int j = 1, int k = 1) const {
    return const_cast<FArr&>(*this)(i, j, k);
  }
  void zero() { v.fill(0.0); }
  std::span<double> span() { return v; }
  std::span<const double> span() const { return v; }
};

// The six corner pairs (p, q), each side a vector from q to p: sides 1 to 4
// along increasing xi or eta, then the diagonals 1->3 and 4->2.
inline constexpr std::array<std::array<int, 2>, 6> SIDEPAIR = {{{2, 1}, {3, 2}, {3, 4}, {4, 1}, {3, 1}, {2, 4}}};

// Block number of the node pair (a, b), symmetric: blocks (1,1), (1,2),
// (1,3), (1,4), (2,2), (2,3), (2,4), (3,3), (3,4), (4,4).
inline constexpr std::array<std::array<int, 4>, 4> PAIRIDX_TABLE = {{{1, 2, 3, 4}, {2, 5, 6, 7}, {3, 6, 8, 9}, {4, 7, 9, 10}}};
inline constexpr int PAIRIDX(int a, int b) { return PAIRIDX_TABLE[a - 1][b - 1]; }

// Natural coordinates of the corners and of the area Gauss points.
inline constexpr std::array<double, 4> XICORNER = {-1.0, 1.0, 1.0, -1.0};
inline constexpr std::array<double, 4> ETACORNER = {-1.0, -1.0, 1.0, 1.0};
inline constexpr double GAUSSA = 0.5773502691896258;
inline constexpr std::array<double, 4> XIGAUSS = {-GAUSSA, GAUSSA, -GAUSSA, GAUSSA};
inline constexpr std::array<double, 4> ETAGAUSS = {-GAUSSA, -GAUSSA, GAUSSA, GAUSSA};

// The element shape record: what turns corner values into strains at the
// four area points, 328 values in this order, kept per shell.
struct ShellShape {
  FArr<4> XL0, YL0, ZL0;          // local corner coordinates about the centroid (ZL0: warping)
  FArr<4, 4> DNX, DNY;            // (corner, point): derivatives of the bilinear functions
  FArr<4, 4> GDX, GDY, GDXY;      // (corner, point): strains of a unit drilling rotation
  FArr<4, 4> SHN;                 // (corner, point): bilinear shape functions
  FArr<3, 4> WROT0;               // per corner: warping offset and slopes dz/dy, -dz/dx
  FArr<5, 3, 4> KWARP;            // (pair, strain, point): warping coefficients of pairs 1..5
  FArr<12, 4> BKX, BKY, BKXY;     // (corner dof w/thx/thy, point): curvatures
  FArr<4> WGT;                    // Jacobian determinant (= weight) of each point
};
inline constexpr int NSHAPE = 328;
static_assert(sizeof(ShellShape) == NSHAPE * sizeof(double));

void packShape(const ShellShape& s, std::span<double> out);      // out: 328 values
void unpackShape(std::span<const double> in, ShellShape& s);

struct SHELLWORK {
  // ---- reference set (first stage), current geometry later --------------------
  FArr<4, 3> XG;                  // corner coordinates (global), corner first
  FArr<3, 3> TLOC;                // row k: global components of local axis k
  FArr<6> SIDEC, SIDES, SIDEL;    // direction cosine, sine and length of the six pairs
  FArr<4> C2L, S2L, CC4, SS4, SC4;  // sides 1..4: c/(2L), s/(2L), c^2/4, s^2/4, s c/4
  FArr<8> SLOPE;                  // out-of-plane slope of sides 1..4, each twice
  FArr<8, 5> INVA;                // side system
  FArr<8, 9> INVG;                // its right-hand sides, then (rows 1..5) its solution
  FArr<12, 4> BNLX, BNLY, BNLXY;  // second-order terms of the out-of-plane shape
  FArr<4> EPS0X, EPS0Y, EPS0XY;   // initial membrane strains of the warped element
  ShellShape shape;

  // ---- current set (stress stage) -------------------------------------------
  FArr<4, 3> ROTL;                // local corner rotations thx, thy, thz
  FArr<6, 4> rcnm;                // resultants Nx, Ny, Nxy, Mx, My, Mxy per area point
  FArr<24, 2> deptot;             // total corner displacements, increment since the last pass
  int ntot2 = 3;                  // kind of pass: 1, 2 or 3
  FArr<4> UL, VL;                 // local corner displacements after the frame's motion
  FArr<7> WL;                     // the same out of plane; 5..7: warping coefficients CWX, CWY, CWXY
  FArr<4, 4, 10> GEOX, GEOY, GEOXY;  // (coefficient, point, node-pair block): initial-stress terms
  FArr<4, 4> AXU, AYU, AXYU, AXV, AYV, AXYV;  // (corner, point): second-order in-plane terms
  FArr<6, 4> Fint;                // local corner forces
  FArr<18, 4> ABD;                // generalized tangent of each point
  FArr<6, 11, 4> DTANP;           // plane-stress tangent of each thickness point
  FArr<4> HX, HY;                 // rotation-measure vectors
  // Strain increments (11, 4, 3) of the thickness points; the tangent blocks
  // (360 values) are accumulated in the same memory once they are used.
  FArr<360> deps3v;
};

}  // namespace torva
