// Plane-stress points of the shell layers: parameters at temperature against
// the fire standards' tables, the elastic law against plane-stress Hooke,
// the bilinear laws on biaxial strain paths, and the commit.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "law_fixture.h"
#include "materials/planestress.h"

namespace torva::testing {
namespace {

// One plane-stress point of one material.
struct PlanePoint {
  Materials mats;
  std::vector<double> rec = std::vector<double>(27, 0.0);
  std::vector<double> rec1 = std::vector<double>(17, 0.0);
  LawLog log;
  PlanePoint(const std::string& name, std::vector<double> prop) : mats({{name, std::move(prop)}}) {
    initGlobPar();
    GLOBPAR.PRECISION = 1e-6;
  }
  Mat2<double> R() { return {rec.data(), 27, 1}; }
  Mat2<double> R1() { return {rec1.data(), 17, 1}; }
  double& operator()(int slot) { return rec[static_cast<std::size_t>(slot - 1)]; }
  void at(double T, double TMAX) { MATER1(mats.table, 1, T, TMAX, R1(), R(), 1, false, log); }
  // Stress and tangent for the increment eps since the last commit.
  std::array<double, 3> stress(std::array<double, 3> eps, std::array<double, 9>* tan = nullptr,
                               bool* lerror = nullptr) {
    std::array<double, 3> sig{};
    std::array<double, 9> d{};
    int32_t vm = 0;
    bool le = false;
    MATER2(mats.table, 1, R(), 1, sig, d, eps, vm, le, log);
    if (tan) *tan = d;
    if (lerror) *lerror = le;
    return sig;
  }
  void commit() { MATER3(mats.table, 1, R1(), R(), 1, 0.0, 2, log); }
};

// Plane-stress Hooke, written out.
std::array<double, 3> hooke(double E, double nu, double ex, double ey, double gxy) {
  const double c = E / (1 - nu * nu);
  return {c * (ex + nu * ey), c * (nu * ex + ey), E / (2 * (1 + nu)) * gxy};
}

double vonMises(const std::array<double, 3>& s) {
  return std::sqrt(s[0] * s[0] - s[0] * s[1] + s[1] * s[1] + 3 * s[2] * s[2]);
}

TEST(PlaneStressParameters, SteelsAndStainlessAgainstTheStandardsTables) {
  struct Case {
    std::string name;
    std::vector<double> prop;
    double T, TMAX;
    std::vector<std::pair<int, double>> slots;  // expected slot values
  };
  const double E = 2.1e11, Es = 2.0e11;
  // Carbon steel (EN 1993-1-2 Table 3.1): 650 °C kE 0.22, ky 0.35; 300 °C
  // kE 0.80, kp 0.613. Stainless (Table C.1).
  for (const Case& k : std::vector<Case>{
           {"PLSTRVML", {E, 0.3, 355e6, 1e9}, 650, 650, {{1, 0.22 * E}, {2, 0.3}, {3, 0.35 * 355e6}, {4, 0.22e9}}},
           // Cooled from 700 °C: the loss of 2e8 on fy is complete below
           // 400 °C; fp keeps 400/599.5 of it.
           {"STEELEC32D", {E, 0.3, 355e6, 500, 1e6}, 300, 700,
            {{1, 0.8 * E}, {2, 0.3}, {3, 1.55e8}, {4, 0.613 * 355e6 - 2e8 * 400 / 599.5}}},
           {"STEELEC32D", {E, 0.3, 355e6, 500, 1e6}, 20, 20, {{1, E}, {3, 355e6}, {4, 0.999 * 355e6}}},
           {"SS1.43012D", {Es, 0.3, 230e6, 540e6, 500, 1e6}, 300, 700,
            {{1, 0.88 * Es}, {2, 0.64 * 230e6 - 2e8 * 400 / 680}, {3, 0.73 * 540e6}, {4, 0.02 * Es}, {5, 0.4},
             {6, 0.3}}},
           // Above 900 °C the grade 1.4301 keeps its own rows; kEct falls to
           // 0.0124 at 1100 °C and to 0 at 1200 °C.
           {"SS1.43012D", {Es, 0.3, 230e6, 540e6, 2000, 0}, 950, 950,
            {{1, 0.325 * Es}, {2, 0.10 * 230e6}, {3, 0.11 * 540e6}, {4, 0.02 * Es}, {5, 0.2}}},
           {"SS1.43012D", {Es, 0.3, 230e6, 540e6, 2000, 0}, 1050, 1050, {{1, 0.15 * Es}, {4, 0.0162 * Es}}},
           {"SS1.43012D", {Es, 0.3, 230e6, 540e6, 2000, 0}, 1150, 1150,
            {{1, 0.05 * Es}, {2, 0.015 * 230e6}, {3, 0.015 * 540e6}, {4, 0.0062 * Es}}},
           {"SS1.44012D", {Es, 0.3, 240e6, 530e6, 2000, 0}, 650, 650,
            {{1, 0.735 * Es}, {2, 0.56 * 240e6}, {3, 0.635 * 530e6}, {4, 0.02 * Es}, {5, 0.35}}},
           {"SS1.44042D", {Es, 0.3, 240e6, 530e6, 2000, 0}, 1100, 1100, {{4, 0.02 * Es}}},
           {"SS1.40032D", {Es, 0.3, 280e6, 450e6, 2000, 0}, 1050, 1050,
            {{2, 0.0525 * 280e6}, {4, 0.02325 * Es}, {5, 0.15}}},
           {"SS1.44622D", {Es, 0.3, 460e6, 640e6, 2000, 0}, 1150, 1150, {{4, 0.0072 * Es}}},
           {"SS1.45712D", {Es, 0.3, 240e6, 540e6, 2000, 0}, 1199.6, 1199.6,
            {{1, 1e-4 * Es}, {2, 1e-4 * 240e6}, {3, 1e-4 * 540e6}, {4, 1e-4 * Es}}},
       }) {
    PlanePoint p(k.name, k.prop);
    p.at(k.T, k.TMAX);
    for (auto [slot, v] : k.slots)
      EXPECT_NEAR(p(slot), v, 2e-6 * std::fabs(v)) << k.name << " T " << k.T << " slot " << slot;
    EXPECT_FALSE(p.log.stop);
  }
}

TEST(PlaneStressParameters, GradeOneFourThreeZeroOneFollowsItsUniaxialRowsFromNineHundredDegrees) {
  for (double T : {900.0, 900.5, 930.0, 1000.0, 1000.5, 1099.0, 1199.0}) {
    PlanePoint p("SS1.43012D", {2e11, 0.3, 230e6, 540e6, 2000, 0});
    p.at(T, T);
    const StainlessFactors u = stainlessFactors(Law::SLS1_4301, T);
    EXPECT_EQ(p(1), u.kE * 2e11) << T;
    EXPECT_EQ(p(2), u.k02 * 230e6) << T;
    EXPECT_EQ(p(3), u.ku * 540e6) << T;
    if (T <= 1000.0) {
      EXPECT_EQ(p(4), u.kEct * 2e11) << T;
    }
  }
}

TEST(PlaneStressParameters, ThermalStrainsAndTheSteelsOfSolidPoints) {
  // EN 1993-1-2 3.4.1.1 and C.3.1 at 400 and 500 °C.
  const double carbon400 = 1.2e-5 * 400 + 0.4e-8 * 400 * 400 - 2.416e-4;
  const double stainless500 = (16 + 4.79e-3 * 500 - 1.243e-6 * 500 * 500) * (500 - 20) * 1e-6;
  for (bool epsth : {false, true}) {
    struct Case {
      std::string name;
      double T, slot27;
    };
    for (const Case& k : {Case{"PLSTRVML", 400, carbon400}, Case{"STEELEC32D", 400, carbon400},
                          Case{"SS1.44622D", 500, stainless500}}) {
      PlanePoint p(k.name, {2e11, 0.3, 300e6, 500e6, 2000, 0});
      GLOBPAR.EPSTH = epsth;
      p(27) = 9.0;
      p.at(k.T, k.T);
      EXPECT_NEAR(p(27), epsth ? k.slot27 : 0.0, 1e-9) << k.name;
    }
    // Solid points: modulus and thermal strain into the uniaxial record.
    PlanePoint s3("STEELEC33D", {2e11});
    GLOBPAR.EPSTH = epsth;
    s3.at(650, 650);
    EXPECT_NEAR(s3.rec1[0], 0.22 * 2e11, 1e-7 * 2e11);  // single-precision table
    s3.at(400, 400);
    EXPECT_NEAR(s3.rec1[16], epsth ? carbon400 : 0.0, 1e-12);
  }
  // Reinforcing steel of solid points: the modulus row of hot-rolled bars.
  for (auto [T, kE] : std::vector<std::pair<double, double>>{
           {20, 1}, {100, 1}, {300, 0.8}, {550, 0.455}, {850, 0.08}, {1150, 0.01}, {1199.6, 1e-4}}) {
    PlanePoint s2("STEELEC23D", {2e11});
    s2.at(T, T);
    EXPECT_NEAR(s2.rec1[0], kE * 2e11, 1e-12 * 2e11) << T;
  }
}

TEST(PlaneStressParameters, ConcretesAndBilinearLaws) {
  // Calcareous concrete cooled from 500 to 300 °C: the factor of 500 °C
  // recovers on the cooling line towards 20 °C.
  PlanePoint c("CALCONC2D", {0, 0.2, 30e6, 3e6, 0});
  c.at(300, 500);
  const double kfc = (0.74 - 0.666) * 280 / 480 + 0.666;
  EXPECT_NEAR(c(3), kfc * 30e6, 1e-6 * 30e6);
  EXPECT_NEAR(c(4), kfc * 3e6, 1e-6 * 3e6);
  EXPECT_EQ(c(2), 0.2);
  EXPECT_EQ(c(1), 1.5 * c(3) / c(5));
  EXPECT_GT(c(6), c(5));

  PlanePoint dp("BLPLSTRDP", {2e11, 0.3, 300e6, 1e9, 0.1});
  dp(27) = 0.123;
  dp.at(500, 500);
  EXPECT_EQ(dp(27), 0.123);
  EXPECT_EQ(dp(5), 0.1);
  EXPECT_EQ(dp(4), 1e9);
  PlanePoint vm("BLPLSTRVM", {2e11, 0.3, 300e6, 1e9});
  vm(27) = 0.123;
  vm.at(500, 500);
  EXPECT_EQ(vm(27), 0.0);
  EXPECT_EQ(vm(3), 300e6);
}

// The plane-stress concretes heated and cooled: the prestandard's fc
// factors and strains at peak stress (ENV 1992-1-2), the ultimate strain,
// and the thermal strain of EN 1992-1-2 3.3.1 with its constant set to
// vanish at 20 °C, by hand.
TEST(PlaneStressParameters, ConcretesHeatedAndCooledAgainstThePrestandardTables) {
  struct Case {
    std::string name;
    double choice, T, TMAX;
    double kfc, ec1, ecu1, eth;
  };
  const double T650 = 650.0 * 650.0 * 650.0;
  for (const Case& k : {
           // Siliceous, 400 °C: kfc 0.75, recommended eps_c1 7.5 per mille.
           Case{"SILCONC2D", 0, 400, 400, 0.75, 7.5e-3, 0.03, -1.80184e-4 + 9e-6 * 400 + 2.3e-11 * 64e6},
           // Halfway between 600 and 700 °C, highest column.
           Case{"VMRANK2D", 1, 650, 650, 0.375, 25e-3, 0.03625, -1.80184e-4 + 9e-6 * 650 + 2.3e-11 * T650},
           // Calcareous, 800 °C, lowest column; the thermal strain of
           // calcareous aggregates below its plateau at 805 °C.
           Case{"CALCONC2D", -1, 800, 800, 0.27, 8.5e-3, 0.04, -1.20112e-4 + 6e-6 * 800 + 1.4e-11 * 512e6},
           // Cooled back to 20 °C after 600 °C: 0.9 of the hottest factor,
           // the strains of 600 °C, the residual thermal strain alone.
           Case{"SILCONC2D", 0, 20, 600, 0.9 * 0.45, 12.5e-3, 0.035, 0.00171},
       })
    for (bool epsth : {false, true}) {
      PlanePoint p(k.name, {0, 0.2, 30e6, 3e6, k.choice});
      GLOBPAR.EPSTH = epsth;
      p(27) = 9.0;
      p.at(k.T, k.TMAX);
      const std::string where = k.name + " at " + std::to_string(k.T) + " after " + std::to_string(k.TMAX);
      EXPECT_EQ(p(2), 0.2) << where;
      EXPECT_NEAR(p(3), k.kfc * 30e6, 1e-7 * 30e6) << where;
      EXPECT_NEAR(p(4), k.kfc * 3e6, 1e-7 * 3e6) << where;
      EXPECT_NEAR(p(5), k.ec1, 1e-12) << where;
      EXPECT_EQ(p(1), 1.5 * p(3) / p(5)) << where;
      EXPECT_NEAR(p(6), k.ecu1, 1e-12) << where;
      EXPECT_NEAR(p(27), epsth ? k.eth : 0.0, 1e-9) << where;
    }
}

TEST(ElasticPlaneStress, HookeFromTheConvergedStateAndTheRebuiltStress) {
  for (bool epsth : {false, true}) {
    PlanePoint p("ELPLANESTR", {2e11, 0.3, 1.2e-5});
    GLOBPAR.EPSTH = epsth;
    p(13) = 0.001, p(14) = 0.002, p(15) = 0.003;
    p(17) = p(18) = p(19) = 7.0;  // rebuilt from the strain at the new temperature
    p.at(520, 520);
    EXPECT_NEAR(p(27), 0.006, 1e-15);
    const std::array<double, 3> s0 = {3.5164835e8, 5.0549451e8, 2.3076923e8};
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(p(17 + i), s0[i], 10.0);  // eight digits
      EXPECT_EQ(p(24 + i), p(17 + i));
    }
  }
  PlanePoint p("ELPLANESTR", {2e11, 0.3, 1.2e-5});
  p.at(20, 20);
  p(17) = 1e6, p(18) = -2e6, p(19) = 3e6, p(13) = 1e-4;
  std::array<double, 9> D{};
  const auto zero = p.stress({0, 0, 0}, &D);
  EXPECT_EQ(zero[0], 1e6);
  EXPECT_EQ(zero[1], -2e6);
  EXPECT_EQ(zero[2], 3e6);
  const std::array<double, 3> de = {2e-4, -1e-4, 5e-4};
  const auto s = p.stress(de, &D);
  const auto h = hooke(2e11, 0.3, de[0], de[1], de[2]);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(s[i], p(17 + i) + h[i], 1e-6 * std::fabs(h[i]) + 1e-3);
    // The tangent is D: its columns are Hooke of the unit strains.
    const auto col = hooke(2e11, 0.3, i == 0, i == 1, i == 2);
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(D[j + 3 * i], col[j], 1e-12 * 2e11);
  }
  EXPECT_EQ(p(20), 1e-4 + 2e-4);
  p(27) = 0.004;
  p.commit();
  EXPECT_EQ(p(12), 0.004);
  EXPECT_EQ(p(13), 1e-4 + 2e-4);
  EXPECT_EQ(p(17), s[0]);
  EXPECT_EQ(p(19), s[2]);
}

// Bilinear laws on biaxial strain paths, in committed steps, with a turn of
// the path halfway: after each step the stress lies on the surface q = fy +
// H kappa within the drift correction's accuracy.
TEST(BilinearPlaneStress, StaysOnTheSurfaceOnBiaxialPathsAndDruckerPragerWithZeroAlphaIsVonMises) {
  const double E = 2e11, nu = 0.3, fy = 300e6;
  struct Path {
    const char* name;
    std::array<double, 3> first, second;
  };
  const double d = 2e-4;
  for (double Et : {0.0, 2e9}) {
    const double H = E * Et / (E - Et);
    for (const Path& path : {Path{"uniaxial strain", {d, 0, 0}, {d, 0, 0}},
                             Path{"equibiaxial", {d, d, 0}, {d, d, 0}},
                             Path{"pure shear", {0, 0, 2 * d}, {0, 0, 2 * d}},
                             Path{"tension-compression", {d, -d, 0}, {d, -d, 0}},
                             Path{"turn", {d, 0, 0}, {0, d, d}}}) {
      PlanePoint vm("BLPLSTRVM", {E, nu, fy, Et});
      PlanePoint dp("BLPLSTRDP", {E, nu, fy, Et, 0.0});
      vm.at(20, 20);
      dp.at(20, 20);
      double worst = 0.0;
      bool yielded = false;
      for (int step = 0; step < 20; ++step) {
        const auto inc = step < 10 ? path.first : path.second;
        std::array<double, 9> Dv{}, Dd{};
        const auto sv = vm.stress(inc, &Dv);
        const auto sd = dp.stress(inc, &Dd);
        EXPECT_EQ(sv, sd) << path.name;
        EXPECT_EQ(Dv, Dd) << path.name;
        EXPECT_EQ(vm(23), dp(23));
        if (vm(23) > vm(16) || (yielded && Et == 0)) {
          yielded = true;
          worst = std::max(worst, std::fabs(vonMises(sv) - fy - H * vm(23)) / fy);
        } else {
          EXPECT_LE(vonMises(sv), fy + H * vm(16) + 1.0) << path.name;
        }
        vm.commit();
        dp.commit();
      }
      EXPECT_TRUE(yielded) << path.name;
      // The drift correction is one gradient step: on proportional paths it
      // lands on the surface within 1e-5 fy; after the turn of the path,
      // where the flow direction swings within one increment of about a
      // third of the yield strain, about 1.1e-3 fy is left.
      const bool turn = std::string(path.name) == "turn";
      EXPECT_LT(worst, turn ? 2e-3 : 1e-5) << path.name << " Et " << Et;
    }
  }
}

TEST(BilinearPlaneStress, EquibiaxialPerfectPlasticityHoldsTheYieldStress) {
  PlanePoint p("BLPLSTRVM", {2e11, 0.3, 300e6, 0.0});
  p.at(20, 20);
  for (int step = 0; step < 6; ++step) {
    const auto s = p.stress({1e-3, 1e-3, 0});
    if (step >= 1) {
      EXPECT_NEAR(s[0], 300e6, 1e-6 * 300e6);
      EXPECT_NEAR(s[1], 300e6, 1e-6 * 300e6);
    }
    p.commit();
  }
}

TEST(BilinearPlaneStress, PartlyElasticStepUnloadingAndAnIterationBackInsideKeepKappa) {
  const double E = 2e11, nu = 0.3, fy = 300e6, Et = 2e9;
  PlanePoint p("BLPLSTRVM", {E, nu, fy, Et});
  p.at(20, 20);
  // One step from zero to twice the uniaxial-strain yield: the elastic part
  // ends where q = fy, and EPS comes back scaled by the plastic fraction.
  const double c = E / (1 - nu * nu);
  const double ey = fy / (c * std::sqrt(1 - nu + nu * nu));  // q of (c e, c nu e) = fy
  std::array<double, 3> eps = {2 * ey, 0, 0};
  std::array<double, 3> sig{};
  std::array<double, 9> D{};
  int32_t vms = 0;
  bool le = false;
  MATER2(p.mats.table, 1, p.R(), 1, sig, D, eps, vms, le, p.log);
  EXPECT_NEAR(eps[0], ey, 1e-9 * ey);
  EXPECT_GT(p(23), 0.0);
  // Another iteration of the same step that stays inside: kappa as committed.
  const auto back = p.stress({0.5 * ey, 0, 0}, &D);
  EXPECT_EQ(p(23), p(16));
  EXPECT_EQ(D, planeStressD(E, nu));
  EXPECT_LT(vonMises(back), fy);
  // Plastic again, commit, then unload: elastic from the committed stress.
  const auto s1 = p.stress({2 * ey, 0, 0});
  p.commit();
  EXPECT_GT(p(16), 0.0);
  const auto s2 = p.stress({-0.1 * ey, 0, 0}, &D);
  const auto h = hooke(E, nu, -0.1 * ey, 0, 0);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(s2[i], s1[i] + h[i], 1e-6 * fy);
  EXPECT_EQ(D, planeStressD(E, nu));
  EXPECT_EQ(p(23), p(16));
}

// A trial stress exactly on the surface takes the plastic path with a zero
// multiplier: the trial stress, D, kappa unchanged.
TEST(BilinearPlaneStress, TrialExactlyOnTheSurfaceReturnsTheTrialStressAndD) {
  const double E = 2e11, nu = 0.3, fy = 300e6;
  PlanePoint p("BLPLSTRVM", {E, nu, fy, 2e9});
  p.at(20, 20);
  p(16) = 1e-3;
  const double H = E * 2e9 / (E - 2e9);
  p(17) = fy + H * 1e-3;  // q = |sigma_x| exactly
  std::array<double, 9> D{};
  const auto s = p.stress({0, 0, 0}, &D);
  EXPECT_EQ(s, (std::array<double, 3>{fy + H * 1e-3, 0, 0}));
  EXPECT_EQ(D, planeStressD(E, nu));
  EXPECT_EQ(p(23), p(16));
}

// Pure shear with linear hardening: once yielded, tau sqrt(3) = fy + H
// gamma_p / sqrt(3) (von Mises: the equivalent plastic strain of a plastic
// shear strain gamma_p is gamma_p / sqrt(3)), gamma_p = gamma - tau / G.
TEST(BilinearPlaneStress, PureShearHardensLikeTheUniaxialLine) {
  const double E = 2e11, nu = 0.3, fy = 300e6, Et = 2e9, G = E / (2 * (1 + nu));
  const double H = E * Et / (E - Et), r3 = std::sqrt(3.0);
  PlanePoint p("BLPLSTRVM", {E, nu, fy, Et});
  p.at(20, 20);
  double gamma = 0;
  int plastic = 0;
  for (int step = 0; step < 40; ++step) {
    const double dg = 2.5e-4;
    gamma += dg;
    const auto s = p.stress({0, 0, dg});
    p.commit();
    EXPECT_EQ(s[0], 0.0);
    EXPECT_EQ(s[1], 0.0);
    const double gp = gamma - s[2] / G;
    if (p(16) == 0.0) {
      EXPECT_NEAR(s[2], G * gamma, 1e-9 * fy);
      continue;
    }
    ++plastic;
    EXPECT_NEAR(s[2] * r3, fy + H * gp / r3, 1e-6 * fy) << "gamma " << gamma;
    EXPECT_NEAR(p(16), gp / r3, 1e-12) << "gamma " << gamma;
  }
  EXPECT_GT(plastic, 30);
}

// The tangent of the bilinear laws is the elastic-plastic matrix at the
// stress where the step meets the surface: the derivative of the stress
// as the increment vanishes. From committed plastic states, central
// differences of the stress over the increment approach it in proportion
// to the increment (the flow direction turns within the step).
TEST(BilinearPlaneStress, TangentIsTheLimitOfCentralDifferences) {
  const double E = 2e11, nu = 0.3, fy = 300e6;
  const std::array<double, 3> states[] = {
      {1, 0, 0},       // uniaxial strain
      {1, 1, 0},       // equibiaxial
      {0, 0, 2},       // pure shear
      {1, -0.3, 1}};   // mixed
  for (double Et : {0.0, 2e9})
    for (const auto& dir : states)
      for (double inc : {1e-6, 1e-5}) {
        PlanePoint p("BLPLSTRVM", {E, nu, fy, Et});
        p.at(20, 20);
        for (int i = 0; i < 30; ++i) {
          p.stress({dir[0] * 1e-4, dir[1] * 1e-4, dir[2] * 1e-4});
          p.commit();
        }
        ASSERT_GT(p(16), 0.0);
        const std::array<double, 3> k = {dir[0] * inc, dir[1] * inc, dir[2] * inc};
        std::array<double, 9> D{};
        p.stress(k, &D);
        ASSERT_GT(p(23), p(16));
        for (int j = 0; j < 3; ++j) {
          const double h = 1e-8;
          auto a = k, b = k;
          a[j] += h;
          b[j] -= h;
          const auto sa = p.stress(a), sb = p.stress(b);
          for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(D[i + 3 * j], (sa[i] - sb[i]) / (2 * h), 100 * inc * E + 1e-6 * E)
                << "Et " << Et << " state " << dir[0] << "," << dir[1] << "," << dir[2] << " inc " << inc
                << " D(" << i << "," << j << ")";
        }
      }
  // Elastic: the tangent is D.
  PlanePoint p("BLPLSTRVM", {E, nu, fy, 2e9});
  p.at(20, 20);
  std::array<double, 9> D{};
  p.stress({1e-4, 2e-5, 1e-4}, &D);
  EXPECT_EQ(D, planeStressD(E, nu));
}

TEST(PlaneStressStages, SwitchedOffConcrete) {
  PlanePoint off("CALCONC2D", {0, 0.2, 30e6, 3e6});
  off(9) = 1.0;
  std::array<double, 9> D{};
  D.fill(5.0);
  const auto s = off.stress({1e-3, 1e-3, 0}, &D);
  EXPECT_FALSE(off.log.stop);
  EXPECT_EQ(s, (std::array<double, 3>{0, 0, 0}));
  EXPECT_EQ(D, (std::array<double, 9>{}));
}

TEST(PlaneStressStages, EquivalentStressesRefuseAnotherDimension) {
  struct Case {
    bool druckerPrager;
    std::string text;
  };
  for (const Case& k : {Case{false, " ERROR in function SIGMAEQVONMISES.\n   This function is not defined for n.ne.3\n"},
                        Case{true,
                             " ERROR in function SIGMAEQDRUCKERPRAGER.\n   This function is not defined for "
                             "n.ne.3\n"}}) {
    ListingCapture lst;
    LawLog log;
    const std::array<double, 3> s = {1, 2, 3};
    bool le = false;
    if (k.druckerPrager)
      SIGMAEQDRUCKERPRAGER(s, 0.1, 2, log);
    else
      SIGMAEQVONMISES(s, 4, le, log);
    const StopCapture c = flushAndCatch(lst, log);
    EXPECT_TRUE(c.stopped);
    EXPECT_EQ(c.listing, k.text);
    EXPECT_EQ(c.console, k.text);
  }
  // Closed forms: uniaxial, equibiaxial and pure shear.
  LawLog log;
  bool le = true;
  const std::array<double, 3> u = {5, 0, 0}, b = {5, 5, 0}, t = {0, 0, 2};
  EXPECT_EQ(SIGMAEQVONMISES(u, 3, le, log), 5.0);
  EXPECT_FALSE(le);
  EXPECT_EQ(SIGMAEQVONMISES(b, 3, le, log), 5.0);
  EXPECT_NEAR(SIGMAEQVONMISES(t, 3, le, log), 2 * std::sqrt(3.0), 1e-15);
  const double k = 0.1, r3 = std::sqrt(3.0);
  EXPECT_NEAR(SIGMAEQDRUCKERPRAGER(b, k, 3, log), (5 + r3 * k * 10) / (1 + r3 * k), 1e-14);
}

// A stress that is not a number: the Drucker-Prager radicand fails its
// guard, whose message ends the run; the von Mises one sets Lerror.
TEST(PlaneStressStages, EquivalentStressOfANaNStress) {
  ListingCapture lst;
  LawLog log;
  const std::array<double, 3> s = {std::nan(""), 0, 0};
  SIGMAEQDRUCKERPRAGER(s, 0.1, 3, log);
  const StopCapture c = flushAndCatch(lst, log);
  EXPECT_TRUE(c.stopped);
  const std::string text =
      "\n ERROR in subroutine sigmaeqDruckerPrager.\n"
      "   The variable \"rloc                \" is a NaN (Not a Number).\n"
      "   This would create problems because its square root will be calculated.\n\n";
  EXPECT_EQ(c.listing, text);
  EXPECT_EQ(c.console, text);
  LawLog vm;
  bool le = false;
  EXPECT_EQ(SIGMAEQVONMISES(s, 3, le, vm), 0.0);
  EXPECT_TRUE(le);
  EXPECT_FALSE(vm.stop);
}

}  // namespace
}  // namespace torva::testing
