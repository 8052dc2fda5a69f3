// The walk over the integration points: offsets of every element in the one
// walk order, the temperatures each point's law receives, the commit with each
// point's initial strain, the soil-spring offsets, and the stops of the stages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "frame/globpar.h"
#include "frame/initgauss.h"
#include "law_fixture.h"
#include "materials/records.h"
#include "materials/walk.h"

using namespace torva;
using namespace torva::testing;

namespace {

// Two beams (2 longitudinal points; sections of 3 and 2 fibres), two shells
// (3 thickness points; the first with 2 rebar layers), a quadrilateral and a
// triangle (2 x 2 and 3-point rules), two trusses.
struct MixedModel {
  std::vector<int32_t> typebeam{2, 1}, nfiber{3, 2};
  std::vector<int32_t> matfib{1, 2, 1, 2, 1, 0};            // (NFIBER = 3, NGEOBEAM = 2)
  std::vector<double> resifib{1e-4, 2e-4, 3e-4, 4e-4, 5e-4, 0};
  std::vector<int32_t> typeshell{1, 2};
  std::vector<int32_t> matshell{3, 3, 2, 0, 1, 0, 2, 0};    // (NGEOSHELL = 2, 4)
  std::vector<int32_t> nodsolid{1, 2, 3, 4, 2, 3, 5, 0};    // (4, 2)
  std::vector<int32_t> matsolid{4, 5};
  std::vector<double> tempnode;                             // (5, 4)
  std::vector<int32_t> igeotruss{2, 1}, imattruss{4, 5};
  std::vector<double> temptruss{0, 0, 120, 130, 0, 0, 20, 150};  // (4, 2)
  std::vector<double> proptruss{1e-3, 6e-4, 1e-3, 7e-4};         // (2, 2)
  PointModel M;

  MixedModel() {
    initGlobPar();
    GlobPar& G = GLOBPAR;
    G.NDIM = 2;
    G.NBEAM = 2, G.NGAUSSBEAM = 2, G.NGEOBEAM = 2, G.NFIBER = 3;
    G.NSHELL = 2, G.NGTHICK = 3, G.NGAREA = 2, G.NGEOSHELL = 2, G.NREBARMAX = 2;
    G.NSOLID = 2, G.MAXNODSOLID = 4, G.NGAUSSSOLID = 2, G.NNODE = 5;
    G.NPTTRI = {1.0, 3.0, 4.0};
    G.NTRUSS = 2, G.NGEOTRUSS = 2;
    INITGAUSS();
    // Node temperatures: current in column 3, highest in column 4.
    tempnode.assign(20, 0.0);
    const double t[5] = {110, 130, 150, 170, 190}, tm[5] = {120, 140, 160, 180, 200};
    for (int n = 0; n < 5; ++n) tempnode[10 + n] = t[n], tempnode[15 + n] = tm[n];
    M.TYPEBEAM = Vec1<const int32_t>(typebeam.data(), 2);
    M.NFIBERBEAM = Vec1<const int32_t>(nfiber.data(), 2);
    M.MATFIB = Mat2<const int32_t>(matfib.data(), 3, 2);
    M.RESIFIB = Mat2<const double>(resifib.data(), 3, 2);
    M.TYPESHELL = Vec1<const int32_t>(typeshell.data(), 2);
    M.MATSHELL = Mat2<const int32_t>(matshell.data(), 2, 4);
    M.NODSOLID = Mat2<const int32_t>(nodsolid.data(), 4, 2);
    M.MATSOLID = Vec1<const int32_t>(matsolid.data(), 2);
    M.TEMPNODE = Mat2<const double>(tempnode.data(), 5, 4);
    M.IGEOTRUSS = Vec1<const int32_t>(igeotruss.data(), 2);
    M.IMATTRUSS = Vec1<const int32_t>(imattruss.data(), 2);
    M.TEMPTRUSS = Mat2<const double>(temptruss.data(), 4, 2);
    M.PROPTRUSS = Mat2<const double>(proptruss.data(), 2, 2);
  }

  PointRecords records(const Materials& mats) {
    PointRecords P;
    P.OFF = pointOffsets(M.TYPEBEAM, M.NFIBERBEAM, M.NODSOLID, M.TYPESHELL, M.MATSHELL);
    P.NPT1 = P.OFF.NPT1;
    P.NPT2 = P.OFF.NPT2;
    P.REC1D.assign(17 * P.NPT1, 0.0);
    P.REC2D.assign(27 * P.NPT2, 0.0);
    P.MAT = mats.table;
    return P;
  }
};

// Hot-rolled steel modulus factor between 100 and 200 °C, read back as the
// temperature that gave it.
double temperatureOfKE(double kE) { return 100.0 + (kE - 1.0) * 100.0 / (double(0.9f) - 1.0); }

}  // namespace

TEST(PointWalk, OffsetsFollowBeamsShellLayersAndRebarsSolidsTrusses) {
  MixedModel m;
  const PointOffsets O = pointOffsets(m.M.TYPEBEAM, m.M.NFIBERBEAM, m.M.NODSOLID, m.M.TYPESHELL, m.M.MATSHELL);
  // Beam 1 (type 2): 2 x 2 points; beam 2 (type 1): 2 x 3.
  EXPECT_EQ(O.BEAM1, (std::vector<int64_t>{1, 5, 11}));
  // Shell 1: 3 x 4 layer points and 2 x 4 rebar points, after every beam
  // point; shell 2: layer points only.
  EXPECT_EQ(O.SHELL2, (std::vector<int64_t>{1, 13, 25}));
  EXPECT_EQ(O.SHELL1, (std::vector<int64_t>{11, 19, 19}));
  // Quadrilateral 2 x 2 points, triangle 3 points.
  EXPECT_EQ(O.SOLID1, (std::vector<int64_t>{19, 23, 26}));
  EXPECT_EQ(O.TRUSS1, (std::vector<int64_t>{26, 27, 28}));
  EXPECT_EQ(O.NPT1, 27);
  EXPECT_EQ(O.NPT2, 24);
}

TEST(PointWalk, EachPointGetsItsMaterialAndTemperature) {
  ListingCapture lst;
  MixedModel m;
  Materials mats({{"BILIN", {1e9, 0.3, 1e6, 1e7}},
                  {"BILIN", {2e9, 0.3, 2e6, 2e7}},
                  {"INSULATION", {}},
                  {"STEELEC3", {2.1e11, 0.3, 355e6}},
                  {"STEEL_WPB", {2.1e11, 0.3, 355e6}}});
  PointRecords P = m.records(mats);
  Mat2<double> R = P.rec1d();
  // Slots 8 and 9 of the truss points are not their temperatures.
  R(8, 26) = R(8, 27) = R(9, 26) = R(9, 27) = 900.0;
  MATERPTS(m.M, P);
  EXPECT_FALSE(P.LFIRSTPASS);

  // Beams and rebars: the material of the fibre or rebar layer.
  const double E[18] = {2e9, 1e9, 2e9, 1e9,            // beam 1: fibres 1, 2 of type 2, twice
                        1e9, 2e9, 1e9, 1e9, 2e9, 1e9,  // beam 2: fibres 1-3 of type 1, twice
                        1e9, 1e9, 1e9, 1e9, 2e9, 2e9, 2e9, 2e9};  // shell 1: rebar layers 1, 2
  for (long p = 1; p <= 18; ++p) EXPECT_EQ(R(1, p), E[p - 1]) << "point " << p;

  // Solids: the quadrilateral's points take T through its shape functions
  // (steel modulus at T), the triangle's TMAX (modulus at TMAX). Over the
  // points of these rules every node weighs the same: the mean is the
  // nodes' mean; and the quadrilateral's four values are those of the
  // bilinear functions at (±1/√3, ±1/√3) for nodes in cyclic order.
  std::vector<double> tq;
  for (long p = 19; p <= 22; ++p) tq.push_back(temperatureOfKE(R(1, p) / 2.1e11));
  const double g = 1.0 / std::sqrt(3.0), nodes[4] = {110, 130, 150, 170};
  const double xi[4] = {-1, 1, 1, -1}, eta[4] = {-1, -1, 1, 1};
  std::vector<double> expected;
  for (double a : {-g, g})
    for (double b : {-g, g}) {
      double t = 0.0;
      for (int n = 0; n < 4; ++n) t += (1 + xi[n] * a) * (1 + eta[n] * b) / 4.0 * nodes[n];
      expected.push_back(t);
    }
  std::sort(tq.begin(), tq.end());
  std::sort(expected.begin(), expected.end());
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(tq[k], expected[k], 1e-9);
  double mean = 0.0;
  for (long p = 23; p <= 25; ++p) mean += temperatureOfKE(R(1, p) / 2.1e11) / 3.0;
  EXPECT_NEAR(mean, (140.0 + 160.0 + 200.0) / 3.0, 1e-9);  // TMAX of nodes 2, 3, 5

  // Trusses: T and TMAX of their group, not of their own slots.
  EXPECT_NEAR(temperatureOfKE(R(1, 27) / 2.1e11), 120.0, 1e-9);  // truss 2: group 1, STEELEC3 at T
  EXPECT_NEAR(temperatureOfKE(R(1, 26) / 2.1e11), 150.0, 1e-9);  // truss 1: group 2, STEEL_WPB at TMAX
  EXPECT_EQ(lst.text(), "");
}

TEST(PointWalk, CommitUsesEachPointsInitialStrain) {
  ListingCapture lst;
  MixedModel m;
  Materials mats({{"BILIN", {1e9, 0.3, 1e6, 1e7}},
                  {"BILIN", {2e9, 0.3, 2e6, 2e7}},
                  {"INSULATION", {}},
                  {"BILIN", {3e9, 0.3, 3e6, 3e7}},
                  {"BILIN", {4e9, 0.3, 4e6, 4e7}}});
  m.matsolid = {3, 3};
  PointRecords P = m.records(mats);
  MATERPTS(m.M, P);
  Mat2<double> R = P.rec1d();
  // Initial strain of every point: the fibre's residual strain, 0 for a
  // rebar, the truss group's.
  std::vector<double> epsr(28, 0.0);
  const double fib[2][3] = {{1e-4, 2e-4, 3e-4}, {4e-4, 5e-4, 0}};
  for (int p = 0; p < 4; ++p) epsr[1 + p] = fib[1][p % 2];
  for (int p = 0; p < 6; ++p) epsr[5 + p] = fib[0][p % 3];
  epsr[26] = 7e-4;  // truss 1, group 2
  epsr[27] = 6e-4;  // truss 2, group 1
  for (long p = 1; p <= 27; ++p) {
    if (p >= 19 && p <= 25) continue;  // solids keep no state
    R(14, p) = 0.01 * p;
    double et;
    bool lwhere, lerror;
    LawLog log;
    const int32_t mat = p <= 18 ? (R(1, p) == 1e9 ? 1 : 2) : (p == 26 ? 5 : 4);
    MATER2(P.MAT, mat, R, p, epsr[p], et, lwhere, lerror, log);
  }
  SoilSprings soil;
  UPDATEMAT(m.M, P, 10.0, soil);
  for (long p = 1; p <= 27; ++p) {
    if (p >= 19 && p <= 25) continue;
    const double eps = 0.01 * p - epsr[p];
    EXPECT_DOUBLE_EQ(R(16, p), eps - R(15, p) / R(1, p)) << "point " << p;
    EXPECT_GT(std::fabs(R(16, p)), 0.0);
  }
}

TEST(PointWalk, CommitMovesASoilSpringOffsetOnlyOutsideItsBand) {
  initGlobPar();
  GLOBPAR.NDIM = 2;
  GLOBPAR.NSOIL = 1;
  // Spring axis at 30 degrees: u = cos 30 dx + sin 30 dy.
  const double c = std::sqrt(3.0) / 2.0, s = 0.5;
  std::vector<double> axes{c, -s, s, c};  // row 1 = (c, s)
  std::vector<int32_t> nodsoil{1}, neqdof{1, 2};
  struct Case {
    double o, u, expected;
  };
  // Limits 100 and -50 N, stiffness 1000 N/m: the band is o - 0.1 .. o + 0.05.
  for (const Case k : {Case{0.0, 0.03, 0.0}, Case{0.0, 0.08, 0.03}, Case{0.0, -0.2, -0.1},
                       Case{0.02, -0.07, 0.02}, Case{0.02, 0.07, 0.02}}) {
    std::vector<double> depl{k.u * c, k.u * s, 0.0};
    std::vector<double> prop{100.0, -50.0, 1000.0, k.o, 0, 0};
    SoilSprings soil{Vec1<const double>(depl.data(), 3), Mat2<const int32_t>(neqdof.data(), 2, 1),
                     Vec1<const int32_t>(nodsoil.data(), 1), Mat3<const double>(axes.data(), 2, 2, 1),
                     Mat2<double>(prop.data(), 6, 1)};
    PointRecords P;
    UPDATEMAT(PointModel{}, P, 0.0, soil);
    EXPECT_NEAR(prop[3], k.expected, 1e-12) << "o " << k.o << " u " << k.u;
  }
}

TEST(LawStages, UnknownNamesStopWithTheMessageOfEachStage) {
  Materials mats({{"STEELEC4", {2e11}}, {"STEELEC33D", {2e11}}});
  struct Case {
    int stage;
    int32_t mat;
    std::string text;
    bool consoleFirst;
  };
  const std::string q = "\"";
  for (const Case& k : {
           Case{1, 1, " ERROR from subr. MATER1.\n \"STEELEC4  \" is an unknown material type.\n", true},
           Case{2, 1, " THE MATERIAL \"STEELEC4  \"  IS NOT DEFINED IN MATER2\n", false},
           Case{2, 2, " THE MATERIAL \"STEELEC33D\"  IS NOT DEFINED IN MATER2\n", false},
           Case{3, 1, " ERROR from subr. MATER3.\n   \"STEELEC4  \" is not defined as a valid material in this routine.\n",
                false},
           Case{3, 2, " ERROR from subr. MATER3.\n   \"STEELEC33D\" is not defined as a valid material in this routine.\n",
                false}}) {
    ListingCapture lst;
    Point pt;
    LawLog log;
    double et;
    bool lwhere, lerror;
    if (k.stage == 1) MATER1(mats.table, k.mat, 20.0, 20.0, pt.R(), {}, 1, false, log);
    if (k.stage == 2) MATER2(mats.table, k.mat, pt.R(), 1, 0.0, et, lwhere, lerror, log);
    if (k.stage == 3) MATER3(mats.table, k.mat, pt.R(), {}, 1, 0.0, 1, log);
    EXPECT_TRUE(log.stop);
    EXPECT_EQ(pt.rec, std::vector<double>(17, 0.0)) << "nothing written before the stop";
    const StopCapture s = flushAndCatch(lst, log);
    EXPECT_TRUE(s.stopped);
    EXPECT_EQ(s.listing, k.text) << "stage " << k.stage;
    EXPECT_EQ(s.console, k.text) << "stage " << k.stage;
  }
}

TEST(LawStages, AWalkStopsAtTheFirstStopInWalkOrder) {
  ListingCapture lst;
  MixedModel m;
  GLOBPAR.NBEAM = GLOBPAR.NSHELL = GLOBPAR.NSOLID = 0;
  Materials mats({{"BILIN", {1e9}}, {"BILIN", {1e9}}, {"INSULATION", {}}, {"FIRSTBAD", {}}, {"SECONDBAD", {}}});
  m.imattruss = {5, 4};  // truss 1 (group 2) has FIRSTBAD, truss 2 (group 1) SECONDBAD
  PointRecords P = m.records(mats);
  ::testing::internal::CaptureStdout();
  EXPECT_THROW(MATERPTS(m.M, P), FatalError);
  const std::string console = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(console, " ERROR from subr. MATER1.\n \"FIRSTBAD  \" is an unknown material type.\n");
  EXPECT_EQ(lst.text(), console);
}

TEST(PointWalk, FirstWalkOfASheetPileRunKeepsTheSteelElastic) {
  ListingCapture lst;
  MixedModel m;
  GLOBPAR.NBEAM = GLOBPAR.NSHELL = GLOBPAR.NSOLID = 0;
  GLOBPAR.PALPLANCHE = true;
  Materials mats({{"BILIN", {1e9}}, {"BILIN", {1e9}}, {"INSULATION", {}}, {"STEELEC3", {2.1e11, 0.3, 355e6}},
                  {"STEELEC3", {2.1e11, 0.3, 355e6}}});
  m.temptruss = {0, 0, 20, 20, 0, 0, 20, 20};
  PointRecords P = m.records(mats);
  Mat2<double> R = P.rec1d();
  // The run's first walk, then a retried attempt and a later step.
  for (double factor : {1000.0, 1.0, 1.0}) {
    MATERPTS(m.M, P);
    for (long p : {P.OFF.truss1(1), P.OFF.truss1(2)}) {
      EXPECT_DOUBLE_EQ(R(2, p), factor * 355e6);
      EXPECT_DOUBLE_EQ(R(3, p), factor * double(0.999f) * 355e6);
    }
  }
}

TEST(PointWalk, ConcreteCastDuringTheAnalysisWaitsForItsTimeOfCasting) {
  ListingCapture lst;
  MixedModel m;
  GLOBPAR.NSHELL = GLOBPAR.NSOLID = GLOBPAR.NTRUSS = 0;
  // Fibres of material 1 are cast at 100 s; material 2 commits nothing.
  Materials mats({{"SILCONC_PR", {0, 0, 30e6, 3e6, 100.0}}, {"ELASTIC", {2e11, 0.3}}});
  PointRecords P = m.records(mats);
  Mat2<double> R = P.rec1d();
  for (long p = 1; p <= P.NPT1; ++p) {
    R(14, p) = 1e-3 * p;
    R(17, p) = 1e-5 * p;
  }
  const std::vector<double> before = P.REC1D;
  // Materials of the points in walk order (beam 1: type 2, beam 2: type 1).
  const int mat[11] = {0, 2, 1, 2, 1, 1, 2, 1, 1, 2, 1};
  SoilSprings none;
  UPDATEMAT(m.M, P, 99.0, none);  // before the casting: nothing
  EXPECT_EQ(P.REC1D, before);
  UPDATEMAT(m.M, P, 100.0005, none);  // at the casting: the strain at casting, no law
  for (long p = 1; p <= P.NPT1; ++p)
    for (int k = 1; k <= 17; ++k) {
      const double b = before[static_cast<std::size_t>(17 * (p - 1) + k - 1)];
      EXPECT_EQ(R(k, p), k == 10 && mat[p] == 1 ? R(14, p) - R(17, p) : b) << p << " " << k;
    }
  // After it the concrete law commits from the strain at casting (concrete
  // tests, Casting).
}
