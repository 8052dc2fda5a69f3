// Thermal property functions against the formulas and tables of the
// standards (EN 1993-1-2, EN 1999-1-2, EN 1992-1-2 and its ENV draft,
// EN 1995-1-2), reference values worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "../common/scratch.h"
#include "frame/globpar.h"
#include "frame/io.h"
#include "thermal/mater4.h"
#include "thermal/thermprop_aluminium.h"
#include "thermal/thermprop_concrete.h"
#include "thermal/thermprop_gypsum.h"
#include "thermal/thermprop_steel.h"
#include "thermal/thermprop_timber.h"
#include "thermal/thermprop_user.h"

using namespace torva;

namespace {

// Opens a fresh listing on unit 2 and reads it back.
class ListingTest : public ::testing::Test {
 protected:
  std::unique_ptr<testkit::ListingFile> listing_;
  void SetUp() override {
    initGlobPar();
    GLOBPAR.PRECISION = 0.001;
    listing_ = std::make_unique<testkit::ListingFile>();
  }
  void TearDown() override { listing_.reset(); }
  std::string listing() { return listing_->listing(); }
};

// Integral of the product of two linear functions over [a, b] (Simpson's
// rule, exact for the quadratic product).
double linProduct(double a, double b, double ca, double cb, double ra, double rb) {
  const double cm = (ca + cb) / 2, rm = (ra + rb) / 2;
  return (b - a) / 6.0 * (ca * ra + 4 * cm * rm + cb * rb);
}

}  // namespace

using ThermProp = ListingTest;

TEST_F(ThermProp, CarbonSteelAtTabulatedTemperatures) {
  // EN 1993-1-2 3.4.1.2 and 3.4.1.3
  EXPECT_NEAR(RLAMBDA_STEELEC3(20, 2), 53.334, 1e-12);
  EXPECT_NEAR(RLAMBDA_STEELEC3(500, 2), 37.35, 1e-12);
  EXPECT_EQ(RLAMBDA_STEELEC3(800, 2), 27.3);
  EXPECT_EQ(RLAMBDA_STEELEC3(1200, 2), 27.3);
  EXPECT_NEAR(SPECHEAT_EC3(20, 2), 425 + 15.46 - 0.676 + 0.01776, 1e-9);
  EXPECT_NEAR(SPECHEAT_EC3(100, 2), 425 + 77.3 - 16.9 + 2.22, 1e-9);
  EXPECT_NEAR(SPECHEAT_EC3(600, 2), 666 + 13002.0 / 138, 1e-9);
  EXPECT_NEAR(SPECHEAT_EC3(735, 2), 5000, 1e-9);     // the two branches meet at the peak
  EXPECT_NEAR(SPECHEAT_EC3(734.999999, 2), 5000, 0.01);
  EXPECT_NEAR(SPECHEAT_EC3(800, 2), 545 + 17820.0 / 69, 1e-9);
  EXPECT_EQ(SPECHEAT_EC3(900, 2), 650);
  EXPECT_EQ(SPECHEAT_EC3(1200, 2), 650);
  EXPECT_EQ(listing(), "");  // inside the range: no warning
}

TEST_F(ThermProp, StainlessSteelAndAluminium) {
  // EN 1993-1-2 annex C, EN 1999-1-2 3.3
  EXPECT_NEAR(SPECHEAT_SLSEC3(20, 2), 450 + 5.6 - 0.1164 + 0.001072, 1e-6);
  EXPECT_NEAR(SPECHEAT_SLSEC3(1000, 2), 450 + 280 - 291 + 134, 1e-4);
  EXPECT_NEAR(RLAMBDA_SLSEC3(20, 2), 14.854, 1e-6);
  EXPECT_NEAR(RLAMBDA_SLSEC3(1000, 2), 27.3, 1e-6);
  EXPECT_NEAR(RLAMBDA_ALA(100, 2), 197, 1e-12);
  EXPECT_NEAR(RLAMBDA_ALB(100, 2), 150, 1e-12);
  EXPECT_NEAR(SPECHEAT_EC9(100, 2), 944, 1e-12);
  EXPECT_EQ(SPECHEAT_EC9(500, 2), 1108);
  EXPECT_EQ(SPECHEAT_EC9(1500, 2), 1108);  // no warning above
  // the single-precision coefficients, written as such
  EXPECT_EQ(RLAMBDA_SLSEC3(0, 2), 14.600000381469727);
  EXPECT_EQ(SPECHEAT_SLSEC3(1, 2), 450 + 0.2800000011920929 - 2.91e-4 + 1.34e-7);
  EXPECT_EQ(listing(), "");
}

TEST_F(ThermProp, WarningsOutOfRangeAreWrittenAtEveryCall) {
  struct Case {
    double (*f)(double, int);
    double T, value;
    const char* text;
  };
  const std::string below = "   This function is normally not defined for T < 0\xB0" "C.\n";
  const std::string above = "   This function is normally not defined for T > 1200\xB0" "C.\n";
  const Case cases[] = {
      {RLAMBDA_STEELEC3, -10, 54.333,
       " WARNING from FUNCTION RLAMBDA_STEELEC3.\n#   Here T =     -10.00\n"
       "   The function ' 54 - 3.33d-2 * T ' is used here.\n"},
      {RLAMBDA_STEELEC3, 1300, 27.3,
       " WARNING from FUNCTION RLAMBDA_STEELEC3.\n@   Here T =    1300.00\n"
       "   The value ' 27.3 ' is used here.\n"},
      {SPECHEAT_EC3, -0.5, 439.8,
       " WARNING from FUNCTION SPECHEAT_EC3.\n#   Here T =      -0.50\n"
       "   The value ' 439.8 ' is used here.\n"},
      {SPECHEAT_EC3, 1200.5, 650,
       " WARNING from FUNCTION SPECHEAT_EC3.\n@   Here T =    1200.50\n"
       "   The value ' 650 ' is used here.\n"},
      {SPECHEAT_EC9, -1, 903,
       " WARNING from FUNCTION SPECHEAT_EC9.\n#   Here T =      -1.00\n"
       "   The value ' 903.0 ' is used here.\n"},
      {RLAMBDA_ALA, -10, 189.3,
       " WARNING from FUNCTION RLAMBDA_ALA.\n#   Here T =     -10.00\n"
       "   The function ' 190 + 0.07d0 * T   ' is used here.\n"},
      {RLAMBDA_ALB, -10, 139,
       " WARNING from FUNCTION RLAMBDA_ALB.\n#   Here T =     -10.00\n"
       "   The function ' 140 + 0.10d0 * T   ' is used here.\n"},
      {SPECHEAT_SLSEC3, -2, 450,
       " WARNING from FUNCTION SPECHEAT_SLSEC3.\n#   Here T =      -2.00\n"
       "   The value ' 450 ' is used here.\n"},
      {SPECHEAT_SLSEC3, 1250, 600,
       " WARNING from FUNCTION SPECHEAT_SLSEC3.\n@   Here T =    1250.00\n"
       "   The value ' 600 ' is used here.\n"},
      {RLAMBDA_SLSEC3, 1250, double(14.6f) + 0.0127 * 1250,
       " WARNING from FUNCTION RLAMBDA_SLSEC3.\n@   Here T =    1250.00\n"
       "   The function ' 14.6 + 0.0127d0 * T   ' is used here.\n"},
  };
  std::string expected;
  for (const Case& c : cases) {
    EXPECT_NEAR(c.f(c.T, 2), c.value, 1e-9) << c.text;
    std::string t = c.text;
    const auto p = t.find_first_of("#@");
    t.replace(p, 1, t[p] == '#' ? below : above);
    expected += t;
  }
  // twice the same call, twice the warning
  RLAMBDA_ALB(-10, 2);
  expected += " WARNING from FUNCTION RLAMBDA_ALB.\n" + below +
              "   Here T =     -10.00\n   The function ' 140 + 0.10d0 * T   ' is used here.\n";
  EXPECT_EQ(listing(), expected);
}

TEST_F(ThermProp, MeanIsTrapezoidalOverFiveIntervals) {
  // the peak of the carbon steel specific heat inside the step
  auto f = [](double T) { return SPECHEAT_EC3(T, 2); };
  const double ref = (f(700) / 2 + f(710) + f(720) + f(730) + f(740) + f(750) / 2) / 5;
  EXPECT_NEAR(MEAN_F(SPECHEAT_EC3, 700, 750, 5, 2), ref, 1e-9);
  EXPECT_NEAR(MEAN_F(SPECHEAT_EC3, 20, 20, 5, 2), f(20), 1e-9);
  EXPECT_NEAR(MEAN_F(RLAMBDA_ALA, 0, 100, 1, 2), 190 + 3.5, 1e-12);
  EXPECT_THROW(MEAN_F(RLAMBDA_ALA, 0, 100, 0, 2), FatalError);
  EXPECT_EQ(listing(),
            " ERROR from function MEAN_F\n   The number of intervals on the x axis is :    0\n");
}

TEST_F(ThermProp, ConcreteEnthalpyAtTheBreakpointsOfTheStandard) {
  // EN 1992-1-2 3.3.2: cp 900 to 100 °C, 900 -> 915 (115), -> 1000 (200),
  // -> 1100 (400), then 1100; density ratio 1 to 115, 0.98 at 200, 0.95 at
  // 400, 0.88 at 1200. Integrals of c·ρ/ρ20 worked out by hand:
  const double rho = 2300;
  EXPECT_NEAR(ENTH_CONCEC2(20, rho), rho * 18000, 1e-6);
  EXPECT_NEAR(ENTH_CONCEC2(100, rho), rho * 90000, 1e-6);
  EXPECT_NEAR(ENTH_CONCEC2(115, rho), rho * 103612.5, 1e-6);
  // 115..200: 915*85 + 85²/2 - 915*0.02*85/2 - 0.02*85²/3
  const double h200 = 103612.5 + 77775 + 3612.5 - 777.75 - 0.02 * 7225 / 3;
  EXPECT_NEAR(ENTH_CONCEC2(200, rho), rho * h200, 1e-5);
  // 200..400: ∫(1000 + u/2)(0.98 - 0.00015 u) du over 200
  const double h400 = h200 + 196000 + 6800 - 200;
  EXPECT_NEAR(ENTH_CONCEC2(400, rho), rho * h400, 1e-5);
  // 400..1200: 1100 (0.95*800 - 0.07*400)
  EXPECT_NEAR(ENTH_CONCEC2(1200, rho), rho * (h400 + 1100 * 732), 1e-4);
  // the stored rounded sums of the older table differ by < 1e-4
  const double stored[][2] = {{115, 103613}, {200, 184174}, {400, 386750}};
  for (auto& s : stored)
    EXPECT_NEAR(ENTH_CONCEC2(s[0], 1.0) / s[1], 1.0, 1e-4) << s[0];
  // below 0 and above 1200 the end intervals are extended
  EXPECT_NEAR(ENTH_CONCEC2(-10, 1.0), -9000, 1e-9);
  EXPECT_NEAR(ENTH_CONCEC2(1300, 1.0) - ENTH_CONCEC2(1200, 1.0),
              1100 * (0.88 * 100 - 0.07 / 800 * 100 * 100 / 2), 1e-6);
}

TEST_F(ThermProp, WaterOfConcretes) {
  const double r0 = 2 * 2250000.0 / 115;
  EXPECT_EQ(ENTH_WATER(100), 0);
  EXPECT_EQ(ENTH_WATER(50), 0);
  EXPECT_NEAR(ENTH_WATER(115), 586956.52173913, 1e-6);  // stored rounded as 586957
  EXPECT_NEAR(ENTH_WATER(107), r0 * 7, 1e-6);
  // falling rate: r0 (200 - θ)/85 integrated from 115
  EXPECT_NEAR(ENTH_WATER(130), r0 * 15 + r0 * (85 * 85 - 70 * 70) / 170.0, 1e-6);
  EXPECT_NEAR(ENTH_WATER(200), 2250000, 1e-6);
  EXPECT_NEAR(ENTH_WATER(250), 2250000, 1e-6);
  EXPECT_EQ(ENTH_WATER(250), ENTH_WATER(200));
  // ENV concrete, dry: ∫20..120 900 + 80 θ/120 - 4 (θ/120)²
  EXPECT_NEAR(ENTH_DRYCONC(120), 90000 + 14000.0 / 3 - 1720000.0 / 10800, 1e-8);
  EXPECT_EQ(ENTH_DRYCONC(20), 0);
  // remaining water: ∫ of 1 / 2 - θ/100 / 0
  EXPECT_NEAR(WATINT(100, 0), 80, 1e-12);
  EXPECT_NEAR(WATINT(150, 0), 80 + 50 * 0.75, 1e-12);  // ∫100..150 (2 - θ/100) = 37.5
  EXPECT_NEAR(WATINT(300, 0), 130, 1e-12);
  EXPECT_NEAR(WATEVAP(150, 0), 0.5, 1e-12);
  EXPECT_EQ(WATEVAP(90, 0), 0);
  EXPECT_EQ(WATEVAP(250, 0), 1);
  // below the maximum the fraction stays where it was at the maximum
  EXPECT_NEAR(WATINT(150, 180) - WATINT(120, 180), 30 * 0.2, 1e-12);
  EXPECT_NEAR(WATEVAP(150, 180), 0.8, 1e-12);
  // 80 up to 100 °C, the integral of 2 - θ/100 up to the maximum 180.0005, then
  // 30.0005 °C back down with the fraction frozen at 2 - 1.800005 = 0.199995.
  EXPECT_NEAR(WATINT(150, 180.0005), 80 + 2 * 80.0005 - (180.0005 * 180.0005 - 1.0E4) / 200 - 30.0005 * 0.199995,
              1e-9);
  EXPECT_NEAR(WATINT(180, 180.0005), WATINT(180, 0), 1e-12);  // within PRECISION: at the max
  EXPECT_EQ(WATINT(150, 300), 130);
  EXPECT_EQ(WATEVAP(60, 300), 1);
  EXPECT_NEAR(WATINT(60, 90), 40, 1e-12);
}

TEST_F(ThermProp, ConcreteConductivities) {
  // EN 1992-1-2 3.3.3: lower and upper limits at 20 and 1200 °C
  EXPECT_NEAR(condConcreteEN(20, 0), 1.333028, 1e-12);
  EXPECT_NEAR(condConcreteEN(20, 1), 1.951408, 1e-12);
  EXPECT_NEAR(condConcreteEN(1200, 0), 0.5488, 1e-12);
  EXPECT_NEAR(condConcreteEN(1200, 1), 0.5996, 1e-12);
  EXPECT_NEAR(condConcreteEN(1200, 0.5), 0.5742, 1e-12);
  // ENV: 2 - 0.24 θ/120 + 0.012 (θ/120)² and 1.6 - 0.16 θ/120 + 0.008 (θ/120)²
  EXPECT_NEAR(condConcreteENV(120, true), 2 - 0.24 + 0.012, 1e-9);
  EXPECT_NEAR(condConcreteENV(1200, true), 2 - 2.4 + 1.2, 1e-7);
  EXPECT_NEAR(condConcreteENV(1200, false), 1.6 - 1.6 + 0.8, 1e-7);
  EXPECT_EQ(condConcreteENV(1200, true), 2 + 1200 * (-0.002 + 0.012000000104308128 * 1200 / 14400));
  EXPECT_EQ(condConcreteENV(1200, false),
            1.6 + 1200 * (-0.0013333333333333333 + 0.00800000037997961 * 1200 / 14400));
}

TEST_F(ThermProp, GypsumEnthalpyMatchesItsTable) {
  // specific heat and density ratio of the board at the breakpoints
  const float T[] = {0, 20, 70, 78, 85, 90, 97, 124, 139, 148, 373, 430, 571, 609, 662, 670, 685, 1200};
  const float c[] = {1500, 1500, 1794.8f, 1842, 2769, 4057.3f, 5861, 18479, 2006,
                     1001, 714, 715, 571, 618, 3000, 3070, 571, 571};
  const float r[] = {1, 1, 1, 0.93f, 0.86875f, 0.825f, 0.825f, 0.825f, 0.825f,
                     0.825f, 0.825f, 0.825f, 0.825f, 0.825f, 0.825f, 0.825f, 0.825f, 0.825f};
  // the stored sums of the older table (732 kg/m3), from 20 °C on
  const float stored[] = {0, 21960000, 82255344, 92529664, 103126856, 113640496,
                          134570000, 333005504, 425787200, 433958848, 550473792, 575068544,
                          629819968, 643462656, 701362752, 716025472, 732516480};
  double acc = 0;
  for (int i = 1; i < 18; ++i) {
    acc += 732 * linProduct(T[i - 1], T[i], c[i - 1], c[i], r[i - 1], r[i]);
    EXPECT_NEAR(ENTH_GYPSUM(T[i], "C_GYPSUM"), acc, 1e-6 * acc) << T[i];
    EXPECT_NEAR(ENTH_GYPSUM(T[i], "X_GYPSUM"), acc * 648 / 732, 1e-6 * acc) << T[i];
    if (i < 17) {
      EXPECT_NEAR(ENTH_GYPSUM(T[i], "C_GYPSUM") / stored[i], 1.0, 1e-3) << T[i];
    }
  }
  EXPECT_EQ(ENTH_GYPSUM(20, "C_GYPSUM"), 21960000);
  // conductivity, each bound in the next piece
  EXPECT_EQ(condGypsum(89.9), 0.25);
  EXPECT_NEAR(condGypsum(100), 0.185, 1e-12);
  EXPECT_NEAR(condGypsum(110), 0.12, 1e-12);
  EXPECT_NEAR(condGypsum(800), 0.27, 1e-12);
  EXPECT_NEAR(condGypsum(585), 0.195, 1e-12);
  EXPECT_NEAR(condGypsum(1000), 0.53, 1e-12);
}

TEST_F(ThermProp, TimberEnthalpyAndConductivity) {
  // EN 1995-1-2 annex B, per kg of dry timber with moisture w
  const double w = 0.12, rho = 450;
  const double m = 1 + w;
  double h = linProduct(0, 20, 1469, 1530, m, m);
  EXPECT_NEAR(h, m * 29990, 1e-9);
  EXPECT_NEAR(ENTH_WOODEC5(20, rho, w), rho * h, 1e-6);
  h += m * 79 * 1650;  // 20..99, mean cp 1650
  EXPECT_NEAR(ENTH_WOODEC5(99, rho, w), rho * h, 1e-6);
  h += linProduct(99, 120, 13600, 13500, m, 1);  // the moisture plateau
  EXPECT_NEAR(ENTH_WOODEC5(120, rho, w), rho * h, 1e-5);
  h += 80 * 2060;  // 120..200
  EXPECT_NEAR(ENTH_WOODEC5(200, rho, w), rho * h, 1e-5);
  const double T[] = {200, 250, 300, 350, 400, 600, 800, 1200, 1300};
  const double c[] = {2000, 1620, 710, 850, 1000, 1400, 1650, 1650, 1650};
  const double r[] = {1, 0.93f, 0.76f, 0.52f, 0.38f, 0.28f, 0.26f, 0.001f, 0.001f};
  for (int i = 1; i < 9; ++i) {
    h += linProduct(T[i - 1], T[i], c[i - 1], c[i], r[i - 1], r[i]);
    EXPECT_NEAR(ENTH_WOODEC5(T[i], rho, w), rho * h, 1e-9 * rho * h) << T[i];
  }
  // above 1300 the last interval goes on
  EXPECT_NEAR(ENTH_WOODEC5(1400, rho, w) - ENTH_WOODEC5(1300, rho, w),
              rho * 100 * 1650 * double(0.001f), 1e-6);
  // conductivity points, end segments extended
  const double kT[][2] = {{20, 0.12}, {200, 0.15}, {350, 0.07}, {500, 0.09}, {800, 0.35},
                          {1200, 1.5}, {275, 0.11}, {110, 0.135}, {0, 0.12 - 0.03 / 9},
                          {1300, 1.5 + 1.15 / 4}};
  for (auto& k : kT) EXPECT_NEAR(COND_WOODEC5(k[0]), k[1], 1e-12) << k[0];
}

// The earlier timber pair, which no run calls: the table of the timber
// enthalpy without the moisture plateau (1770 to 2120 J/kgK from 99 to 120 °C,
// density ratio 1 up to 200 °C, 0 at 1200 °C), and the water released
// linearly from 99 to 120 °C.
TEST_F(ThermProp, EarlierTimberEnthalpyWithoutMoisture) {
  const double rho = 500;
  double h = 29990;  // 1469·20 + 3.05·20²/2
  EXPECT_NEAR(ENTH_WOOD0(20, rho), rho * h, 1e-6);
  h += 79 * 1650;  // mean of 1530 and 1770
  EXPECT_NEAR(ENTH_WOOD0(99, rho), rho * h, 1e-6);
  h += 21 * 1945;  // mean of 1770 and 2120
  EXPECT_NEAR(ENTH_WOOD0(120, rho), rho * h, 1e-5);
  h += 80 * 2060;
  EXPECT_NEAR(ENTH_WOOD0(200, rho), rho * h, 1e-5);
  const double T[] = {200, 250, 300, 350, 400, 600, 800, 1200};
  const double c[] = {2000, 1620, 710, 850, 1000, 1400, 1650, 1650};
  const double r[] = {1, 0.93f, 0.76f, 0.52f, 0.38f, 0.28f, 0.26f, 0};
  for (int i = 1; i < 8; ++i) {
    h += linProduct(T[i - 1], T[i], c[i - 1], c[i], r[i - 1], r[i]);
    EXPECT_NEAR(ENTH_WOOD0(T[i], rho), rho * h, 1e-9 * rho * h) << T[i];
  }
  // The char has no mass left: nothing more to heat above 1200 °C.
  EXPECT_NEAR(ENTH_WOOD0(1300, rho), rho * h, 1e-9 * rho * h);
  EXPECT_EQ(ENTH_WATER0(99), 0);
  EXPECT_EQ(ENTH_WATER0(50), 0);
  EXPECT_NEAR(ENTH_WATER0(109.5), 1125000, 1e-6);
  EXPECT_EQ(ENTH_WATER0(120), 2250000);
  EXPECT_EQ(ENTH_WATER0(400), 2250000);
}

// The fixed test curve, which no run calls, on histories made for the test:
// times 300, 600, ..., 4200 s and 5580 s; the central history t/10, the
// negative side 100 °C above it, the positive side 200 °C above.
TEST_F(ThermProp, TestCurveBlendsTheCentralHistoryTowardsItsSide) {
  TestHistories h;
  for (int k = 0; k < 15; ++k) {
    h.time[static_cast<std::size_t>(k)] = k < 14 ? 300.0 * (k + 1) : 5580.0;
    h.centre[static_cast<std::size_t>(k)] = h.time[static_cast<std::size_t>(k)] / 10;
    h.negative[static_cast<std::size_t>(k)] = h.centre[static_cast<std::size_t>(k)] + 100;
    h.positive[static_cast<std::size_t>(k)] = h.centre[static_cast<std::size_t>(k)] + 200;
  }
  EXPECT_EQ(TEMPTEST(100, 0.05, h), 20.0);
  EXPECT_NEAR(TEMPTEST(450, 0.0, h), 45.0, 1e-12);
  EXPECT_NEAR(TEMPTEST(450, 0.075, h), 245.0, 1e-12);
  EXPECT_NEAR(TEMPTEST(450, -0.0375, h), 95.0, 1e-12);
  EXPECT_NEAR(TEMPTEST(4890, -0.075, h), 489.0 + 100, 1e-9);  // between 4200 and 5580 s
  EXPECT_NEAR(TEMPTEST(6000, 0.03, h), 558.0 + 0.4 * 200, 1e-12);  // after the last time
}

TEST_F(ThermProp, UserTableEnthalpy) {
  // USER2: three rows
  const double rows[3][4] = {{20, 1.0, 1000, 2000}, {200, 0.8, 1500, 1900}, {600, 0.5, 1000, 1800}};
  for (int i = 0; i < 3; ++i)
    for (int q = 0; q < 4; ++q) GLOBPAR.usertab(i + 1, q + 1, 2) = rows[i][q];
  EXPECT_EQ(userTableRows(2), 3);
  EXPECT_EQ(ENTH_USER(20, 2), 0);
  const double h200 = linProduct(20, 200, 1000, 1500, 2000, 1900);
  EXPECT_NEAR(ENTH_USER(200, 2), h200, 1e-6);
  EXPECT_NEAR(ENTH_USER(600, 2), h200 + linProduct(200, 600, 1500, 1000, 1900, 1800), 1e-5);
  // inside an interval: c = 1250, ρ = 1950 at 110; ∫20..110
  EXPECT_NEAR(ENTH_USER(110, 2), linProduct(20, 110, 1000, 1250, 2000, 1950), 1e-6);
  // extended beyond the filled rows, slope c·ρ at 600 (and below row 1)
  EXPECT_NEAR((ENTH_USER(600.01, 2) - ENTH_USER(600, 2)) / 0.01, 1000 * 1800, 1e3);
  EXPECT_NEAR((ENTH_USER(20, 2) - ENTH_USER(19.99, 2)) / 0.01, 1000 * 2000, 1e3);
  EXPECT_NEAR(userConductivity(110, 2), 0.9, 1e-12);
  EXPECT_NEAR(userConductivity(600, 2), 0.5, 1e-12);
  EXPECT_THROW(userConductivity(600.5, 2), FatalError);
  EXPECT_THROW(userConductivity(19.9, 2), FatalError);
  // a table of one row has a constant capacity
  GLOBPAR.usertab(1, 1, 4) = 20;
  GLOBPAR.usertab(1, 3, 4) = 800;
  GLOBPAR.usertab(1, 4, 4) = 1200;
  EXPECT_EQ(userTableRows(4), 1);
  EXPECT_NEAR(ENTH_USER(120, 4), 800 * 1200 * 100, 1e-6);
}
