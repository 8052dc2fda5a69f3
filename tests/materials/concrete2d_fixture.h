// Test helpers of the plane-stress concrete laws: one layer point with its
// record set by hand (fc, ft, eps_c1, eps_cu1 and E = 1.5 fc / eps_c1, as
// the parameter stage gives them), the stress stage, the commit, central
// differences of the stress, and a driver that holds sigma_y = txy = 0
// (uniaxial stress) by Newton iterations on the lateral strain.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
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

// The compression curve of both plane-stress concretes (fc 30e6, eps_c1
// 0.0025, eps_cu 0.02, as ConcretePoint's defaults): a sixth root up to fc
// at eps_c1 / 3, then linear to zero at eps_cu.
inline double concreteCompressionCurve(double k, double fc = 30e6, double ec1 = 0.0025, double ecu = 0.02) {
  const double a = ec1 / 3;
  if (k <= a) {
    const double u = (3 * std::max(k, 0.0) / ec1 - 1) / 1.0004;
    return fc * std::pow(1 - u * u, 1.0 / 6);
  }
  return k <= ecu ? fc * (ecu - k) / (ecu - a) : 0.0;
}

// One committed step of a uniaxial stress path (sigma_y within tol of 0,
// no shear): the stress sigma_x of the step.
inline double committedUniaxialStep(ConcretePoint& p, double dex, double& dey, double tol) {
  const auto o = p.uniaxialStep(dex, dey, tol);
  EXPECT_FALSE(o.lerror);
  EXPECT_NEAR(o.sig[1], 0.0, tol);
  EXPECT_NEAR(o.sig[2], 0.0, 1e-6);
  p.commit();
  return o.sig[0];
}

// The largest principal stress and the von Mises stress of (sx, sy, txy).
inline double rankineStress(const std::array<double, 3>& s) {
  return (s[0] + s[1]) / 2 + std::hypot((s[0] - s[1]) / 2, s[2]);
}
inline double vonMisesStress(const std::array<double, 3>& s) {
  return std::sqrt(s[0] * s[0] - s[0] * s[1] + s[1] * s[1] + 3 * s[2] * s[2]);
}

// The tangent of a virgin point of law `name` at the increment e: central
// differences within 3e-3 of its largest term, symmetric to 1e-12.
inline void expectConsistentTangent(const std::string& name, const std::array<double, 3>& e) {
  ConcretePoint p(name);
  const auto o = p.stress(e);
  ASSERT_FALSE(o.lerror);
  const auto cd = p.centralDifferences(e, 1e-8);
  double big = 0;
  for (double v : o.tan) big = std::max(big, std::fabs(v));
  EXPECT_LT(maxAbsDiff(o.tan, cd), 3e-3 * big) << name << " " << e[0] << " " << e[1] << " " << e[2];
  EXPECT_NEAR(o.tan[1], o.tan[3], 1e-12 * big);
  EXPECT_NEAR(o.tan[2], o.tan[6], 1e-12 * big);
  EXPECT_NEAR(o.tan[5], o.tan[7], 1e-12 * big);
}

// Sweeps of law `name`: random increments of four sizes after random
// histories of up to five committed steps (n points), then four paths of
// 300 steps (far past the ultimate strain, equibiaxial tension, pure
// shear, a mixed direction: loading, then cycles). Every result is finite
// and without Lerror; check(point, out) tests it before the commit.
template <class Check>
void sweepConcrete(const std::string& name, int n, uint64_t seed, Check check) {
  auto uniform = [&seed] {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(seed >> 11) / 9007199254740992.0;
  };
  auto verify = [&](ConcretePoint& p, const ConcretePoint::Out& o) {
    for (double v : o.sig) ASSERT_TRUE(std::isfinite(v));
    for (double v : o.tan) ASSERT_TRUE(std::isfinite(v));
    ASSERT_FALSE(o.lerror);
    check(p, o);
  };
  for (int t = 0; t < n; ++t) {
    ConcretePoint p(name);
    const double scale = std::array<double, 4>{2e-4, 5e-4, 2e-3, 6e-3}[t % 4];
    for (int h = 0; h <= t % 5; ++h) {
      verify(p, p.stress({scale * (2 * uniform() - 1), scale * (2 * uniform() - 1), scale * (2 * uniform() - 1)}));
      p.commit();
    }
  }
  const std::array<std::array<double, 3>, 4> dirs = {{{-1, 0.1, 0}, {1, 1, 0}, {0, 0, 1}, {1, -0.5, 0.3}}};
  for (const auto& d : dirs) {
    ConcretePoint p(name);
    for (int k = 0; k < 300; ++k) {
      const double a = k < 150 ? 4e-4 : 4e-4 * std::sin(k * 0.3);
      verify(p, p.stress({a * d[0], a * d[1], a * d[2]}));
      p.commit();
    }
  }
}

}  // namespace torva::testing
