// Concretes: factors and strains against EN 1992-1-2 Table 3.1 and 3.3.1,
// the cold curve against EN 1992-1-1 3.1.5, cycles worked by hand,
// transient creep, states that last, casting during the analysis, tangents
// against central differences, and the stops.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "frame/globpar.h"
#include "law_fixture.h"
#include "materials/concrete.h"
#include "materials/records.h"
#include "materials/walk.h"

using namespace torva;
using namespace torva::testing;

namespace {

const std::vector<double> T13 = {20, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200};

}  // namespace

// EN 1992-1-2 Table 3.1: fc,T/fck of both aggregates, eps_c1 and eps_cu1;
// 3.2.2.2: the tensile factor. The program floors the compressive factors
// at 1e-4 (the standard reaches 0 at 1200 °C).
TEST(ConcreteFactors, Table31AndTheTensileFactorOnHeating) {
  initGlobPar();
  const double sil[] = {1, 1, 0.95, 0.85, 0.75, 0.60, 0.45, 0.30, 0.15, 0.08, 0.04, 0.01, 0.00};
  const double cal[] = {1, 1, 0.97, 0.91, 0.85, 0.74, 0.60, 0.43, 0.27, 0.15, 0.06, 0.02, 0.00};
  const double ec1[] = {2.5, 4.0, 5.5, 7.0, 10.0, 15.0, 25.0, 25.0, 25.0, 25.0, 25.0, 25.0, 25.0};
  const double ecu1[] = {20.0, 22.5, 25.0, 27.5, 30.0, 32.5, 35.0, 37.5, 40.0, 42.5, 45.0, 47.5, 50.0};
  for (std::size_t i = 0; i < T13.size(); ++i) {
    const double T = T13[i];
    SCOPED_TRACE(T);
    EXPECT_NEAR(KFCSILEN(T, T), std::max(sil[i], 1e-4), 1e-12);
    EXPECT_NEAR(KFCCALEN(T, T), std::max(cal[i], 1e-4), 1e-12);
    EXPECT_NEAR(EPSC1EN(T), ec1[i] * 1e-3, 1e-12);
    EXPECT_NEAR(EPSCU1(T), ecu1[i] * 1e-3, 1e-9);
    const double kct = T <= 100 ? 1.0 : T <= 600 ? 1.0 - (T - 100) / 500 : 0.0;
    EXPECT_NEAR(KCTEN(T, T), kct, 1e-12);
  }
  // Linear between rows; floored just before 1200 °C and above.
  EXPECT_NEAR(KFCSILEN(250, 250), 0.90, 1e-12);
  EXPECT_NEAR(KFCCALEN(650, 650), 0.515, 1e-12);
  EXPECT_NEAR(EPSC1EN(650), 0.025, 1e-12);
  EXPECT_NEAR(EPSC1EN(450), 0.0125, 1e-12);
  EXPECT_EQ(KFCSILEN(1199.9, 1199.9), 1e-4);
  EXPECT_EQ(KFCCALEN(1500, 1500), 1e-4);
  EXPECT_NEAR(KFCSILEN(1150, 1150), 0.005, 1e-12);
  // The prestandard's own rows (checked by hand from the program's tables):
  // factors below 100 °C and the three columns of eps_c1.
  EXPECT_NEAR(KFCSILENV(100, 100), 0.95, 1e-12);
  EXPECT_NEAR(KFCCALENV(150, 150), 0.955, 1e-12);
  EXPECT_NEAR(EPSC1ENV(500, -1), 0.0055, 1e-12);
  EXPECT_NEAR(EPSC1ENV(500, 0), 0.0095, 1e-12);
  EXPECT_NEAR(EPSC1ENV(500, 1), 0.015, 1e-12);
  EXPECT_NEAR(EPSC1ENV(1100, 0), 0.015, 1e-12);
  EXPECT_NEAR(KFCHSC3(150, 150), 0.725, 1e-12);
}

// The cooling rule (the program's own): a point cooled from TMAX keeps c·k,
// c = 0.9 from TMAX = 300 °C, linear in T back to k at TMAX.
TEST(ConcreteFactors, StrengthOfTheHottestMomentAndTheLossOnCooling) {
  initGlobPar();
  GLOBPAR.PRECISION = 1e-6;
  // 250 °C: c = 1 - 0.1·230/280, k = 0.9.
  EXPECT_NEAR(KFCSILEN(20, 250), 0.826071427, 1e-9);
  EXPECT_NEAR(KFCSILEN(135, 250), (0.826071427 + 0.9) / 2, 1e-9);
  EXPECT_NEAR(KCTEN(20, 250), 0.6425, 1e-9);
  EXPECT_NEAR(KFCSILEN(250 - 1e-9, 250), KFCSILEN(250, 250), 1e-12);  // continuous at T = TMAX
  // From 300 °C on, 0.9 of the hottest moment's factor at 20 °C.
  EXPECT_NEAR(KFCCALEN(20, 600), 0.9 * 0.60, 1e-7);
  EXPECT_NEAR(KFCSILENV(20, 800), 0.9 * 0.15, 1e-7);
  // Every strength is read at TMAX: a point at 20 °C that saw 600 °C keeps
  // the strain at peak of 600 °C.
  LawPoint l("SILCONC_EN", {0, 0, 30e6, 3e6});
  l.at(20, 600);
  EXPECT_NEAR(l.pt(1), 30e6 * 0.9 * 0.45, 1.0);
  EXPECT_NEAR(l.pt(2), 3e6 * 0.9 * 0.0, 1e-9);
  EXPECT_NEAR(l.pt(3), 0.025, 1e-12);
  EXPECT_NEAR(l.pt(4), 0.035, 1e-9);
  EXPECT_NEAR(l.pt(5), 1.5 * l.pt(1) / 0.025, 1e-3);
}

// EN 1992-1-2 3.3.1 thermal strains. The program's constant terms make them
// exactly zero at 20 °C (the standard's -1.8e-4 and -1.2e-4 give -1.84e-7
// and -1.12e-7 there): program = standard - standard(20 °C). Cooling: the
// program's branch towards the residual strain, checked by hand.
TEST(ConcreteThermalStrain, HeatingBranchesAndTheResidualStrainAfterCooling) {
  initGlobPar();
  GLOBPAR.EPSTH = true;
  GLOBPAR.PRECISION = 1e-6;
  auto silEN = [](double t) { return t <= 700 ? -1.8e-4 + 9e-6 * t + 2.3e-11 * t * t * t : 14e-3; };
  auto calEN = [](double t) { return t <= 805 ? -1.2e-4 + 6e-6 * t + 1.4e-11 * t * t * t : 12e-3; };
  for (double t : {20.0, 100.0, 350.0, 600.0, 700.0, 805.0, 1000.0}) {
    SCOPED_TRACE(t);
    EXPECT_NEAR(EPSTHSIL(t, t), t <= 700 ? silEN(t) - silEN(20) : 0.014, 1e-15);
    EXPECT_NEAR(EPSTHCAL(t, t), t <= 805 ? calEN(t) - calEN(20) : 0.012, 1e-15);
  }
  EXPECT_EQ(EPSTHSIL(20, 20), 0.0);
  EXPECT_NEAR(EPSTHSIL(700, 700), 0.014008816, 1e-15);
  EXPECT_EQ(EPSTHSIL(700.01, 700.01), 0.014);
  // Cooled to 20 °C only the residual strain remains.
  EXPECT_NEAR(EPSTHSIL(20, 600), 0.00171, 1e-15);
  EXPECT_NEAR(EPSTHCAL(20, 200), -0.00058 * 180 / 280, 1e-15);
  EXPECT_NEAR(EPSTHSIL(20, 1000), 0.005, 1e-15);
  // Half-way: u = 280/580, (heat - r) u (0.4 u + 0.6) + r.
  EXPECT_NEAR(EPSTHSIL(300, 600), 0.004955965331709551, 1e-12);
  GLOBPAR.EPSTH = false;
  EXPECT_EQ(EPSTHSIL(600, 600), 0.0);
  EXPECT_EQ(EPSTHCAL(300, 600), 0.0);
}

// The EC2 compression curve (EN 1992-1-2 3.2.2, Figure 3.1) up to the peak;
// beyond it the program's two parabolas reach -fc/2 half-way to eps_cu1 and
// zero there.
TEST(EC2Concrete, CompressionCurveOfTheStandardAtTemperature) {
  for (const char* name : {"SILCONC_EN", "CALCONC_EN", "SILCONCEC2", "LWCONCEC2"}) {
    for (double T : {20.0, 300.0, 650.0}) {
      SCOPED_TRACE(std::string(name) + " " + std::to_string(T));
      LawPoint l(name, {0, 0, 30e6, 0});
      l.at(T);
      const double fc = l.pt(1), ec1 = l.pt(3), ecu1 = l.pt(4);
      for (double r : {0.1, 0.4, 0.8, 1.0}) {
        const double e = r * ec1;
        EXPECT_NEAR(l.stress(-e), -3 * e * fc / (ec1 * (2 + std::pow(e / ec1, 3))), 1e-6 * fc);
      }
      EXPECT_NEAR(l.stress(-ec1), -fc, 1e-6 * fc);
      EXPECT_NEAR(l.stress(-(ec1 + ecu1) / 2), -fc / 2, 1e-6 * fc);
      EXPECT_NEAR(l.stress(-ecu1 * (1 - 1e-9)), 0.0, 1e-3 * fc);
      double et = 1;
      EXPECT_EQ(l.stress(-ecu1 * 1.01, &et), 0.0);
      EXPECT_EQ(et, 0.0);
    }
  }
}

// A cycle at 20 °C worked by hand (fc 30, ft 3 N/mm², E0 = 1.8e10): tension
// on the parabola, compression past the peak, elastic unloading to the
// plastic strain, the transition zone, tension capped by the secant, back.
TEST(EC2Concrete, CycleThroughEveryBranchByHand) {
  LawPoint l("SILCONC_EN", {0, 0, 30e6, 3e6});
  l.at(20);
  EXPECT_EQ(l.pt(5), 1.8e10);
  EXPECT_EQ(l.pt(7), 1.8e10);
  // Tension on the parabola (no transition zone yet: eps_max = 0).
  EXPECT_NEAR(l.step(3e-4), 2.97e6, 1e-6);
  EXPECT_DOUBLE_EQ(l.pt(6), 3e-4);
  EXPECT_NEAR(l.pt(7), 9.9e9, 1e-3);  // secant modulus
  // Past the peak on the first parabola: y = 0.00725, m = k y.
  EXPECT_NEAR(l.step(-0.004), -29559183.673469387, 1e-4);
  EXPECT_NEAR(l.pt(16), -0.0023578231292517007, 1e-15);
  // Unloading: elastic from the plastic strain, not the envelope.
  double et;
  EXPECT_NEAR(l.stress(-0.003, &et), -11559183.673469389, 1e-4);
  EXPECT_EQ(et, 1.8e10);
  // Transition zone, tau = 1e-4, d = 5e-5: w = 0.75.
  const double epl = l.pt(16);
  EXPECT_NEAR(l.stress(epl + 5e-5, &et), 444371.3998847963, 1e-4);
  EXPECT_NEAR(et, 11925144004.608149, 1e-2);
  // Tension beyond the zone: the parabola (2.52e6) capped by the secant.
  EXPECT_NEAR(l.stress(epl + 2e-4, &et), 1.98e6, 1e-6);
  EXPECT_NEAR(et, 9.9e9, 1e-3);
  // Past the end of the tension softening: nothing.
  EXPECT_EQ(l.stress(epl + 0.01), 0.0);
  // Back into compression: elastic unloading again.
  EXPECT_NEAR(l.stress(-0.003), -11559183.673469389, 1e-4);
}

// Crushed and cracked points keep their state over steps and over new
// parameters at temperature.
TEST(EC2Concrete, CrushedAndCrackedStatesLast) {
  LawPoint c("CALCONC_EN", {0, 0, 30e6, 3e6});
  c.at(20);
  c.step(-0.01);
  c.step(-0.05);  // beyond eps_cu1: zero stress, zero tangent
  EXPECT_EQ(c.pt(7), -2.0);
  for (double T : {100.0, 300.0}) {
    c.at(T);
    EXPECT_EQ(c.step(-0.002), 0.0);
    EXPECT_EQ(c.step(0.05), 0.0);  // a strain back in tension does not revive it
    EXPECT_EQ(c.pt(7), -2.0);
  }
  LawPoint t("SILCONC_EN", {0, 0, 30e6, 3e6});
  t.at(20);
  t.step(0.01);  // past the tension softening: cracked
  EXPECT_EQ(t.pt(7), 0.0);
  t.at(200);
  EXPECT_EQ(t.step(2e-4), 0.0);
  EXPECT_EQ(t.pt(7), 0.0);
  EXPECT_LT(t.stress(-0.001), 0.0);  // still carries compression
  // Without tensile strength there is no tension, not even near the
  // plastic strain.
  LawPoint z("SILCONC_EN", {0, 0, 30e6, 0});
  z.at(20);
  z.step(5e-4);
  z.step(-0.001);
  EXPECT_EQ(z.pt(2), 0.0);
  for (double d : {0.0, 2e-5, 5e-5, 1e-3}) EXPECT_LE(z.stress(z.pt(16) + d), 0.0) << d;
}

// Transient creep: accumulated while heating in compression before the
// peak, from the converged strain and stress; none while cooling, in tension
// or past the peak.
TEST(TransientCreep, AccumulatesOnlyWhileHeatingInCompressionBeforeThePeak) {
  struct Case {
    double T, sig, eps, expect;
  };
  // phi = 2 (0.015 - 0.0055) / (3 · 0.6) = 0.0105556 at 500 °C.
  for (const Case& k : {Case{500, -1e7, -0.002, -0.0036851851851851855},  // heating, compressed
                        Case{499.9, -1e7, -0.002, -0.0005},               // cooling
                        Case{500, 1e7, -0.002, -0.0005},                  // tension
                        Case{500, -1e7, -0.012, -0.0005}}) {              // past the peak
    LawPoint l("SILCON_ETC", {0, 0, 30e6, 0});
    l.first = false;
    l.pt(10) = 0.001, l.pt(11) = -0.0005, l.pt(14) = k.eps, l.pt(15) = k.sig, l.pt(17) = 0.001;
    l.at(k.T, 500);
    if (k.T == 500) {
      EXPECT_NEAR(l.pt(10), 0.019 / 1.8, 1e-15);
    }
    EXPECT_NEAR(l.pt(11), k.expect, 1e-15) << k.T << " " << k.sig << " " << k.eps;
    EXPECT_NEAR(l.pt(12), (0.015 + 2 * 0.0055) / 3, 1e-15);
    EXPECT_NEAR(l.pt(5), 2 * l.pt(1) / l.pt(12), 1e-3);
  }
  // The stress follows the creep law's curve in the strain less the creep
  // strain: peak -fc at -eps_mean below it.
  LawPoint l("CALCON_ETC", {0, 0, 30e6, 0});
  l.at(400);
  l.pt(11) = -0.002;
  const double fc = l.pt(1), em = l.pt(12);
  EXPECT_NEAR(l.stress(-0.002 - em), -fc, 1e-6 * fc);
  EXPECT_NEAR(l.stress(-0.002 - 0.5 * em), -2 * fc * 0.5 / 1.25, 1e-6 * fc);
}

// EN 1992-1-1 3.1.5 and Table 3.1: eps_c1 = 0.7 fcm^0.31 (at most 2.8 per
// mille), k = 1.05 Ecm eps_c1 / fcm, sigma/fcm = (k eta - eta²)/(1 + (k-2) eta);
// eps_cu1 = 3.5 per mille up to C50, 2.8 + 27 ((98 - fcm)/100)^4 above.
TEST(ColdConcrete, EN1992_1_1CurveAndItsLimits) {
  for (double fcm : {20e6, 38e6, 58e6, 68e6, 98e6}) {
    SCOPED_TRACE(fcm);
    const double Ecm = 22e9 * std::pow(fcm / 10e6, 0.3);
    LawPoint l("SILCO_COLD", {Ecm, 0.2, fcm, 3e6});
    l.at(700);  // temperature plays no part
    const double ec1 = std::min(0.7 * std::pow(fcm / 1e6, 0.31), 2.8) * 1e-3;
    EXPECT_NEAR(l.pt(3), ec1, 1e-9);
    const double k = 1.05 * Ecm * ec1 / fcm;
    const double ecu1 = fcm < 58.5e6 ? 3.5e-3 : (2.8 + 27 * std::pow((98 - fcm / 1e6) / 100, 4)) * 1e-3;
    for (double eta : {0.2, 0.6, 1.0, 1.15}) {
      if (eta * ec1 > ecu1) continue;
      const double sref = -fcm * (k * eta - eta * eta) / (1 + (k - 2) * eta);
      // Near the origin the curve of a strong concrete (k < 2) rises above
      // Ecm: the elastic line from the plastic strain bounds it there.
      EXPECT_NEAR(l.stress(-eta * ec1), std::max(sref, -Ecm * eta * ec1), 1e-6 * fcm) << eta;
    }
    EXPECT_NEAR(l.stress(-ec1), -fcm, 1e-6 * fcm);
    EXPECT_NEAR(coldUltimateStrain(fcm), ecu1, 1e-9);
    EXPECT_LT(l.stress(-ecu1 * 0.999), 0.0);
    EXPECT_EQ(l.stress(-ecu1 * 1.001), 0.0);
    EXPECT_EQ(l.stress(1e-4), 0.0);  // no tension
  }
  // Continuous across fck = 50 N/mm² (fcm = 58), up to the standard's own
  // rounding of the two expressions.
  EXPECT_NEAR(coldUltimateStrain(58e6), coldUltimateStrain(58.0001e6), 1e-5);
  LawPoint b("CALCO_COLD", {3.3e10, 0.2, 100e6});
  b.at(20);
  EXPECT_EQ(b.pt(3), 0.0028);
}

// A crushed cold concrete stays crushed although slot 9, the highest
// temperature, is rewritten at every attempt; its tangent is in slot 12.
TEST(ColdConcrete, UnloadingAndTheCrushedStateKeptBesideTheTemperature) {
  LawPoint l("SILCO_COLD", {3.3e10, 0.2, 38e6});
  l.at(20);
  EXPECT_EQ(l.pt(11), 3.3e10);
  EXPECT_EQ(l.pt(9), 20.0);
  double et;
  const double s = l.stress(-0.002, &et);
  EXPECT_EQ(l.pt(12), et);
  EXPECT_EQ(l.pt(13), 0.0);
  l.commit();
  EXPECT_NEAR(l.pt(16), -0.002 - s / 3.3e10, 1e-15);
  // Unloading is elastic to the plastic strain, then nothing in tension.
  EXPECT_NEAR(l.stress(-0.001), 3.3e10 * (-0.001 - l.pt(16)), 1e-3);
  EXPECT_EQ(l.stress(l.pt(16) + 1e-6), 0.0);
  // Crushed beyond eps_cu1.
  l.step(-0.004);
  EXPECT_EQ(l.pt(11), -2.0);
  for (double T : {20.0, 150.0}) {
    l.pt(9) = T;  // the temperature reader's rewrite
    l.at(T);
    EXPECT_EQ(l.step(-0.001), 0.0);
    EXPECT_EQ(l.pt(11), -2.0);
  }
}

// PARABCONC: parabola to the peak, plateau, brittle tension lost for good.
TEST(ParabolicConcrete, ParabolaPlateauAndTensionLostForGood) {
  // E, nu, fc, ft, eps1, eps_ult
  LawPoint l("PARABCONC", {3e10, 0.2, 30e6, 2e6, 0.002, 0.0035});
  l.at(20);
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(l.pt(k), l.mats.prop[k - 1]);
  double et;
  EXPECT_NEAR(l.stress(-0.001, &et), -30e6 * 0.5 * 1.5, 1e-6);
  EXPECT_NEAR(et, 2 * 30e6 * 0.5 / 0.002, 1e-3);
  EXPECT_EQ(l.stress(-0.003, &et), -30e6);
  EXPECT_EQ(et, 0.0);
  EXPECT_EQ(l.stress(-0.004), 0.0);
  EXPECT_EQ(l.stress(5e-5), 1.5e6);
  EXPECT_EQ(l.stress(1e-4), 0.0);
  // Cracked in a converged step: no tension any more, also after new
  // parameters (later passes write nothing).
  l.step(1e-4);
  EXPECT_EQ(l.pt(4), 0.0);
  l.at(20);
  EXPECT_EQ(l.pt(4), 0.0);
  EXPECT_EQ(l.stress(1e-5), 0.0);
  EXPECT_LT(l.stress(-0.001), 0.0);
}

// Casting during the analysis: nothing before the time of casting, the
// strain at casting within 0.001 s of it, the law after it.
TEST(Casting, StepsBeforeAtAndAfterTheTimeOfCasting) {
  initGlobPar();
  GlobPar& G = GLOBPAR;
  G.NBEAM = 1, G.NGAUSSBEAM = 1, G.NGEOBEAM = 1, G.NFIBER = 1;
  G.PRECISION = 1e-6;
  std::vector<int32_t> typebeam{1}, nfiber{1}, matfib{1};
  std::vector<double> resifib{0.0};
  PointModel M;
  M.TYPEBEAM = Vec1<const int32_t>(typebeam.data(), 1);
  M.NFIBERBEAM = Vec1<const int32_t>(nfiber.data(), 1);
  M.MATFIB = Mat2<const int32_t>(matfib.data(), 1, 1);
  M.RESIFIB = Mat2<const double>(resifib.data(), 1, 1);
  Materials mats({{"SILCONC_PR", {0, 0, 30e6, 0, 600.0}}});
  PointRecords P;
  P.OFF = pointOffsets(M.TYPEBEAM, M.NFIBERBEAM, M.NODSOLID, M.TYPESHELL, M.MATSHELL);
  P.NPT1 = P.OFF.NPT1;
  P.REC1D.assign(17, 0.0);
  P.MAT = mats.table;
  Mat2<double> R = P.rec1d();
  R(8, 1) = R(9, 1) = 20;
  MATERPTS(M, P);
  R(14, 1) = -0.003;
  const std::vector<double> before = P.REC1D;
  SoilSprings soil;
  UPDATEMAT(M, P, 600.0 - 0.0011, soil);
  EXPECT_EQ(P.REC1D, before);
  R(14, 1) = -0.002;
  UPDATEMAT(M, P, 600.0 + 0.0009, soil);
  EXPECT_EQ(R(10, 1), -0.002);
  EXPECT_EQ(R(16, 1), 0.0);  // no commit at the casting step
  // Later: the law from the strain at casting.
  R(14, 1) = -0.004;
  double et;
  bool lw, le;
  LawLog log;
  MATER2(P.MAT, 1, R, 1, R(10, 1), et, lw, le, log);
  EXPECT_NEAR(R(15, 1), -3 * 0.002 * 30e6 / (0.0025 * (2 + 0.512)), 1e-3);
  UPDATEMAT(M, P, 660.0, soil);
  EXPECT_EQ(R(10, 1), -0.002);
  EXPECT_NEAR(R(16, 1), -0.002 - R(15, 1) / R(5, 1), 1e-15);
}

// Tangents against central differences inside every branch of every
// concrete law.
TEST(ConcreteTangents, MatchCentralDifferencesOnEveryBranch) {
  struct Case {
    const char* name;
    std::vector<double> prop;
    double T, epl, emax, creep;
    std::vector<double> strains;
  };
  const std::vector<Case> cases = {
      // rising, both descending parabolas, tension parabola, both softening
      // parabolas
      {"SILCONC_EN", {0, 0, 30e6, 3e6}, 20, 0, 0, 0, {-0.001, -0.004, -0.015, 1e-4, 5e-4, 0.0014}},
      // unloading, the transition on both sides, tension capped by the secant
      {"SILCONC_EN", {0, 0, 30e6, 3e6}, 20, -0.001, 1e-4, 0, {-0.0015, -0.00095, -0.00103, -0.0008}},
      {"CALCONCEC2", {0, 0, 25e6, 2e6, 1}, 450, 0, 0, 0, {-0.003, -0.02, -0.04, 5e-5}},
      {"SILCON_ETC", {0, 0, 30e6, 3e6}, 500, 0, 0, -0.001, {-0.004, -0.012, -0.022, 1e-5}},
      {"SILCO_COLD", {3.3e10, 0.2, 38e6}, 20, -0.0005, 0, 0, {-0.001, -0.003, -0.0006}},
      {"PARABCONC", {3e10, 0.2, 30e6, 2e6, 0.002, 0.0035}, 20, 0, 0, 0, {-0.001, -0.0019, 2e-5}},
  };
  for (const Case& k : cases) {
    LawPoint l(k.name, k.prop);
    l.at(k.T);
    l.pt(16) = k.epl, l.pt(6) = k.emax, l.pt(11) = k.creep;
    if (k.emax > 0) l.pt(7) = 1.2e10;
    for (double e : k.strains) {
      double et;
      l.stress(e, &et);
      const double fd = l.centralDifference(e, 1e-9);
      EXPECT_NEAR(et, fd, 1e-4 * std::max(std::fabs(fd), 1e9)) << k.name << " at " << e;
    }
  }
}

// Sweeps over +-0.5 strain at 20 to 1200 °C, heated and cooled, with commits
// in between: never a NaN, never an infinite value.
TEST(ConcreteSweep, NoNaNAnywhere) {
  for (const char* name : {"SILCONC_EN", "CALCONC_EN", "SILCONCEC2", "CALCONCEC2", "LWCONCEC2", "SILCONC_PR",
                           "SILCON_ETC", "CALCON_ETC", "SILCO_COLD", "CALCO_COLD"}) {
    for (double tmax : {20.0, 250.0, 600.0, 1000.0, 1200.0}) {
      for (double T : {20.0, tmax / 2 + 10, tmax}) {
        LawPoint l(name, {3e10, 0.2, 30e6, 3e6, 0});
        GLOBPAR.EPSTH = true;
        l.at(T, tmax);
        for (int i = -50; i <= 50; ++i) {
          const double e = 0.01 * i * (i % 2 ? 1 : -1);
          double et;
          const double s = l.stress(e, &et);
          ASSERT_TRUE(std::isfinite(s) && std::isfinite(et)) << name << " " << T << "/" << tmax << " " << e;
          if (i % 7 == 0) l.commit();
          for (int k = 1; k <= 17; ++k) ASSERT_FALSE(std::isnan(l.pt(k))) << name << " slot " << k;
        }
      }
    }
  }
}

// The stops of the concrete parameter stage, byte for byte.
TEST(ConcreteStops, ParabolicAbove20AndTheUnreachedNameAbove100) {
  struct Case {
    const char* name;
    double T, TMAX;
    std::string text;
  };
  for (const Case& k :
       {Case{"PARABCONC", 20.5, 20.5,
             " ERROR IN MATER1. THE MATERIAL \" PARABCONC\" CANNOTBE USED AT ELEVATED TEMPERATURE.\n"},
        Case{"SILCONEC21", 20, 100.26,
             " ERROR from subr. MATER1.\n   Tmax = 100.3 > 100\xB0" "C .\n   This is not allowed for SILCONEC21\n"}}) {
    ListingCapture lst;
    LawPoint l(k.name, {3e10, 0.2, 30e6});
    l.at(k.T, k.TMAX);
    ASSERT_TRUE(l.log.stop);
    const StopCapture s = flushAndCatch(lst, l.log);
    EXPECT_TRUE(s.stopped);
    EXPECT_EQ(s.listing, k.text);
    EXPECT_EQ(s.console, k.text);
  }
  // At and below the limits they take their parameters.
  LawPoint p("PARABCONC", {3e10, 0.2, 30e6, 2e6, 0.002, 0.0035});
  p.at(20);
  EXPECT_FALSE(p.log.stop);
  LawPoint s("SILCONEC21", {3e10, 0.2, 30e6, 2e6});
  s.at(100, 100);
  EXPECT_FALSE(s.log.stop);
  EXPECT_EQ(s.pt(7), 3e10);
  EXPECT_NEAR(s.pt(3), 0.0024, 1e-15);
}
