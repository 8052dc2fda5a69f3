// Stainless steels, aluminium alloys and timber: factors against EN 1993-1-2
// Annex C, EN 1999-1-2 and EN 1995-1-2 Annex B, the stainless curve against
// the standard's formulas, reload limits on their envelopes, cycles worked by
// hand, failure that lasts, tangents against central differences, sweeps
// without NaN, and the stops of the reload searches.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "frame/globpar.h"
#include "law_fixture.h"
#include "materials/alloys.h"
#include "reader/resistress.h"

using namespace torva;
using namespace torva::testing;

namespace {

const std::vector<double> T13 = {20, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200};

// EN 1993-1-2 Annex C, C.2: the stainless curve written from the standard.
double stainlessEN(double eps, double E, double f02, double fu, double Ect, double epsu) {
  const double ec = f02 / E + 0.002;
  if (eps <= ec) {
    const double b = (1 - ec * Ect / f02) * E * ec / (E * ec - f02);
    const double a = (E * ec - f02) / (f02 * std::pow(ec, b));
    return E * eps / (1 + a * std::pow(eps, b));
  }
  const double e = (fu - f02) * (fu - f02) / ((epsu - ec) * Ect - 2 * (fu - f02));
  const double d = std::sqrt(e * (epsu - ec) * Ect + e * e);
  const double c = std::sqrt((epsu - ec) * (epsu - ec + e / Ect));
  return f02 - e + (d / c) * std::sqrt(c * c - (epsu - eps) * (epsu - eps));
}

const char* const GRADES[] = {"SLS1.4301", "SLS1.4401", "SLS1.4404", "SLS1.4571",
                              "SLS1.4003", "SLS1.4462", "SLS1.4311"};

}  // namespace

// EN 1993-1-2 Table C.1, k0.2p and ku of each grade (1.4404 on the 1.4401
// rows; 1.4311 given at 20, 200, 400, 600 and from 800 °C on, linear
// between), kE common to all. Above 1199.5 °C the program keeps 1e-4.
TEST(StainlessFactors, TableC1ForEveryGrade) {
  const double kE[] = {1, 0.96, 0.92, 0.88, 0.84, 0.80, 0.76, 0.71, 0.63, 0.45, 0.20, 0.10, 0};
  struct Rows {
    const char* name;
    double k02[13], ku[13];
  };
  const Rows rows[] = {
      {"SLS1.4301", {1, 0.82, 0.68, 0.64, 0.60, 0.54, 0.49, 0.40, 0.27, 0.14, 0.06, 0.03, 0},
       {1, 0.87, 0.77, 0.73, 0.72, 0.67, 0.58, 0.43, 0.27, 0.15, 0.07, 0.03, 0}},
      {"SLS1.4401", {1, 0.88, 0.76, 0.71, 0.66, 0.63, 0.61, 0.51, 0.40, 0.19, 0.10, 0.05, 0},
       {1, 0.93, 0.87, 0.84, 0.83, 0.79, 0.72, 0.55, 0.34, 0.18, 0.09, 0.04, 0}},
      {"SLS1.4404", {1, 0.88, 0.76, 0.71, 0.66, 0.63, 0.61, 0.51, 0.40, 0.19, 0.10, 0.05, 0},
       {1, 0.93, 0.87, 0.84, 0.83, 0.79, 0.72, 0.55, 0.34, 0.18, 0.09, 0.04, 0}},
      {"SLS1.4571", {1, 0.89, 0.83, 0.77, 0.72, 0.69, 0.66, 0.59, 0.50, 0.28, 0.15, 0.075, 0},
       {1, 0.88, 0.81, 0.80, 0.80, 0.77, 0.71, 0.57, 0.38, 0.22, 0.11, 0.055, 0}},
      {"SLS1.4003", {1, 1, 1, 0.98, 0.91, 0.80, 0.45, 0.19, 0.13, 0.10, 0.07, 0.035, 0},
       {1, 0.94, 0.88, 0.86, 0.83, 0.81, 0.42, 0.21, 0.12, 0.11, 0.09, 0.045, 0}},
      {"SLS1.4462", {1, 0.91, 0.80, 0.75, 0.72, 0.65, 0.56, 0.37, 0.26, 0.10, 0.03, 0.015, 0},
       {1, 0.93, 0.85, 0.83, 0.82, 0.71, 0.57, 0.38, 0.29, 0.12, 0.04, 0.02, 0}},
  };
  for (const Rows& g : rows) {
    const Law law = lawOfName(g.name);
    for (std::size_t i = 0; i < 12; ++i) {  // 1200 °C: the floor below
      const StainlessFactors k = stainlessFactors(law, T13[i]);
      EXPECT_NEAR(k.kE, kE[i], 1e-12) << g.name << " " << T13[i];
      EXPECT_NEAR(k.k02, g.k02[i], 1e-12) << g.name << " " << T13[i];
      EXPECT_NEAR(k.ku, g.ku[i], 1e-12) << g.name << " " << T13[i];
    }
  }
  const Law l4311 = Law::SLS1_4311;
  const double t4311[] = {20, 200, 400, 600, 800, 900, 1000, 1100};
  const double k02[] = {1, 0.792, 0.717, 0.623, 0.34, 0.14, 0.06, 0.03};
  const double ku[] = {1, 0.80, 0.733, 0.627, 0.347, 0.15, 0.07, 0.03};
  for (int i = 0; i < 8; ++i) {
    EXPECT_NEAR(stainlessFactors(l4311, t4311[i]).k02, k02[i], 1e-12) << t4311[i];
    EXPECT_NEAR(stainlessFactors(l4311, t4311[i]).ku, ku[i], 1e-12) << t4311[i];
  }
  EXPECT_NEAR(stainlessFactors(l4311, 100).k02, 1 - 0.208 * 80 / 180, 1e-12);
  EXPECT_NEAR(stainlessFactors(l4311, 500).ku, (0.733 + 0.627) / 2, 1e-12);
  // Ect/E and eps_u of the grades (the program's single-precision values).
  EXPECT_NEAR(stainlessFactors(Law::SLS1_4301, 150).kEct, 0.035, 1e-8);
  EXPECT_NEAR(stainlessFactors(Law::SLS1_4462, 20).kEct, 0.10, 1e-8);
  EXPECT_NEAR(stainlessFactors(Law::SLS1_4462, 650).epsu, 0.175, 1e-7);
  EXPECT_NEAR(stainlessFactors(Law::SLS1_4003, 350).epsu, 0.175, 1e-7);
  EXPECT_NEAR(stainlessFactors(l4311, 900).epsu, 0.3, 1e-7);
  EXPECT_NEAR(stainlessFactors(l4311, 950).epsu, 0.2, 1e-7);
  const StainlessFactors top = stainlessFactors(Law::SLS1_4301, 1199.6);
  EXPECT_EQ(top.kE, 1e-4);
  EXPECT_EQ(top.k02, 1e-4);
  EXPECT_EQ(top.ku, 1e-4);
  EXPECT_NEAR(top.kEct, 0.02, 1e-8);
}

// The point's record at temperature and the curve of Annex C, C.2, through
// the stress stage; the thermal strain of C.3.1.
TEST(StainlessLaw, CurveAndThermalStrainOfAnnexC) {
  for (const char* name : GRADES) {
    for (double T : {20.0, 450.0, 800.0}) {
      SCOPED_TRACE(std::string(name) + " " + std::to_string(T));
      LawPoint l(name, {2e11, 0.3, 300e6, 560e6});
      GLOBPAR.EPSTH = true;
      l.at(T);
      const StainlessFactors k = stainlessFactors(lawOfName(name), T);
      const double E = 2e11 * k.kE, f02 = 300e6 * k.k02, fu = 560e6 * k.ku, Ect = 2e11 * k.kEct;
      EXPECT_DOUBLE_EQ(l.pt(1), E);
      EXPECT_DOUBLE_EQ(l.pt(2), f02);
      EXPECT_DOUBLE_EQ(l.pt(3), fu);
      EXPECT_DOUBLE_EQ(l.pt(4), Ect);
      EXPECT_EQ(l.pt(5), k.epsu);
      const double th = (16 + 4.79e-3 * T - 1.243e-6 * T * T) * (T - 20) * 1e-6;
      EXPECT_NEAR(l.pt(17), th, 1e-15);
      const double ec = f02 / E + 0.002;
      // The stress stage reads the total strain less the thermal strain.
      auto mech = [&](double e, double* et = nullptr) { return l.stress(th + e, et); };
      for (double e : {0.3 * ec, ec, 0.05, 0.9 * k.epsu}) {
        EXPECT_NEAR(mech(e), stainlessEN(e, E, f02, fu, Ect, k.epsu), 1e-6 * f02) << e;
        EXPECT_NEAR(mech(-e), -stainlessEN(e, E, f02, fu, Ect, k.epsu), 1e-6 * f02) << e;
      }
      double et;
      EXPECT_NEAR(mech(ec, &et), f02, 1e-6 * f02);
      EXPECT_NEAR(et, Ect, 1e-6 * E);
      EXPECT_NEAR(mech(k.epsu), fu, 1e-6 * fu);
      EXPECT_EQ(mech(k.epsu * 1.001), 0.0);
    }
  }
  GLOBPAR.EPSTH = false;
  EXPECT_EQ(stainlessThermalStrain(500), 0.0);
}

// The reload-strain limit: the program's values by hand, and for every
// grade, on both branches, hot and cold, a point of the envelope within the
// search's tolerance of the reloading line.
TEST(StainlessLaw, ReloadLimitLiesOnTheEnvelope) {
  LawPoint a("SLS1.4301", {2e11, 0.3, 230e6, 540e6});
  for (double e : {0.001, -0.001, 0.0}) {
    a.pt(16) = e;
    a.at(20);
    EXPECT_NEAR(a.pt(7), e == 0 ? 0.0 : (e > 0 ? 0.0019660 : -0.0019660), 1e-7) << e;
  }
  LawPoint d("SLS1.4462", {2e11, 0.3, 460e6, 660e6});
  d.pt(16) = 0.001;
  d.at(20);
  EXPECT_NEAR(d.pt(7), 0.0030711, 2e-7);
  for (const char* name : GRADES) {
    for (double T : {20.0, 600.0}) {
      for (double e : {2e-5, 0.0008, 0.0019, 0.003, 0.02, -0.08}) {
        LawPoint l(name, {2e11, 0.3, 300e6, 560e6});
        l.pt(16) = e;
        l.at(T);
        const double E = l.pt(1), r = l.pt(7);
        const double env = stainlessEN(std::fabs(r), E, l.pt(2), l.pt(3), l.pt(4), l.pt(5));
        EXPECT_LE(std::fabs(env - E * (std::fabs(r) - std::fabs(e))), 5e-5 * l.pt(2) * 1.0000001)
            << name << " " << T << " " << e;
        EXPECT_EQ(r < 0, e < 0);
      }
    }
  }
  // Beyond the envelope the limit is kept.
  LawPoint k("SLS1.4301", {2e11, 0.3, 230e6, 540e6});
  k.pt(7) = 0.5;
  k.pt(16) = 0.399;
  k.at(20);
  EXPECT_EQ(k.pt(7), 0.5);
}

// Reload and reversal by hand: elastic reloading along the line from the
// plastic strain is the envelope scaled by two from the reload limit; past
// the limit, the envelope.
TEST(StainlessLaw, ReloadAndReversalWithTheEnvelopeScaledByTwo) {
  LawPoint l("SLS1.4401", {2e11, 0.3, 240e6, 530e6});
  l.at(20);
  l.step(0.01);  // first loading
  const double epl = l.pt(16);
  EXPECT_NEAR(epl, 0.01 - l.pt(15) / 2e11, 1e-15);
  l.at(20);
  const double r = l.pt(7), E = l.pt(1), f02 = l.pt(2), fu = l.pt(3), Ect = l.pt(4), eu = l.pt(5);
  EXPECT_GT(r, epl);
  for (double eps : {0.009, epl, epl - 0.004, -0.004}) {
    const double x = (eps - r) / 2;
    const double ref = -2 * stainlessEN(-x, E, f02, fu, Ect, eu) + (r - epl) * E;
    EXPECT_NEAR(l.stress(eps), ref, 1e-6 * f02) << eps;
  }
  EXPECT_NEAR(l.stress(0.0105), stainlessEN(0.0105, E, f02, fu, Ect, eu), 1e-6 * f02);
  // At the limit itself the two agree.
  EXPECT_NEAR(l.stress(r), stainlessEN(r, E, f02, fu, Ect, eu), 5e-5 * f02);
}

// EN 1999-1-2: the modulus and the 0.2 % proof strength factors of each
// alloy (Table 1), the thermal strain. The program's own values: the first
// segment ends at 69.301 GPa at 50 °C (the slope 23.3e6 per °C), the modulus
// is 600 000 N/m² above 549.97 °C, the factors keep a floor above 549.8 °C
// (549.9 for two alloys), and the thermal strain is zero at 20 °C (the
// standard's -4.5e-4 gives 4e-6 there).
TEST(AluminiumFactors, ModulusStrengthsAndThermalStrainOfEN1999_1_2) {
  const double T[] = {20, 100, 150, 200, 250, 300, 350};
  const double E[] = {70e9, 67.9e9, 65.1e9, 60.2e9, 54.6e9, 47.6e9, 37.8e9};
  for (int i = 0; i < 7; ++i) EXPECT_NEAR(aluminiumModulus(T[i]), E[i], 1.0) << T[i];
  EXPECT_NEAR(aluminiumModulus(400), 28e9, 1.0);
  EXPECT_NEAR(aluminiumModulus(475), 14e9, 0.2e9);  // the standard: to 0 at 550 °C
  EXPECT_NEAR(aluminiumModulus(50), 69.301e9, 1.0);
  EXPECT_NEAR(aluminiumModulus(50.0001), 69.3e9, 1e4);
  EXPECT_EQ(aluminiumModulus(549.98), 600000.0);
  struct Alloy {
    Law law;
    double k[7];
    double floor;
  };
  const Alloy alloys[] = {{Law::AL6061_T6, {1, 0.95, 0.91, 0.79, 0.55, 0.31, 0.10}, 1e-5},
                          {Law::AL6063_T6, {1, 0.91, 0.84, 0.71, 0.38, 0.19, 0.09}, 1e-5},
                          {Law::AL5083_O, {1, 1, 0.98, 0.90, 0.75, 0.40, 0.22}, 1e-4},
                          {Law::AL5083_H12, {1, 1, 0.80, 0.60, 0.31, 0.16, 0.10}, 1e-4}};
  for (const Alloy& a : alloys) {
    for (int i = 0; i < 7; ++i) EXPECT_NEAR(aluminiumFactor(a.law, T[i]), a.k[i], 1e-12);
    EXPECT_NEAR(aluminiumFactor(a.law, 450), a.k[6] / 2, 1e-12);
    EXPECT_EQ(aluminiumFactor(a.law, 560), a.floor);
  }
  EXPECT_NEAR(aluminiumFactor(Law::AL5083_O, 549.85), 0.22 * 0.15 / 200, 1e-15);
  EXPECT_EQ(aluminiumFactor(Law::AL5083_H12, 549.85), 1e-4);
  EXPECT_NEAR(aluminiumFactor(Law::AL7020SUP, 200), 0.91, 1e-12);
  EXPECT_NEAR(aluminiumFactor(Law::AL7020INF, 250), 0.30, 1e-12);
  initGlobPar();
  GLOBPAR.EPSTH = true;
  for (double t : {20.0, 100.0, 300.0, 500.0}) {
    const double en = 0.1e-7 * t * t + 22.5e-6 * t - 4.5e-4;
    EXPECT_NEAR(aluminiumThermalStrain(t), en - (0.1e-7 * 400 + 22.5e-6 * 20 - 4.5e-4), 1e-15);
  }
  // The exponent of the other alloys, cut to one decimal.
  LawPoint h("AL5083_H12", {0, 110e6, 270e6, 0.1});
  h.at(20);
  EXPECT_EQ(h.pt(6), 3.4);
  h.at(300);
  EXPECT_EQ(h.pt(6), 2.7);
  LawPoint o("AL5083_O", {0, 110e6, 270e6, 0.1});
  o.at(20);
  EXPECT_EQ(o.pt(6), 3.5);
  LawPoint s("AL6061_T6", {0, 240e6, 260e6, 0.1});
  s.at(549.98);
  EXPECT_EQ(s.pt(1), 600000.0);
  EXPECT_EQ(s.pt(2), 240e6 * 1e-5);
}

// The aluminium envelope, its reload limits and a reversal by hand.
TEST(AluminiumLaw, EnvelopeReloadLimitAndReversal) {
  LawPoint l("AL6061_T6", {0, 240e6, 260e6, 0.1});
  l.at(20);
  const double E = 70e9, f0 = 240e6, ep = f0 / E;
  double et;
  EXPECT_NEAR(l.stress(0.4 * ep, &et), 0.4 * f0, 1e-6);
  EXPECT_EQ(et, E);
  EXPECT_NEAR(l.stress(0.5 * ep), 0.5 * f0, 1e-6);
  EXPECT_NEAR(l.stress(1.5 * ep), f0, 30);
  EXPECT_NEAR(l.stress(-1.5 * ep), -f0, 30);
  EXPECT_NEAR(l.stress(1.2 * ep, &et), f0 * (1.85 * 1.2 - 1.44 + 0.2 * 1.728 - 0.2), 30);
  EXPECT_NEAR(et, E * (1.85 - 2.4 + 0.6 * 1.44), 1e4);
  EXPECT_EQ(l.stress(0.05), 260e6);
  EXPECT_EQ(l.stress(-0.11), 0.0);
  // Reload limits on the search's curve (within its 1e-8 bracket), also for a
  // plastic strain well below half the proof strain.
  for (double e : {1e-5, 1e-4, 0.6 * ep, 0.01, -0.002}) {
    LawPoint p("AL6061_T6", {0, 240e6, 260e6, 0.1});
    p.pt(16) = e;
    p.at(20);
    const double r = std::fabs(p.pt(7));
    double cur;
    if (r <= 1.5 * ep) {
      const double y = r / ep;
      cur = r <= 0.5 * ep ? E * r : f0 * ((1.85 - y) * y + 0.2 * y * y * y - 0.2);
    } else {
      cur = (260.0 / 240.0 - 1.5 * ep * (260.0 / 240.0 - 1) / r) * f0;
    }
    EXPECT_NEAR(cur, E * (r - std::fabs(e)), 2e-8 * E) << e;
    EXPECT_GT(r, std::fabs(e));
    EXPECT_EQ(p.pt(7) < 0, e < 0);
  }
  // A reversal from the committed state: below b = |r| - 2 elim the envelope
  // scaled by two from r - 2 elim; between, elastic from the plastic strain.
  LawPoint c("AL6061_T6", {0, 240e6, 260e6, 0.1});
  c.at(20);
  c.step(0.004);
  c.at(20);
  const double epl = c.pt(16), r = c.pt(7), elim = 0.5 * ep, b = r - 2 * elim;
  EXPECT_NEAR(c.stress(r - 0.1 * elim), (r - 0.1 * elim - epl) * E, 1e-3);
  const double eps = b - 0.002;
  const double x = (eps - b) / 2 - elim;
  const double y = -x / ep;
  const double sc = -f0 * (1.85 * y - y * y + 0.2 * y * y * y - 0.2);
  EXPECT_NEAR(c.stress(eps), 2 * (E * elim + sc) + (b - epl) * E, 1e3);
  // The other alloys: the limit on their hardening curve within one step.
  LawPoint h("AL5083_H12", {0, 110e6, 270e6, 0.1});
  h.pt(16) = 0.003;
  h.at(200);
  const double Eh = h.pt(1), fh = h.pt(2), s0 = h.pt(5), n = h.pt(6);
  const double sig = (h.pt(7) - 0.003) * Eh;
  EXPECT_GE(0.002 * std::pow((sig - s0) / (fh - s0), n), 0.003);
  EXPECT_LT(0.002 * std::pow((sig - 1e6 - s0) / (fh - s0), n), 0.003);
}

// EN 1995-1-2 Annex B: moduli and strengths in compression and tension, read
// at the highest temperature and kept after cooling; brittle failure that
// lasts.
TEST(Timber, AnnexBFactorsBrittleFailureThatLasts) {
  struct Row {
    double T, kEc, kEt, kfc, kft;
  };
  for (const Row& r : {Row{20, 1, 1, 1, 1}, Row{60, 0.675, 0.75, 0.625, 0.825}, Row{100, 0.35, 0.5, 0.25, 0.65},
                       Row{200, 0.175, 0.25, 0.125, 0.325}, Row{300, 0, 0, 0, 0}, Row{400, 0, 0, 0, 0}}) {
    const TimberFactors k = timberFactors(r.T);
    EXPECT_NEAR(k.kEc, r.kEc, 1e-12) << r.T;
    EXPECT_NEAR(k.kEt, r.kEt, 1e-12) << r.T;
    EXPECT_NEAR(k.kfc, r.kfc, 1e-12) << r.T;
    EXPECT_NEAR(k.kft, r.kft, 1e-12) << r.T;
  }
  // E 11 GPa, fc 25, ft 18 N/mm²; heated to 200 °C, cooled to 20 °C.
  LawPoint l("WOODEC5", {11e9, 0.3, 25e6, 18e6});
  l.pt(17) = 0.5;
  l.at(20, 200);
  EXPECT_NEAR(l.pt(1), 11e9 * 0.175, 1e-3);
  EXPECT_NEAR(l.pt(2), 11e9 * 0.25, 1e-3);
  EXPECT_NEAR(l.pt(3), 25e6 * 0.125, 1e-6);
  EXPECT_NEAR(l.pt(4), 18e6 * 0.325, 1e-6);
  EXPECT_EQ(l.pt(17), 0.0);
  double et;
  EXPECT_NEAR(l.stress(-0.001, &et), -11e9 * 0.175 * 0.001, 1e-3);
  EXPECT_EQ(et, l.pt(1));
  EXPECT_EQ(l.pt(12), et);  // the tangent's slot
  EXPECT_NEAR(l.stress(0.001, &et), 11e9 * 0.25 * 0.001, 1e-3);
  EXPECT_EQ(et, l.pt(2));
  EXPECT_EQ(l.stress(0.003, &et), 0.0);  // beyond ft: brittle
  EXPECT_EQ(et, 0.0);
  EXPECT_EQ(l.stress(-0.002), 0.0);  // beyond fc
  // An iteration beyond the strength is not a failure; a converged step is.
  l.step(-0.001);
  EXPECT_EQ(l.pt(16), 0.0);
  l.step(0.003);
  EXPECT_EQ(l.pt(16), 1.0);
  l.at(20, 200);
  EXPECT_EQ(l.stress(-0.0001), 0.0);
  EXPECT_EQ(l.stress(0.0001), 0.0);
}

// Tangents against central differences inside every branch.
TEST(AlloyTangents, MatchCentralDifferencesOnEveryBranch) {
  struct Case {
    const char* name;
    std::vector<double> prop;
    double T, epl;
    std::vector<double> strains;
  };
  const std::vector<Case> cases = {
      {"SLS1.4301", {2e11, 0.3, 230e6, 540e6}, 20, 0, {1e-4, 0.002, -0.02, 0.3}},
      {"SLS1.4462", {2e11, 0.3, 460e6, 660e6}, 500, 0.01, {0.008, 0.0, -0.003, 0.05}},
      {"AL6061_T6", {0, 240e6, 260e6, 0.1}, 20, 0, {0.001, -0.004, 0.05}},
      {"AL6063_T6", {0, 160e6, 190e6, 0.08}, 150, 0.004, {0.005, 0.0, -0.001, -0.003}},
      {"AL5083_O", {0, 110e6, 270e6, 0.1}, 100, 0, {0.001, 0.002}},
      {"WOODEC5", {11e9, 0.3, 25e6, 18e6}, 50, 0, {-0.001, 0.001}},
  };
  for (const Case& k : cases) {
    LawPoint l(k.name, k.prop);
    l.pt(16) = k.epl;
    l.at(k.T);
    for (double e : k.strains) {
      double et;
      l.stress(e, &et);
      const double fd = l.centralDifference(e, 1e-9);
      EXPECT_NEAR(et, fd, 1e-4 * std::max(std::fabs(fd), 1e9)) << k.name << " at " << e;
    }
  }
}

// Sweeps over +-0.5 strain at 20 to 1200 °C, heated and cooled, with commits
// and new parameters between: never a NaN.
TEST(AlloySweep, NoNaNAnywhere) {
  std::vector<std::pair<std::string, std::vector<double>>> laws;
  for (const char* g : GRADES) laws.push_back({g, {2e11, 0.3, 300e6, 560e6}});
  laws.push_back({"AL6061_T6", {0, 240e6, 260e6, 0.1}});
  laws.push_back({"AL6063_T6", {0, 160e6, 190e6, 0.08}});
  laws.push_back({"AL5083_H12", {0, 110e6, 270e6, 0.1}});
  laws.push_back({"AL5083_O", {0, 110e6, 270e6, 0.1}});
  laws.push_back({"WOODEC5", {11e9, 0.3, 25e6, 18e6}});
  for (const auto& [name, prop] : laws) {
    for (double tmax : {20.0, 300.0, 600.0, 1200.0}) {
      for (double T : {20.0, tmax}) {
        LawPoint l(name, prop);
        GLOBPAR.EPSTH = true;
        l.at(T, tmax);
        for (int i = -50; i <= 50; ++i) {
          const double e = 0.01 * i * (i % 2 ? 1 : -1);
          double et;
          const double s = l.stress(e, &et);
          ASSERT_TRUE(std::isfinite(s) && std::isfinite(et)) << name << " " << T << "/" << tmax << " " << e;
          if (i % 9 == 0) {
            l.commit();
            l.at(T, tmax);
            ASSERT_FALSE(l.log.stop) << name << " " << T << " " << e;
          }
          for (int k = 1; k <= 17; ++k) ASSERT_FALSE(std::isnan(l.pt(k))) << name << " slot " << k;
        }
      }
    }
  }
}

// The reload searches end for every input: a NaN, an alloy whose proof
// strength does not exceed sigma0, and a failed square-root guard stop the
// run with their messages.
TEST(AlloyStops, ReloadSearchesThatCannotEnd) {
  struct Case {
    const char* name;
    std::vector<double> prop;
    double epl;
    std::string text;
  };
  const std::string guard = std::string("\n ERROR in subroutine MATER1              \n") +
                            "   The variable \"rloc                \" is negative.\n" +
                            "   This would create problems because its square root will be calculated.\n";
  for (const Case& k : {
           Case{"SLS1.4301", {0, 0.3, 230e6, 540e6}, 0.001,
                " ERROR from subr. MATER1.\n   The reload strain of the material \"SLS1.4301 \" cannot be found at "
                "point 1.\n"},
           Case{"AL5083_H12", {0, 100e6, 100e6, 1e-9}, 0.01,
                " ERROR from subr. MATER1.\n   The reload strain of the material \"AL5083_H12\" cannot be found at "
                "point 1.\n"},
           Case{"SLS1.4301", {2e11, 0.3, 230e6, 5e9}, 0.01, guard}}) {
    ListingCapture lst;
    LawPoint l(k.name, k.prop);
    l.pt(16) = k.epl;
    l.at(20);
    ASSERT_TRUE(l.log.stop) << k.name;
    const StopCapture s = flushAndCatch(lst, l.log);
    EXPECT_TRUE(s.stopped);
    EXPECT_EQ(s.listing.substr(0, k.text.size()), k.text);
    EXPECT_EQ(s.console.substr(0, k.text.size()), k.text);
  }
  // The same guard in the stainless envelope of the stress stage.
  ListingCapture lst;
  LawPoint l("SLS1.4301", {2e11, 0.3, 230e6, 5e9});
  l.at(20);
  ASSERT_FALSE(l.log.stop);
  l.stress(0.01);
  ASSERT_TRUE(l.log.stop);
  const StopCapture s = flushAndCatch(lst, l.log);
  EXPECT_TRUE(s.stopped);
  const std::string text = std::string("\n ERROR in subroutine SSCURVE             \n") +
                           "   The variable \"rloc_aux3           \" is negative.\n";
  EXPECT_EQ(s.listing.substr(0, text.size()), text);
  EXPECT_EQ(s.console.substr(0, text.size()), text);
}

// A residual stress of a stainless fibre, turned into an initial strain and
// a plastic strain by the reader with the grade's own values at 20 °C, comes
// back from the law at zero total strain, for every grade and several levels.
// (With the high-temperature values 0.025 and 0.15 for 1.4462 the stress
// would miss by several per cent.)
TEST(StainlessLaw, ResidualStressComesBackFromTheLaw) {
  struct G {
    const char* name;
    double fy, fu;
  };
  const double E = 2e11;
  for (const G& g : {G{"SLS1.4301", 230e6, 540e6}, G{"SLS1.4401", 240e6, 530e6}, G{"SLS1.4404", 240e6, 530e6},
                     G{"SLS1.4571", 220e6, 520e6}, G{"SLS1.4003", 280e6, 450e6}, G{"SLS1.4462", 460e6, 660e6},
                     G{"SLS1.4311", 270e6, 550e6}}) {
    const StainlessFactors k = stainlessFactors(lawOfName(g.name), 20.0);
    for (double frac : {-1.2, -0.9, -0.5, 0.2, 0.6, 0.9, 1.1}) {
      const double sr = frac * g.fy;
      const StainlessInversion inv = stainlessStrain(sr, E, g.fy, g.fu, k.kEct, k.epsu);
      ASSERT_TRUE(inv.reached) << g.name << " " << frac;
      const double plastic = inv.eps - inv.sigma / E;
      // As the reader stores them: the initial strain and the plastic strain.
      const double resifib = sr < 0 ? inv.eps : -inv.eps;
      const double epsres = sr < 0 ? -plastic : plastic;
      LawPoint l(g.name, {E, 0.3, g.fy, g.fu});
      l.pt(16) = epsres;
      l.at(20);
      EXPECT_NEAR(l.stress(-resifib), sr, 1e-4 * g.fy) << g.name << " " << frac;
    }
  }
  const StainlessInversion hot = stainlessStrain(0.9 * 460e6, E, 460e6, 660e6, 0.025, 0.15);
  LawPoint l("SLS1.4462", {E, 0.3, 460e6, 660e6});
  l.pt(16) = hot.eps - hot.sigma / E;
  l.at(20);
  EXPECT_GT(std::fabs(l.stress(hot.eps) - 0.9 * 460e6), 0.02 * 0.9 * 460e6);
}
