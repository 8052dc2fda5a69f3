// Plane-stress von Mises laws of the steel shell layers: hardening curves
// against their closed forms and the fire standard's stainless curve, return
// onto the yield surface on biaxial strain paths, consistent tangents
// against central differences, unloading and the commit.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "law_fixture.h"
#include "materials/planestress.h"
#include "materials/sscurve.h"
#include "materials/vonmises.h"

namespace torva::testing {
namespace {

struct VMPoint {
  Materials mats;
  std::vector<double> rec = std::vector<double>(27, 0.0);
  LawLog log;
  VMPoint(const std::string& name, std::vector<double> prop) : mats({{name, std::move(prop)}}) {
    initGlobPar();
    GLOBPAR.PRECISION = 1e-6;
  }
  Mat2<double> R() { return {rec.data(), 27, 1}; }
  double& operator()(int slot) { return rec[static_cast<std::size_t>(slot - 1)]; }
  void at(double T) { MATER1(mats.table, 1, T, T, {}, R(), 1, false, log); }
  std::array<double, 3> stress(std::array<double, 3> eps, std::array<double, 9>* tan = nullptr) {
    std::array<double, 3> sig{};
    std::array<double, 9> d{};
    int32_t vm = 0;
    bool le = false;
    MATER2(mats.table, 1, R(), 1, sig, d, eps, vm, le, log);
    EXPECT_FALSE(le);
    if (tan) *tan = d;
    return sig;
  }
  void commit() { MATER3(mats.table, 1, {}, R(), 1, 0.0, 2, log); }
  VMHardening hardening() {
    double nu = 0;
    const int lawvm = mats.table.law(1) == Law::PLSTRVML ? 1 : mats.table.law(1) == Law::STEELEC32D ? 2 : 3;
    return vmHardening(Vec1<double>(rec.data(), 27), lawvm, nu);
  }
};

double vonMises(const std::array<double, 3>& s) {
  return std::sqrt(s[0] * s[0] - s[0] * s[1] + s[1] * s[1] + 3 * s[2] * s[2]);
}

using Q = __float128;

TEST(VonMisesHardening, LinearAndCarbonSteelCurvesAgainstTheirClosedForms) {
  VMHardening lin;
  lin.law = 1, lin.sig0 = 300e6, lin.E = 2e11, lin.Et = 2e9;
  const double H = 2e11 * 2e9 / (2e11 - 2e9);
  for (double e : {0.0, 1e-3, 0.05})
    EXPECT_NEAR(SIGYVM2D(Q(e), lin), 300e6 + H * e, 1e-9 * 300e6);
  EXPECT_EQ(DSIGYVM2D(0.01, lin), H);

  // Carbon steel at 20 °C: starts at fp, a quarter ellipse in plastic strain
  // up to fy at 2 % total strain with zero slope, fy to 15 %, zero at 20 %.
  VMHardening cs;
  cs.law = 2, cs.E = 2.1e11, cs.sig0 = 355e6, cs.fp = 0.999 * 355e6;
  const double fy = cs.sig0, fp = cs.fp, a = 0.02 - fy / cs.E, cy = fy - fp;
  EXPECT_EQ(SIGYVM2D(Q(0), cs), fp);
  for (double e : {1e-4, 0.3 * a, 0.9 * a}) {
    const double s = SIGYVM2D(Q(e), cs);
    EXPECT_NEAR((s - fp) * (s - fp) / (cy * cy) + (e - a) * (e - a) / (a * a), 1.0, 1e-9) << e;
  }
  EXPECT_NEAR(SIGYVM2D(Q(a), cs) + 0.0, fy, 1e-6);
  EXPECT_NEAR(a + fy / cs.E, 0.02, 1e-15);
  EXPECT_NEAR(DSIGYVM2D(a * (1 - 1e-9), cs), 0.0, 1e-3 * fy);
  EXPECT_EQ(SIGYVM2D(Q(0.1), cs), fy);
  EXPECT_EQ(DSIGYVM2D(0.1, cs), 0.0);
  // Total strain of 15 % and of 20 %.
  EXPECT_NEAR(SIGYVM2D(Q(0.15 - fy / cs.E) + Q(1e-9), cs), fy, 1e-6 * fy);
  EXPECT_NEAR(SIGYVM2D(Q(0.20), cs), 0.0, 1e-6 * fy);
  const double e175 = 0.175 - 0.5 * fy / cs.E;  // half way down: fy/2 at 17.5 %
  EXPECT_NEAR(SIGYVM2D(Q(e175), cs), 0.5 * fy, 1e-6 * fy);
  EXPECT_EQ(DSIGYVM2D(0.17, cs), -fy / (fy / cs.E + 0.05));
}

TEST(VonMisesHardening, StainlessCurveFollowsTheStandardsAnnexCurveBetweenProofAndUltimateStrain) {
  // Grade 1.4401 at 20 °C: E 200 GPa, f0.2 240 MPa, fu 530 MPa, Ect 0.05 E,
  // eps_u 0.40 (EN 1993-1-2 Table C.1).
  VMHardening s;
  s.law = 3, s.E = s.E3 = 2e11, s.fp = 240e6, s.fu = 530e6, s.Ect = 0.05 * 2e11, s.epsu = 0.4;
  const double ec = s.fp / s.E + 0.002;
  for (double ep : {0.0021, 0.01, 0.1, 0.3, 0.39}) {
    const double sig = SIGYVM2D(Q(ep), s);
    const double et = ep + sig / s.E;
    ASSERT_GT(et, ec);
    double ET = 0, ref = 0;
    SSCURVE(et, s.E, s.Ect, s.fp, s.fu, ec, s.epsu, ET, ref);
    EXPECT_NEAR(sig, ref, 1e-6 * s.fp) << ep;
    // Its slope in plastic strain: ET / (1 - ET / E).
    EXPECT_NEAR(DSIGYVM2D(ep, s), ET / (1 - ET / s.E), 1e-4 * std::fabs(ET) + 1.0) << ep;
  }
  // The fitted start: 0.001 f0.2 at zero, within 2e-6 f0.2 of f0.2 at the
  // switch.
  EXPECT_NEAR(SIGYVM2D(Q(0), s), 0.001 * s.fp, 1e-9 * s.fp);
  EXPECT_NEAR(SIGYVM2D(Q(0.002) - Q(1e-12), s), s.fp, 2e-6 * s.fp);
  // Beyond eps_u - fu/E the stress falls at -10 fu per unit total strain.
  const double end = s.epsu - s.fu / s.E;
  EXPECT_NEAR(SIGYVM2D(Q(end), s), s.fu, 1e-9 * s.fu);
  const double d = 0.01;
  const double s2 = SIGYVM2D(Q(end + d), s);
  EXPECT_NEAR((s2 - s.fu) / (d + (s2 - s.fu) / s.E), -10 * s.fu, 1e-6 * s.fu);
}

struct Path {
  const char* name;
  std::array<double, 3> first, second;
};
const double D0 = 1e-3;
const Path PATHS[] = {{"uniaxial strain", {D0, 0, 0}, {D0, 0, 0}},
                      {"equibiaxial", {D0, D0, 0}, {D0, D0, 0}},
                      {"pure shear", {0, 0, 2 * D0}, {0, 0, 2 * D0}},
                      {"tension-compression", {D0, -D0, 0}, {D0, -D0, 0}},
                      {"turn", {D0, 0, 0}, {-D0, D0, D0}}};

struct LawCase {
  std::string name;
  std::vector<double> prop;
  double T;
};
const LawCase LAWS[] = {{"PLSTRVML", {2.1e11, 0.3, 355e6, 2e9}, 20},
                        {"STEELEC32D", {2.1e11, 0.3, 355e6, 1000, 0}, 500},
                        {"SS1.44012D", {2e11, 0.3, 240e6, 530e6, 2000, 0}, 20},
                        {"SS1.43012D", {2e11, 0.3, 230e6, 540e6, 2000, 0}, 600}};

TEST(VonMisesLaw, EndsOnTheYieldSurfaceOnBiaxialPathsAndCommitsThePlasticStrain) {
  for (const LawCase& law : LAWS)
    for (const Path& path : PATHS) {
      VMPoint p(law.name, law.prop);
      p.at(law.T);
      const VMHardening h = p.hardening();
      bool yielded = false;
      for (int step = 0; step < 16; ++step) {
        const auto inc = step < 8 ? path.first : path.second;
        const auto s = p.stress(inc);
        ASSERT_FALSE(p.log.stop) << law.name << " " << path.name;
        const double sy = SIGYVM2D(Q(p(23)), h);
        if (p(23) > p(16)) {
          yielded = true;
          EXPECT_NEAR(vonMises(s), sy, 10.0) << law.name << " " << path.name << " step " << step;
        } else {
          EXPECT_LE(vonMises(s), sy) << law.name << " " << path.name;
        }
        p.commit();
        // Plastic strain = total strain less the elastic strain of the stress.
        const double nu = p.mats.table.law(1) == Law::PLSTRVML || p.mats.table.law(1) == Law::STEELEC32D
                              ? p(2) : p(6);
        const double E = p(1);
        EXPECT_NEAR(p(9), p(13) - (s[0] - nu * s[1]) / E, 1e-12);
        EXPECT_NEAR(p(11), p(15) - 2 * (1 + nu) / E * s[2], 1e-12);
        EXPECT_EQ(p(17), 0.0);
      }
      EXPECT_TRUE(yielded) << law.name << " " << path.name;
    }
}

TEST(VonMisesLaw, ConsistentTangentMatchesCentralDifferencesOnEveryBranch) {
  struct Case {
    LawCase law;
    std::array<double, 3> pre;  // committed before
    std::array<double, 3> inc;  // increment at which the tangent is taken
  };
  const std::vector<Case> cases = {
      {LAWS[0], {0, 0, 0}, {5e-4, 1e-4, 0}},            // elastic
      {LAWS[0], {3e-3, 0, 0}, {1e-3, 5e-4, 1e-3}},      // linear hardening
      {LAWS[1], {0, 0, 0}, {1e-3, 2e-4, 1e-3}},         // carbon steel, ellipse
      {LAWS[1], {5e-2, 0, 0}, {1e-3, 0, 5e-4}},         // plateau
      {LAWS[1], {0.17, 0, 0}, {1e-3, 0, 0}},            // descending
      {LAWS[2], {1e-3, 0, 0}, {5e-4, 0, 2e-4}},         // stainless, fitted start
      {LAWS[2], {2e-2, 0, 0}, {1e-3, 2e-4, 5e-4}},      // stainless, ellipse
      {LAWS[2], {0.4, 0, 0}, {1e-3, 2e-4, 5e-4}},       // stainless, descending
  };
  for (const Case& k : cases) {
    VMPoint p(k.law.name, k.law.prop);
    p.at(k.law.T);
    // Reach the branch in small committed steps.
    const int n = 50;
    for (int i = 0; i < n; ++i) {
      p.stress({k.pre[0] / n, k.pre[1] / n, k.pre[2] / n});
      p.commit();
    }
    std::array<double, 9> D{};
    p.stress(k.inc, &D);
    if (k.pre[0] == 0.4) {  // past the end of the stainless ellipse
      EXPECT_LT(DSIGYVM2D(p(23), p.hardening()), 0.0);
    }
    const double E = p(1);
    for (int j = 0; j < 3; ++j) {
      const double hstep = 1e-6;
      auto a = k.inc, b = k.inc;
      a[j] += hstep;
      b[j] -= hstep;
      const auto sa = p.stress(a), sb = p.stress(b);
      for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(D[i + 3 * j], (sa[i] - sb[i]) / (2 * hstep), 2e-4 * E)
            << k.law.name << " pre " << k.pre[0] << " D(" << i << "," << j << ")";
    }
  }
}

TEST(VonMisesLaw, UnloadingIsElasticAndAnIterationBackInsideKeepsKappa) {
  VMPoint p("PLSTRVML", {2.1e11, 0.3, 355e6, 2e9});
  p.at(20);
  const auto s1 = p.stress({4e-3, 0, 0});
  EXPECT_GT(p(23), 0.0);
  // An iteration of the same step that stays elastic.
  std::array<double, 9> D{};
  p.stress({1e-4, 0, 0}, &D);
  EXPECT_EQ(p(23), p(16));
  EXPECT_EQ(D, planeStressD(2.1e11, 0.3));
  p.stress({4e-3, 0, 0});
  p.commit();
  const double kappa = p(16);
  EXPECT_GT(kappa, 0.0);
  const auto s2 = p.stress({-2e-4, 0, 0}, &D);
  EXPECT_EQ(D, planeStressD(2.1e11, 0.3));
  EXPECT_EQ(p(23), kappa);
  const double c = 2.1e11 / (1 - 0.09);
  EXPECT_NEAR(s2[0], s1[0] - c * 2e-4, 1e-6 * 355e6);
  EXPECT_NEAR(s2[1], s1[1] - 0.3 * c * 2e-4, 1e-6 * 355e6);
  // A zero increment from a virgin point: zero stress, D, kappa 0.
  VMPoint v("STEELEC32D", {2.1e11, 0.3, 355e6, 1000, 0});
  v.at(20);
  const auto z = v.stress({0, 0, 0}, &D);
  EXPECT_EQ(z, (std::array<double, 3>{0, 0, 0}));
  EXPECT_EQ(D, planeStressD(2.1e11, 0.3));
  EXPECT_EQ(v(23), 0.0);
}

}  // namespace
}  // namespace torva::testing

namespace torva::testing {
namespace {

TEST(VonMisesLaw, NoRootAfterFortyPassesAndASingularReturnStop) {
  // A point past the end of the carbon-steel curve has a negative yield
  // stress: the multiplier has no root.
  {
    ListingCapture lst;
    VMPoint p("STEELEC32D", {2.1e11, 0.3, 355e6, 1000, 0});
    p.at(20);
    p(16) = 0.25;
    std::array<double, 3> sig{}, eps = {1e-3, 0, 0};
    std::array<double, 9> d{};
    int32_t vm = 0;
    bool le = false;
    MATER2(p.mats.table, 1, p.R(), 1, sig, d, eps, vm, le, p.log);
    EXPECT_TRUE(le);
    EXPECT_FALSE(p.log.stop);
    EXPECT_EQ(p(23), 0.0);  // the record is not written
    // Every Newton step that would make the multiplier negative is halved
    // and reported; after 40 passes the three lines of the failure.
    const auto& L = p.log.lines;
    ASSERT_GE(L.size(), 5u);
    EXPECT_EQ(L[0].text.rfind("  rtnewt1<0. rtnewt, dx:", 0), 0u);
    const std::size_t n = L.size();
    EXPECT_TRUE(L[n - 4].console && !L[n - 4].listing);
    EXPECT_EQ(L[n - 4].text, " rtnewt exceeded maximum iterations");
    EXPECT_TRUE(L[n - 3].listing);
    EXPECT_EQ(L[n - 3].text, " rtnewt exceeded maximum iterations");
    EXPECT_EQ(L[n - 2].text, " Lerror returned from RTNEWT to VONMIS2D.");
    EXPECT_EQ(L[n - 1].text, " Lerror returned from VONMIS2D to MATER2.");
    EXPECT_EQ(sig, (std::array<double, 3>{0, 0, 0}));
  }
  // det = 0 in the return: E = 1, nu = 0 and dl / (2 sy) = -1/3 cancel the
  // shear term.
  {
    ListingCapture lst;
    LawLog log;
    const std::array<double, 9> D = planeStressD(1.0, 0.0);
    const std::array<double, 3> str = {1, 1, 1};
    std::array<double, 3> s{};
    SIGF(-1.5, D, str, 1.0, s, log);
    const StopCapture c = flushAndCatch(lst, log);
    EXPECT_TRUE(c.stopped);
    const std::string text =
        " Warning de SIGF : Probleme dans l\"inversion de la matrice, valeur trop petite :    "
        "0.000000000000000E+00\n Erreur de SIGF dtmA = 0.0D0, program STOP\n";
    EXPECT_EQ(c.listing, text);
    EXPECT_EQ(c.console, text);
  }
}


// A trial state within 1 N/m² above the yield stress is plastic with a zero
// multiplier: the trial stress, kappa unchanged, and the elastic-plastic
// tangent D - (D n)(n' D)/(n' D n + H'); 0.5 N/m² below it, elastic.
TEST(VonMisesLaw, TrialJustAboveTheYieldStressIsPlasticWithZeroMultiplier) {
  const double E = 2.1e11, nu = 0.3, s0 = 355e6, Et = 2e9, H = E * Et / (E - Et);
  for (double over : {0.5, -0.5}) {
    VMPoint p("PLSTRVML", {E, nu, s0, Et});
    p.at(20);
    const double sx = s0 + over;
    std::array<double, 9> T{};
    const auto s = p.stress({sx / E, -nu * sx / E, 0}, &T);  // uniaxial stress sx
    const auto D = planeStressD(E, nu);
    EXPECT_NEAR(s[0], sx, 1e-6);
    EXPECT_NEAR(s[1], 0.0, 1e-6);
    EXPECT_EQ(s[2], 0.0);
    EXPECT_EQ(p(23), 0.0);
    if (over < 0) {
      EXPECT_EQ(T, D);
      continue;
    }
    // n = P sigma / (2 sigma_y) with sigma_y = s0.
    const std::array<double, 3> n = {(2 * s[0] - s[1]) / (2 * s0), (2 * s[1] - s[0]) / (2 * s0), 6 * s[2] / (2 * s0)};
    std::array<double, 3> Dn{};
    for (int i = 0; i < 3; ++i) Dn[i] = D[i] * n[0] + D[i + 3] * n[1] + D[i + 6] * n[2];
    const double nDn = n[0] * Dn[0] + n[1] * Dn[1] + n[2] * Dn[2];
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(T[i + 3 * j], D[i + 3 * j] - Dn[i] * Dn[j] / (nDn + H), 1e-9 * E) << i << "," << j;
  }
}

// The tangent's return matrix A = I + dl/(2 sy) D P. VONMIS2D forms the
// same matrix in the return first, so a singular one stops there; the
// tangent's own stop and warning are driven here directly.
TEST(VonMisesLaw, SingularTangentMatrixStopsAndANearlySingularOneWarns) {
  const std::array<double, 3> sig = {1, 1, 1};
  // E = 1, nu = 0 and dl/(2 sy) = -1/3 cancel the shear row: det = 0.
  {
    ListingCapture lst;
    LawLog log;
    std::array<double, 9> DTAN{};
    vonMisesTangent(planeStressD(1.0, 0.0), sig, -1.5, 1.0, 0.0, DTAN, log);
    const StopCapture c = flushAndCatch(lst, log);
    EXPECT_TRUE(c.stopped);
    EXPECT_EQ(c.listing, "     Probleme dans l\"inversion de la matrice\n");
    EXPECT_EQ(c.console, " Probleme dans l\"inversion de la matrice dtma = 0\n");
  }
  // E = 3, nu = 0.5 make D P = 6 I; dl/(2 sy) = -43691/2^18 makes A =
  // -2^-17 I, det = -2^-51 = -4.44089209850062616e-16: two warning lines,
  // to the console and then to the listing, and the tangent goes on.
  {
    ListingCapture lst;
    LawLog log;
    std::array<double, 9> DTAN{};
    vonMisesTangent(planeStressD(3.0, 0.5), sig, -1.0, 43691.0 / 131072.0, 0.0, DTAN, log);
    ASSERT_EQ(log.lines.size(), 4u);
    EXPECT_TRUE(log.lines[0].console && log.lines[1].console && !log.lines[0].listing && !log.lines[1].listing);
    EXPECT_TRUE(log.lines[2].listing && log.lines[3].listing && !log.lines[2].console && !log.lines[3].console);
    const StopCapture c = flushAndCatch(lst, log);
    EXPECT_FALSE(c.stopped);
    const std::string text =
        " WARNING !!! From Vonmis2d, dtma too small\n"
        " DTMA smaller than 1.0D-10, Dtma =   -4.440892098500626E-16\n";
    EXPECT_EQ(c.listing, text);
    EXPECT_EQ(c.console, text);
    for (double v : DTAN) EXPECT_TRUE(std::isfinite(v));
  }
}

}  // namespace
}  // namespace torva::testing

namespace torva::testing {
namespace {

// Yield stresses of laws 1 and 2 against an offline evaluation in 60-digit
// decimal arithmetic of the same expressions (the parameter terms E Et/(E -
// Et), fy/E, 0.02 - fy/E, cy/a and a² in double), rounded to the nearest
// double: the quadruple-precision evaluation must give the same double.
TEST(VonMisesHardening, YieldStressIsTheNearestDoubleOfAHighPrecisionEvaluation) {
  VMHardening lin;
  lin.law = 1, lin.sig0 = 355e6, lin.E = 2.1e11, lin.Et = 2e9;
  VMHardening cs;
  cs.law = 2, cs.E = 2.1e11, cs.sig0 = 355e6, cs.fp = 0.999 * 355e6;
  struct Case {
    const VMHardening* h;
    double ep, expected;
  };
  for (const Case& k : {Case{&lin, 1e-3, 357019230.7692308}, Case{&lin, 0.0123456789, 379928774.7019231},
                        Case{&lin, 0.3, 960769230.7692307}, Case{&cs, 1e-4, 354682051.94623345},
                        Case{&cs, 0.007, 354924181.0065027}, Case{&cs, 0.0175, 354999652.8510079},
                        Case{&cs, 0.16, 274712114.2330723}, Case{&cs, 0.19, 68678028.55826807}})
    EXPECT_EQ(SIGYVM2D(Q(k.ep), *k.h), k.expected) << "law " << k.h->law << " ep " << k.ep;
}

}  // namespace
}  // namespace torva::testing

namespace torva::testing {
namespace {

// The hardening laws driven along a uniaxial stress path through the whole
// plane-stress law, as a shell layer calls it: each step imposes the strain
// increment in x, finds the transverse increment that leaves sigma_y = 0 by
// Newton iterations on the returned tangent (gamma = 0, so tau stays 0) and
// commits. With associated von Mises flow the plastic strain is then
// (1, -1/2, 0) times the equivalent plastic strain, so the point must follow
// the law's uniaxial curve in total strain.

// EN 1993-1-2 Table 3.1, the carbon-steel stress-strain relation at
// temperature (strain limits 2 %, 15 %, 20 %).
double ec3Stress(double eps, double E, double fy, double fp) {
  const double ep = fp / E, ey = 0.02, et = 0.15, eu = 0.20;
  if (eps <= ep) return E * eps;
  if (eps < ey) {
    const double c = (fy - fp) * (fy - fp) / ((ey - ep) * E - 2 * (fy - fp));
    const double a = std::sqrt((ey - ep) * (ey - ep + c / E));
    const double b = std::sqrt(c * (ey - ep) * E + c * c);
    return fp - c + (b / a) * std::sqrt(a * a - (ey - eps) * (ey - eps));
  }
  if (eps <= et) return fy;
  return fy * (1 - (eps - et) / (eu - et));
}

// Reference of a point of the uniaxial curve: the stress s reached at total
// equivalent strain et, compared with the law's curve. Law 1: the bilinear
// line. Law 2: a quarter ellipse in plastic strain from (0, fp) to
// (0.02 - fy/E, fy), fy to 15 % total strain, linear to zero at 20 %; and
// the EN 1993-1-2 curve, which it equals outside the elliptic range and
// follows to 0.65 % of fy inside it. Law 3: the EN 1993-1-2 Annex C curve
// between the proof strain and the ultimate strain, -10 fu per unit strain
// beyond it; below the proof strain the law's start is a fit of that curve.
struct CurvePoint {
  double ref;        // reference stress
  double tolerance;  // N/m²
  const char* branch;
};

CurvePoint lawCurve(int law, Vec1<double> r, double et, double s) {
  const double E = r(1);
  const double ep = et - s / E;  // equivalent plastic strain of the point
  if (law == 1) {
    const double s0 = r(3), Et = r(4);
    if (et <= s0 / E) return {E * et, 1e-6 * s0, "elastic"};
    return {s0 + Et * (et - s0 / E), 1e-6 * s0, "linear hardening"};
  }
  if (law == 2) {
    const double fy = r(3), fp = r(4), a = 0.02 - fy / E;
    if (et <= fp / E) return {E * et, 1e-6 * fy, "elastic"};
    if (ep < a) return {fp + (fy - fp) / a * std::sqrt(a * a - (ep - a) * (ep - a)), 1e-6 * fy, "ellipse"};
    return {ec3Stress(et, E, fy, fp), 1e-6 * fy, et <= 0.15 ? "plateau" : "descending"};
  }
  const double f02 = r(2), fu = r(3), Ect = r(4), eu = r(5);
  const double ec = f02 / E + 0.002;
  if (et <= 0.001 * f02 / E) return {E * et, 1e-6 * f02, "elastic"};
  if (et > eu) return {fu * (1 - 10 * (et - eu)), 1e-6 * fu, "descending"};
  double ET = 0, ref = 0;
  SSCURVE(et, E, Ect, f02, fu, ec, eu, ET, ref);
  if (et > ec) return {ref, 1e-6 * fu, "ellipse"};
  // The fitted start ends within 1.3e-6 f0.2 of f0.2 at the proof strain
  // and follows the standard's first branch to 1.2 % of f0.2 below it.
  return {ref, et > ec - 2e-8 ? 2e-6 * f02 : 0.012 * f02, "fitted start"};
}

// The branches of each law in the order a path crosses them.
std::vector<std::string> allBranches(int law) {
  if (law == 1) return {"elastic", "linear hardening"};
  if (law == 2) return {"elastic", "ellipse", "plateau", "descending"};
  return {"elastic", "fitted start", "ellipse", "descending"};
}

int lawIndex(const VMPoint& p) {
  const Law l = p.mats.table.law(1);
  return l == Law::PLSTRVML ? 1 : l == Law::STEELEC32D ? 2 : 3;
}

// One step of the uniaxial stress path: dey is the guess of the transverse
// increment on entry and the increment found on exit.
std::array<double, 3> uniaxialStep(VMPoint& p, double dex, double& dey, double tol) {
  std::array<double, 3> inc = {dex, dey, 0}, s{};
  std::array<double, 9> D{};
  int it = 0;
  for (; it < 30; ++it) {
    s = p.stress(inc, &D);
    if (std::fabs(s[1]) < tol) break;
    inc[1] -= s[1] / D[4];
  }
  EXPECT_LT(it, 30) << "sigma_y not brought to zero";
  p.commit();
  dey = inc[1];
  return s;
}

struct PathLaw {
  std::string name;
  std::vector<double> prop;
  std::vector<double> temperatures;
  double end;  // last total strain of the path
};

const PathLaw PATH_LAWS[] = {
    {"PLSTRVML", {2.1e11, 0.3, 355e6, 2e9}, {20, 600}, 0.05},
    {"STEELEC32D", {2.1e11, 0.3, 355e6, 1000, 0}, {20, 400, 600, 800}, 0.195},
    {"SS1.44012D", {2e11, 0.3, 240e6, 530e6, 2000, 0}, {20, 600}, 0.0},  // 0: eps_u + 0.03
    {"SS1.43012D", {2e11, 0.3, 230e6, 540e6, 2000, 0}, {400, 800}, 0.0}};

// Total strains of the path: half the strain of first yield, then fine
// steps through the start of yielding and coarser ones beyond; `near`
// itself takes the place of the steps within 5e-8 of it.
std::vector<double> strainSchedule(double firstYield, double end, double near) {
  std::vector<double> e = {0.5 * firstYield};
  double x = 0;
  while (x < end - 1e-12) {
    const double next = std::min(x + (x < 0.004 ? 2e-4 : x < 0.03 ? 1e-3 : 5e-3), end);
    if (x < near && near <= next) e.push_back(near);
    if (std::fabs(next - near) > 5e-8) e.push_back(next);
    x = next;
  }
  return e;
}

TEST(VonMisesUniaxialStress, EveryHardeningLawFollowsItsUniaxialCurveAtSeveralTemperatures) {
  for (const PathLaw& law : PATH_LAWS)
    for (double T : law.temperatures) {
      VMPoint p(law.name, law.prop);
      p.at(T);
      const int li = lawIndex(p);
      const double E = p(1), nu = li == 3 ? p(6) : p(2);
      const double end = law.end > 0 ? law.end : p(5) + 0.03;
      const double scale = li == 3 ? p(2) : p(3);
      double ex = 0, ey = 0, dey = -nu * 2e-4, prev = 2e-4, maxEc3 = 0, kappa = 0, bound = 0;
      std::vector<std::string> branches;
      // First yield: sigma_0, fp, or 0.001 f0.2 of the stainless start.
      const double firstYield = (li == 1 ? p(3) : li == 2 ? p(4) : 0.001 * p(2)) / E;
      // Just below the proof strain, and no step at it: the law's start and
      // its ellipse meet with a step of 1.3e-6 f0.2 there, which leaves the
      // multiplier without root for strains within about 1e-9 below it.
      const double nearProof = li == 3 ? p(2) / E + 0.002 - 1e-8 : 0.0;
      for (double target : strainSchedule(firstYield, end, nearProof)) {
        const double dex = target - ex;
        dey *= dex / prev;  // the last step's ratio as the guess
        prev = dex;
        const auto s = uniaxialStep(p, dex, dey, 1e-9 * scale);
        ex = target;
        ey += dey;
        const std::string where = law.name + " at " + std::to_string(T) + " eps_x " + std::to_string(ex);
        EXPECT_EQ(s[2], 0.0) << where;
        const CurvePoint c = lawCurve(li, p.R().col(1), ex, s[0]);
        EXPECT_NEAR(s[0], c.ref, c.tolerance) << where << " (" << c.branch << ")";
        if (branches.empty() || branches.back() != c.branch) branches.push_back(c.branch);
        // Plastic flow keeps the volume: eps_y = -nu sigma/E - ep/2, and
        // the equivalent plastic strain is the axial plastic strain.
        const double ep = ex - s[0] / E;
        // (to the root finder's tolerance: each step's plastic strain is the
        // multiplier times s/sigma_y, and |s - sigma_y| < 10 N/m²)
        bound += (p(16) - kappa) * 10.0 / std::fabs(s[0]);
        kappa = p(16);
        EXPECT_NEAR(p(16), ep, 1e-12 + bound) << where;
        EXPECT_NEAR(ey, -nu * s[0] / E - ep / 2, 1e-11 + 1e-9 * ep) << where;
        if (li == 2) {
          // Against the standard's own curve.
          const double d = std::fabs(s[0] - ec3Stress(ex, E, p(3), p(4))) / p(3);
          maxEc3 = std::max(maxEc3, d);
          if (ex <= p(4) / E || ex >= 0.02) {
            EXPECT_LT(d, 1e-6) << where;
          }
        }
      }
      if (li == 2) {
        EXPECT_LT(maxEc3, 0.0065) << T;
      }
      EXPECT_EQ(branches, allBranches(li)) << law.name << " at " << T;
    }
}


// Pure shear: with the strain increments (0, 0, dgamma) the stress stays
// (0, 0, tau), yielding starts at tau = sigma_y(0)/sqrt(3), and then tau =
// sigma_y/sqrt(3) with the plastic shear strain sqrt(3) times the
// equivalent plastic strain: (tau sqrt(3), ep + tau sqrt(3)/E) lies on the
// uniaxial curve, ep = (gamma - tau/G)/sqrt(3).
TEST(VonMisesPureShear, ShearStressIsTheYieldStressOverRootThree) {
  const double r3 = std::sqrt(3.0);
  for (const PathLaw& law : PATH_LAWS)
    for (double T : law.temperatures) {
      VMPoint p(law.name, law.prop);
      p.at(T);
      const int li = lawIndex(p);
      const double E = p(1), nu = li == 3 ? p(6) : p(2), G = E / (2 * (1 + nu));
      const double end = law.end > 0 ? law.end : p(5) + 0.03;
      const double sy0 = li == 1 ? p(3) : li == 2 ? p(4) : 0.001 * p(2);
      // x = gamma/sqrt(3) is the equivalent strain once plastic strain
      // dominates; at yield x = sy0 2 (1 + nu) / (3 E).
      const double c = 2 * (1 + nu) / (3 * E);
      const double nearProof = li == 3 ? 0.002 + c * p(2) - 1e-8 : 0.0;
      double gamma = 0, kappa = 0, bound = 0;
      std::vector<std::string> branches;
      for (double x : strainSchedule(sy0 * c, end, nearProof)) {
        const double dg = r3 * x - gamma;
        gamma = r3 * x;
        const auto s = p.stress({0, 0, dg});
        p.commit();
        const std::string where = law.name + " at " + std::to_string(T) + " gamma " + std::to_string(gamma);
        EXPECT_EQ(s[0], 0.0) << where;
        EXPECT_EQ(s[1], 0.0) << where;
        const double tau = s[2];
        if (branches.empty()) {
          EXPECT_EQ(p(16), 0.0) << where;
        }
        if (p(16) == 0.0) {  // elastic up to sy0/sqrt(3)
          EXPECT_NEAR(tau, G * gamma, 1e-12 * G * gamma) << where;
          EXPECT_LE(tau * r3, sy0) << where;
        }
        const double ep = (gamma - tau / G) / r3;
        bound += (p(16) - kappa) * 10.0 / std::fabs(tau * r3);
        kappa = p(16);
        EXPECT_NEAR(p(16), ep, 1e-12 + bound) << where;
        const CurvePoint cp = lawCurve(li, p.R().col(1), ep + tau * r3 / E, tau * r3);
        EXPECT_NEAR(tau * r3, cp.ref, cp.tolerance) << where << " (" << cp.branch << ")";
        if (branches.empty() || branches.back() != cp.branch) branches.push_back(cp.branch);
      }
      EXPECT_EQ(branches, allBranches(li)) << law.name << " at " << T;
    }
}

}  // namespace
}  // namespace torva::testing
