// Test helper: one shell element with its corners, section and material, run
// through the first stage, with the console and the listing captured.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "frame/arrays.h"
#include "frame/io.h"
#include "materials/lawlog.h"
#include "shell/qscra.h"
#include "shell/shellwork.h"

namespace torva::shelltest {

using Corners = std::array<std::array<double, 3>, 4>;

// Shell number used in every fixture; its messages name it.
inline constexpr int IEL = 7;

struct OneShell {
  std::vector<double> coord;      // (3, NNODE), nodes 1..4 are the corners in order
  std::vector<int32_t> nods;      // (4, IEL)
  std::vector<double> prop;       // (17, 1)
  explicit OneShell(const Corners& x, double E = 2.1e11, double nu = 0.3, double p3 = 3.5e8) {
    // Corner i of the element is node 5 - i, so the table is really used.
    coord.assign(3 * 4, 0.0);
    for (int i = 0; i < 4; ++i)
      for (int k = 0; k < 3; ++k) coord[3 * (3 - i) + k] = x[i][k];
    nods.assign(4 * IEL, 0);
    for (int i = 0; i < 4; ++i) nods[4 * (IEL - 1) + i] = 4 - i;
    prop.assign(17, 0.0);
    prop[0] = E;
    prop[1] = nu;
    prop[2] = p3;
  }
  Mat2<const double> COORD() const { return {coord.data(), 3, 4}; }
  Mat2<const int32_t> NODSHELL() const { return {nods.data(), 4, IEL}; }
  Mat2<const double> PROP() const { return {prop.data(), 17, 1}; }
  // The first stage, its log written out as the element pass writes it.
  void firstStage(SHELLWORK& W, ShellFirstStage& out, double h = 0.2, int ngthick = 3) const {
    LawLog log;
    QSCRA(W, COORD(), NODSHELL(), IEL, h, PROP(), 1, ngthick, out, log);
    flushLawLog(log);
  }
};

// Console and listing of some work, and whether it ended the run.
struct Captured {
  std::string console, listing;
  bool stopped = false;
  int status = 0;
};

// Runs `work` with the listing on a scratch file (the caller's ListingFile).
template <class F>
Captured capture(const std::function<std::string()>& listing, F&& work) {
  Captured c;
  ::testing::internal::CaptureStdout();
  try {
    work();
  } catch (const FatalError& e) {
    c.stopped = true;
    c.status = e.status;
  }
  c.console = ::testing::internal::GetCapturedStdout();
  c.listing = listing();
  return c;
}

// Rotation matrix about unit axis n by angle t (Rodrigues).
inline std::array<std::array<double, 3>, 3> rotation(std::array<double, 3> n, double t) {
  const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  for (double& v : n) v /= l;
  const double c = std::cos(t), s = std::sin(t), C = 1.0 - c;
  return {{{c + n[0] * n[0] * C, n[0] * n[1] * C - n[2] * s, n[0] * n[2] * C + n[1] * s},
           {n[1] * n[0] * C + n[2] * s, c + n[1] * n[1] * C, n[1] * n[2] * C - n[0] * s},
           {n[2] * n[0] * C - n[1] * s, n[2] * n[1] * C + n[0] * s, c + n[2] * n[2] * C}}};
}

inline std::array<double, 3> apply(const std::array<std::array<double, 3>, 3>& R, const std::array<double, 3>& v) {
  return {R[0][0] * v[0] + R[0][1] * v[1] + R[0][2] * v[2], R[1][0] * v[0] + R[1][1] * v[1] + R[1][2] * v[2],
          R[2][0] * v[0] + R[2][1] * v[1] + R[2][2] * v[2]};
}

// The corners placed in space: rotated by R, then moved by t.
inline Corners placed(const Corners& x, const std::array<std::array<double, 3>, 3>& R, std::array<double, 3> t) {
  Corners y;
  for (int i = 0; i < 4; ++i) {
    const auto r = apply(R, x[i]);
    for (int k = 0; k < 3; ++k) y[i][k] = r[k] + t[k];
  }
  return y;
}

// Distorted (non-parallelogram) quadrilaterals, numbered counter-clockwise,
// flat in their own plane: a trapezoid, a kite-like quad, a general one.
inline const std::vector<Corners>& distortedFlat() {
  static const std::vector<Corners> q = {
      {{{0, 0, 0}, {2.0, 0, 0}, {1.5, 1.0, 0}, {0.3, 1.0, 0}}},
      {{{0.1, -0.2, 0}, {1.3, 0.1, 0}, {1.1, 1.4, 0}, {-0.3, 0.8, 0}}},
      {{{0, 0, 0}, {0.9, -0.1, 0}, {1.2, 0.7, 0}, {0.2, 1.6, 0}}}};
  return q;
}

}  // namespace torva::shelltest
