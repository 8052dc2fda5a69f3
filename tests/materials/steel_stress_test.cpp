// Stress and tangent of the carbon steels and of the simple laws: the
// envelope against the fire standard's formulas, tangents against central
// differences, unloading and reloading paths worked by hand, and the stops.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "frame/globpar.h"
#include "law_fixture.h"

using namespace torva;
using namespace torva::testing;

namespace {

// One point of one material: parameters at T, stress at a strain, commit.
struct Law1 {
  Materials mats;
  Point pt;
  LawLog log;
  bool lwhere = false;
  explicit Law1(const std::string& name, std::vector<double> prop) : mats({{name, std::move(prop)}}) {}
  void at(double T, double TMAX = -1.0) {
    pt(8) = T;
    MATER1(mats.table, 1, T, TMAX < 0 ? T : TMAX, pt.R(), {}, 1, false, log);
  }
  double stress(double eps, double* et = nullptr, double epsr = 0.0) {
    pt(14) = eps;
    double e;
    bool lerror;
    MATER2(mats.table, 1, pt.R(), 1, epsr, e, lwhere, lerror, log);
    EXPECT_FALSE(lerror);
    EXPECT_EQ(e, pt(13));
    if (et) *et = e;
    return pt(15);
  }
  void commit(double epsr = 0.0) { MATER3(mats.table, 1, pt.R(), {}, 1, epsr, 1, log); }
};

// The limits of the program's envelope, single-precision values.
const double ET15 = double(0.15f), EU20 = double(0.2f);

// EN 1993-1-2 Table 3.1 stress-strain relation (Figure 3.1), written from the
// standard, with the program's single-precision limits of the descending
// branch and, for the hardening steel, Annex A.
double enStress(double eps, double E, double fp, double fy, double fu, double& Et) {
  const double x = std::fabs(eps), sg = eps < 0 ? -1.0 : 1.0;
  const double ep = fp / E, ey = 0.02;
  if (x <= ep) {
    Et = E;
    return E * eps;
  }
  if (x < ey) {
    const double c = (fy - fp) * (fy - fp) / ((ey - ep) * E - 2 * (fy - fp));
    const double a = std::sqrt((ey - ep) * (ey - ep + c / E));
    const double b = std::sqrt(c * (ey - ep) * E + c * c);
    const double root = std::sqrt(a * a - (ey - x) * (ey - x));
    Et = b * (ey - x) / (a * root);
    return sg * (fp - c + (b / a) * root);
  }
  if (fu > 0 && x < 0.04) {
    Et = 50 * (fu - fy);
    return sg * (50 * (fu - fy) * x - fu + 2 * fy);
  }
  const double top = fu > 0 ? fu : fy;
  if (x <= ET15) {
    Et = 0;
    return sg * top;
  }
  if (x < EU20) {
    Et = -top / (EU20 - ET15);
    return sg * top * (1 - (x - ET15) / (EU20 - ET15));
  }
  Et = 0;
  return 0;
}

void expectRel(double got, double want, double scale, const std::string& what) {
  EXPECT_LE(std::fabs(got - want), 1e-9 * scale) << what << ": " << got << " vs " << want;
}

}  // namespace

TEST(SteelEnvelope, FollowsTheStandardOnEveryBranchInTensionAndCompression) {
  initGlobPar();
  for (const char* name : {"STEELEC3", "STEELEC3SH", "STEELEC2", "PSTEELA16", "STEELEC3DC"})
    for (double T : {20.0, 350.0, 550.0, 700.0, 1000.0}) {
      Law1 s(name, {2.1e11, 0.3, 355e6});
      s.at(T);
      const double E = s.pt(1), fy = s.pt(2), fp = s.pt(3);
      const double fu = std::string(name) == "STEELEC3SH" ? s.pt(8) : 0.0;
      const double ep = fp / E;
      for (double x : {0.5 * ep, ep, ep * 1.0001, (ep + 0.02) / 2, 0.0199, 0.021, 0.03, 0.039, 0.041, 0.1, 0.15,
                       0.16, 0.1999, 0.25})
        for (double sg : {1.0, -1.0}) {
          double et, want;
          const double sig = s.stress(sg * x, &et);
          const double ref = enStress(sg * x, E, fp, fy, fu, want);
          const std::string what = std::string(name) + " T=" + std::to_string(T) + " eps=" + std::to_string(sg * x);
          expectRel(sig, ref, fy, what + " stress");
          expectRel(et, want, E, what + " tangent");
        }
    }
}

TEST(SteelEnvelope, DescendingBranchLineAndTheSteelsWithoutIt) {
  ListingCapture lst;
  Law1 s("STEELEC3", {2.1e11, 0.3, 355e6});
  s.at(20);
  double et;
  EXPECT_NEAR(s.stress(0.175, &et), 355e6 / 2, 100.0);
  EXPECT_NEAR(et, -355e6 / 0.05, 1e3);
  EXPECT_TRUE(s.lwhere);
  EXPECT_EQ(s.stress(0.25), 0.0);
  EXPECT_FALSE(s.lwhere);
  EXPECT_EQ(s.stress(0.001, &et), 0.001 * 2.1e11);
  EXPECT_FALSE(s.lwhere);
  flushLawLog(s.log);
  EXPECT_EQ(lst.text(), "\n Steel in descending branch. Et = -0.710E+10  EPSmec =   0.175000  SIGMA =  0.178E+09\n");
  // No descending branch: the plateau holds at any strain.
  for (const char* name : {"STEELEC3EP", "STEELEC2EP", "STEEL_WPB"}) {
    Law1 p(name, {2.1e11, 0.3, 355e6});
    p.at(20);
    EXPECT_DOUBLE_EQ(p.stress(0.5, &et), p.pt(2)) << name;
    EXPECT_EQ(et, 0.0);
    EXPECT_FALSE(p.lwhere);
  }
}

TEST(SteelEnvelope, TangentsMatchCentralDifferencesAndNoNaNAnywhere) {
  initGlobPar();
  GLOBPAR.EPSTH = true;
  struct State {
    double T, TMAX, epl;
  };
  std::vector<State> states;
  for (double T : {20.0, 150.0, 400.0, 610.0, 800.0, 1000.0, 1190.0, 1199.7})
    for (double epl : {0.0, 0.001, -0.004, 0.03, -0.17, 0.3}) states.push_back({T, T, epl});
  for (double T : {20.0, 300.0, 600.0})  // cooled after 900 °C, with a strength loss
    for (double epl : {0.0, 0.002, -0.05}) states.push_back({T, 900.0, epl});
  long checked = 0, points = 0;
  for (const char* name : {"STEELEC3", "STEELEC3EP", "STEELEC3SH", "STEELEC3DC", "STEELEC2", "STEELEC2EP",
                           "PSTEELA16", "STEEL_WPB"})
    for (const State& st : states) {
      Law1 s(name, {2.1e11, 0.3, 355e6, 400.0, 1e5});
      s.pt(16) = st.epl;
      s.at(st.T, st.TMAX);
      const double E = s.pt(1), h = 1e-8;
      for (double e = -0.3; e <= 0.3; e += 0.00071) {
        double et, e1, e2;
        const double sm = s.stress(e - h, &e1), s0 = s.stress(e, &et), sp = s.stress(e + h, &e2);
        ++points;
        ASSERT_TRUE(std::isfinite(s0) && std::isfinite(et)) << name << " T " << st.T << " eps " << e;
        const double left = (s0 - sm) / h, right = (sp - s0) / h;
        // Away from the kinks of the envelope and of the reloading path.
        if (std::fabs(left - right) > 1e-4 * E || std::fabs(e1 - e2) > 1e-4 * E) continue;
        EXPECT_NEAR(et, (left + right) / 2, 1e-4 * E) << name << " T " << st.T << " epl " << st.epl << " eps " << e;
        ++checked;
      }
      s.log.clear();
    }
  // Nearly every point lies on a smooth stretch.
  EXPECT_GT(checked, 0.95 * points);
}

TEST(SteelCycles, YieldCommitUnloadReloadAt20AndHot) {
  initGlobPar();
  for (double T : {20.0, 600.0}) {
    Law1 s("STEELEC3", {2.1e11, 0.3, 355e6});
    s.at(T);
    const double E = s.pt(1), fy = s.pt(2), fp = s.pt(3), ep = fp / E;
    auto env = [&](double x) {
      double et;
      return enStress(x, E, fp, fy, 0.0, et);
    };
    // Plateau: loaded to 0.03 and committed.
    EXPECT_DOUBLE_EQ(s.stress(0.03), fy);
    s.commit();
    const double epl = 0.03 - fy / E;
    EXPECT_NEAR(s.pt(16), epl, 1e-15);
    s.at(T);
    EXPECT_NEAR(s.pt(7), 0.03, 1e-15);  // reload limit: back on the plateau at 0.03
    // Small unloading is elastic from the plastic strain.
    double et;
    EXPECT_NEAR(s.stress(0.029, &et), (0.029 - epl) * E, 1e-6 * fy);
    EXPECT_EQ(et, E);
    // A reversal beyond twice the proportional strain follows the envelope
    // scaled by two from the reversal point (0.03, fy).
    for (double e : {0.02, 0.01, -0.01}) {
      EXPECT_NEAR(s.stress(e, &et), fy + 2 * env((e - 0.03) / 2), 1e-6 * fy) << T << " " << e;
    }
    // Reloaded past the limit: the envelope again.
    EXPECT_DOUBLE_EQ(s.stress(0.031), fy);
    // A reversal within the limit's magnitude commits nothing; one beyond it
    // on the compression side sets a negative limit.
    EXPECT_NEAR(s.stress(-0.02), -fy, 1e-6 * fy);
    s.commit();
    EXPECT_EQ(s.pt(16), epl);
    EXPECT_NEAR(s.stress(-0.035), -fy, 1e-6 * fy);
    s.commit();
    s.at(T);
    EXPECT_NEAR(s.pt(7), -0.035, 1e-12);
    EXPECT_NEAR(s.stress(-0.0345), -fy + 0.0005 * E, 1e-6 * fy);

    // Ellipse: committed at 0.005 (between fp and fy at 20 °C, beyond at
    // 600 °C the proportional limit is lower still). The reload limit is
    // where the reloading line from the plastic strain meets the ellipse:
    // that is 0.005 itself.
    Law1 q("STEELEC3", {2.1e11, 0.3, 355e6});
    q.at(T);
    const double s5 = q.stress(0.005);
    q.commit();
    q.at(T);
    EXPECT_NEAR(q.pt(7), 0.005, 1e-9) << T;
    EXPECT_NE(q.pt(4), 0.0);  // the ellipse's constants are kept
    EXPECT_NEAR(q.stress(0.0049, &et), s5 - 0.0001 * E, 1e-6 * fy);
    EXPECT_EQ(et, E);
    EXPECT_NEAR(q.stress(0.0051), env(0.0051), 1e-6 * fy);
    (void)ep;
  }
}

TEST(SteelCycles, ReloadLimitOnEachBranchOfTheEnvelope) {
  initGlobPar();
  const double E = 2.1e11, fy = 355e6;
  // Plastic strain 0.001 at 20 °C: the reloading line meets the ellipse at
  // 0.00268934, where line and envelope give one stress.
  Law1 s("STEELEC3", {E, 0.3, fy});
  s.pt(16) = 0.001;
  s.at(20);
  EXPECT_NEAR(s.pt(7), 0.00268934, 1e-8);
  double et;
  const double fp = s.pt(3);
  EXPECT_NEAR(enStress(s.pt(7), E, fp, fy, 0, et), E * (s.pt(7) - 0.001), 1e-3);
  // Plateau: 0.03 + fy/E. Descending branch: where the line meets it.
  s.pt(16) = 0.03;
  s.at(20);
  EXPECT_DOUBLE_EQ(s.pt(7), 0.03 + fy / E);
  s.pt(16) = -0.17;
  s.at(20);
  const double r = s.pt(7);
  EXPECT_NEAR(enStress(r, E, fp, fy, 0, et), E * (r + 0.17), 1e-3);
  EXPECT_LT(r, -ET15);
  // Beyond the end of the envelope, and a limit above 199: left as it was.
  s.pt(16) = 0.3;
  s.pt(7) = 0.12345;
  s.at(20);
  EXPECT_EQ(s.pt(7), 0.12345);
  s.pt(16) = 0.001;
  s.pt(7) = 250.0;
  s.at(20);
  EXPECT_EQ(s.pt(7), 250.0);
}

TEST(SteelCycles, AfterTheDescendingBranch) {
  initGlobPar();
  Law1 s("STEELEC3", {2.1e11, 0.3, 355e6});
  s.at(20);
  const double E = 2.1e11, fy = 355e6;
  const double s175 = s.stress(0.175);
  s.commit();
  const double epl = 0.175 - s175 / E;
  s.at(20);
  EXPECT_NEAR(s.pt(7), 0.175, 1e-12);
  double et;
  // Unloaded a little: elastic from the plastic strain.
  EXPECT_NEAR(s.stress(0.1745, &et), (0.1745 - epl) * E, 1e-6 * fy);
  EXPECT_EQ(et, E);
  // Unloaded far: held at minus the stress of the reversal point.
  EXPECT_NEAR(s.stress(0.17, &et), -(0.175 - epl) * E, 1e-6 * fy);
  EXPECT_EQ(et, 0.0);
  // Reloaded: the envelope, lower than the elastic line.
  EXPECT_NEAR(s.stress(0.176, &et), fy * (1 - (0.176 - ET15) / (EU20 - ET15)), 1e-6 * fy);
  s.log.clear();
}

TEST(SimpleLaws, BilinearCycleByHand) {
  initGlobPar();
  Law1 s("BILIN", {2e11, 0.3, 300e6, 2e9});
  s.at(500);  // no temperature dependence
  EXPECT_EQ(s.pt(1), 2e11);
  EXPECT_EQ(s.pt(4), 2e9);
  EXPECT_EQ(s.pt(17), 0.0);
  double et;
  EXPECT_DOUBLE_EQ(s.stress(0.001, &et), 200e6);
  EXPECT_EQ(et, 2e11);
  // Upper line: fy + (0.01 - fy/E) Eh = 317 MPa.
  EXPECT_DOUBLE_EQ(s.stress(0.01, &et), 317e6);
  EXPECT_EQ(et, 2e9);
  s.commit();
  EXPECT_DOUBLE_EQ(s.pt(16), 0.01 - 317e6 / 2e11);
  // Unloading elastic, then the lower line -fy + (eps + fy/E) Eh.
  EXPECT_NEAR(s.stress(0.009, &et), 317e6 - 2e8, 1e-3);
  EXPECT_EQ(et, 2e11);
  EXPECT_NEAR(s.stress(0.005, &et), -300e6 + 0.0065 * 2e9, 1e-3);
  EXPECT_EQ(et, 2e9);
}

TEST(SimpleLaws, RambergOsgoodByNewtonWithMirrorAndPlasticStrain) {
  initGlobPar();
  GLOBPAR.PRECISION = 1e-10;
  GLOBPAR.PRECISION3 = 1e-30;
  const double E = 2e11, s0 = 200e6, n = 5, K = 500e6;
  Law1 s("RAMBOSGOOD", {E, 0.3, s0, n, K});
  s.at(20);
  double et;
  // Zero strain from zero stress: one pass, the elastic tangent.
  EXPECT_EQ(s.stress(0.0, &et), 0.0);
  EXPECT_EQ(et, E);
  // The stress whose strain sigma/E + ((sigma - s0)/K)^n is 0.003.
  const double sig = s.stress(0.003, &et);
  const double p = std::pow((sig - s0) / K, n);
  EXPECT_NEAR(sig / E + p, 0.003, 1e-12);
  EXPECT_NEAR(et, 1 / (1 / E + n * p / (sig - s0)), 1e-6 * E);
  // A virgin point in compression: the mirror image (from the stress of the last call).
  s.pt(15) = 0.0;
  EXPECT_NEAR(s.stress(-0.003), -sig, 1e-6);
  // Committed plastic strain p: unloading is linear down to it.
  s.pt(15) = 0.0;
  s.stress(0.003);
  s.commit();
  EXPECT_NEAR(s.pt(16), p, 1e-12);
  EXPECT_NEAR(s.stress(0.002, &et), (0.002 - p) * E, 1e-3);
  EXPECT_NEAR(et, E, 1e-6 * E);
}

TEST(LawStops, RambergOsgoodWithoutConvergenceAndTheEllipseRadicand) {
  {
    ListingCapture lst;
    GLOBPAR.PRECISION = 1e-12;
    Law1 s("RAMBOSGOOD", {2e11, 0.3, 100e6, 20, 100e6});
    s.at(20);
    s.stress(0.01);
    const StopCapture c = flushAndCatch(lst, s.log);
    EXPECT_TRUE(c.stopped);
    EXPECT_EQ(c.listing, " !! MORE THAN 20 ITER. IN MATER2.\n");
    EXPECT_EQ(c.console, " !! MORE THAN 20 ITER. IN MATER2.\n");
  }
  {
    ListingCapture lst;
    Law1 s("STEELEC3", {2e11, 0.3, 300e6});
    s.at(20);
    // Ellipse constants that leave no real root at 0.005.
    s.pt(4) = 1e-6;
    s.pt(5) = 1.0;
    s.pt(6) = 0.0;
    s.stress(0.005);
    const StopCapture c = flushAndCatch(lst, s.log);
    EXPECT_TRUE(c.stopped);
    const std::string guard =
        "\n ERROR in subroutine ELLIPS              \n"
        "   The variable \"rloc_racine         \" is negative.\n"
        "   This would create problems because its square root will be calculated.\n"
        "   The value of this variable is: -224.    \n\n";
    EXPECT_EQ(c.console, guard);
    EXPECT_EQ(c.listing, guard + " Eo =   2.000000000000000E+11\n fp =   2.997000038623810E+08\n"
                                 " fy =   3.000000000000000E+08\n");
  }
}

TEST(SimpleLaws, TangentsMatchCentralDifferences) {
  initGlobPar();
  GLOBPAR.PRECISION = 1e-13;
  GLOBPAR.PRECISION3 = 1e-39;
  struct Case {
    std::string name;
    std::vector<double> prop;
    double epl;
  };
  long checked = 0;
  for (const Case& k : {Case{"BILIN", {2e11, 0.3, 300e6, 2e9}, 0.0}, Case{"BILIN", {2e11, 0.3, 300e6, 2e9}, 0.004},
                        Case{"RAMBOSGOOD", {2e11, 0.3, 200e6, 5, 500e6}, 0.0},
                        Case{"RAMBOSGOOD", {2e11, 0.3, 200e6, 5, 500e6}, 0.002}}) {
    Law1 s(k.name, k.prop);
    s.pt(16) = k.epl;
    s.at(20);
    const double h = 1e-8;
    // A Ramberg-Osgood point with a plastic strain is followed while its
    // stress keeps the sign of that strain: the law's strain function has no
    // reversed branch.
    const double from = k.name == "RAMBOSGOOD" && k.epl != 0.0 ? k.epl + 1e-4 : -0.02;
    for (double e = from; e <= 0.02; e += 0.00037) {
      double et, e1, e2;
      const double sm = s.stress(e - h, &e1), s0 = s.stress(e, &et), sp = s.stress(e + h, &e2);
      const double left = (s0 - sm) / h, right = (sp - s0) / h;
      if (std::fabs(left - right) > 1e-4 * 2e11) continue;
      EXPECT_NEAR(et, (left + right) / 2, 1e-4 * 2e11) << k.name << " epl " << k.epl << " eps " << e;
      ++checked;
    }
  }
  EXPECT_GT(checked, 300);
}
