// Test helpers of the plane-stress concrete laws: one layer point with its
// record set by hand (fc, ft, eps_c1, eps_cu1 and E = 1.5 fc / eps_c1, as
// the parameter stage gives them), the stress stage, the commit, central
// differences of the stress, and a driver that holds sigma_y = txy = 0
// (uniaxial stress) by Newton iterations on the lateral strain.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "law_fixture.h"

namespace torva::testing {

struct ConcretePoint {
  Materials mats;
  std::vector<double> rec = std::vector<double>(27, 0.0);
  LawLog log;
  double fc, ft, ec1, ecu1, nu, E;
  ConcretePoint(const std::string& name, double fc_ = 30e6, double ft_ = 3e6, double ec1_ = 0.0025,
                double ecu1_ = 0.02, double nu_ = 0.2)
      : mats({{name, {0, nu_, fc_, ft_, 1}}}), fc(fc_), ft(ft_), ec1(ec1_), ecu1(ecu1_), nu(nu_),
        E(1.5 * fc_ / ec1_) {
    initGlobPar();
    GLOBPAR.PRECISION = 1e-6;
    (*this)(1) = E;
    (*this)(2) = nu;
    (*this)(3) = fc;
    (*this)(4) = ft;
    (*this)(5) = ec1;
    (*this)(6) = ecu1;
  }
  Mat2<double> R() { return {rec.data(), 27, 1}; }
  double& operator()(int slot) { return rec[static_cast<std::size_t>(slot - 1)]; }

  struct Out {
    std::array<double, 3> sig{};
    std::array<double, 9> tan{};
    bool lerror = false;
  };
  // Stress stage for the strain increment e since the converged state.
  Out stress(std::array<double, 3> e) {
    Out o;
    int32_t vm = 0;
    MATER2(mats.table, 1, R(), 1, o.sig, o.tan, e, vm, o.lerror, log);
    return o;
  }
  void commit() { MATER3(mats.table, 1, {}, R(), 1, 0.0, 2, log); }
  // Central differences of the stress at e: column j is dsigma/de_j.
  std::array<double, 9> centralDifferences(std::array<double, 3> e, double h) {
    std::array<double, 9> cd{};
    for (int j = 0; j < 3; ++j) {
      auto ep = e, em = e;
      ep[j] += h;
      em[j] -= h;
      const auto sp = stress(ep).sig, sm = stress(em).sig;
      for (int i = 0; i < 3; ++i) cd[i + 3 * j] = (sp[i] - sm[i]) / (2 * h);
    }
    return cd;
  }
  // One step of a uniaxial stress path: the increment dex of the x strain,
  // the lateral increment found so that sigma_y = 0 (within tol); the
  // state is left uncommitted. Returns the stress of the step.
  Out uniaxialStep(double dex, double& dey, double tol = 20.0) {
    Out o = stress({dex, dey, 0.0});
    for (int it = 0; it < 60 && std::fabs(o.sig[1]) > tol && !o.lerror; ++it) {
      double k = o.tan[4];
      if (!(std::fabs(k) > 1e-6 * E)) {
        // No lateral stiffness: a secant on a small probe.
        const Out p = stress({dex, dey + 1e-7, 0.0});
        k = (p.sig[1] - o.sig[1]) / 1e-7;
        if (k == 0.0) break;
      }
      dey -= o.sig[1] / k;
      o = stress({dex, dey, 0.0});
    }
    return o;
  }
};

inline double maxAbsDiff(const std::array<double, 9>& a, const std::array<double, 9>& b) {
  double m = 0;
  for (int k = 0; k < 9; ++k) m = std::max(m, std::fabs(a[k] - b[k]));
  return m;
}

}  // namespace torva::testing
