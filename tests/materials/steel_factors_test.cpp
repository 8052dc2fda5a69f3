// Reduction factors of the carbon steels at temperature, against the fire
// standards' tables typed from the standards (EN 1993-1-2 Table 3.1, EN
// 1992-1-2 Tables 3.2a and 3.3) and the program's own rows where it departs
// from them on purpose; thermal strains against the standards' formulas;
// the strength lost after cooling and its floors by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "frame/globpar.h"
#include "law_fixture.h"
#include "materials/steel.h"

using namespace torva;
using namespace torva::testing;

namespace {

struct Table {
  std::vector<double> T, k;
  double at(double t) const {
    if (t <= T.front()) return k.front();
    for (std::size_t i = 1; i < T.size(); ++i)
      if (t <= T[i]) return k[i - 1] + (k[i] - k[i - 1]) * (t - T[i - 1]) / (T[i] - T[i - 1]);
    return k.back();
  }
};

const std::vector<double> T13 = {20, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200};
const std::vector<double> T11 = {20, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000};

// EN 1993-1-2 Table 3.1 (carbon steel).
const Table EC3_KY{T13, {1, 1, 1, 1, 1, 0.78, 0.47, 0.23, 0.11, 0.06, 0.04, 0.02, 0}};
const Table EC3_KP{T13, {1, 1, 0.807, 0.613, 0.420, 0.360, 0.180, 0.075, 0.050, 0.0375, 0.0250, 0.0125, 0}};
const Table EC3_KE{T13, {1, 1, 0.9, 0.8, 0.7, 0.6, 0.31, 0.13, 0.09, 0.0675, 0.0450, 0.0225, 0}};
// EN 1992-1-2 Table 3.2a, class N, cold worked.
const Table EC2_KY{T13, {1, 1, 1, 1, 0.94, 0.67, 0.40, 0.12, 0.11, 0.08, 0.05, 0.03, 0}};
const Table EC2_KP{T13, {1, 0.96, 0.92, 0.81, 0.63, 0.44, 0.26, 0.08, 0.06, 0.05, 0.03, 0.02, 0}};
const Table EC2_KE{T13, {1, 1, 0.87, 0.72, 0.56, 0.40, 0.24, 0.08, 0.06, 0.05, 0.03, 0.02, 0}};
// EN 1992-1-2 Table 3.3, prestressing steel, class A, cold drawn.
const Table PS_KP{T11, {1, 0.68, 0.51, 0.32, 0.13, 0.07, 0.05, 0.03, 0.02, 0.01, 0}};
const Table PS_KE{T11, {1, 0.98, 0.95, 0.88, 0.81, 0.54, 0.41, 0.10, 0.07, 0.03, 0}};

// Every row and every mid-point between rows, 20 to 1200 °C.
std::vector<double> temperatures() {
  std::vector<double> t;
  for (std::size_t i = 0; i < T13.size(); ++i) {
    t.push_back(T13[i]);
    if (i + 1 < T13.size()) t.push_back((T13[i] + T13[i + 1]) / 2);
  }
  return t;
}

// Factors of `name` at T (and TMAX) through the parameter stage, with E and
// fy at 20 °C equal to 1.
SteelFactors factorsOf(const std::string& name, double T, double TMAX) {
  Materials mats({{name, {1.0, 0.3, 1.0}}});
  Point pt;
  LawLog log;
  MATER1(mats.table, 1, T, TMAX, pt.R(), {}, 1, false, log);
  EXPECT_TRUE(log.empty());
  return {pt(1), pt(2), pt(3)};
}

constexpr double TOL = 2e-7;  // the tables hold single-precision values

}  // namespace

TEST(SteelFactors, HotRolledFollowsTable31ExceptKpBelow100AndTheFloors) {
  initGlobPar();
  for (const char* name : {"STEELEC3", "STEELEC3EN", "STEELEC3EP", "STEELEC3SH"})
    for (double T : temperatures()) {
      const SteelFactors k = factorsOf(name, T, T);
      if (T > 1199.5) {  // floors, never zero
        EXPECT_NEAR(k.kE, 1e-4, 1e-11);
        EXPECT_NEAR(k.ky, 1e-4, 1e-11);
        EXPECT_NEAR(k.kp, 5e-5, 1e-11);
        continue;
      }
      EXPECT_NEAR(k.kE, EC3_KE.at(T), TOL) << name << " " << T;
      EXPECT_NEAR(k.ky, EC3_KY.at(T), TOL) << name << " " << T;
      // Departs on purpose: kp = 0.999 up to 100.5 °C, then the standard's
      // line from 1.0 at 100 °C.
      EXPECT_NEAR(k.kp, T <= 100.5 ? 0.999 : EC3_KP.at(T), TOL) << name << " " << T;
    }
  EXPECT_NEAR(factorsOf("STEELEC3", 100.6, 100.6).kp, 0.998842, TOL);
  EXPECT_NEAR(factorsOf("STEELEC3", 1199.6, 1199.6).kp, 5e-5, 1e-11);
}

TEST(SteelFactors, ColdWorkedRebarFollowsTable32aExceptKpAt20AndTheFloors) {
  initGlobPar();
  for (const char* name : {"STEELEC2", "STEELEC2EN", "STEELEC2EP"})
    for (double T : temperatures()) {
      const SteelFactors k = factorsOf(name, T, T);
      if (T > 1100) {  // towards the floors 1e-5 (kp 5e-6) at 1200 °C, not 0
        const double w = (T - 1100) / 100;
        EXPECT_NEAR(k.kE, 0.02 + (1e-5 - 0.02) * w, TOL);
        EXPECT_NEAR(k.ky, 0.03 + (1e-5 - 0.03) * w, TOL);
        EXPECT_NEAR(k.kp, 0.02 + (5e-6 - 0.02) * w, TOL);
        continue;
      }
      EXPECT_NEAR(k.kE, EC2_KE.at(T), TOL) << name << " " << T;
      EXPECT_NEAR(k.ky, EC2_KY.at(T), TOL) << name << " " << T;
      // Departs on purpose: kp = 0.999 at 20 °C.
      const double kp = T < 100 ? 0.999 + (0.96 - 0.999) * (T - 20) / 80 : EC2_KP.at(T);
      EXPECT_NEAR(k.kp, kp, TOL) << name << " " << T;
    }
  EXPECT_NEAR(factorsOf("STEELEC2", 1400, 1400).ky, 1e-5, 1e-11);
}

TEST(SteelFactors, PrestressingSteelFollowsTable33WhereTheProgramDoesNotDepart) {
  initGlobPar();
  // The yield factor is the earlier draft's, typed here from the program's
  // own table; the standard's cold-drawn row reads 1, 1, 0.87, 0.70, 0.50,
  // 0.30, 0.14, 0.06, 0.04, 0.02, 0.
  const Table ky{T11, {1, 0.99, 0.87, 0.72, 0.46, 0.22, 0.10, 0.08, 0.05, 0.03, 0}};
  for (double T : temperatures()) {
    if (T > 1000) break;
    const SteelFactors k = factorsOf("PSTEELA16", T, T);
    if (T == 1000) {  // floors from 1000 °C on: a zero modulus has no law
      EXPECT_NEAR(k.kE, 1e-5, 1e-12);
      EXPECT_NEAR(k.ky, 1e-5, 1e-12);
      EXPECT_NEAR(k.kp, 5e-6, 1e-12);
      continue;
    }
    EXPECT_NEAR(k.kE, PS_KE.at(T), TOL) << T;
    EXPECT_NEAR(k.ky, ky.at(T), TOL) << T;
    // Departs on purpose: kp = 0.99 at 20 °C, and 0.13 falls to 0.09 at
    // 500 °C, restarting at 0.07 just above.
    double kp = PS_KP.at(T);
    if (T < 100) kp = 0.99 + (0.68 - 0.99) * (T - 20) / 80;
    if (T > 400 && T <= 500) kp = 0.13 - 0.0004 * (T - 400);
    EXPECT_NEAR(k.kp, kp, TOL) << T;
  }
  EXPECT_NEAR(factorsOf("PSTEELA16", 500.001, 500.001).kp, 0.07, 1e-6);
  EXPECT_NEAR(factorsOf("PSTEELA16", 1100, 1100).kE, 1e-5, 1e-12);
}

TEST(SteelFactors, OwnRowsOfTheLowerYieldAndTheWeakenedSteel) {
  initGlobPar();
  // STEELEC3DC: the hot-rolled kE and kp, its own ky.
  const Table dcKy{T13, {1, 1, 0.922, 0.845, 0.77, 0.615, 0.354, 0.167, 0.087, 0.051, 0.034, 0.017, 0}};
  // STEEL_WPB at TMAX: hot-rolled up to 500 °C, then down to its floors at 600 °C.
  const Table wpbKE{{20, 100, 200, 300, 400, 500, 600}, {1, 1, 0.9, 0.8, 0.7, 0.6, 1e-4}};
  const Table wpbKY{{20, 100, 200, 300, 400, 500, 600}, {1, 1, 1, 1, 1, 0.78, 1e-4}};
  const Table wpbKP{{20, 100, 200, 300, 400, 500, 600}, {1, 1, 0.807, 0.613, 0.42, 0.36, 1e-5}};
  for (double T : temperatures()) {
    if (T > 1199.5) break;
    const SteelFactors dc = factorsOf("STEELEC3DC", T, T);
    EXPECT_NEAR(dc.kE, EC3_KE.at(T), TOL) << T;
    EXPECT_NEAR(dc.ky, dcKy.at(T), TOL) << T;
    EXPECT_NEAR(dc.kp, T <= 100.5 ? 0.999 : EC3_KP.at(T), TOL) << T;
    // The weakened steel reads its factors at TMAX: cooled to 20 °C it keeps them.
    const SteelFactors w = factorsOf("STEEL_WPB", 20.0, T);
    EXPECT_NEAR(w.kE, T > 600 ? 1e-4 : wpbKE.at(T), 2e-6) << T;
    EXPECT_NEAR(w.ky, T > 600 ? 1e-4 : wpbKY.at(T), 2e-6) << T;
    EXPECT_NEAR(w.kp, T > 600 ? 1e-5 : T <= 100.5 ? 0.999 : wpbKP.at(T), 2e-6) << T;
  }
}

TEST(SteelThermalStrain, StandardsFormulasWithThePlateauAndTheCoolingBranch) {
  initGlobPar();
  EXPECT_EQ(EPSTHSTEEL(500.0, 500.0), 0.0);  // the run has no thermal strains
  GLOBPAR.EPSTH = true;
  // EN 1993-1-2 3.4.1.1 in heating.
  auto en = [](double t) { return 1.2e-5 * t + 0.4e-8 * t * t - 2.416e-4; };
  for (double t : {20.0, 100.0, 300.0, 600.0, 635.0, 700.0, 749.0}) EXPECT_NEAR(EPSTHSTEEL(t, t), en(t), 1e-12) << t;
  // The plateau holds the first branch's value at 750 °C (the standard
  // rounds it to 0.011).
  for (double t : {750.0, 800.0, 860.0}) EXPECT_NEAR(EPSTHSTEEL(t, t), 0.0110084, 1e-12) << t;
  for (double t : {861.0, 1000.0, 1200.0}) EXPECT_NEAR(EPSTHSTEEL(t, t), 2e-5 * t - 6.2e-3, 1e-9) << t;
  // Cooling after a maximum above 750 °C: the first branch moved up by
  // TMAX - 750 (at most 110 °C), never below 0.009.
  EXPECT_NEAR(EPSTHSTEEL(800, 900), std::max(0.009, en(690)), 1e-9);
  EXPECT_NEAR(EPSTHSTEEL(700, 800), en(650), 1e-12);
  EXPECT_NEAR(EPSTHSTEEL(700, 1000), 0.009, 1e-9);
  EXPECT_NEAR(EPSTHSTEEL(500, 1000), en(500), 1e-12);
}

TEST(SteelThermalStrain, PrestressingSteelAndUserTableIntoTheRecord) {
  initGlobPar();
  GLOBPAR.EPSTH = true;
  Materials mats({{"PSTEELA16", {2e11, 0.3, 1.5e9}}, {"USER_STEEL", {2e11, 0.3, 355e6}}, {"STEELEC3", {2e11, 0, 1}}},
                 {{20, 1, -1, 0.9, 0.0}, {1200, 0.1, 0.5, 0.1, 0.02}});
  for (double t : {20.0, 350.0, 800.0, 1000.0}) {
    Point pt;
    LawLog log;
    MATER1(mats.table, 1, t, t, pt.R(), {}, 1, false, log);
    // EN 1992-1-2 (3.3).
    EXPECT_NEAR(pt(17), -2.016e-4 + 1.0e-5 * t + 0.4e-8 * t * t, 1e-12) << t;
    MATER1(mats.table, 2, t, t, pt.R(), {}, 1, false, log);
    EXPECT_NEAR(pt(17), 0.02 * (t - 20) / 1180, 1e-12) << t;
  }
  // Without thermal strains slot 17 keeps what it held.
  GLOBPAR.EPSTH = false;
  Point pt;
  pt(17) = 0.123;
  LawLog log;
  MATER1(mats.table, 3, 500, 500, pt.R(), {}, 1, false, log);
  EXPECT_EQ(pt(17), 0.123);
}

TEST(SteelStrengthLoss, LostForGoodAfterCoolingWithItsFloors) {
  initGlobPar();
  // fy20 = 355 MPa, E20 = 210 GPa; loss rate 1 MPa per °C above Trev.
  struct Case {
    std::string name;
    double trev, rate, T, TMAX, fy, fp;
  };
  const double fy20 = 355e6;
  const double kp300 = 0.613, kp250 = (0.92 + 0.81) / 2;
  const std::vector<Case> cases = {
      // Cooled to 300 °C (below Ty = 400): the whole loss of 200 MPa on fy; fp
      // (Tp = 100.5) in proportion (700 - 300)/(700 - 100.5).
      {"STEELEC3", 500, 1e6, 300, 700, fy20 - 200e6, kp300 * fy20 - 200e6 * 400 / 599.5},
      // At 600 °C, a third of the way back from TMAX to Ty.
      {"STEELEC3", 500, 1e6, 600, 700, 0.47 * fy20 - 200e6 * 100 / 300, 0.18 * fy20 - 200e6 * 100 / 599.5},
      // TMAX at Trev, or T at TMAX: no loss.
      {"STEELEC3", 700, 1e6, 300, 700, fy20, kp300 * fy20},
      {"STEELEC3", 500, 1e6, 700, 700, 0.23 * fy20, 0.075 * fy20},
      // The loss is at most fy20; fy keeps its floor 1e-4 fy20 and fp its floor
      // 5e-5 fy20 instead of turning negative.
      {"STEELEC3", 100, 1e7, 20, 900, 1e-4 * fy20, 5e-5 * fy20},
      // The weakened steel heated to 650 °C and cooled to 20 °C.
      {"STEEL_WPB", 400, 1e6, 20, 650, 1e-4 * fy20, 1e-5 * fy20},
      // Cold-worked rebar (Ty 300, Tp 20) at 250 °C after 800 °C, losing
      // 0.5 fy20: fy loses all of it, fp only 550/780 of it, which would put
      // fp above fy; it is held at 0.999 fy.
      {"STEELEC2", 445, 0.5 * fy20 / 355, 250, 800, 0.5 * fy20, 0.999 * 0.5 * fy20},
  };
  EXPECT_GT(kp250 * fy20 - 0.5 * fy20 * 550 / 780, 0.5 * fy20);
  for (const Case& k : cases) {
    Materials mats({{k.name, {2.1e11, 0.3, fy20, k.trev, k.rate}}});
    Point pt;
    LawLog log;
    MATER1(mats.table, 1, k.T, k.TMAX, pt.R(), {}, 1, false, log);
    EXPECT_NEAR(pt(2), k.fy, 1e-6 * fy20) << k.name << " " << k.T << " " << k.TMAX;
    EXPECT_NEAR(pt(3), k.fp, 1e-6 * fy20) << k.name << " " << k.T << " " << k.TMAX;
    // The envelope stays a number on every branch.
    for (double e : {0.0005, 0.003, 0.01, 0.05, 0.17}) {
      pt(14) = e;
      double et;
      bool lw, le;
      MATER2(mats.table, 1, pt.R(), 1, 0.0, et, lw, le, log);
      EXPECT_TRUE(std::isfinite(pt(15)) && std::isfinite(et)) << k.name << " " << e;
    }
  }
}

TEST(SteelParameters, HardeningSteelUltimateStrengthAndTheSheetPileFirstPass) {
  initGlobPar();
  Materials mats({{"STEELEC3SH", {2.1e11, 0.3, 355e6}}, {"STEELEC3", {2.1e11, 0.3, 355e6}}});
  struct Case {
    double T, fu;
  };
  // EN 1993-1-2 Annex A: 1.25 fy below 300 °C, fy (2 - 0.0025 T) to 400 °C, fy above.
  for (const Case k : {Case{20, 1.25}, Case{300, 1.25}, Case{350, 2 - 0.0025 * 350}, Case{400, 1.0}, Case{700, 1.0}}) {
    Point pt;
    pt(8) = k.T;
    LawLog log;
    MATER1(mats.table, 1, k.T, k.T, pt.R(), {}, 1, false, log);
    EXPECT_NEAR(pt(8), k.fu * pt(2), 1e-6) << k.T;
  }
  // First walk of a sheet-pile run: strengths 1000 times larger.
  GLOBPAR.PALPLANCHE = true;
  Point pt;
  LawLog log;
  MATER1(mats.table, 2, 20, 20, pt.R(), {}, 1, true, log);
  EXPECT_DOUBLE_EQ(pt(2), 355e9);
  EXPECT_DOUBLE_EQ(pt(3), double(0.999f) * 355e9);
  MATER1(mats.table, 2, 20, 20, pt.R(), {}, 1, false, log);
  EXPECT_DOUBLE_EQ(pt(2), 355e6);
}

TEST(UserSteel, TableColumnsOrTheHotRolledCurveAndItsMessages) {
  ListingCapture lst;
  // kE and kp from the table, ky from the hot-rolled curve (negative first
  // value), thermal strain from the steel curve.
  Materials mats({{"USER_STEEL", {2e11, 0.3, 400e6}}},
                 {{20, 1, -1, 0.9, -1}, {400, 0.7, 1, 0.5, 0}, {800, 0.1, 1, 0.1, 0}, {1200, 0.01, 1, 0.01, 0}});
  Point pt;
  LawLog log;
  MATER1(mats.table, 1, 600, 600, pt.R(), {}, 1, false, log);
  EXPECT_NEAR(pt(1), 0.4 * 2e11, 1e-3);
  EXPECT_NEAR(pt(2), double(0.47f) * 400e6, 1e-3);
  EXPECT_NEAR(pt(3), 0.3 * 400e6, 1e-3);
  EXPECT_TRUE(log.empty());

  // A temperature outside the table stops the run with the interpolation's
  // message (listing, then console).
  MATER1(mats.table, 1, 1300, 1300, pt.R(), {}, 1, false, log);
  StopCapture s = flushAndCatch(lst, log);
  const std::string msg =
      " ERROR from subr. LININTERPOL.\n"
      "   It is not possible to find a linear interpolation for the value :  1300.000\n"
      "   because the maximum defined value is                            :  1200.000\n";
  EXPECT_TRUE(s.stopped);
  EXPECT_EQ(s.listing, msg);
  EXPECT_EQ(s.console, msg);
}

TEST(UserSteel, NoRowAtFullStrengthWritesItsMessageAndUsesRowOne) {
  ListingCapture lst;
  // Own ky column entirely above 1.0: the strength loss after cooling takes
  // Ty from row 1 (20 °C) after the message, and the run goes on.
  Materials mats({{"USER_STEEL", {2e11, 0.3, 400e6, 300, 1e5}}},
                 {{20, 1, 1.2, -1, -1}, {600, 0.5, 1.1, -1, -1}, {1200, 0.1, 1.05, -1, -1}});
  Point pt;
  LawLog log;
  MATER1(mats.table, 1, 310, 700, pt.R(), {}, 1, false, log);
  EXPECT_FALSE(log.stop);
  const double ky = 1.2 + (1.1 - 1.2) * 290 / 580;
  const double loss = 400 * 1e5;
  EXPECT_NEAR(pt(2), ky * 400e6 - loss * (700 - 310) / (700 - 20), 1e-3);
  const StopCapture s = flushAndCatch(lst, log);
  const std::string msg =
      "\n ERROR from subroutine MATER1.\n   The 3rd column in the file \"user_steel.txt\".\n"
      "   has all values greater or equal to 1.\n";
  EXPECT_FALSE(s.stopped);
  EXPECT_EQ(s.listing, msg);
  EXPECT_EQ(s.console, msg);
}
