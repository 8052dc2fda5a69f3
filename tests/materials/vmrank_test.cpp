// Plane-stress concrete VMRANK2D (Rankine and von Mises surfaces): the
// strength curves, the written-out return against the matrix it inverts,
// uniaxial compression and tension paths against the closed forms, corners,
// sweeps that stay finite and on the surfaces, the tangent against central
// differences, the committed state and the thermal increment over several
// steps in hot and cold runs, and the messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "concrete2d_fixture.h"
#include "frame/tools.h"
#include "materials/concrete2d.h"
#include "materials/planestress.h"
#include "materials/vmrank.h"

namespace torva::testing {
namespace {

constexpr double EC1 = 0.0025, ECU = 0.02, FC = 30e6, FT = 3e6;
constexpr double E0 = 1.5 * FC / EC1;
const double KU = static_cast<double>(0.01f);

double tension(double k) { return k <= KU ? FT * (1 - k / KU) : 0.0; }
double compression(double k) { return concreteCompressionCurve(k, FC, EC1, ECU); }
double rankine(const std::array<double, 3>& s) { return rankineStress(s); }
double vonMises(const std::array<double, 3>& s) { return vonMisesStress(s); }

TEST(VMRankCurves, StrengthsSlopesAndTheJoinAtThePeak) {
  LawLog log;
  // Tension: linear to zero at kappa_u (slope 1.0 beyond), exponential.
  EXPECT_EQ(SIGMAEQ1(0, FT, 1, KU, log), FT);
  EXPECT_DOUBLE_EQ(SIGMAEQ1(KU / 4, FT, 1, KU, log), 0.75 * FT);
  EXPECT_EQ(SIGMAEQ1(2 * KU, FT, 1, KU, log), 0.0);
  EXPECT_DOUBLE_EQ(SIGMAEQ1(KU, FT, 2, KU, log), FT * std::exp(-1.0));
  EXPECT_DOUBLE_EQ(rh1(KU / 2, FT, 1, KU, log), -FT / KU);
  EXPECT_EQ(rh1(2 * KU, FT, 1, KU, log), 1.0);
  EXPECT_DOUBLE_EQ(rh1(KU, FT, 2, KU, log), -FT / KU * std::exp(-1.0));
  // Compression: the concrete curve up to fc at eps_c1 / 3, continuous and
  // flat there, then linear to zero at eps_cu.
  for (double k : {0.0, 1e-4, 5e-4, EC1 / 3, 0.001, 0.01, ECU, 0.03})
    EXPECT_NEAR(sigmaeq2(k, FC, 1, EC1, ECU, log), compression(k), 1e-9 * FC) << k;
  const double a = EC1 / 3;
  EXPECT_NEAR(sigmaeq2(a * (1 - 1e-9), FC, 1, EC1, ECU, log), sigmaeq2(a * (1 + 1e-9), FC, 1, EC1, ECU, log),
              1e-4 * FC);
  EXPECT_NEAR(sigmaeq2(a, FC, 1, EC1, ECU, log), FC, 1e-9 * FC);
  EXPECT_EQ(rh2(a, FC, 1, EC1, ECU, log), 0.0);
  for (double k : {1e-5, 3e-4, 7e-4, 0.005}) {
    const double h = 1e-9;
    const double cd = (sigmaeq2(k + h, FC, 1, EC1, ECU, log) - sigmaeq2(k - h, FC, 1, EC1, ECU, log)) / (2 * h);
    EXPECT_NEAR(rh2(k, FC, 1, EC1, ECU, log), cd, 5e-4 * std::fabs(cd) + 1e-3) << k;
  }
  EXPECT_EQ(rh2(0.03, FC, 1, EC1, ECU, log), 1.0);
  EXPECT_TRUE(log.empty());
}

TEST(VMRankReturn, WrittenOutInverseAndSpecialPoints) {
  LawLog log;
  VMRankPoint p;
  p.E = E0, p.nu = 0.2, p.fc = FC, p.ft = FT, p.epsc1 = EC1, p.epscu = ECU, p.kappau = KU;
  p.kappa1 = 1e-4, p.kappa2 = 5e-4;
  const std::array<double, 3> tr = {2e6, -8e6, 3e6};
  const auto De = planeStressD(E0, 0.2);
  for (auto [x1, x2] : {std::pair{1e-4, 0.0}, std::pair{0.0, 2e-4}, std::pair{5e-5, 3e-4}}) {
    std::array<double, 3> s{};
    RESVMRK(p, tr, x1, x2, s, log);
    // (I + x1 De PR / (2 r) + x2 De PVM / (2 C)) s = tr - x1 (D / 2) (1, 1, 0)
    const double C = sigmaeq2(p.kappa2 + x2, FC, 1, EC1, ECU, log);
    const double D = E0 / 0.8;
    const double r = SIGMAEQ1(p.kappa1 + x1, FT, 1, KU, log) - (s[0] + s[1]) / 2;
    const std::array<double, 9> PR = {0.5, -0.5, 0, -0.5, 0.5, 0, 0, 0, 2}, PV = {2, -1, 0, -1, 2, 0, 0, 0, 6};
    for (int i = 0; i < 3; ++i) {
      double lhs = s[i];
      for (int k = 0; k < 3; ++k)
        for (int l = 0; l < 3; ++l)
          lhs += De[i + 3 * k] * (x1 / (2 * r) * PR[k + 3 * l] + x2 / (2 * C) * PV[k + 3 * l]) * s[l];
      EXPECT_NEAR(lhs, tr[i] - (i < 2 ? x1 * D / 2 : 0.0), 1e-6 * 8e6) << x1 << " " << x2 << " " << i;
    }
  }
  // Exhausted compression strength: zero stress.
  p.kappa2 = 0.05;
  std::array<double, 3> s{};
  RESVMRK(p, tr, 0.0, 1e-4, s, log);
  EXPECT_EQ(s, (std::array<double, 3>{0, 0, 0}));
}

double uniaxial(ConcretePoint& p, double dex, double& dey) { return committedUniaxialStep(p, dex, dey, 2.0); }

TEST(VMRankPaths, UniaxialCompressionAndTensionAgainstTheClosedForms) {
  {
    ConcretePoint p("VMRANK2D", FC, FT, EC1, ECU);
    double ex = 0, peak = 0, exPeak = 0;
    for (int k = 0; k < 190; ++k) {
      double dey = 2e-5;
      const double s = uniaxial(p, -1e-4, dey);
      ex -= 1e-4;
      if (-s > peak) peak = -s, exPeak = ex;
      const double kappa = -(ex - s / E0);
      if (p(11) == 0.0) {
        EXPECT_NEAR(s, E0 * ex, 1e-6 * FC);
      } else {
        EXPECT_NEAR(-s, compression(kappa), 2e-4 * FC) << ex;
        EXPECT_NEAR(p(11), kappa, 1e-9) << ex;
      }
    }
    EXPECT_NEAR(peak, FC, 2e-3 * FC);
    EXPECT_NEAR(exPeak, -EC1, 1.5e-4);
    // Past eps_cu the point carries nothing.
    double dey = 0;
    EXPECT_NEAR(uniaxial(p, -2e-3, dey), 0.0, 1.0);
    EXPECT_NEAR(p.stress({-1e-3, 0, 0}).sig[0], 0.0, 1.0);
  }
  {
    ConcretePoint p("VMRANK2D", FC, FT, EC1, ECU);
    double ex = 0;
    for (int k = 0; k < 60; ++k) {
      double dey = -2e-5;
      const double s = uniaxial(p, 2e-4, dey);
      ex += 2e-4;
      const double kappa = ex - s / E0;
      if (ex <= FT / E0) {
        EXPECT_NEAR(s, E0 * ex, 1e-6 * FT);
      } else {
        EXPECT_NEAR(s, tension(kappa), 1e-4 * FT) << ex;
        EXPECT_NEAR(p(16), kappa, 1e-9) << ex;
      }
    }
    EXPECT_NEAR(p.stress({1e-4, 0, 0}).sig[0], 0.0, 2.0);  // cracked through
  }
}

TEST(VMRankPaths, CornersSweepsAndTangents) {
  // Tension across compression: both surfaces, the stress on both.
  for (double ratio : {-1.5, -2.0, -2.5}) {
    ConcretePoint p("VMRANK2D", FC, FT, EC1, ECU);
    const auto o = p.stress({4e-4, ratio * 4e-4, 1e-4});
    ASSERT_FALSE(o.lerror);
    EXPECT_GT(p(23), 0.0) << ratio;
    EXPECT_GT(p(10), 0.0) << ratio;
    EXPECT_NEAR(rankine(o.sig), tension(p(23)), 2.0) << ratio;
    EXPECT_NEAR(vonMises(o.sig), compression(p(10)), 2.0) << ratio;
  }
  long plastic = 0;
  sweepConcrete("VMRANK2D", 4000, 11, [&](ConcretePoint& p, const ConcretePoint::Out& o) {
    if (compression(p(10)) < 0.1) return;  // crushed: nothing left
    const double R = rankine(o.sig) - tension(p(23)), V = vonMises(o.sig) - compression(p(10));
    EXPECT_LE(R, 10.0);
    EXPECT_LE(V, 10.0);
    if (p(23) != p(16)) {
      EXPECT_NEAR(R, 0.0, 10.0);
    }
    if (p(10) != p(11)) {
      EXPECT_NEAR(V, 0.0, 10.0);
      ++plastic;
    }
  });
  EXPECT_GT(plastic, 1000);
  // Tangents: central differences and symmetry.
  const std::array<std::array<double, 3>, 6> cases = {{{-0.0008, 0.0001, 0.0002},
                                                       {-0.004, 0.0003, 0.0004},
                                                       {0.0005, 0.0, 0.0001},
                                                       {0.0004, -0.0012, 0.0001},
                                                       {-0.002, -0.0025, 0.0003},
                                                       {0.0, 0.0, 0.002}}};
  for (const auto& e : cases) expectConsistentTangent("VMRANK2D", e);
}

TEST(VMRankState, ConvergedStateAndThermalIncrementOverSeveralSteps) {
  // A heated layer point: the thermal strain (slot 27, from the parameter
  // stage) grows every step; the shell passes the total strain increment
  // less slot 27 - slot 12. The stress must follow the mechanical strain
  // total - thermal, elastic and then cracked, the same in hot and in cold
  // runs.
  std::array<std::vector<double>, 2> records;
  for (int cold = 0; cold < 2; ++cold) {
    ConcretePoint p("VMRANK2D", FC, FT, EC1, ECU);
    GLOBPAR.STATICCOLD = cold == 1;
    std::array<double, 3> total{}, sig{};
    for (int step = 1; step <= 8; ++step) {
      const double th = 1e-5 * step;  // thermal strain now
      p(27) = th;
      const std::array<double, 3> dtot = {6e-5, -2e-5, 1e-5};
      const std::array<double, 3> eps = {dtot[0] - (p(27) - p(12)), dtot[1] - (p(27) - p(12)), dtot[2]};
      const auto o = p.stress(eps);
      ASSERT_FALSE(o.lerror);
      for (int i = 0; i < 3; ++i) total[i] += dtot[i];
      sig = o.sig;
      p.commit();
      EXPECT_EQ(p(12), th);
      EXPECT_EQ(p(11), p(10));
      for (int k = 13; k <= 19; ++k) EXPECT_EQ(p(k), p(k + 7)) << k;
      // Mechanical strain of the converged state.
      EXPECT_NEAR(p(13), total[0] - th, 1e-15);
      EXPECT_NEAR(p(14), total[1] - th, 1e-15);
      EXPECT_NEAR(p(15), total[2], 1e-15);
      if (p(16) == 0.0) {
        // Elastic: Hooke's law on the mechanical strain.
        const auto D = planeStressD(E0, 0.2);
        for (int i = 0; i < 3; ++i)
          EXPECT_NEAR(sig[i], D[i] * p(13) + D[i + 3] * p(14) + D[i + 6] * p(15), 1e-6 * FT);
      }
    }
    EXPECT_GT(p(16), 0.0);  // it cracked on the way
    records[cold] = p.rec;
  }
  GLOBPAR.STATICCOLD = false;
  EXPECT_EQ(std::memcmp(records[0].data(), records[1].data(), 27 * sizeof(double)), 0);
}

TEST(VMRankFailures, MessagesAndStops) {
  {
    ConcretePoint p("VMRANK2D", FC, FT, EC1, ECU);
    const auto o = p.stress({std::nan(""), 0, 0});
    EXPECT_TRUE(o.lerror);
    ASSERT_FALSE(p.log.lines.empty());
    EXPECT_EQ(p.log.lines[0].text, "");
    EXPECT_EQ(p.log.lines[1].text, " ERROR in subroutine Vmrank              .");
    EXPECT_FALSE(p.log.stop);
  }
  struct Case {
    int which;
    std::string text;
  };
  for (const Case& k : {Case{1, "  wrong N value in fct SIGMAEQ1, file VMRANK\n"},
                        Case{2, "  Parabolic softening in compression\n  Not yet foressen in function sigmaeq2\n"},
                        Case{3, "  Parabolic softening in compression\n  Not yet foressen in function rh2\n"}}) {
    ListingCapture lst;
    LawLog log;
    if (k.which == 1) SIGMAEQ1(0.0, FT, 3, KU, log);
    if (k.which == 2) sigmaeq2(0.01, FC, 2, EC1, ECU, log);
    if (k.which == 3) rh2(0.01, FC, 2, EC1, ECU, log);
    const auto s = flushAndCatch(lst, log);
    EXPECT_TRUE(s.stopped);
    EXPECT_EQ(s.listing, k.text);
  }
  {
    // The solver called with no active surface ends the run.
    ListingCapture lst;
    LawLog log;
    VMRankPoint p;
    p.E = E0, p.nu = 0.2, p.fc = FC, p.ft = FT, p.epsc1 = EC1, p.epscu = ECU, p.kappau = KU;
    double c1 = 0, c2 = 0, x[2] = {0, 0};
    bool le = false;
    Broydn(c1, c2, p, std::array<double, 3>{1e7, 0, 0}, planeStressD(E0, 0.2), x, le, log);
    const auto s = flushAndCatch(lst, log);
    EXPECT_TRUE(s.stopped);
    EXPECT_EQ(s.listing, " problem : c1 = 0 and c2 = 0 in broydn\n");
  }
  {
    // A singular first Jacobian (no stiffness, no tension strength left).
    LawLog log;
    VMRankPoint p;
    p.E = 0.0, p.nu = 0.2, p.fc = FC, p.ft = 0.0, p.epsc1 = EC1, p.epscu = ECU, p.kappau = KU;
    double c1 = 1, c2 = 0, x[2] = {0, 0};
    bool le = false;
    Broydn(c1, c2, p, std::array<double, 3>{1e6, 0, 0}, std::array<double, 9>{}, x, le, log);
    EXPECT_TRUE(le);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].text, " probleme dans l\"inversion du jacobien initial");
  }
  LawLog log;
  EXPECT_EQ(rh1(0.0, FT, 5, KU, log), 0.0);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].text, "  wrong N value in function rh1, file VMRANK");
  EXPECT_FALSE(log.stop);
}

}  // namespace
}  // namespace torva::testing
