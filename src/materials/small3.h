// Small fixed-size helpers of the plane-stress laws: 3-vectors and 3 x 3
// column-major matrices on the stack, the square-root guard, and the
// free-format numbers of their messages.
#pragma once

#include <array>
#include <span>
#include <cmath>
#include <string>
#include <string_view>

#include "frame/guards.h"
#include "frame/io.h"
#include "materials/lawlog.h"

namespace torva::small3 {

using M = std::array<double, 9>;
using V = std::array<double, 3>;

// A widened single-precision constant.
constexpr double sp(float v) { return static_cast<double>(v); }

inline constexpr M IDENTITY = {1, 0, 0, 0, 1, 0, 0, 0, 1};

inline V mul(const M& A, std::span<const double, 3> x) {
  V y{};
  for (int i = 0; i < 3; ++i) y[i] = A[i] * x[0] + A[i + 3] * x[1] + A[i + 6] * x[2];
  return y;
}
inline M mul(const M& A, const M& B) {
  M C{};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) C[i + 3 * j] = A[i] * B[3 * j] + A[i + 3] * B[1 + 3 * j] + A[i + 6] * B[2 + 3 * j];
  return C;
}
inline double dot(std::span<const double, 3> a, std::span<const double, 3> b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
// a' A b.
inline double quad(std::span<const double, 3> a, const M& A, std::span<const double, 3> b) {
  const V Ab = mul(A, b);
  return dot(a, Ab);
}

// Square-root guard: false (with the guard's message in log) when X cannot
// be rooted.
inline bool rootable(double X, const char* var, const char* sub, LawLog& log) {
  // The usual case decided here: the guard's lines are built only for a bad value.
  if (!(X < 0.0) && !std::isnan(X)) return true;
  auto msg = checkSqrtLines(X, var, sub);
  if (msg.empty()) return true;
  log.listingThenConsole(msg);
  return false;
}

// Free-format numbers of the messages.
inline std::string freeReal(double v) { return fmt1PE(v, 24, 15); }
inline std::string freeWithInt(std::string_view text, long long n) {
  return freeLine(std::string(text) + " " + std::to_string(n));
}

}  // namespace torva::small3
