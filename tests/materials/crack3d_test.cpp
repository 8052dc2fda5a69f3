// The routines no analysis path calls yet: inversion of a small matrix,
// principal stresses of a 3D stress, the smeared-crack concrete of solid
// points, and the uniaxial laws by type number.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "law_fixture.h"
#include "materials/crack3d.h"
#include "materials/sigunityp.h"

namespace torva::testing {
namespace {

TEST(Invert9, KnownInverseAndRefusals) {
  // The second-difference matrix of order n has the inverse
  // min(i, j) (n + 1 - max(i, j)) / (n + 1); stored with leading dimension 9.
  for (int n : {1, 4, 9}) {
    std::vector<double> A(81, 7.0);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) A[i + 9 * j] = i == j ? 2.0 : (std::abs(i - j) == 1 ? -1.0 : 0.0);
    LawLog log;
    INVERT9(A, n, 9, log);
    ASSERT_FALSE(log.stop);
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j)
        EXPECT_NEAR(A[(i - 1) + 9 * (j - 1)], std::min(i, j) * (n + 1.0 - std::max(i, j)) / (n + 1.0), 1e-13);
    if (n < 9) {
      EXPECT_EQ(A[n], 7.0);  // outside the matrix: untouched
    }
  }
  struct Case {
    int n, idim;
    std::vector<double> a;
    std::string listing;
  };
  const std::vector<Case> cases = {
      {3, 10, std::vector<double>(100, 1.0), " Error from INVERT9. IDIM = 10 should not be greater  than 9.\n"},
      {12, 9, std::vector<double>(144, 1.0), " Error from INVERT9. INV = 12 should not be greater  than 9.\n"},
      {2, 2, {0.0, 1.0, 1.0, 0.0},
       " ERROR IN invert9. K = 1\n PIVOT TROP PETIT : PIVOT =   0.000000000000000E+00\n inv = 2\n idim = 2\n"},
  };
  for (const Case& c : cases) {
    ListingCapture lst;
    LawLog log;
    auto a = c.a;
    INVERT9(a, c.n, c.idim, log);
    EXPECT_EQ(a, c.a);
    const auto s = flushAndCatch(lst, log);
    EXPECT_TRUE(s.stopped);
    EXPECT_EQ(s.listing, c.listing);
    EXPECT_EQ(s.console, c.listing);
  }
}

// R diag(a, b, c) R' as (xx, yy, zz, xy, xz, yz), R a rotation.
std::array<double, 6> rotated(double a, double b, double c, const std::array<double, 9>& R) {
  const double d[3] = {a, b, c};
  auto t = [&](int i, int j) {
    double s = 0;
    for (int k = 0; k < 3; ++k) s += R[i + 3 * k] * d[k] * R[j + 3 * k];
    return s;
  };
  return {t(0, 0), t(1, 1), t(2, 2), t(0, 1), t(0, 2), t(1, 2)};
}

std::array<double, 9> rotation(double ax, double ay, double az) {
  const double cx = std::cos(ax), sx = std::sin(ax), cy = std::cos(ay), sy = std::sin(ay), cz = std::cos(az),
               sz = std::sin(az);
  // Rz Ry Rx, column-major.
  return {cz * cy, sz * cy, -sy, cz * sy * sx - sz * cx, sz * sy * sx + cz * cx, cy * sx,
          cz * sy * cx + sz * sx, sz * sy * cx - cz * sx, cy * cx};
}

TEST(Inside, PrincipalStressesAndDirections) {
  initGlobPar();
  GLOBPAR.PRECISION2 = 1e-12;
  const auto R = rotation(0.3, -0.7, 1.1);
  struct Case {
    double a, b, c;
  };
  // General, uniaxial tension and compression, equibiaxial.
  for (const Case& k : {Case{5e6, -2e6, -9e6}, Case{4e6, 0, 0}, Case{0, 0, -6e6}, Case{3e6, 3e6, 0},
                        Case{-1e6, -5e6, -5e6}}) {
    LawLog log;
    double S1, S2, S3;
    std::array<double, 9> V{};
    INSIDE(rotated(k.a, k.b, k.c, R), S1, S2, S3, V, log);
    EXPECT_TRUE(log.empty());
    EXPECT_NEAR(S1, k.a, 1e-8 * 1e7);
    EXPECT_NEAR(S2, k.b, 1e-8 * 1e7);
    EXPECT_NEAR(S3, k.c, 1e-8 * 1e7);
    // The direction of an eigenvalue of its own is the rotated axis.
    const double d[3] = {k.a, k.b, k.c};
    for (int i = 0; i < 3; ++i) {
      if ((i > 0 && d[i] == d[i - 1]) || (i < 2 && d[i] == d[i + 1])) continue;
      double dot = 0;
      for (int m = 0; m < 3; ++m) dot += V[m + 3 * i] * R[m + 3 * i];
      EXPECT_NEAR(std::fabs(dot), 1.0, 1e-9) << k.a << " " << i;
    }
  }
  // A hydrostatic stress: the warning and the normal stresses as they are.
  LawLog log;
  double S1, S2, S3;
  std::array<double, 9> V{};
  INSIDE(std::array<double, 6>{-2e6, -2e6, -2e6, 0, 0, 0}, S1, S2, S3, V, log);
  ASSERT_EQ(log.lines.size(), 3u);
  EXPECT_EQ(log.lines[0].text, " warning from SIGMAPR3. toc     =   0.00    ");
  EXPECT_EQ(log.lines[1].text, "                        smallS  =  0.600E-05");
  EXPECT_EQ(log.lines[2].text, " The principal stresses are not correctly evaluated.");
  EXPECT_EQ(S1, -2e6);
  EXPECT_EQ(S3, -2e6);
}

// Isotropic 3D elastic matrix (engineering shears).
std::array<double, 36> elastic3D(double E, double nu) {
  std::array<double, 36> D{};
  const double l = E * nu / ((1 + nu) * (1 - 2 * nu)), G = E / (2 * (1 + nu));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) D[i + 6 * j] = l + (i == j ? 2 * G : 0.0);
  for (int i = 3; i < 6; ++i) D[i + 6 * i] = G;
  return D;
}

struct CrackFixture {
  double E = 3e10, nu = 0.2, f1 = 30e6, ft = 3e6, Gf = 100.0, vol = 1e-3;
  std::array<double, 17> rec{};
  std::array<double, 36> DC = elastic3D(E, nu), D = DC;
  std::array<double, 6> sig{};
  std::array<double, 3> spr{};
  CrackState cr;
  LawLog log;
  double FT = 0;
  CrackFixture() {
    initGlobPar();
    GLOBPAR.PRECISION2 = 1e-12;
    rec[0] = f1;
    rec[1] = ft;
    rec[2] = Gf;
  }
  void step(std::array<double, 6>& deps, const char* name = "MYSILCON3D") {
    CrackPoint pt{Vec1<const double>(rec.data(), 17), vol, E, name, 7};
    STRESS(deps, DC, sig, FT, spr, pt, cr, D, log);
  }
};

TEST(Stress3D, OneCrackWhereTheMajorStressReachesFt) {
  CrackFixture f;
  // Uniaxial stress of 2 ft along x: the crack forms half way.
  const double s = 2 * f.ft;
  std::array<double, 6> deps = {s / f.E, -f.nu * s / f.E, -f.nu * s / f.E, 0, 0, 0};
  const auto deps0 = deps;
  f.step(deps);
  ASSERT_FALSE(f.log.stop);
  EXPECT_EQ(f.cr.NCRACK, 1);
  EXPECT_EQ(f.FT, f.ft);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(deps[i], 0.5 * deps0[i], 1e-12 * std::fabs(deps0[0]));
  EXPECT_NEAR(f.sig[0], f.ft, 1e-6);
  for (int i = 1; i < 6; ++i) EXPECT_NEAR(f.sig[i], 0.0, 1e-6);
  EXPECT_NEAR(f.spr[0], f.ft, 1e-6);
  // Softening modulus of the crack band: -ft² h / (2 G), h = VOL^(1/3).
  const double DI = -f.ft * f.ft * 0.1 / (2 * f.Gf);
  EXPECT_NEAR(f.cr.Dcr[0], DI, 1e-6 * std::fabs(DI));
  ASSERT_GE(f.log.lines.size(), 3u);
  EXPECT_EQ(f.log.lines[0].text, " THIS CRACK IS THE # 1");
  // Cracked matrix by hand: the normal row scaled by DI / (DI + DC11), the
  // other normal terms less DC_i1 DC_1j / (DI + DC11), no shear across
  // the crack, the shear in the crack plane unchanged.
  const auto& DC = f.DC;
  const double den = DI + DC[0];
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) {
      double expect = DC[i + 6 * j] - DC[i] * DC[6 * j] / den;
      if ((i == 3 || i == 4) && i == j) expect = 0.0;
      EXPECT_NEAR(f.D[i + 6 * j], expect, 1e-6 * DC[0]) << i << " " << j;
    }
  // Once cracked the admissible tension is zero: a further opening forms
  // a second crack at once.
  std::array<double, 6> more = {0, 1e-5, 0, 0, 0, 0};
  f.step(more);
  EXPECT_EQ(f.cr.NCRACK, 2);
}

TEST(Stress3D, StopsAndOtherNames) {
  {
    // A fourth crack would need a bracket of order 12.
    CrackFixture f;
    f.cr.NCRACK = 3;
    std::array<double, 6> deps = {1e-4, 0, 0, 0, 0, 0};
    f.step(deps);
    ListingCapture lst;
    const auto s = flushAndCatch(lst, f.log);
    EXPECT_TRUE(s.stopped);
    EXPECT_EQ(s.listing, " THIS CRACK IS THE # 4\n Error from INVERT9. INV = 12 should not be greater  than 9.\n");
  }
  {
    // A softening steeper than the elastic modulus: the element is too big.
    CrackFixture f;
    f.vol = 1e3;
    std::array<double, 6> deps = {1e-4, 0, 0, 0, 0, 0};
    f.step(deps);
    EXPECT_TRUE(f.log.stop);
    ASSERT_EQ(f.log.stopLines.size(), 4u);
    EXPECT_EQ(f.log.stopLines[0], " ERROR FROM inside at int. point 7");
    EXPECT_EQ(f.log.stopLines[3], " Decrease the element size to decrease DI");
  }
  {
    // Another name: the stress follows D without cracking.
    CrackFixture f;
    std::array<double, 6> deps = {1e-3, 0, 0, 0, 0, 0};
    f.step(deps, "ELASTIC   ");
    EXPECT_EQ(f.cr.NCRACK, 0);
    EXPECT_DOUBLE_EQ(f.sig[0], f.DC[0] * 1e-3);
  }
}

TEST(SigUniTyp, TypesAgainstTheirClosedForms) {
  std::array<double, 18> P{};
  double s = 0, et = 0;
  auto run = [&](double eps, int type, int sub = 0) { SIGUNITYP(eps, s, et, P, type, sub); };
  P = {2e11, 0, 1e8, 2e9, 3e8, 1e9, 1e-3, 0.01};
  run(0.005, 2);
  EXPECT_DOUBLE_EQ(s, 1e8 + 0.004 * 2e9);
  EXPECT_EQ(et, 2e9);
  run(0.02, 3);
  EXPECT_DOUBLE_EQ(s, 3e8 + 0.01 * 1e9);
  EXPECT_EQ(et, 1e9);
  run(0.005, 3);
  EXPECT_DOUBLE_EQ(s, 1e8 + 0.004 * 2e9);
  // Type 4: the strain of the stress found is the given one; its tangent
  // is the slope of the curve.
  P = {2e11, 0, 0, 4e8, 8, 5e8, 0, 1e-3};
  for (double e : {1e-3, 3e-3, -3e-3}) {
    run(e, 4);
    const double a = std::fabs(s);
    EXPECT_NEAR(a / 2e11 + std::pow(a / 4e8, 8), std::fabs(e), 1e-12);
    EXPECT_EQ(s < 0, e < 0);
    double s2, et2;
    SIGUNITYP(e + 1e-7, s2, et2, P, 4, 0);
    EXPECT_NEAR(et, (s2 - s) / 1e-7, 1e-3 * et);
  }
  run(7.0, 4);  // past 5e8 / E + (5e8 / 4e8)^8
  EXPECT_EQ(s, 5e8);
  EXPECT_EQ(et, 0);
  // Type 5: elastic below PAR(3), then the power law, capped at PAR(7).
  P = {2e11, 0, 2e8, 0.002, 4e8, 5, 6e8, 1e-3, 0, 0.05};
  run(5e-4, 5);
  EXPECT_DOUBLE_EQ(s, 1e8);
  run(0.01, 5);
  EXPECT_NEAR(s / 2e11 + 0.002 * std::pow((s - 2e8) / 2e8, 5), 0.01, 1e-12);
  run(0.06, 5);
  EXPECT_EQ(s, 6e8);
  // Types 6, 7, 8 by their formulas at hand-chosen parameters.
  P = {1e10, 0, 2e7, 2, 1000, 0.5};
  run(0.002, 6);
  EXPECT_DOUBLE_EQ(s, 2e7 * std::sqrt(2.0 - 1.0));  // (0.002 * 1000 - 1)^0.5
  EXPECT_DOUBLE_EQ(et, 1e10 * (2e7 / s));
  P = {1e10, 0, 1e7, 0, 2, 0, 0, 1e7};
  run(0.002, 7);  // y = 1e7, t = 2, t^0 = 1
  EXPECT_DOUBLE_EQ(s, 2e7);
  EXPECT_DOUBLE_EQ(et, 1e10);
  P = {1e10, 0, 0, 1e7, 0, 1e8, 0, 1e9};
  run(0.01, 8);  // x = exp(-1)
  EXPECT_DOUBLE_EQ(s, 1e6 + 1e7 * (1 - std::exp(-1.0)));
  EXPECT_DOUBLE_EQ(et, 1e8 + 1e9 * std::exp(-1.0));
  P = {1e10, 0, 7e6};
  run(0.01, 9);
  EXPECT_EQ(s, 0);
  run(0.01, 1);
  EXPECT_EQ(s, 7e6);
  EXPECT_EQ(et, 0);
  run(0.01, 40);
  EXPECT_EQ(s, 0);
  // Types 11, 12: a polyline of three pairs, held beyond its ends.
  P = {2e11, 0, 1e-3, 2e8, 2e-3, 3e8, 5e-3, 3.3e8};
  for (int type : {11, 12}) {
    run(1.5e-3, type);
    EXPECT_DOUBLE_EQ(s, 2.5e8);
    EXPECT_DOUBLE_EQ(et, 1e11);
    run(4e-3, type);
    EXPECT_NEAR(s, 3.2e8, 1e-6);
    run(0.01, type);
    EXPECT_EQ(s, 3.3e8);
    EXPECT_EQ(et, 0);
    run(5e-4, type);
    EXPECT_EQ(s, 2e8);
  }
  P = {2e11, 0, 1e-3, 2e9};  // fewer than two pairs
  run(0.01, 11);
  EXPECT_DOUBLE_EQ(s, 1e-3 + (0.01 - 1e-3 / 2e11) * 2e9);
  // Types 20 to 22.
  P = {3e10, 0, 3e7, 2.5e-3, 0, 0.02, 0, 1e6, 0.01, 1e-3, -1e9, 5e8, 3};
  run(0.005, 20, 1);
  EXPECT_DOUBLE_EQ(s, 1e6 + 0.004 * 5e8);
  run(0.011, 20, 2);
  EXPECT_EQ(s, 0);
  run(1e-3, 20);  // parabola below PAR(4)
  EXPECT_DOUBLE_EQ(s, 3e7 * 0.4 * 1.6);
  EXPECT_DOUBLE_EQ(et, 3e10 * 0.6);
  run(0.01, 22);  // linear beyond PAR(4)
  EXPECT_DOUBLE_EQ(s, 3e7 + 0.0075 * -1e9);
  run(0.03, 22);
  EXPECT_EQ(s, 0);
  run(5e-4, 21);
  EXPECT_DOUBLE_EQ(s, 1.5e7);
  run(2e-3, 21);
  EXPECT_EQ(s, 3e7);
  EXPECT_EQ(et, 0);
  // Sub-type 3: peak PAR(7) at PAR(10), slope by central differences.
  P = {3e10, 0, 0, 0, 0, 0, 3e7, 0, 0, 2e-3, 0, 0, 3};
  run(2e-3, 20, 3);
  EXPECT_DOUBLE_EQ(s, 3e7 * 3 / 3);
  EXPECT_NEAR(et, 0.0, 1e-3);
  double a, b, e1;
  SIGUNITYP(1e-3 + 1e-8, a, e1, P, 20, 3);
  SIGUNITYP(1e-3 - 1e-8, b, e1, P, 20, 3);
  run(1e-3, 20, 3);
  EXPECT_NEAR(et, (a - b) / 2e-8, 1e-5 * et);
}

}  // namespace
}  // namespace torva::testing
