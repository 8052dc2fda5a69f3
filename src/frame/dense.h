// Small dense matrix products and array tools used inside the element and
// material routines. Matrices are column-major, one-based in the formulas:
// entry (i, j) of an R x C matrix is element i + R (j - 1) of its block.
// Dimensions are passed in the order (A, B, C, NRA, NCA, NRB, NCB).
#pragma once

#include <cstdint>
#include <span>

namespace torva {

// Size of the result buffer of MULAB, MULATB and MULABT (a 21 x 21 matrix).
inline constexpr int idimrloc = 441;

// C = A B (NRA x NCB), C = A' B (NCA x NCB), C = A B' (NRA x NRB), formed in a
// buffer of the routine, so C may be A or B. A result of more than 441 values
// or inner dimensions that disagree end the run with a message.
void MULAB(std::span<const double> A, std::span<const double> B, std::span<double> C, int NRA,
           int NCA, int NRB, int NCB);
void MULATB(std::span<const double> A, std::span<const double> B, std::span<double> C, int NRA,
            int NCA, int NRB, int NCB);
void MULABT(std::span<const double> A, std::span<const double> B, std::span<double> C, int NRA,
            int NCA, int NRB, int NCB);
// C = A' B without size limit, straight into C (parallel over the columns).
void MULATB1(std::span<const double> A, std::span<const double> B, std::span<double> C, int NRA,
             int NCA, int NRB, int NCB);
// Entries i <= j of C = A B' (leading dimension NRA), straight into C
// (parallel over the columns); entries below the diagonal untouched.
void MULABTSUP(std::span<const double> A, std::span<const double> B, std::span<double> C,
               int NRA, int NCA, int NRB, int NCB);
// C = A B straight into C; with TRACE each term is written to the listing.
void MULABPRT(std::span<const double> A, std::span<const double> B, std::span<double> C,
              int NRA, int NCA, int NRB, int NCB, bool TRACE);

// Y(1:N,1:N) := X' Y X (Y with leading dimension LDY); W (N x N) gets Y X.
void XTYX(std::span<double> Y, std::span<const double> X, std::span<double> W, int LDY, int N);
// A(i,j), A(j,i) := their mean for i < j <= N (leading dimension LDA).
void SYMA(std::span<double> A, int N, int LDA);
// C = S A over M N values (C may be A).
void SCALMAT(double S, std::span<const double> A, std::span<double> C, int M, int N);
// C(i,j) = COEF A(i,j) + B(i,j) for i <= j <= N, leading dimension LD (C may be A or B).
void ADDTRIUP(double COEF, std::span<const double> A, std::span<const double> B,
              std::span<double> C, int LD, int N);
// DST = SRC over N1 N2 N3 N4 values.
void COPYARR(std::span<double> DST, std::span<const double> SRC, int N1, int N2, int N3, int N4);
// C = A - B over N1 N2 N3 N4 values (C may be A or B).
void SUBARR(std::span<const double> A, std::span<const double> B, std::span<double> C, int N1,
            int N2, int N3, int N4);
// Places A (NLA x NCA) into B (NLB x NCB) with A(1,1) at B(I0,J0); a block
// that does not fit ends the run with a message.
void AinB(std::span<const double> A, std::span<double> B, int NLA, int NCA, int NLB, int NCB,
          int I0, int J0);

}  // namespace torva
