// A plane fibre beam driven by hand for the element tests: an elastic fibre
// section (sigma = E eps, no law of the program), the chord update from a
// state of zero displacement, and the element's nodal forces and tangent in
// global axes.
#pragma once

#include <array>
#include <cmath>
#include <vector>

#include "frame/globpar.h"
#include "frame/initgauss.h"
#include "members/beam2d.h"
#include "members/beamstrain.h"
#include "members/fibercon.h"

namespace torva::beamtest {

inline void gaussTables(int ngaussbeam) {
  initGlobPar();
  GLOBPAR.NGAUSSBEAM = ngaussbeam;
  INITGAUSS();
}

// Rectangle b x h cut into n layers, plus an optional initial strain.
struct ElasticSection {
  double E = 210e9;
  std::vector<double> y, A;
  double eps0 = 0.0;  // strain carried at zero generalized strain (prestress)
  static ElasticSection rectangle(double b, double h, int n, double E = 210e9) {
    ElasticSection s;
    s.E = E;
    for (int i = 0; i < n; ++i) {
      s.y.push_back(-h / 2 + h * (i + 0.5) / n);
      s.A.push_back(b * h / n);
    }
    return s;
  }
  double EI() const {
    double v = 0;
    for (std::size_t i = 0; i < y.size(); ++i) v += E * A[i] * y[i] * y[i];
    return v;
  }
  double EA() const {
    double v = 0;
    for (double a : A) v += E * a;
    return v;
  }
};

// State of one element: nodes at P1, P2; global displacements in the
// element's order (u1, v1, theta1, u2, v2, theta2, u3).
struct Beam2D {
  double x1 = 0, y1 = 0, x2 = 1, y2 = 0;
  ElasticSection sec;
  // Outputs of the last evaluation.
  std::array<double, 7> f{};
  std::array<double, 49> ke{};
  double ksect[3 * 3]{}, fsect[3 * 2]{};
  std::array<double, 4> axes{};
  std::array<double, 2> rot{};
  double L = 0;

  double L0() const { return std::hypot(x2 - x1, y2 - y1); }

  // Walks the displacement from zero to d in `steps` equal increments, as the
  // iterations of a run would, and evaluates forces and tangent at d.
  void evaluate(const std::array<double, 7>& d, int steps = 1) {
    rot = {0.0, 0.0};
    std::array<double, 7> prev{};
    for (int k = 1; k <= steps; ++k) {
      std::array<double, 7> cur{};
      for (int i = 0; i < 7; ++i) cur[i] = d[i] * k / steps;
      const double dx = x2 - x1 + cur[3] - cur[0], dy = y2 - y1 + cur[4] - cur[1];
      L = std::sqrt(dx * dx + dy * dy);
      BEAMCHORD2D(dx, dy, (cur[3] - prev[3]) - (cur[0] - prev[0]),
                  (cur[4] - prev[4]) - (cur[1] - prev[1]), cur[2] - prev[2], cur[5] - prev[5], L,
                  axes, rot);
      prev = cur;
    }
    BeamDeform bd;
    bd.L0 = L0();
    bd.L = L;
    bd.u3 = d[6];
    bd.t1 = rot[0];
    bd.t2 = rot[1];
    const int NG = GLOBPAR.NGAUSSBEAM;
    Mat2<double> KS(ksect, NG, 3), FS(fsect, NG, 2);
    for (double& v : ksect) v = 0;
    for (double& v : fsect) v = 0;
    for (int ig = 1; ig <= NG; ++ig) {
      const GenStrains g = BEAMSTRAINS(2, bd, ig);
      for (std::size_t j = 0; j < sec.y.size(); ++j) {
        FibrePlace p;
        p.y = sec.y[j];
        const double eps = FIBRESTRAIN(2, g, p, 0, 0) + sec.eps0;
        ADDFIBRE(2, KS, FS, ig, p, sec.A[j], sec.E, sec.E * eps);
      }
    }
    const Beam2DScalars s = beam2DScalars(bd.L0, rot[0], rot[1]);
    f = beamForces2D(Mat2<const double>(fsect, NG, 2), s, axes);
    Mat2<double> KE(ke.data(), 7, 7);
    BEAMMAT2D(KE, Mat2<const double>(ksect, NG, 3), Mat2<const double>(fsect, NG, 2), s);
    ROTKBEAM(axes, KE, 7);
  }
  double K(int i, int j) const { return ke[static_cast<std::size_t>((i - 1) + 7 * (j - 1))]; }
};

}  // namespace torva::beamtest
