// Residual stresses turned into initial strains: elastic materials by the
// modulus, stainless grades by inverting their curves, which must give the
// residual stress back at the strain found; resi_str_shell.txt.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "blockfixture.h"
#include "frame/globpar.h"
#include "frame/io.h"
#include "materials/sscurve.h"
#include "reader/resistress.h"

using namespace torva;
using namespace torva::testing_blocks;

namespace {

constexpr double E0 = 200e9, FY = 230e6, FU = 540e6;
const double KECT = double(0.11f), EPSU = double(0.4f);  // SLS1.4301
const double EPSC = FY / E0 + double(0.002f);

TEST(SsCurve, PassesThroughTheProofAndUltimatePointsWithTheirSlopes) {
  double et = 0, s = 0;
  SSCURVE(0.0, E0, KECT * E0, FY, FU, EPSC, EPSU, et, s);
  EXPECT_EQ(s, 0.0);
  EXPECT_DOUBLE_EQ(et, E0);
  SSCURVE(EPSC, E0, KECT * E0, FY, FU, EPSC, EPSU, et, s);
  EXPECT_NEAR(s, FY, 1e-4);
  EXPECT_NEAR(et, KECT * E0, 1e-3 * E0 * 1e-3);
  // Just past the switch the elliptic branch has the same value and slope.
  double et2 = 0, s2 = 0;
  SSCURVE(EPSC * (1 + 1e-12), E0, KECT * E0, FY, FU, EPSC, EPSU, et2, s2);
  EXPECT_NEAR(s2, FY, 1.0);
  EXPECT_NEAR(et2, KECT * E0, 1e-3 * KECT * E0);
  SSCURVE(-EPSU, E0, KECT * E0, FY, FU, EPSC, EPSU, et, s);
  EXPECT_NEAR(s, -FU, 1e-3);
  EXPECT_EQ(et, 0.0);
  SSCURVE(0.41, E0, KECT * E0, FY, FU, EPSC, EPSU, et, s);
  EXPECT_EQ(s, 0.0);
  EXPECT_EQ(et, 0.0);
}

// Points inside both branches of the stainless envelope of EN 1993-1-2
// Annex C for grade 1.4301 at 20 C (E = 200 GPa, f0.2 = 230 MPa, fu = 540
// MPa, kEct = 0.11, epsu = 0.4), computed apart from the program from the
// standard's formulas: a = 984.70, b = 1.10045, e = 11.849 MPa.
TEST(SsCurve, ValuesInsideBothBranchesMatchTheStandardsFormulas) {
  const struct { double eps, sigma; } pts[] = {{0.0005, 81336718.7004377}, {0.001, 134047912.14964904},
                                               {0.002, 194651073.152106},  {0.01, 278820383.15367556},
                                               {0.05, 370214800.19936085}, {0.2, 496203211.19237924}};
  for (const auto& p : pts) {
    double et = 0, s = 0;
    SSCURVE(-p.eps, E0, KECT * E0, FY, FU, EPSC, EPSU, et, s);
    EXPECT_NEAR(s, -p.sigma, 1e-3) << p.eps;
    EXPECT_GT(et, 0.0);
  }
}

TEST(SsCurve, InversionGivesTheStressBackWithinOneNewtonPerSquareMetre) {
  struct G { double kEct, epsu, fy, fu; };
  const G grades[] = {{double(0.11f), double(0.4f), 230e6, 540e6}, {double(0.05f), double(0.4f), 240e6, 530e6},
                      {double(0.06f), double(0.4f), 220e6, 520e6}, {double(0.055f), double(0.2f), 280e6, 450e6},
                      {double(0.025f), double(0.15f), 460e6, 660e6}, {double(0.11f), double(0.3f), 270e6, 550e6}};
  for (const G& g : grades) {
    for (double frac : {0.001, 0.1, 0.5, 0.9, 0.999, 1.0, 1.001, 1.2, 1.6, 2.0, 0.999 * g.fu / g.fy}) {
      if (frac * g.fy >= g.fu) continue;
      for (double sign : {-1.0, 1.0}) {
        const double sr = sign * frac * g.fy;
        const auto inv = stainlessStrain(sr, E0, g.fy, g.fu, g.kEct, g.epsu);
        SCOPED_TRACE(sr);
        ASSERT_TRUE(inv.reached);
        double et = 0, s = 0;
        SSCURVE(inv.eps, E0, g.kEct * E0, g.fy, g.fu, g.fy / E0 + double(0.002f), g.epsu, et, s);
        EXPECT_NEAR(s, std::fabs(sr), 1.0);
        EXPECT_GT(inv.eps, 0.0);
      }
    }
    // Beyond fu the curve cannot reach the stress.
    EXPECT_FALSE(stainlessStrain(1.01 * g.fu, E0, g.fy, g.fu, g.kEct, g.epsu).reached);
  }
}

// The hardening curve of the plane-stress stainless law as its own law writes
// it, in the equivalent plastic strain: fitted branch below 0.002, elliptic
// branch alpha s^2 + 2 beta s + gamma = 0 above.
double hardening(double ep, double E, double f02, double fu, double Ect, double epsu) {
  const double epsc = f02 / E + 0.002, D = epsu - epsc;
  const double e = (fu - f02) * (fu - f02) / (Ect * D - 2 * (fu - f02));
  const double c2 = D * (D + e / Ect), d2 = e * (Ect * D + e), k = c2 / d2;
  const double alpha = 1 / (E * E) + k;
  auto beta = [&](double x) { return x / E + k * (e - f02) - epsu / E; };
  auto gamma = [&](double x) { return k * (e - f02) * (e - f02) + (epsu - x) * (epsu - x) - c2; };
  auto ell = [&](double x) { return (-beta(x) + std::sqrt(beta(x) * beta(x) - alpha * gamma(x))) / alpha; };
  if (ep >= double(0.002f)) return ell(ep);
  const double x = double(0.002f);
  const double S = ((2 * beta(x) / E + 2 * alpha * (epsu - x)) / (2 * std::sqrt(beta(x) * beta(x) - alpha * gamma(x))) - 1 / E) / alpha;
  const double P1 = 56.03620147705078 * f02 - 0.11218500137329102 * S;
  const double P2 = 63501.8984375 * f02 - 127.13099670410156 * S;
  const double P3 = -880.5120239257812 * f02 + 2.7627899646759033 * S;
  return double(0.001f) * f02 + P1 * std::sqrt(ep) + P3 * ep + P2 * ep * ep;
}

TEST(PlaneStressStainless, InversionGivesTheEquivalentStressBack) {
  const double kEct = double(0.11f), epsu = double(0.4f);
  struct S3 { double sx, sy, txy; };
  for (const S3& st : {S3{1e5, 0, 0}, S3{100e6, 20e6, 10e6}, S3{-150e6, 60e6, 40e6}, S3{200e6, 0, 0},
                       S3{300e6, 100e6, 50e6}, S3{-400e6, -50e6, 120e6}, S3{0, 0, 250e6}}) {
    const double seq = std::sqrt(st.sx * st.sx - st.sx * st.sy + st.sy * st.sy + 3 * st.txy * st.txy);
    const auto inv = planeStressStainlessStrain(st.sx, st.sy, st.txy, E0, FY, FU, kEct, epsu);
    SCOPED_TRACE(seq);
    ASSERT_TRUE(inv.reached);
    EXPECT_NEAR(inv.sigma, seq, 1.0);
    if (seq < double(0.001f) * FY) {
      EXPECT_EQ(inv.eps, 0.0);
      continue;
    }
    // On the branch the inversion chose, the law's own curve at the strain
    // found gives the equivalent stress back. The two branches meet at
    // (0.002, about f0.2), so the check holds on the side of the strain.
    if ((seq <= FY) == (inv.eps < double(0.002f))) {
      EXPECT_NEAR(hardening(inv.eps, E0, FY, FU, kEct * E0, epsu), seq, 1.0);
    }
  }
  EXPECT_FALSE(planeStressStainlessStrain(600e6, 0, 0, E0, FY, FU, kEct, epsu).reached);
}

// Small equivalent stresses, a little above 0.001 f0.2, lie on the steep
// start of the fitted branch (it rises like the square root of the plastic
// strain from 0.001 f0.2 at 0): the curve reaches them at a tiny plastic
// strain, and the inversion must find it, for every plane-stress grade.
TEST(PlaneStressStainless, SmallStressesOnTheSteepStartOfTheCurveAreReached) {
  struct G { double kEct, epsu, fy, fu; };
  const G grades[] = {{double(0.11f), double(0.4f), 230e6, 540e6}, {double(0.05f), double(0.4f), 240e6, 530e6},
                      {double(0.06f), double(0.4f), 220e6, 520e6}, {double(0.055f), double(0.2f), 280e6, 450e6},
                      {double(0.1f), double(0.2f), 460e6, 660e6}};
  for (const G& g : grades) {
    for (double frac : {0.0011, 0.002, 0.005, 0.01, 0.02, 0.03, 0.05}) {
      const double seq = frac * g.fy;
      SCOPED_TRACE(seq);
      const auto inv = planeStressStainlessStrain(seq, 0, 0, E0, g.fy, g.fu, g.kEct, g.epsu);
      ASSERT_TRUE(inv.reached);
      EXPECT_GT(inv.eps, 0.0);
      EXPECT_LT(inv.eps, double(0.002f));
      EXPECT_NEAR(hardening(inv.eps, E0, g.fy, g.fu, g.kEct * E0, g.epsu), seq, 1.0);
      EXPECT_NEAR(inv.sigma, seq, 1.0);
    }
  }
}

// A model of one beam section type with four fibres, one truss group and
// three shells of one type.
struct Store {
  std::vector<int32_t> NFIB{4}, MATFIB, IMATTRUSS{1}, TYPESHELL, MATSHELL;
  std::vector<double> RESIFIB, EPSRESFIB, PROPTRUSS{0.01, 50e6}, RESISHELL, PROP;
  std::vector<std::string> MATNAME;
  Store(int nshell, int npts, std::vector<std::string> names, std::vector<int> fibmat, int shellmat) {
    GlobPar& G = GLOBPAR;
    G.NGEOBEAM = 1;
    G.NFIBER = 4;
    G.NBEAM = 1;
    G.NGEOTRUSS = 1;
    G.NTRUSS = 1;
    G.NSHELL = nshell;
    G.NGEOSHELL = nshell > 0 ? 1 : 0;
    G.NREBARMAX = 0;
    G.NGTHICK = npts;
    G.NGAREA = 1;
    G.NMAT = int(names.size());
    G.NPROPMAT = 17;
    for (auto& n : names) MATNAME.push_back(pad10(n));
    PROP.assign(17 * names.size(), 0.0);
    MATFIB.assign(fibmat.begin(), fibmat.end());
    RESIFIB.assign(4, 0.0);
    EPSRESFIB.assign(4, 7.0);  // what the driver put there
    TYPESHELL.assign(nshell, 1);
    MATSHELL = {shellmat, 0};
    RESISHELL.assign(9 * npts * nshell, 5.0);
  }
  double& prop(int i, int m) { return PROP[17 * (m - 1) + i - 1]; }
  double& resi(int i, int p) { return RESISHELL[9 * (p - 1) + i - 1]; }
  ResidualStressArrays views() {
    ResidualStressArrays a;
    a.NFIBERBEAM = Vec1<const int32_t>(NFIB.data(), 1);
    a.MATFIB = Mat2<const int32_t>(MATFIB.data(), 4, 1);
    a.RESIFIB = Mat2<double>(RESIFIB.data(), 4, 1);
    a.EPSRESFIB = Mat2<double>(EPSRESFIB.data(), 4, 1);
    a.PROPTRUSS = Mat2<double>(PROPTRUSS.data(), 2, 1);
    a.IMATTRUSS = Vec1<const int32_t>(IMATTRUSS.data(), 1);
    a.TYPESHELL = Vec1<const int32_t>(TYPESHELL.data(), long(TYPESHELL.size()));
    a.MATSHELL = Mat2<const int32_t>(MATSHELL.data(), 1, 2);
    a.RESISHELL = Mat2<double>(RESISHELL.data(), 9, long(RESISHELL.size() / 9));
    a.MATNAME = MATNAME;
    a.PROP = Mat2<const double>(PROP.data(), 17, long(MATNAME.size()));
    return a;
  }
};

class ResiStress : public BlockFixture {
 protected:
  void SetUp() override {
    BlockFixture::SetUp();
    ASSERT_TRUE(UNITS.openOutput(UNIT_LISTING, "T.OUT"));
  }
};

TEST_F(ResiStress, FibresAndTrussGroups) {
  // Materials: 1 STEELEC3, 2 SLS1.4301, 3 INSULATION (no modulus).
  Store s(0, 1, {"STEELEC3", "SLS1.4301", "INSULATION"}, {1, 2, 2, 3}, 1);
  s.prop(1, 1) = 210e9;
  s.prop(3, 1) = 355e6;
  s.prop(1, 2) = E0;
  s.prop(3, 2) = FY;
  s.prop(4, 2) = FU;
  s.RESIFIB = {-100e6, 150e6, -400e6, 5e6};
  s.IMATTRUSS = {1};
  s.prop(1, 1) = 210e9;
  s.PROPTRUSS = {0.01, 50e6};
  bool lresi = true;
  RESISTRESS(s.views(), lresi);
  EXPECT_DOUBLE_EQ(s.RESIFIB[0], 100e6 / 210e9);
  EXPECT_EQ(s.EPSRESFIB[0], 7.0);
  // Stainless, 150 MPa below f0.2: first branch, opposite sign.
  const auto i1 = stainlessStrain(150e6, E0, FY, FU, KECT, EPSU);
  EXPECT_EQ(s.RESIFIB[1], -i1.eps);
  EXPECT_DOUBLE_EQ(s.EPSRESFIB[1], i1.eps - i1.sigma / E0);
  EXPECT_GT(s.EPSRESFIB[1], 0.0);
  double et = 0, sig = 0;
  SSCURVE(-s.RESIFIB[1], E0, KECT * E0, FY, FU, EPSC, EPSU, et, sig);
  EXPECT_NEAR(sig, 150e6, 1.0);
  // Stainless, -400 MPa beyond f0.2: the elliptic branch.
  EXPECT_GT(s.RESIFIB[2], EPSC);
  SSCURVE(s.RESIFIB[2], E0, KECT * E0, FY, FU, EPSC, EPSU, et, sig);
  EXPECT_NEAR(sig, 400e6, 1.0);
  EXPECT_LT(s.EPSRESFIB[2], 0.0);
  // No modulus: the value stays a stress.
  EXPECT_EQ(s.RESIFIB[3], 5e6);
  EXPECT_DOUBLE_EQ(s.PROPTRUSS[1], 50e6 / -210e9);
  EXPECT_EQ(s.PROPTRUSS[0], 0.01);
  // No resi_str_shell.txt.
  EXPECT_FALSE(lresi);
  EXPECT_EQ(listing(), "");

  Store z(0, 1, {"SLS1.4301"}, {1, 1, 1, 1}, 1);
  z.prop(1, 1) = E0;
  z.prop(3, 1) = FY;
  z.prop(4, 1) = FU;
  z.PROPTRUSS = {0.01, 50e6};
  RESISTRESS(z.views(), lresi);
  EXPECT_EQ(z.RESIFIB[0], 0.0);
  EXPECT_FALSE(std::signbit(z.RESIFIB[0]));
  EXPECT_EQ(z.EPSRESFIB[0], 0.0);
  EXPECT_DOUBLE_EQ(z.PROPTRUSS[1], -2.5e-4);  // E = 200e9
}

TEST_F(ResiStress, StressBeyondTheStainlessCurveEndsTheRun) {
  Store s(0, 1, {"SLS1.4301"}, {1, 1, 1, 1}, 1);
  s.prop(1, 1) = E0;
  s.prop(3, 1) = FY;
  s.prop(4, 1) = FU;
  s.RESIFIB = {0, 0, -600e6, 0};
  bool lresi = false;
  const std::string out = fatalListing([&] { RESISTRESS(s.views(), lresi); });
  EXPECT_EQ(out, lines({" ERROR from subr. DONNEE.",
                        "   The residual stress of fibre 3 of beam section type 1, -0.6000E+09 N/m\xB2,",
                        "   cannot be reached by the stress-strain curve of the material SLS1.4301 ."}));
}

TEST_F(ResiStress, ShellFileWithGeneratedPointsAndElements) {
  // Material 1 is a stainless plane-stress grade, but the shells are made of
  // material 2: their own material converts the stresses.
  Store s(3, 4, {"SS1.43012D", "STEELEC32D"}, {2, 2, 2, 2}, 2);
  s.prop(1, 1) = E0;
  s.prop(2, 1) = 0.3;
  s.prop(3, 1) = FY;
  s.prop(4, 1) = FU;
  s.prop(1, 2) = 210e9;
  s.prop(2, 2) = 0.3;
  s.prop(3, 2) = 355e6;
  writeFile("resi_str_shell.txt",
            "residual stresses of the plates\n"
            "ELEM 1\n"
            "P, 1, 10e6, -5e6, 2e6\n"
            "Gpg 4 1\n"
            "GELEM 3 1\n");
  bool lresi = false;
  RESISTRESS(s.views(), lresi);
  EXPECT_TRUE(lresi);
  const double e4 = -(10e6 - 0.3 * -5e6) / 210e9, e5 = -(-5e6 - 0.3 * 10e6) / 210e9,
               e6 = -2 * 1.3 * 2e6 / 210e9;
  for (int p = 1; p <= 12; ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(s.resi(1, p), 5.0);  // not written
    EXPECT_DOUBLE_EQ(s.resi(4, p), e4);
    EXPECT_DOUBLE_EQ(s.resi(5, p), e5);
    EXPECT_DOUBLE_EQ(s.resi(6, p), e6);
    for (int i = 7; i <= 9; ++i) EXPECT_EQ(s.resi(i, p), 0.0);
  }
  EXPECT_EQ(listing(), "");
  EXPECT_FALSE(UNITS.isOpen(UNIT_RESI));
}

TEST_F(ResiStress, StainlessShellPointsAndTheirListingLines) {
  Store s(2, 1, {"SS1.43012D"}, {1, 1, 1, 1}, 1);
  s.prop(1, 1) = E0;
  s.prop(2, 1) = 0.3;
  s.prop(3, 1) = FY;
  s.prop(4, 1) = FU;
  writeFile("resi_str_shell.txt", "ELEM 1\nx 1 300e6 100e6 50e6\nELEM 2\nx 1 -20e6 0 0\n");
  bool lresi = false;
  RESISTRESS(s.views(), lresi);
  ASSERT_TRUE(lresi);
  const double given[2][3] = {{300e6, 100e6, 50e6}, {-20e6, 0, 0}};
  for (int p = 1; p <= 2; ++p) {
    const double* g = given[p - 1];
    const auto inv = planeStressStainlessStrain(g[0], g[1], g[2], E0, FY, FU, double(0.11f), double(0.4f));
    const double Esec = inv.sigma / (inv.sigma / E0 + inv.eps);
    EXPECT_DOUBLE_EQ(s.resi(1, p), -(g[0] - 0.3 * g[1]) / Esec);
    EXPECT_DOUBLE_EQ(s.resi(4, p), -(g[0] - 0.3 * g[1]) / E0);
    for (int i = 1; i <= 3; ++i) EXPECT_DOUBLE_EQ(s.resi(6 + i, p), s.resi(i, p) - s.resi(3 + i, p));
    // The secant strains are larger than the elastic ones.
    EXPECT_GT(std::fabs(s.resi(1, p)), std::fabs(s.resi(4, p)));
  }
  // Two lines per point; the recomputed stresses are the given ones.
  const std::string out = listing();
  std::vector<std::string> recs;
  for (std::size_t a = 0, b; (b = out.find('\n', a)) != std::string::npos; a = b + 1) recs.push_back(out.substr(a, b - a));
  ASSERT_EQ(recs.size(), 4u);
  EXPECT_EQ(recs[0], "  *************           1 *************");
  EXPECT_EQ(recs[2], "  *************           2 *************");
  for (int p = 0; p < 2; ++p) {
    const std::string& r = recs[1 + 2 * p];
    ASSERT_EQ(r.rfind("   sigma residual =", 0), 0u);
    ASSERT_EQ(r.size(), 19u + 3 * 26u);
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(std::strtod(r.substr(19 + 26 * i, 26).c_str(), nullptr), given[p][i], 1e-6 * 300e6);
  }
}

// The two listing lines of a point are free-format writes: a blank column in
// front of the text, an integer as a blank and 11 columns, a real as a blank
// and 25 columns (17 significant digits and 5 trailing blanks).
TEST_F(ResiStress, ListingLinesOfAStainlessShellPointAreFreeFormatRecords) {
  Store s(2, 1, {"SS1.43012D"}, {1, 1, 1, 1}, 1);
  s.prop(1, 1) = E0;
  s.prop(2, 1) = 0.3;
  s.prop(3, 1) = FY;
  s.prop(4, 1) = FU;
  writeFile("resi_str_shell.txt", "ELEM 1\nP 1 0 0 0\nGELEM 2 1\n");
  bool lresi = false;
  RESISTRESS(s.views(), lresi);
  const std::string zero = "   0.0000000000000000     ";
  EXPECT_EQ(listing(), lines({"  *************           1 *************", "   sigma residual =" + zero + zero + zero,
                              "  *************           2 *************", "   sigma residual =" + zero + zero + zero}));
}

// A plate whose residual stress passes through small values at some points
// converts them all. The secant modulus is seq / (seq / E + ep), with ep the
// plastic strain where the hardening curve reaches seq (found here by
// bisection on the law's own curve).
TEST_F(ResiStress, SmallStressesOfAStainlessShellAreConverted) {
  auto plastic = [](double seq) {
    double lo = 0.0, hi = double(0.002f);
    for (int i = 0; i < 200; ++i) {
      const double mid = 0.5 * (lo + hi);
      (hardening(mid, E0, FY, FU, double(0.11f) * E0, double(0.4f)) < seq ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
  };
  const double seq2 = std::sqrt(2.5e6 * 2.5e6 + 2.5e6 * 0.5e6 + 0.5e6 * 0.5e6 + 3 * 0.3e6 * 0.3e6);
  const double inv1 = 1 / E0 + plastic(1.0e6) / 1.0e6, inv2 = 1 / E0 + plastic(seq2) / seq2;
  Store s(1, 2, {"SS1.43012D"}, {1, 1, 1, 1}, 1);
  s.prop(1, 1) = E0;
  s.prop(2, 1) = 0.3;
  s.prop(3, 1) = FY;
  s.prop(4, 1) = FU;
  writeFile("resi_str_shell.txt", "ELEM 1\nP 1 1.0e6 0 0\nP 2 -2.5e6 0.5e6 0.3e6\n");
  bool lresi = false;
  RESISTRESS(s.views(), lresi);
  ASSERT_TRUE(lresi);
  EXPECT_NEAR(s.resi(1, 1), -1.0e6 * inv1, 1e-9 * 1.0e6 * inv1);
  EXPECT_NEAR(s.resi(2, 1), 0.3e6 * inv1, 1e-9 * 1.0e6 * inv1);
  EXPECT_NEAR(s.resi(1, 2), -(-2.5e6 - 0.3 * 0.5e6) * inv2, 1e-9 * 2.5e6 * inv2);
  EXPECT_NEAR(s.resi(3, 2), -2 * 1.3 * 0.3e6 * inv2, 1e-9 * 2.5e6 * inv2);
  EXPECT_DOUBLE_EQ(s.resi(4, 1), -1.0e6 / E0);
}

TEST_F(ResiStress, BadShellFilesAreRefused) {
  struct Case { std::string text, line; };
  const std::vector<Case> cases = {
      {"ELEM 3\n", "   The shell element 3 lies outside 1..2."},
      {"ELEM 1\nP 5 1 1 1\n", "   The point 5 lies outside 1..4."},
      {"ELEM 1\nP 1 1 1 1\nGpg 4 2\n", "   Gpg from point 1 does not reach point 4 by steps of 2 within 1..4."},
      {"ELEM 1\nGpg 4 1\n", "   Gpg comes before any point of the element."},
      {"GELEM 2 1\n", "   GELEM comes before any ELEM record."},
      {"ELEM 1\nP 1 1 1 1\nGpg 4 1\nGELEM 3 1\n", "   GELEM from element 1 does not reach element 3 by steps of 1 within 1..2."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TearDown();
    SetUp();
    Store s(2, 4, {"STEELEC32D"}, {1, 1, 1, 1}, 1);
    s.prop(1, 1) = 210e9;
    writeFile("resi_str_shell.txt", c.text);
    bool lresi = false;
    const std::string out = fatalListing([&] { RESISTRESS(s.views(), lresi); });
    EXPECT_NE(out.find(c.line + "\n"), std::string::npos) << out;
  }
}

}  // namespace
