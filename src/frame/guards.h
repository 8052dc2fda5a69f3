// Numerical guards and table lookup shared by every subsystem.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frame/arrays.h"

namespace torva {

// Guard before a square root: clears Lerror, then sets it and reports (listing
// then console) when X is negative (-0.0 is not) or a NaN. The run goes on.
// VARNAME and SUBNAME are the variable's and the calling routine's names,
// printed as 20-character words.
void CHECKSQRT(double X, std::string_view VARNAME, std::string_view SUBNAME, bool& Lerror);
// The lines CHECKSQRT writes for X (none when X may be rooted), for callers
// that run in parallel and write their lines after the loop.
std::vector<std::string> checkSqrtLines(double X, std::string_view VARNAME, std::string_view SUBNAME);

// Linear interpolation of YT at XT in the table X(1..N), Y(1..N) (X in
// increasing order). XT above the largest X, or below X(1) by more than a ten
// thousandth of the table's range, ends the run with a message written first
// on unit IUNIT and then on the console.
void LININTERPOL(double XT, double& YT, std::span<const double> X, std::span<const double> Y, int N, int IUNIT);
// The same without ending the run, for callers that run in parallel: false
// with the message lines in `failure` when XT lies outside the table; the
// caller later ends the run with linInterpolFailure(failure, IUNIT).
bool linInterpolate(double XT, double& YT, std::span<const double> X, std::span<const double> Y, int N,
                    std::vector<std::string>& failure);
[[noreturn]] void linInterpolFailure(const std::vector<std::string>& lines, int IUNIT);

// True when (T - T0) / DT lies within PRECISION of a whole number.
bool ISMULTIPLE(double T, double DT, double T0);

// Nodes of solid element IEL: 3 or 4 in 2D models (MAXNODSOLID = 4), 6 or 8
// in 3D models, from NODSOLID(MAXNODSOLID, NSOLID).
int32_t NNODSOLID(long IEL, Mat2<const int32_t> NODSOLID);
// The same on the NODSOLID block of the integer work vector.
int32_t NNODSOLID(long IEL, Vec1<const int32_t> NODSOLID);

}  // namespace torva
