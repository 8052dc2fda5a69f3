// Plane-stress concrete of the shell layers (SILCONC2D, CALCONC2D): the
// hardening curves against their closed forms, uniaxial compression and
// tension paths driven with sigma_y = 0 against the closed form of the
// curves (peak, softening, switch-off), corners of both surfaces, random
// strain sweeps and cycles that must stay finite and on the surfaces, the
// tangent against central differences, and the messages of the failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "concrete2d_fixture.h"
#include "materials/concrete2d.h"
#include "materials/planestress.h"

namespace torva::testing {
namespace {

constexpr double EC1 = 0.0025, ECU1 = 0.02, FC = 30e6, FT = 3e6;
constexpr double E0 = 1.5 * FC / EC1;

// The curves as the law defines them, written out here for the checks:
// compression, a sixth root up to the peak at eps_c1 / 3, then linear to
// zero at eps_cu1; tension, a quarter ellipse up to ft at kt1, then linear
// to zero at kt2.
double compressionCurve(double k) { return concreteCompressionCurve(k, FC, EC1, ECU1); }
const double KT1 = EC1 * FT / FC - FT / E0, KT2 = ECU1 * FT / FC;
double tensionCurve(double k) {
  if (k <= KT1) {
    const double u = (k - KT1) / (1.0001 * KT1);
    return FT * std::sqrt(1 - u * u);
  }
  return k <= KT2 ? FT * (KT2 - k) / (KT2 - KT1) : 0.0;
}

double rankine(const std::array<double, 3>& s) { return rankineStress(s); }
double vonMises(const std::array<double, 3>& s) { return vonMisesStress(s); }

TEST(Concrete2DCurves, EndValuesJoinsAndSlopes) {
  LawLog log;
  bool f = false;
  auto C = [&](double k) { return FHARDENING_CONCEC2_C(k, EC1, ECU1, FC, f, log); };
  auto T = [&](double k) { return FHARDENING_CONCEC2_T(k, EC1, ECU1, FC, FT, E0, f, log); };
  // Start, peak, end and beyond.
  EXPECT_NEAR(C(0) / FC, std::pow(1 - 1 / (1.0004 * 1.0004), 1.0 / 6), 1e-14);
  EXPECT_NEAR(C(0) / FC, 0.30465, 1e-5);
  EXPECT_NEAR(C(EC1 / 3), FC, 1e-9 * FC);
  EXPECT_EQ(C(ECU1), 0.0);
  EXPECT_EQ(C(0.05), 0.0);
  EXPECT_NEAR(T(0) / FT, 0.0141410, 1e-7);
  EXPECT_NEAR(T(KT1), FT, 1e-9 * FT);
  EXPECT_NEAR(T(KT2), 0.0, 1e-6);
  EXPECT_EQ(T(0.01), 0.0);
  EXPECT_EQ(FHARDENING_CONCEC2_T(1e-4, EC1, ECU1, FC, 0.0, E0, f, log), 0.0);
  EXPECT_EQ(DFHARDENING_CONCEC2_T(1e-4, EC1, ECU1, FC, 0.0, E0, f, log), 0.0);
  EXPECT_TRUE(log.empty());
  // Continuity at every join, and the closed forms along the branches.
  for (double k : {EC1 / 3, ECU1})
    EXPECT_NEAR(C(k * (1 - 1e-12)), C(k * (1 + 1e-12)), 1e-6 * FC) << k;
  for (double k : {KT1, KT2})
    EXPECT_NEAR(T(k * (1 - 1e-12)), T(k * (1 + 1e-12)), 1e-6 * FT) << k;
  for (double k : {1e-6, 2e-4, 8e-4, 0.003, 0.012, 0.0199}) EXPECT_NEAR(C(k), compressionCurve(k), 1e-9 * FC);
  for (double k : {1e-7, 4e-5, 1e-4, 0.001, 0.0019}) EXPECT_NEAR(T(k), tensionCurve(k), 1e-9 * FT);
  // Slopes against central differences inside every branch (the rising
  // compression branch leaves out one factor 1/1.0004 of the derivative).
  for (double k : {1e-5, 3e-4, 7e-4, 0.002, 0.015}) {
    const double h = 1e-9;
    const double cd = (C(k + h) - C(k - h)) / (2 * h);
    EXPECT_NEAR(DFHARDENING_CONCEC2_C(k, EC1, ECU1, FC), cd, 5e-4 * std::fabs(cd) + 1e-3) << k;
  }
  for (double k : {1e-6, 3e-5, 8e-5, 5e-4, 0.0015}) {
    const double h = 1e-10;
    const double cd = (T(k + h) - T(k - h)) / (2 * h);
    EXPECT_NEAR(DFHARDENING_CONCEC2_T(k, EC1, ECU1, FC, FT, E0, f, log), cd, 1e-5 * std::fabs(cd)) << k;
  }
  EXPECT_EQ(DFHARDENING_CONCEC2_C(EC1 / 3, EC1, ECU1, FC), 0.0);  // zero slope at the peak
}

TEST(Concrete2DCurves, NegativeParametersWarnAndFlag) {
  LawLog log;
  bool f = false;
  const double c = FHARDENING_CONCEC2_C(-0.001, EC1, ECU1, FC, f, log);
  EXPECT_TRUE(f);
  EXPECT_EQ(c, FHARDENING_CONCEC2_C(0.0, EC1, ECU1, FC, f, log));
  ASSERT_EQ(log.lines.size(), 7u);
  EXPECT_EQ(log.lines[0].text, "");
  EXPECT_EQ(log.lines[1].text, "");
  EXPECT_EQ(log.lines[2].text, " FHARDENING_CONCEC2_C. Warning. Hardening parameter < 0.");
  EXPECT_EQ(log.lines[3].text, " FHARDENING_CONCEC2_C.  rkappaic =  -0.0010000");
  EXPECT_EQ(log.lines[4].text, " FHARDENING_CONCEC2_C.  eps_increase:   0.0008333");
  EXPECT_EQ(log.lines[5].text, " FHARDENING_CONCEC2_C.  epscu       :   0.0200000");
  EXPECT_EQ(log.lines[6].text, " FHARDENING_CONCEC2_C.  => fhardening_concec2_c:    9139578.");
  log.clear();
  const double t = FHARDENING_CONCEC2_T(-0.5, EC1, ECU1, FC, FT, E0, f, log);
  EXPECT_FALSE(f);
  EXPECT_NEAR(t, FT * std::sqrt(1 - 1 / (1.0001 * 1.0001)), 1e-9);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].text, " WARNING from subr. FHARDENING_CONCEC2_T. Hardening parameter < 0. :-0.500    ");
}

TEST(Concrete2DEquivalentStresses, ClosedFormsAndGradients) {
  LawLog log;
  bool f = false;
  const std::array<double, 3> s = {3e6, -1e6, 2e6};
  EXPECT_DOUBLE_EQ(SIGMAEQRANKINE(s, 3, f, log), 1e6 + std::sqrt(8e12));
  EXPECT_DOUBLE_EQ(sigmaeqVonMises_c(s, 3, f, log), vonMises(s));
  EXPECT_EQ(sigmaeqVonMises_c(std::array<double, 3>{1e6, 2e6, 5e6}, 3, f, log), 0.0);  // biaxial tension
  std::array<double, 3> g{};
  DSIGMAEQRANKINE(std::array<double, 3>{2e6, 2e6, 0.0}, g, 3, f, log);
  EXPECT_DOUBLE_EQ(g[0], std::sqrt(2.0) / 2);
  EXPECT_DOUBLE_EQ(g[1], std::sqrt(2.0) / 2);
  EXPECT_EQ(g[2], 0.0);
  // Gradients against central differences of the closed forms.
  for (auto [fn, grad] : {std::pair{&rankine, &DSIGMAEQRANKINE}, std::pair{&vonMises, &DSIGMAEQVONMISES}}) {
    grad(s, g, 3, f, log);
    for (int j = 0; j < 3; ++j) {
      auto sp = s, sm = s;
      sp[j] += 1.0;
      sm[j] -= 1.0;
      EXPECT_NEAR(g[j], (fn(sp) - fn(sm)) / 2, 1e-7);
    }
  }
  EXPECT_TRUE(log.empty());
}

TEST(Concrete2DReturn, ExhaustedStrengthApexAndFlowRule) {
  LawLog log;
  bool f = false;
  const Concrete2D c{EC1, ECU1, FC, FT, E0, 0.2};
  std::array<double, 3> out{};
  const std::array<double, 3> se = {4e6, 1e6, 2e6};
  // Compression strength exhausted (parameter past eps_cu1): zero stress.
  SIGF2D(se, 0.0, 1e-3, out, 0.0, 0.03, c, 1, f, log);
  EXPECT_EQ(out, (std::array<double, 3>{0, 0, 0}));
  // Mohr radius zero at the return: the mean of the two normal stresses.
  // (tension strength zero past kt2, so the multiplier that brings the
  // mean to zero gives a zero radius).
  const double Em = E0 / 0.8, dlt = (se[0] + se[1]) / Em;
  SIGF2D(se, dlt, 0.0, out, 0.01, 0.0, c, 1, f, log);
  EXPECT_NEAR(out[0], (se[0] + se[1] - dlt * Em) / 2, 1e-6);
  EXPECT_NEAR(out[1], out[0], 1e-6);
  EXPECT_EQ(out[2], 0.0);
  // Otherwise the returned stress satisfies the flow rule at itself:
  // se - s = dlt D nR(s) + dlc D nVM(s), normals scaled by the strengths.
  const double dlt2 = 2e-5, dlc2 = 1e-4;
  SIGF2D(se, dlt2, dlc2, out, 1e-4, 2e-4, c, 1, f, log);
  const double tt = FHARDENING_CONCEC2_T(1e-4 + dlt2, EC1, ECU1, FC, FT, E0, f, log);
  const double tc = FHARDENING_CONCEC2_C(2e-4 + dlc2, EC1, ECU1, FC, f, log);
  const double psi = tt - (out[0] + out[1]) / 2;
  const std::array<double, 3> nR = {0.5 + (out[0] - out[1]) / (4 * psi), 0.5 - (out[0] - out[1]) / (4 * psi),
                                    out[2] / psi};
  const std::array<double, 3> nV = {(2 * out[0] - out[1]) / (2 * tc), (2 * out[1] - out[0]) / (2 * tc),
                                    3 * out[2] / tc};
  const double k = E0 / (1 - 0.04);
  const std::array<double, 3> flow = {dlt2 * nR[0] + dlc2 * nV[0], dlt2 * nR[1] + dlc2 * nV[1],
                                      dlt2 * nR[2] + dlc2 * nV[2]};
  const std::array<double, 3> Dflow = {k * (flow[0] + 0.2 * flow[1]), k * (0.2 * flow[0] + flow[1]),
                                       k * 0.4 * flow[2]};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(se[i] - out[i], Dflow[i], 1e-6 * 4e6) << i;
}

// One committed uniaxial step of dex; returns the stress of the step.
double uniaxial(ConcretePoint& p, double dex, double& dey) { return committedUniaxialStep(p, dex, dey, 20.0); }

TEST(Concrete2DPaths, UniaxialCompressionPeaksSoftensAndSwitchesOff) {
  for (const char* name : {"SILCONC2D", "CALCONC2D"}) {
    ConcretePoint p(name, FC, FT, EC1, ECU1);
    double ex = 0, peak = 0, exPeak = 0;
    bool off = false;
    for (int k = 0; k < 240 && !off; ++k) {
      double dey = 0.2 * 1e-4;
      const double s = uniaxial(p, -1e-4, dey);
      ex -= 1e-4;
      if (p(9) == 1.0) {
        off = true;
        // Switched off when the plastic strain has reached eps_cu1.
        EXPECT_NEAR(-ex - (-s) / E0, ECU1, 2e-4);
        break;
      }
      if (-s > peak) peak = -s, exPeak = ex;
      // Closed form: the stress is the curve at the plastic strain that the
      // strain and the stress give; the plastic strain is kappa along x and
      // -kappa / 2 across (von Mises flow under uniaxial stress).
      const double kappa = -(ex - s / E0);
      if (p(16) == 0.0) {
        EXPECT_LE(-s, compressionCurve(0.0));  // still elastic
        EXPECT_NEAR(-s, -E0 * ex, 1e-6 * FC);
      } else if (kappa < ECU1 - 1e-4) {
        EXPECT_NEAR(-s, compressionCurve(kappa), 2e-4 * FC) << name << " " << ex;
        EXPECT_NEAR(p(16), kappa, 1e-9) << ex;
        EXPECT_NEAR(p(14), -0.2 * s / E0 + kappa / 2, 1e-8) << ex;
      }
    }
    ASSERT_TRUE(off) << name;
    // Peak at fc where the plastic strain is eps_c1 / 3, that is at the
    // total strain eps_c1.
    EXPECT_NEAR(peak, FC, 2e-3 * FC);
    EXPECT_NEAR(exPeak, -EC1, 1.5e-4);
    // A point switched off for good carries nothing, whatever the strain.
    for (const auto& e : {std::array<double, 3>{-0.01, 0, 0}, std::array<double, 3>{0.01, 0.02, -0.003}}) {
      const auto o = p.stress(e);
      EXPECT_EQ(o.sig, (std::array<double, 3>{0, 0, 0}));
      EXPECT_EQ(o.tan, (std::array<double, 9>{}));
      p.commit();
      EXPECT_EQ(p(9), 1.0);
    }
  }
}

TEST(Concrete2DPaths, UniaxialTensionCracksAtFtAndSoftensToZero) {
  ConcretePoint p("SILCONC2D", FC, FT, EC1, ECU1);
  double ex = 0, peak = 0, exPeak = 0, last = 1;
  for (int k = 0; k < 60; ++k) {
    double dey = -0.2 * 5e-5;
    const double s = uniaxial(p, 5e-5, dey);
    ex += 5e-5;
    if (s > peak) peak = s, exPeak = ex;
    const double kappa = ex - s / E0;
    EXPECT_NEAR(s, tensionCurve(kappa), 1e-4 * FT) << ex;
    EXPECT_NEAR(p(10), kappa, 1e-9) << ex;
    // Rankine flow under uniaxial tension: no plastic strain across.
    EXPECT_NEAR(p(14), -0.2 * s / E0, 1e-9) << ex;
    last = s;
  }
  EXPECT_NEAR(peak, FT, 2e-3 * FT);
  EXPECT_NEAR(exPeak, EC1 * FT / FC, 5e-5);
  EXPECT_NEAR(last, 0.0, 1.0);  // fully cracked past kt2 + ft / E
  EXPECT_EQ(p(9), 0.0);
}

TEST(Concrete2DPaths, CornersActivateBothSurfaces) {
  // Tension in one direction with compression across, at several ratios,
  // from a virgin point, after cracking, and after a first corner step.
  for (double ratio : {-2.0, -2.5, -3.0})
    for (int history = 0; history < 3; ++history) {
      ConcretePoint p("SILCONC2D", FC, FT, EC1, ECU1);
      if (history == 1) p.stress({3e-4, 0, 0}), p.commit();
      if (history == 2) p.stress({2e-4, ratio * 2e-4, 0}), p.commit();
      const double kt0 = p(10), kc0 = p(16);
      const double e = 4e-4;
      const auto o = p.stress({e, ratio * e, 1e-4});
      ASSERT_FALSE(o.lerror);
      EXPECT_GT(p(11), kt0) << ratio << " " << history;
      EXPECT_GT(p(23), kc0) << ratio << " " << history;
      EXPECT_NEAR(rankine(o.sig), tensionCurve(p(11)), 10.0) << ratio << " " << history;
      EXPECT_NEAR(vonMises(o.sig), compressionCurve(p(23)), 10.0) << ratio << " " << history;
    }
}

TEST(Concrete2DPaths, CrackedPointCarriesCompressionAlongTheCrack) {
  // Cracked through in x (tension strength gone), then squeezed in y while
  // the crack keeps opening: the stress returns to the corner of both
  // surfaces, zero across the crack and on the compression curve along it.
  ConcretePoint p("SILCONC2D", FC, FT, EC1, ECU1);
  for (int k = 0; k < 12; ++k) {
    double dey = -0.2 * 2.5e-4;
    p.uniaxialStep(2.5e-4, dey);
    p.commit();
  }
  ASSERT_GT(p(10), KT2);
  const double kc0 = p(16);
  const auto o = p.stress({1e-3, -1.5e-3, 0});
  ASSERT_FALSE(o.lerror);
  EXPECT_GT(p(11), p(10));
  EXPECT_GT(p(23), kc0);
  EXPECT_NEAR(rankine(o.sig), 0.0, 10.0);
  EXPECT_NEAR(o.sig[0], 0.0, 10.0);
  EXPECT_NEAR(vonMises(o.sig), compressionCurve(p(23)), 10.0);
  EXPECT_LT(o.sig[1], -0.3 * FC);
}

TEST(Concrete2DPaths, SweepsStayFiniteAndOnTheSurfaces) {
  long plastic = 0;
  sweepConcrete("SILCONC2D", 4000, 7, [&](ConcretePoint& p, const ConcretePoint::Out& o) {
    if (p(9) == 1.0) return;
    const double R = rankine(o.sig) - tensionCurve(p(11)), V = vonMises(o.sig) - compressionCurve(p(23));
    // Never outside a surface; on each surface whose parameter moved.
    EXPECT_LE(R, 20.0);
    EXPECT_LE(V, 20.0);
    if (p(11) != p(10)) {
      EXPECT_NEAR(R, 0.0, 20.0);
    }
    if (p(23) != p(16)) {
      EXPECT_NEAR(V, 0.0, 20.0);
      ++plastic;
    }
  });
  EXPECT_GT(plastic, 1000);
}

TEST(Concrete2DTangent, MatchesCentralDifferencesAndIsSymmetric) {
  const std::array<std::array<double, 3>, 8> cases = {{
      {-0.0008, 0.0001, 0.0002},   // compression, rising branch
      {-0.0025, 0.0003, 0.0004},   // compression near the peak
      {-0.004, 0.0003, 0.0004},    // compression, softening
      {0.0001, 0.0, 0.00002},      // tension, rising branch
      {0.0005, 0.0, 0.0001},       // tension, softening
      {0.0004, -0.0015, 0.0001},   // corner
      {-0.002, -0.0025, 0.0003},   // biaxial compression
      {0.0, 0.0, 0.002},           // pure shear (corner)
  }};
  for (const auto& e : cases) expectConsistentTangent("SILCONC2D", e);
  // Elastic: the plane-stress matrix; at the tension apex: zero.
  ConcretePoint p("SILCONC2D", FC, FT, EC1, ECU1);
  EXPECT_NEAR(p.stress({-1e-4, 0, 0}).tan[0], E0 / 0.96, 1e-6);
  EXPECT_EQ(p.stress({2e-4, 2e-4, 0}).tan, (std::array<double, 9>{}));
}

TEST(Concrete2DElasticTest, TenNewtonBand) {
  // Trial stress 9 N/m² beyond both strengths is elastic; 5 N/m² beyond the
  // compression strength and 20 beyond the tension one makes both active.
  ConcretePoint p("SILCONC2D", FC, FT, EC1, ECU1);
  p(10) = KT1;  // ft reached
  p(16) = 1e-3;
  const double fcK = compressionCurve(1e-3);
  // sx > 0 > sy with largest principal = ft + dt and von Mises = fcK + dc.
  auto trial = [&](double dt, double dc) {
    // Solve s1 = FT + dt, sqrt(s1² - s1 s2 + s2²) = fcK + dc for s2 < 0.
    const double s1 = FT + dt, q = fcK + dc;
    const double s2 = (s1 - std::sqrt(s1 * s1 - 4 * (s1 * s1 - q * q))) / 2;
    // Strains of that stress.
    return std::array<double, 3>{(s1 - 0.2 * s2) / E0, (s2 - 0.2 * s1) / E0, 0.0};
  };
  auto o = p.stress(trial(9, 9));
  EXPECT_EQ(p(11), p(10));
  EXPECT_EQ(p(23), p(16));
  EXPECT_NEAR(o.tan[0], E0 / 0.96, 1e-6);
  o = p.stress(trial(20, 5));
  EXPECT_GT(p(11), p(10));
  EXPECT_LE(rankine(o.sig), tensionCurve(p(11)) + 10);
  EXPECT_LE(vonMises(o.sig), compressionCurve(p(23)) + 10);
}

TEST(Concrete2DFailures, MessagesAndStops) {
  // A corrupt record with a negative compression parameter.
  {
    ConcretePoint p("SILCONC2D", FC, FT, EC1, ECU1);
    p(16) = -1e-3;
    const auto o = p.stress({1e-5, 0, 0});
    EXPECT_TRUE(o.lerror);
    const auto& L = p.log.lines;
    ASSERT_GE(L.size(), 3u);
    EXPECT_EQ(L[L.size() - 3].text, " The hardening function was called by subr. VCONC2D.");
    EXPECT_EQ(L[L.size() - 2].text, "   This is format line # 5 (beginning of the subr.) and NTOT =     1");
    EXPECT_EQ(L.back().text, " lerror is returned from VCONC2D to MATER2.");
  }
  // A strain that is not a number: the guard of the Rankine stress.
  {
    ConcretePoint p("SILCONC2D", FC, FT, EC1, ECU1);
    const auto o = p.stress({std::nan(""), 0, 0});
    EXPECT_TRUE(o.lerror);
    const auto& L = p.log.lines;
    ASSERT_GE(L.size(), 2u);
    EXPECT_EQ(L[L.size() - 2].text, "  LERROR returned from SIGMAEQRANKINE to VCONC2D");
    EXPECT_EQ(L.back().text, " lerror is returned from VCONC2D to MATER2.");
    EXPECT_FALSE(p.log.stop);
  }
  // A negative compression parameter met inside the return and the
  // residuals.
  {
    LawLog log;
    bool f = false;
    const Concrete2D c{EC1, ECU1, FC, FT, E0, 0.2};
    double F[2] = {0, 0};
    FIND_F(F, std::array<double, 3>{1e6, 0, 0}, 0.0, -1e-3, 0.0, 0.0, c, 12, f, log);
    EXPECT_TRUE(f);
    const auto& L = log.lines;
    ASSERT_EQ(L.size(), 10u);
    EXPECT_EQ(L[7].text, " SIGF2D. lerror est TRUE dans SIGF2D (avant le format 2)");
    EXPECT_EQ(L[8].text, " SIGF2D. ntot =  12");
    EXPECT_EQ(L[9].text, " FINDF after SIGF2D, format 13");
  }
  // The solver's own failures: residuals both exactly zero (nothing left
  // to carry: no tension strength, compression exhausted, zero stress), and
  // a singular first Jacobian (a point without stiffness).
  {
    LawLog log;
    bool le = false;
    double x[2] = {0, 0};
    const Concrete2D c{EC1, ECU1, FC, 0.0, E0, 0.2};
    BROYDEN(1.0, 1.0, std::array<double, 3>{0, 0, 0}, planeStressD(E0, 0.2), 0.0, 0.03, x, c, 5, le, log);
    EXPECT_TRUE(le);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].text, "  BROYDEN   Error. f(1) and f(2) = 0. Ntot =  5");
  }
  {
    LawLog log;
    bool le = false;
    double x[2] = {0, 0};
    const Concrete2D c{EC1, ECU1, FC, 0.0, 0.0, 0.2};
    BROYDEN(1.0, 0.0, std::array<double, 3>{1e6, -2e6, 0}, std::array<double, 9>{}, 0.0, 0.0, x, c, 6, le, log);
    EXPECT_TRUE(le);
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0].text, "  BROYDEN: problem. dtmB.eq.0, with B= initial Jacobian. NTOT = 6");
    EXPECT_TRUE(log.lines[0].listing && !log.lines[0].console);
    EXPECT_TRUE(log.lines[1].console && !log.lines[1].listing);
  }
  // The solver called with no active surface, and an equivalent stress of
  // the wrong size, end the run.
  {
    ListingCapture lst;
    LawLog log;
    double x[2] = {0, 0};
    const Concrete2D c{EC1, ECU1, FC, FT, E0, 0.2};
    bool le = false;
    BROYDEN(0.0, 0.0, std::array<double, 3>{1e6, 0, 0}, std::array<double, 9>{}, 0, 0, x, c, 1, le, log);
    const auto s = flushAndCatch(lst, log);
    EXPECT_TRUE(s.stopped);
    EXPECT_EQ(s.listing, " problem : rkt = 0 and rkc = 0 in broyden\n");
    EXPECT_EQ(s.console, " problem : rkt = 0 and rkc = 0 in broyden\n");
  }
  {
    ListingCapture lst;
    LawLog log;
    bool f = false;
    SIGMAEQRANKINE(std::array<double, 3>{1, 2, 3}, 2, f, log);
    const auto s = flushAndCatch(lst, log);
    EXPECT_TRUE(s.stopped);
    EXPECT_EQ(s.listing, " ERROR in function SIGMAEQRANKINE.\n   This function is not defined for n.ne.3\n");
  }
}

}  // namespace
}  // namespace torva::testing
