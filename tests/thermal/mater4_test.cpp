// MATER4: conductivity and volumetric heat capacity of a point, by family.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../common/scratch.h"
#include "frame/globpar.h"
#include "frame/io.h"
#include "thermal/mater4.h"
#include "thermal/thermprop_concrete.h"
#include "thermal/thermprop_gypsum.h"
#include "thermal/thermprop_steel.h"
#include "thermal/thermprop_timber.h"
#include "thermal/thermprop_user.h"

using namespace torva;

namespace {

const double d = 0.009999999776482582;  // 0.01 in single precision

// One material per column, PROP built by hand as the materials block leaves it.
class Mater4Test : public ::testing::Test {
 protected:
  std::unique_ptr<testkit::ListingFile> listing_;
  std::vector<double> prop_ = std::vector<double>(17 * 8, 0.0);
  Mat2<double> PROP{prop_.data(), 17, 8};

  void SetUp() override {
    initGlobPar();
    GLOBPAR.PRECISION = 0.001;
    GLOBPAR.TETA = 0.9;
    listing_ = std::make_unique<testkit::ListingFile>();
    // 1 EN concrete, 2300 kg/m3, lower limit, 46 kg/m3 of water
    PROP(3, 1) = 2300; PROP(4, 1) = 0; PROP(5, 1) = 46;
    // 2 ENV concrete, 46 kg/m3 of water
    PROP(5, 2) = 46;
    // 3 timber, 450 kg/m3 dry, 12 % moisture
    PROP(3, 3) = 450; PROP(5, 3) = 0.12;
    // 4 insulation: 0.1 W/mK, 1000 J/kgK, 300 kg/m3, 10 kg/m3 of water
    PROP(2, 4) = 0.1; PROP(3, 4) = 1000; PROP(4, 4) = 300; PROP(5, 4) = 10;
    // 5 USER1 irreversible (REVERS = 0), 6 USER2 reversible, no water
    PROP(1, 5) = 0; PROP(1, 6) = -1;
    const double rows[3][4] = {{20, 1.0, 1000, 2000}, {200, 0.8, 1500, 1900}, {1200, 0.5, 1000, 1800}};
    for (int n = 1; n <= 2; ++n)
      for (int i = 0; i < 3; ++i)
        for (int q = 0; q < 4; ++q) GLOBPAR.usertab(i + 1, q + 1, n) = rows[i][q];
  }
  void TearDown() override { listing_.reset(); }
  std::string listing() { return listing_->listing(); }
  struct Out { double lambda, rhoc; };
  Out call(const char* name, int imat, double T0, double T, double Tmax, double T1 = NAN) {
    if (std::isnan(T1)) T1 = (T - (1 - GLOBPAR.TETA) * T0) / GLOBPAR.TETA;
    Out o{};
    MATER4(T0, T, T1, Tmax, name, PROP(5, imat), o.lambda, o.rhoc, imat,
           Mat2<const double>(prop_.data(), 17, 8));
    return o;
  }
};

double Ew(double T) { return ENTH_WATER(T); }

}  // namespace

TEST_F(Mater4Test, SteelsAndAluminiumAverageOverTheStep) {
  auto o = call("STEELEC3  ", 7, 20, 20, 20, 20);
  EXPECT_NEAR(o.lambda, 53.334, 1e-9);
  EXPECT_NEAR(o.rhoc, 7850 * SPECHEAT_EC3(20, 2), 1e-6);
  auto c = [](double T) { return SPECHEAT_EC3(T, 2); };
  o = call("STEELEC2EN", 7, 700, 720, 700, 750);
  EXPECT_NEAR(o.rhoc, 7850 * (c(700) / 2 + c(710) + c(720) + c(730) + c(740) + c(750) / 2) / 5, 1e-6);
  EXPECT_NEAR(o.lambda, (54 - 0.0333 * 725), 1e-9);
  o = call("SLS1.4301", 7, 100, 100, 100, 100);
  EXPECT_NEAR(o.lambda, double(14.6f) + 1.27, 1e-9);
  EXPECT_NEAR(o.rhoc, 7850 * (450 + 28 - 2.91 + 0.134), 1e-3);
  o = call("AL6061_T6", 7, 100, 100, 100, 100);
  EXPECT_NEAR(o.lambda, 197, 1e-9);
  EXPECT_NEAR(o.rhoc, 2700 * 944, 1e-6);
  o = call("AL5083_H12", 7, 0, 50, 0, 100);
  EXPECT_NEAR(o.lambda, 145, 1e-9);
  EXPECT_NEAR(o.rhoc, 2700 * (903 + 0.41 * 50), 1e-6);
  EXPECT_EQ(listing(), "");
  // below 0 °C every one of the six calls of a mean warns
  call("STEELEC3", 7, -5, -5, -5, -5);
  const std::string l = listing();
  std::size_t count = 0;
  for (std::size_t p = 0; (p = l.find(" WARNING from FUNCTION", p)) != std::string::npos; ++p) ++count;
  EXPECT_EQ(count, 12u);
}

TEST_F(Mater4Test, UnknownNamesStopTheRun) {
  EXPECT_THROW(call("steelec3", 7, 20, 20, 20), FatalError);
  EXPECT_THROW(call("SLS1.4300", 7, 20, 20, 20), FatalError);
  EXPECT_EQ(listing(),
            " THE MATERIAL \"steelec3  \" IS NOT DEFINED IN SUBR. MATER4.\n"
            " THE MATERIAL \"SLS1.4300 \" IS NOT DEFINED IN SUBR. MATER4.\n");
}

TEST_F(Mater4Test, EnConcreteCapacityAndWater) {
  auto H = [](double T) { return ENTH_CONCEC2(T, 2300); };
  // no water below 100: the enthalpy slope over the step
  auto o = call("SILCONC_EN", 1, 300, 310, 300);
  EXPECT_NEAR(o.rhoc, (H(310) - H(300)) / 10, 1e-6);
  EXPECT_NEAR(o.lambda, condConcreteEN(310, 0), 1e-12);
  // a step shorter than 0.01: widened on both sides
  o = call("CALCONC_EN", 1, 50, 50.005, 50);
  EXPECT_NEAR(o.rhoc, (H(50.005 + d) - H(50 - d)) / (0.005 + 2 * d), 1e-6);
  EXPECT_NEAR(o.rhoc, 2300 * 900, 1e-3);
  // heated from 90 to 130 with a previous maximum of 110
  o = call("SILCONC_PR", 1, 90, 130, 110);
  EXPECT_NEAR(o.rhoc, (H(130) - H(90)) / 40 + 46 * (Ew(130) - Ew(110)) / 40, 1e-6);
  // heated from 105 to 110 from its maximum: the water term is the secant
  o = call("CALCON_ETC", 1, 105, 110, 105);
  EXPECT_NEAR(o.rhoc, (H(110) - H(105)) / 5 + 46 * 2 * 2250000.0 / 115, 1e-5);
  // heated from 120 to 150 below a maximum of 180: no water
  o = call("SILCON_ETC", 1, 120, 150, 180);
  EXPECT_NEAR(o.rhoc, (H(150) - H(120)) / 30, 1e-6);
  EXPECT_NEAR(o.lambda, condConcreteEN(180, 0), 1e-12);
  // cooling: no water
  o = call("CALCONC_PR", 1, 150, 140, 150);
  EXPECT_NEAR(o.rhoc, (H(150) - H(140)) / 10, 1e-6);
  // upper limit with p = 1
  PROP(4, 1) = 1;
  EXPECT_NEAR(call("SILCONC_EN", 1, 20, 20, 20).lambda, 1.951408, 1e-12);
}

TEST_F(Mater4Test, EnvConcreteCapacity) {
  auto D = [](double T) { return ENTH_DRYCONC(T); };
  // heated over a step without water movement
  auto o = call("SILCONCEC2", 2, 30, 40, 30, 50);
  EXPECT_NEAR(o.rhoc, 4180 * 46 + 2208 * (D(50) - D(30)) / 20, 1e-6);
  EXPECT_NEAR(o.lambda, 2 - 0.24 * 40 / 120 + 0.012 * (40.0 / 120) * (40.0 / 120), 1e-8);
  // T1 = T0: raised by PRECISION
  o = call("CALCONCEC2", 2, 50, 50, 50, 50);
  EXPECT_NEAR(o.rhoc, (4180 * 46 * 0.001 + 2208 * (D(50.001) - D(50))) / 0.001, 1e-3);
  // |T1 - T0| just above PRECISION: not raised
  o = call("MYCALCON3D", 2, 50, 50, 50, 50.0011);
  EXPECT_NEAR(o.rhoc, (4180 * 46 * 0.0011 + 2208 * (D(50.0011) - D(50))) / 0.0011, 1e-3);
  // below its maximum of 180: the water left is frozen at 0.2, none evaporates
  o = call("SILCO_COLD", 2, 120, 150, 180, 150);
  EXPECT_NEAR(o.rhoc, 4180 * 46 * 0.2 + 2208 * (D(150) - D(120)) / 30, 1e-6);
  // evaporating from 120 to 150 at its maximum: 0.3 of the water goes
  o = call("MYSILCON3D", 2, 120, 150, 120, 150);
  const double wint = (150 * (2 - 0.75) - 70) - (120 * (2 - 0.6) - 70);
  EXPECT_NEAR(o.rhoc, (4180 * 46 * wint + 2258800 * 46 * 0.3 + 2208 * (D(150) - D(120))) / 30, 1e-6);
  // the calcareous conductivity at 600
  EXPECT_NEAR(call("CALCO_COLD", 2, 600, 600, 600).lambda, 1.6 - 0.8 + 0.2, 1e-7);
}

TEST_F(Mater4Test, InsulationGypsumTimberUser) {
  auto o = call("INSULATION", 4, 20, 30, 20);
  EXPECT_EQ(o.lambda, 0.1);
  EXPECT_EQ(o.rhoc, 300000);
  o = call("INSULATION", 4, 100, 110, 100);
  EXPECT_NEAR(o.rhoc, 300000 + 10 * Ew(110) / 10, 1e-6);

  // gypsum: reversible, the same capacity heating and cooling
  auto G = [](double T) { return ENTH_GYPSUM(T, "C_GYPSUM"); };
  o = call("C_GYPSUM", 7, 150, 140, 150);
  EXPECT_NEAR(o.rhoc, (G(150) - G(140)) / 10, 1e-6);
  EXPECT_NEAR(o.lambda, 0.12, 1e-12);
  EXPECT_NEAR(call("C_GYPSUM", 7, 140, 150, 140).rhoc, o.rhoc, 1e-6);
  o = call("X_GYPSUM", 7, 95, 100, 400);
  EXPECT_NEAR(o.rhoc, (ENTH_GYPSUM(100, "X") - ENTH_GYPSUM(95, "X")) / 5, 1e-6);
  EXPECT_NEAR(o.lambda, 0.185, 1e-12);  // at T, not at Tmax

  // timber cooling from 400 to 390 after 420: the capacity and conductivity at 420
  auto W = [](double T) { return ENTH_WOODEC5(T, 450, 0.12); };
  o = call("WOODEC5", 3, 400, 390, 420);
  EXPECT_NEAR(o.rhoc, (W(420 + d) - W(420 - d)) / (2 * d), 1e-6);
  EXPECT_NEAR(o.rhoc, 450 * 1040 * (0.38f - 0.01f), 2.0);  // c·ρ at 420
  EXPECT_NEAR(o.lambda, COND_WOODEC5(420), 1e-12);
  // heating across its maximum: only the part above it counts
  o = call("WOODEC5", 3, 400, 430, 420);
  EXPECT_NEAR(o.rhoc, (W(430) - W(420)) / 10, 1e-6);
  o = call("WOODEC5", 3, 400, 420.005, 420);
  EXPECT_NEAR(o.rhoc, (W(420 + d) - W(420.005 - d)) / (420 + d - (420.005 - d)), 1e-6);
  o = call("WOODEC5", 3, 400, 410, 420);  // reheating below it
  EXPECT_NEAR(o.rhoc, (W(420 + d) - W(420 - d)) / (2 * d), 1e-6);
  o = call("WOODEC5", 3, 400, 410, 400);  // heating from it
  EXPECT_NEAR(o.rhoc, (W(410) - W(400)) / 10, 1e-6);

  // USER1 irreversible (REVERS = 0 counts as irreversible): at the maximum
  auto U = [](double T) { return ENTH_USER(T, 1); };
  o = call("USER1", 5, 100, 110, 150);
  EXPECT_NEAR(o.rhoc, (U(150 + d) - U(150 - d)) / (2 * d), 1e-6);
  EXPECT_NEAR(o.lambda, 1.0 - 0.2 * 130 / 180, 1e-12);
  // USER2 reversible: the step and the current temperature
  o = call("USER2", 6, 100, 110, 150);
  EXPECT_NEAR(o.rhoc, (ENTH_USER(110, 2) - ENTH_USER(100, 2)) / 10, 1e-6);
  EXPECT_NEAR(o.lambda, 1.0 - 0.2 * 90 / 180, 1e-12);
  // water of a user material
  PROP(5, 6) = 20;
  o = call("USER2", 6, 100, 110, 100);
  EXPECT_NEAR(o.rhoc, (ENTH_USER(110, 2) - ENTH_USER(100, 2)) / 10 + 20 * Ew(110) / 10, 1e-6);
}

// Every enthalpy is continuous and never decreases, and the capacity of any
// heating step of every material is positive, breakpoints included.
TEST_F(Mater4Test, EnthalpySweepIsContinuousAndNonDecreasing) {
  struct Curve { const char* name; std::function<double(double)> E; double cmax; };
  const std::vector<Curve> curves = {
      {"concrete EN", [](double T) { return ENTH_CONCEC2(T, 2300); }, 2300 * 1100.0},
      {"C_GYPSUM", [](double T) { return ENTH_GYPSUM(T, "C_GYPSUM"); }, 732 * 18479.0},
      {"X_GYPSUM", [](double T) { return ENTH_GYPSUM(T, "X_GYPSUM"); }, 648 * 18479.0},
      {"timber dry", [](double T) { return ENTH_WOODEC5(T, 450, 0); }, 450 * 13600.0},
      {"timber wet", [](double T) { return ENTH_WOODEC5(T, 450, 0.12); }, 450 * 1.12 * 13600},
      {"water", [](double T) { return 46 * ENTH_WATER(T); }, 46 * 2 * 2250000.0 / 115},
      {"ENV concrete", [](double T) {
         return 4180 * 46 * WATINT(T, 0) + 2258800 * 46 * WATEVAP(T, 0) + 2208 * ENTH_DRYCONC(T);
       }, 2.5e6 + 2258800 * 46 / 100.0},
      {"USER1", [](double T) { return ENTH_USER(T, 1); }, 1500 * 2000.0},
  };
  const double h = 0.01;
  for (const Curve& c : curves) {
    double prev = c.E(0);
    for (int i = 1; i <= 130000; ++i) {
      const double T = i * h;
      const double e = c.E(T);
      ASSERT_GE(e, prev) << c.name << " decreases at " << T;
      ASSERT_LE(e - prev, c.cmax * h * 1.0001) << c.name << " jumps at " << T;
      prev = e;
    }
  }
  // heating and cooling steps of 0.002 and 3 °C at every temperature, every family
  const std::vector<std::pair<const char*, int>> mats = {
      {"STEELEC3", 7}, {"SLS1.4401", 7}, {"AL6063_T6", 7}, {"AL5083_O", 7},
      {"SILCONC_EN", 1}, {"CALCONCEC2", 2}, {"WOODEC5", 3}, {"INSULATION", 4},
      {"C_GYPSUM", 7}, {"X_GYPSUM", 7}, {"USER1", 5}, {"USER2", 6}};
  for (const auto& [name, imat] : mats) {
    for (double step : {0.002, 3.0}) {
      // the user tables start at 20 °C, below which their lookup stops the run
      const double start = imat >= 5 && imat <= 6 ? 20.0 : 0.5;
      for (double T0 = start; T0 + step <= 1200; T0 += 0.999) {
        auto o = call(name, imat, T0, T0 + step, T0);
        ASSERT_GT(o.rhoc, 0) << name << " from " << T0 << " by " << step;
        ASSERT_TRUE(std::isfinite(o.rhoc)) << name << " at " << T0;
        ASSERT_GT(o.lambda, 0) << name << " at " << T0;
        auto back = call(name, imat, T0 + step, T0, T0 + step);  // and cooling back
        ASSERT_GT(back.rhoc, 0) << name << " cooling from " << T0 + step;
      }
    }
  }
  EXPECT_EQ(listing(), "");
}

// On a heating-cooling sweep the irreversible rules keep the state of the
// hottest temperature; the reversible ones follow the current temperature.
TEST_F(Mater4Test, IrreversiblePropertiesFollowTheMaximumTemperature) {
  struct Step { double T0, T, Tmax; };
  std::vector<Step> steps;
  double Tmax = 20, T = 20;
  for (int i = 0; i < 58; ++i) { steps.push_back({T, T + 10, Tmax}); T += 10; Tmax = std::max(Tmax, T); }
  for (int i = 0; i < 58; ++i) { steps.push_back({T, T - 10, Tmax}); T -= 10; }
  ASSERT_EQ(Tmax, 600);
  for (const Step& s : steps) {
    const bool cooling = s.T < s.T0;
    // EN concrete: conductivity at the maximum, no water back on cooling
    auto en = call("SILCONC_EN", 1, s.T0, s.T, s.Tmax);
    EXPECT_NEAR(en.lambda, condConcreteEN(std::max(s.T, s.Tmax), 0), 1e-12);
    if (cooling) {
      EXPECT_NEAR(en.rhoc, (ENTH_CONCEC2(s.T0, 2300) - ENTH_CONCEC2(s.T, 2300)) / 10, 1e-6);
      EXPECT_NEAR(en.lambda, condConcreteEN(600, 0), 1e-12);
    }
    // ENV concrete: the water fraction of the maximum, no evaporation on cooling
    auto env = call("SILCONCEC2", 2, s.T0, s.T, s.Tmax, s.T);
    if (cooling) {
      EXPECT_NEAR(env.lambda, condConcreteENV(600, true), 1e-12);
      EXPECT_NEAR(env.rhoc, 2208 * (ENTH_DRYCONC(s.T) - ENTH_DRYCONC(s.T0)) / (s.T - s.T0), 1e-6);
    }
    // timber: char and moisture of the maximum
    auto wood = call("WOODEC5", 3, s.T0, s.T, s.Tmax);
    if (cooling) {
      EXPECT_NEAR(wood.lambda, COND_WOODEC5(600), 1e-12);
      EXPECT_NEAR(wood.rhoc,
                  (ENTH_WOODEC5(600 + d, 450, 0.12) - ENTH_WOODEC5(600 - d, 450, 0.12)) / (2 * d), 1e-6);
    }
    // user materials: REVERS >= 0 follows the maximum, < 0 the current temperature
    auto u1 = call("USER1", 5, s.T0, s.T, s.Tmax);
    auto u2 = call("USER2", 6, s.T0, s.T, s.Tmax);
    EXPECT_NEAR(u1.lambda, userConductivity(std::max(s.T, s.Tmax), 1), 1e-12);
    EXPECT_NEAR(u2.lambda, userConductivity(s.T, 2), 1e-12);
    if (cooling) {
      EXPECT_NEAR(u1.rhoc, (ENTH_USER(600 + d, 1) - ENTH_USER(600 - d, 1)) / (2 * d), 1e-6);
      EXPECT_NEAR(u2.rhoc, (ENTH_USER(s.T0, 2) - ENTH_USER(s.T, 2)) / 10, 1e-6);
    }
    // gypsum: reversible
    auto g = call("C_GYPSUM", 7, s.T0, s.T, s.Tmax);
    EXPECT_NEAR(g.lambda, condGypsum(s.T), 1e-12);
  }
}
