// Skyline Cholesky (U' D^-1 U) factorisation and solution, the lowest
// eigenvalue by inverse iteration, and the products of the global matrix with
// a vector in both storages.
#pragma once

#include <cstdint>

#include "frame/arrays.h"

namespace torva {

class SparseSolver;

// The skyline matrix and its profile.
struct SkylineMatrix {
  Vec1<double> VKG;            // LSKY values; the factor after TRCHOL
  Vec1<const int32_t> MDIAG;   // diagonal positions
  Vec1<const int32_t> MTOP;    // first stored row of each column
  int32_t NEQ = 0;
};

// Factorises in place. STATUS: 1.0 when every pivot is positive; -1.0 when a
// diagonal term before, or a pivot during, the factorisation has a magnitude
// of at most PRECISION; otherwise (-2.0)^n for n negative pivots. Returns the
// number of negative pivots (0 when STATUS is -1.0). NEQDOF and NDDL name the
// node and degree of freedom of an equation in the messages.
int32_t TRCHOL(const SkylineMatrix& K, double& STATUS, Mat2<const int32_t> NEQDOF,
               Vec1<const int32_t> NDDL);

// TRCHOL forms its sums in 256-bit registers where the processor has them:
// the same products and additions lane by lane, so the same bits. false keeps
// it to 128-bit ones (true again takes them where there are any). Returns the
// previous setting.
bool useWideSums(bool on);

// U = K^-1 F with the factor of TRCHOL; F and U may be the same list.
void BSCHOL(const SkylineMatrix& K, Vec1<const double> F, Vec1<double> U);

// Inverse iteration for the eigenvalue of smallest magnitude: X holds the
// starting vector and gets the normalised iterate, EIGOLD the starting
// estimate and gets the final one, EIG the estimate. Uses the skyline factor
// of K, or, when the solver flag PARDISO is set, the factor held by `solver`.
// Stops after EIGENINV_MAXPASS passes or on an estimate that is not a finite
// number, with a warning in the listing; returns false then.
inline constexpr int EIGENINV_MAXPASS = 1000;
bool EIGENINV(const SkylineMatrix& K, Vec1<double> X, double& EIG, double& EIGOLD,
              SparseSolver* solver);

// Y = K X for the unfactorised skyline matrix; X and Y distinct.
void MULSKYL(const SkylineMatrix& K, Vec1<const double> X, Vec1<double> Y);

// Y = A X for a symmetric matrix stored as its upper triangle in one-based
// compressed rows (N rows); X and Y distinct.
void MULSYMCSR(Vec1<const double> A, Vec1<const double> X, Vec1<double> Y, int32_t N,
               Vec1<const int32_t> IA, Vec1<const int32_t> JA);

}  // namespace torva
