// The fibre and the bar through the program's own material laws: the casting
// time of a concrete cast during the analysis, the lines naming a steel point
// on its descending branch, and the Green strain and force of a bar.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "beam_fixture.h"
#include "frame/globpar.h"
#include "frame/io.h"
#include "materials/lawlog.h"
#include "materials/laws.h"
#include "materials/mater.h"
#include "members/fibercon.h"
#include "members/truss.h"

using namespace torva;

namespace {

// Materials 1 STEELEC3 (E 2.1e11, fy 355e6), 2 ELASTIC (E 2e11), 3 SILCONC_PR
// cast at 600 s; a section type of 6 fibres of material `mat`; `npt` points
// with their parameters at 20 C.
struct LawBench {
  std::vector<std::string> names = {pad10("STEELEC3"), pad10("ELASTIC"), pad10("SILCONC_PR")};
  std::vector<double> prop = std::vector<double>(17 * 3, 0.0);
  std::vector<double> usersteel = std::vector<double>(500, 0.0);
  MaterialTable M;
  std::vector<double> rec = std::vector<double>(17 * 8, 0.0);
  std::vector<double> yz, area, resi, w, sect = std::vector<double>(6, 0.0);
  std::vector<int32_t> mat;
  FibreSection sec;
  Mat2<double> REC1D{rec.data(), 17, 8};

  explicit LawBench(int fibreMat) {
    beamtest::gaussTables(2);
    Mat2<double> P(prop.data(), 17, 3);
    P(1, 1) = 2.1e11;
    P(2, 1) = 0.3;
    P(3, 1) = 355e6;
    P(4, 1) = 400.0;
    P(1, 2) = 2e11;
    P(3, 3) = 30e6;
    P(5, 3) = 600.0;
    M = materialTable(names, Mat2<const double>(prop.data(), 17, 3), 0,
                      Mat2<const double>(usersteel.data(), 100, 5));
    for (int j = 0; j < 6; ++j) {
      yz.push_back(-0.05 + 0.02 * j);
      yz.push_back(0.0);
      area.push_back(1e-3);
      resi.push_back(0.0);
      w.insert(w.end(), {0.0, 0.0, 0.0});
      mat.push_back(fibreMat);
    }
    sec.YZFIB = Mat3<const double>(yz.data(), 2, 6, 1);
    sec.AREAFIB = Mat2<const double>(area.data(), 6, 1);
    sec.MATFIB = Mat2<const int32_t>(mat.data(), 6, 1);
    sec.RESIFIB = Mat2<const double>(resi.data(), 6, 1);
    sec.WFIB = Mat3<const double>(w.data(), 3, 6, 1);
    sec.SECTBEAM = Mat2<const double>(sect.data(), 6, 1);
    sec.MAT = &M;
    for (int p = 1; p <= 8; ++p) {
      LawLog log;
      MATER1(M, p <= 6 ? fibreMat : 1, 20.0, 20.0, REC1D, Mat2<double>(), p, true, log);
    }
  }
};

}  // namespace

TEST(Fibercon, ConcreteCastDuringTheAnalysisCarriesNothingBeforeItsCastingTime) {
  LawBench b(3);
  GenStrains s;
  s.g[1] = -1e-3;  // chord strain
  double ks[2 * 3] = {}, fs[2 * 2] = {};
  Mat2<double> KS(ks, 2, 3), FS(fs, 2, 2);
  FibreAt at;
  at.IPT1 = 2;
  at.IFIB = 2;
  at.ITYPE = 1;
  at.IEL = 1;
  at.IG = 1;
  struct Case {
    double time;
    bool lawCalled;
  };
  for (const Case c : {Case{600.0005, false}, Case{600.002, true}}) {
    b.REC1D(13, 2) = -1.0;  // tangent slot: written only by a law
    b.REC1D(15, 2) = -1.0;
    b.REC1D(10, 2) = -4e-4;  // strain at casting
    LawLog log;
    bool Lerror = true;
    FIBERCON(2, at, b.REC1D, s, b.sec, KS, FS, Lerror, c.time, log);
    EXPECT_FALSE(Lerror);
    EXPECT_DOUBLE_EQ(b.REC1D(14, 2), -1e-3 - 0.0);
    const bool reached = log.stop || b.REC1D(13, 2) != -1.0;
    EXPECT_EQ(reached, c.lawCalled) << c.time;
    if (!c.lawCalled) {
      EXPECT_EQ(b.REC1D(15, 2), 0.0);
      for (double v : ks) EXPECT_EQ(v, 0.0);
      for (double v : fs) EXPECT_EQ(v, 0.0);
      EXPECT_TRUE(log.empty());
    }
  }
}

TEST(Fibercon, SteelFibreOnItsDescendingBranchIsNamedAfterTheLawsLine) {
  // Fibre 5 at y' = 0.03 under a curvature that gives it a strain of 0.175:
  // sigma = fy / 2 and the lines of the law and of the fibre.
  LawBench b(1);
  GenStrains s;
  s.g[2] = -0.175 / 0.03;
  double ks[2 * 3] = {}, fs[2 * 2] = {};
  Mat2<double> KS(ks, 2, 3), FS(fs, 2, 2);
  FibreAt at;
  at.IPT1 = 5;
  at.IFIB = 5;
  at.ITYPE = 1;
  at.IEL = 3;
  at.IG = 2;
  LawLog log;
  bool Lerror = false;
  FIBERCON(2, at, b.REC1D, s, b.sec, KS, FS, Lerror, 0.0, log);
  EXPECT_FALSE(Lerror);
  // The branch ends are single-precision constants: within 1e-6.
  EXPECT_NEAR(b.REC1D(15, 5), 355e6 / 2, 355e6 * 1e-6);
  ASSERT_FALSE(log.lines.empty());
  EXPECT_EQ(log.lines.back().text,
            " This happened in beam #    3, in long. point of integr. #    2, in fiber #    5");
  bool lawLine = false;
  for (const auto& l : log.lines) lawLine = lawLine || l.text.find("Steel in descending branch.") != std::string::npos;
  EXPECT_TRUE(lawLine);
  // Point 2 of the section sums: sigma A and sigma A y'.
  EXPECT_NEAR(fs[1], 355e6 / 2 * 1e-3, 1.0);
  EXPECT_NEAR(fs[3], 355e6 / 2 * 1e-3 * 0.03, 0.03);
  EXPECT_EQ(fs[0], 0.0);
}

TEST(TrussBar, GreenStrainLawAndForce) {
  LawBench b(2);
  struct Case {
    int mat;
    double L;
    double eps, N;
    std::string line;
  };
  const double L0 = 2.0, A = 1e-3;
  const double Ef = 2e11;
  const Case cases[] = {
      {2, 2.0, 0.0, 0.0, ""},
      {2, 2.2, 0.105, Ef * 0.105 * A * 1.1, ""},
      // Green strain 0.175 of a steel bar: fy / 2 on the descending branch.
      {1, 2.0 * std::sqrt(1.35), 0.175, 355e6 / 2 * A * std::sqrt(1.35),
       "    This happened in truss element #   12"},
  };
  for (const Case& c : cases) {
    LawLog log;
    // Point 7 is a steel point, point 6 an elastic one (LawBench(2)).
    const long ipt = c.mat == 1 ? 7 : 6;
    const TrussBar r = TRUSSBAR(12, c.L, L0, A, 0.0, b.M, c.mat, b.REC1D, ipt, log);
    EXPECT_FALSE(r.Lerror);
    EXPECT_NEAR(b.REC1D(14, ipt), c.eps, 1e-15);
    EXPECT_NEAR(r.N, c.N, 1e-6 * std::abs(c.N) + 1e-9) << c.L;
    if (c.line.empty()) {
      EXPECT_TRUE(log.lines.empty());
    } else {
      ASSERT_FALSE(log.lines.empty());
      EXPECT_EQ(log.lines.back().text, c.line);
    }
  }
}

TEST(TrussBar, RigidMotionGivesNoStrainAndNoForce) {
  // A bar of (3, 1) turned about node 1 by large angles and moved: the law
  // sees no strain and the nodal forces vanish to 1e-10 of E A.
  LawBench b(2);
  const double L0 = std::hypot(3.0, 1.0), EA = 2e11 * 1e-3;
  for (double alpha : {0.7, 2.9, -2.2}) {
    const double c = std::cos(alpha), s = std::sin(alpha);
    const double x1[2] = {1.0 + 5.0, 2.0 - 4.0};
    const double x2[2] = {x1[0] + c * 3.0 - s * 1.0, x1[1] + s * 3.0 + c * 1.0};
    double d[2] = {x2[0] - x1[0], x2[1] - x1[1]};
    const double L = std::sqrt(d[0] * d[0] + d[1] * d[1]);
    d[0] /= L;
    d[1] /= L;
    LawLog log;
    const TrussBar r = TRUSSBAR(1, L, L0, 1e-3, 0.0, b.M, 2, b.REC1D, 6, log);
    EXPECT_LT(std::abs(b.REC1D(14, 6)), 1e-10) << alpha;
    double fe[4];
    trussForces(d, r.N, fe);
    for (double f : fe) EXPECT_LT(std::abs(f), 1e-10 * EA) << alpha;
  }
}
