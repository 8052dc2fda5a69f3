// Section temperatures at the time of a step attempt, read from files the
// tests write in the thermal runs' layouts: the time rule (interpolation,
// tolerance, end of file), the rescan after a restore, the maximum, the unit
// counting across beam types, shell types, the nodal file and truss groups,
// the slab's interpolation through the thickness and its five origins, the
// points written in walk order, and the listing blocks under PRINTTMPRT.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/sectemp.h"
#include "../common/scratch.h"
#include "frame/globpar.h"
#include "frame/initgauss.h"
#include "frame/io.h"

using namespace torva;
using torva::testkit::ListingFile;

namespace {

// ----------------------------------------------------------- file writers

// A time block of a beam section file as the thermal run writes it: an empty
// record, " TIME=" F12.4 " SECONDS   OR " I3 " MIN." I3 " SEC.", the rule of
// 43 "=", then one 5(I5, F7.1) record per fibre.
std::string temHeading(double t) {
  const long mm = static_cast<long>(t / 60.0), ss = static_cast<long>(t - 60.0 * mm);
  return "\n TIME=" + fmtF(t, 12, 4) + " SECONDS   OR " + fmtI(mm, 3) + " MIN." + fmtI(ss, 3) + " SEC.\n " +
         std::string(43, '=') + "\n";
}
std::string temBlock(double t, const std::vector<double>& T) {
  std::string s = temHeading(t);
  for (std::size_t i = 0; i < T.size(); ++i) s += fmtI(static_cast<long>(i + 1), 5) + fmtF(T[i], 7, 1) + "\n";
  return s;
}
// Head of a beam section file of n fibres (records 1 to 4, fibres, origin word).
std::string temHead(int n) {
  std::string s = "  NFIBERBEAM" + fmtI(n, 6) + "\n      FIBERS\n  NODELINE  0.0000E+00  0.0000E+00\n" +
                  "     YC_ZC  0.0000E+00  0.0000E+00\n";
  for (int i = 1; i <= n; ++i) s += fmtE(0.01 * i, 14, 6) + fmtE(0.0, 14, 6) + fmtE(1e-4, 14, 6) + fmtI(1, 4) + fmtE(0.0, 14, 6) + "\n";
  return s + "       HOT\n";
}
// Block of a slab section file: heading then (F10.4, F10.2) per position.
std::string tshBlock(double t, const std::vector<double>& p, const std::vector<double>& T) {
  std::string s = temHeading(t);
  for (std::size_t i = 0; i < p.size(); ++i) s += fmtF(p[i], 10, 4) + fmtF(T[i], 10, 2) + "\n";
  return s;
}
std::string tshHead(const std::vector<double>& p) {
  std::string s = "slab\n\nTHICKNESS 0.1\nMATERIAL 1\nREBARS 0\n       HOT\n POSITIONS OF THE NODES.\n"
                  " =======================\n NUMBER OF POSITIONS:" + fmtI(static_cast<long>(p.size()), 4) + "\n";
  for (double v : p) s += fmtE(v, 12, 4);
  return s + "\n";
}

// ----------------------------------------------------------- fixtures

struct Env : ListingFile {
  Env() {
    initGlobPar();
    GLOBPAR.PRECISION = 1e-3;
  }
  std::string listing() {
    UNITS.out(UNIT_LISTING).flush();
    return read("T.OUT");
  }
  void open(int unit, const std::string& name, const std::string& text) {
    write(name, text);
    ASSERT_TRUE(UNITS.openInput(unit, name));
  }
};

// One beam type of n fibres on unit 16, one element, one longitudinal point.
struct OneBeam {
  int n;
  std::vector<double> TIMBEAM, TEMPFIB, REC1D;
  std::vector<int32_t> NFIB, TYPE, IEL;
  explicit OneBeam(int nf, int ntypes = 1, std::vector<int32_t> types = {1})
      : n(nf), TIMBEAM(2 * ntypes, 0.0), TEMPFIB(4 * nf * ntypes, 20.0), NFIB(ntypes, nf), TYPE(types),
        IEL(ntypes, 0) {
    GLOBPAR.NBEAM = static_cast<int32_t>(types.size());
    GLOBPAR.NGEOBEAM = ntypes;
    GLOBPAR.NFIBER = nf;
    GLOBPAR.NGAUSSBEAM = 1;
    REC1D.assign(17 * nf * types.size(), 0.0);
  }
  int64_t call(double t, bool rescan, bool print = false, int* unitOut = nullptr) {
    int unit = 15;
    int64_t ipt = 0;
    RTBEAM(unit, print, t, Mat2<double>(TIMBEAM.data(), 2, GLOBPAR.NGEOBEAM),
           Mat3<double>(TEMPFIB.data(), 4, n, GLOBPAR.NGEOBEAM), Vec1<const int32_t>(NFIB.data(), GLOBPAR.NGEOBEAM),
           rescan, Vec1<const int32_t>(TYPE.data(), GLOBPAR.NBEAM), Vec1<const int32_t>(IEL.data(), GLOBPAR.NGEOBEAM),
           Mat2<double>(REC1D.data(), 17, static_cast<long>(REC1D.size() / 17)), ipt);
    if (unitOut) *unitOut = unit;
    return ipt;
  }
  double cur(int ipt) const { return REC1D[17 * (ipt - 1) + 7]; }
  double max(int ipt) const { return REC1D[17 * (ipt - 1) + 8]; }
};

// Runs f and returns the message of the fatal end (empty when none).
template <class F>
std::string fatalOf(F&& f) {
  try {
    f();
  } catch (const FatalError& e) {
    EXPECT_EQ(e.status, 1);
    return "fatal";
  }
  return "";
}

}  // namespace

// ======================================================= the time rule

TEST(SectionTemps, BeamTimeRuleInterpolatesAndKeepsTheToleranceOfTheAdvance) {
  Env env;
  env.open(16, "s.tem", temHead(2) + temBlock(0, {20, 20}) + temBlock(60, {500, 300}) + temBlock(120, {700, 400}));
  OneBeam b(2);
  struct Case {
    double t;
    double T1, T2;
  };
  // Halfway between two blocks: their mean. Within 1e-5 s above a block's
  // time the file does not move on, the ratio being just above 1.
  const Case cases[] = {{30.0, 260.0, 160.0}, {60.0, 500.0, 300.0}, {60.0 + 0.5e-5, 500.0 + 480.0 * 0.5e-5 / 60.0, 300.0 + 280.0 * 0.5e-5 / 60.0},
                        {90.0, 600.0, 350.0}};
  bool first = true;
  for (const Case& c : cases) {
    b.call(c.t, first);
    first = false;
    EXPECT_NEAR(b.cur(1), c.T1, 1e-9) << c.t;
    EXPECT_NEAR(b.cur(2), c.T2, 1e-9) << c.t;
  }
  EXPECT_EQ(b.TIMBEAM[0], 60.0);
  EXPECT_EQ(b.TIMBEAM[1], 120.0);
}

TEST(SectionTemps, EndOfFileStopsUnlessTheEarlierBlockIsAtTimeZero) {
  {
    // A file holding only its block at time 0: the run goes on with it.
    Env env;
    env.open(16, "s.tem", temHead(1) + temBlock(0, {345}) + "\n" + temBlock(0, {345}));
    OneBeam b(1);
    b.call(30.0, true);
    EXPECT_EQ(b.cur(1), 345.0);
  }
  {
    Env env;
    env.open(16, "s.tem", temHead(1) + temBlock(0, {20}) + temBlock(60, {500}));
    OneBeam b(1);
    EXPECT_EQ(fatalOf([&] { b.call(90.0, true); }), "fatal");
    EXPECT_NE(env.listing().find(" ERROR from subr. RTBEAM.\n End of File encountered in the beam section type   1\n"),
              std::string::npos);
  }
  {
    // Trusses know no exemption: (0, 20), (3600, 620) gives 320 at 1800 s
    // and stops at 4000 s naming the unit.
    Env env;
    GLOBPAR.NTRUSS = 1;
    GLOBPAR.NGEOTRUSS = 1;
    env.open(16, "g.txt", "0. 20.\n3600. 620.\n");
    std::vector<double> TIM(2, 0.0), TEM(4, 20.0);
    int unit = 15;
    RTTRUSS(unit, false, 1800.0, Mat2<double>(TIM.data(), 2, 1), Mat2<double>(TEM.data(), 4, 1), true);
    EXPECT_DOUBLE_EQ(TEM[2], 320.0);
    unit = 15;
    EXPECT_EQ(fatalOf([&] {
                RTTRUSS(unit, false, 4000.0, Mat2<double>(TIM.data(), 2, 1), Mat2<double>(TEM.data(), 4, 1), false);
              }),
              "fatal");
    EXPECT_NE(env.listing().find(" ERROR from subr. RTTRUSS. E.O.F. encountered on # 16\n"), std::string::npos);
  }
}

TEST(SectionTemps, ARestoreReadsFromTheFirstBlockAgainAndTheMaximumNeverFalls) {
  Env env;
  // The section heats to 500 then cools to 100.
  env.open(16, "s.tem", temHead(1) + temBlock(0, {20}) + temBlock(60, {500}) + temBlock(120, {100}) + "\n" +
                            temBlock(120, {100}));
  OneBeam b(1);
  b.call(60.0, true);
  EXPECT_EQ(b.cur(1), 500.0);
  b.call(120.0, false);
  EXPECT_EQ(b.cur(1), 100.0);
  EXPECT_EQ(b.max(1), 500.0);
  // Restored to the state at 0 s, attempt at 30 s: read from the first
  // block again (without the rewind the held blocks 60 s and 120 s would
  // give 700).
  b.TEMPFIB[3] = 20.0;
  b.call(30.0, true);
  EXPECT_EQ(b.cur(1), 260.0);
  EXPECT_EQ(b.max(1), 260.0);
}

// ======================================================= units and points

TEST(SectionTemps, EveryTypeFileAndGroupTakesItsUnitColdOnesAndGroupsWithoutFileIncluded) {
  Env env;
  GLOBPAR.NGTHICK = 1;
  GLOBPAR.NGAREA = 2;
  INITGAUSS();
  // Beam types: 1 COLD (unit 16, closed), 2 HOT on 17. Shell types: 1 COLD
  // (18), 2 HOT on 19. The nodal file of solids on 20. Truss groups: 1
  // without file (21), 2 on 22.
  OneBeam b(1, 2, {1, 2});
  b.TIMBEAM[0] = -1.0;
  env.open(17, "b2.tem", temHead(1) + temBlock(0, {20}) + temBlock(100, {220}));
  GLOBPAR.NSHELL = 2;
  GLOBPAR.NGEOSHELL = 2;
  GLOBPAR.numbermaxofposition = 131;
  GLOBPAR.NREBARMAX = 1;
  env.open(19, "s2.tsh", tshHead({-0.05, 0.05}) + tshBlock(0, {-0.05, 0.05}, {20, 20}) +
                             tshBlock(100, {-0.05, 0.05}, {420, 420}));
  std::vector<double> GEO(2 * 4, 0.0), TIMS(4, 0.0), TEMPS(131 * 5 * 2, 20.0);
  GEO[0] = GEO[1] = 0.1;
  std::vector<int32_t> MATS(2 * 3, 0), NP = {0, 2}, TYPES = {1, 2}, NODS(8, 1);
  TEMPS[131 * 4 + 131 * 5] = -0.05;
  TEMPS[131 * 4 + 131 * 5 + 1] = 0.05;
  std::vector<std::string> KIND = {"COLD", "HOT"};
  ShellTempModel S{Mat2<const double>(GEO.data(), 2, 4), Mat2<const int32_t>(MATS.data(), 2, 3),
                   Vec1<const int32_t>(NP.data(), 2), Mat2<double>(TIMS.data(), 2, 2),
                   Mat3<double>(TEMPS.data(), 131, 5, 2), KIND, Vec1<const int32_t>(TYPES.data(), 2),
                   Mat2<const int32_t>(NODS.data(), 4, 2)};
  GLOBPAR.NSOLID = 1;
  GLOBPAR.NNODE = 2;
  env.open(20, "nodes.txt", "nodal file\n TIME= 0.\n---\n     " + fmtF(20, 7, 1) + "     " + fmtF(20, 7, 1) +
                                "\n TIME= 100.\n---\n     " + fmtF(520, 7, 1) + "     " + fmtF(620, 7, 1) + "\n");
  std::vector<double> TIMSOL(2, 0.0), TNODE(2 * 4, 20.0);
  GLOBPAR.NTRUSS = 2;
  GLOBPAR.NGEOTRUSS = 2;
  env.open(22, "g2.txt", "0 20\n100 720\n");
  std::vector<double> TIMT = {-1.0, 0.0, 0.0, 0.0}, TEMT(8, 0.0);
  std::vector<double> REC1D(17 * 2, 0.0), REC2D(27 * 8, 0.0);

  int unit = 15;
  int64_t ipt1 = 0, ipt2 = 0;
  RTBEAM(unit, false, 50.0, Mat2<double>(b.TIMBEAM.data(), 2, 2), Mat3<double>(b.TEMPFIB.data(), 4, 1, 2),
         Vec1<const int32_t>(b.NFIB.data(), 2), true, Vec1<const int32_t>(b.TYPE.data(), 2),
         Vec1<const int32_t>(b.IEL.data(), 2), Mat2<double>(REC1D.data(), 17, 2), ipt1);
  EXPECT_EQ(unit, 17);
  EXPECT_EQ(ipt1, 2);
  TunelState tu;
  RTSHELL(unit, false, 50.0, S, true, ipt1, ipt2, Mat2<double>(REC1D.data(), 17, 2), Mat2<double>(REC2D.data(), 27, 8), tu);
  EXPECT_EQ(unit, 19);
  EXPECT_EQ(ipt2, 8);
  RTSOLID(unit, false, 50.0, Vec1<double>(TIMSOL.data(), 2), Mat2<double>(TNODE.data(), 2, 4), true);
  EXPECT_EQ(unit, 20);
  RTTRUSS(unit, false, 50.0, Mat2<double>(TIMT.data(), 2, 2), Mat2<double>(TEMT.data(), 4, 2), true);
  EXPECT_EQ(unit, 22);

  // Beam points: element 1 cold, element 2 from unit 17.
  EXPECT_EQ(REC1D[7], 20.0);
  EXPECT_EQ(REC1D[17 + 7], 120.0);
  // Shell layer points: element 1 cold, element 2 from unit 19.
  for (int p = 1; p <= 4; ++p) EXPECT_EQ(REC2D[27 * (p - 1) + 6], 20.0);
  for (int p = 5; p <= 8; ++p) EXPECT_EQ(REC2D[27 * (p - 1) + 6], 220.0);
  EXPECT_EQ(TNODE[4], 270.0);
  EXPECT_EQ(TNODE[5], 320.0);
  // The group without file is at 20 °C, current and maximum; group 2 from 22.
  EXPECT_EQ(TEMT[2], 20.0);
  EXPECT_EQ(TEMT[3], 20.0);
  EXPECT_EQ(TEMT[4 + 2], 370.0);
  EXPECT_EQ(TEMT[4 + 3], 370.0);
}

// ======================================================= slabs

namespace {

// A slab model of one type per origin word, one element per type, NGTHICK
// thickness points, one rebar layer at level zbar, positions p.
struct Slab {
  std::vector<double> GEO, TIMS, TEMPS, REC1D, REC2D;
  std::vector<int32_t> MATS, NP, TYPES, NODS;
  std::vector<std::string> KIND;
  TunelState tu;
  int ntypes;
  Slab(std::vector<std::string> kinds, int ngthick, const std::vector<double>& p, double zbar) : KIND(kinds) {
    ntypes = static_cast<int>(kinds.size());
    GLOBPAR.NGTHICK = ngthick;
    GLOBPAR.NGAREA = 2;
    INITGAUSS();
    GLOBPAR.NSHELL = ntypes;
    GLOBPAR.NGEOSHELL = ntypes;
    GLOBPAR.numbermaxofposition = 131;
    GLOBPAR.NREBARMAX = 1;
    GEO.assign(ntypes * 4, 0.0);
    MATS.assign(ntypes * 3, 1);
    NP.assign(ntypes, static_cast<int32_t>(p.size()));
    TIMS.assign(2 * ntypes, 0.0);
    TEMPS.assign(131 * 5 * ntypes, 20.0);
    for (int t = 1; t <= ntypes; ++t) {
      GEO[t - 1] = 0.1;                 // thickness
      GEO[(3 - 1) * ntypes + t - 1] = zbar;  // level of layer 1
      MATS[(2 - 1) * ntypes + t - 1] = 1;    // one rebar layer
      for (std::size_t k = 0; k < p.size(); ++k) TEMPS[131 * 5 * (t - 1) + 131 * 4 + k] = p[k];
      TYPES.push_back(t);
      for (int c = 1; c <= 4; ++c) NODS.push_back(c);
    }
    REC1D.assign(17 * 4 * ntypes, 0.0);
    REC2D.assign(27 * 4 * ngthick * ntypes, 0.0);
  }
  ShellTempModel model() {
    return {Mat2<const double>(GEO.data(), ntypes, 4), Mat2<const int32_t>(MATS.data(), ntypes, 3),
            Vec1<const int32_t>(NP.data(), ntypes), Mat2<double>(TIMS.data(), 2, ntypes),
            Mat3<double>(TEMPS.data(), 131, 5, ntypes), KIND, Vec1<const int32_t>(TYPES.data(), ntypes),
            Mat2<const int32_t>(NODS.data(), 4, ntypes)};
  }
  void call(double t, bool rescan, bool print = false) {
    int unit = 15;
    int64_t ipt1 = 0, ipt2 = 0;
    RTSHELL(unit, print, t, model(), rescan, ipt1, ipt2, Mat2<double>(REC1D.data(), 17, static_cast<long>(REC1D.size() / 17)),
            Mat2<double>(REC2D.data(), 27, static_cast<long>(REC2D.size() / 27)), tu);
  }
  double layer(int ipt) const { return REC2D[27 * (ipt - 1) + 6]; }
  double layerMax(int ipt) const { return REC2D[27 * (ipt - 1) + 7]; }
  double bar(int ipt) const { return REC1D[17 * (ipt - 1) + 7]; }
  double barMax(int ipt) const { return REC1D[17 * (ipt - 1) + 8]; }
};

}  // namespace

TEST(SectionTemps, SlabThicknessPointsAtAPositionBelowTheFirstAndBeyondTheLast) {
  const std::vector<double> p = {-0.02, 0.0, 0.05};
  const std::vector<double> T = {100, 200, 700};
  // Three thickness points: z = -0.05·sqrt(0.6), 0, +0.05·sqrt(0.6).
  const double z = 0.05 * std::sqrt(0.6);
  struct Case {
    double zbar, bar;
  };
  // Rebar levels: exactly at a position, between two, below p1 (extrapolated).
  for (const Case c : {Case{0.0, 200.0}, Case{0.03, 500.0}, Case{-0.03, 50.0}}) {
    Env env;
    Slab s({"HOT"}, 3, p, c.zbar);
    env.open(16, "s.tsh", tshHead(p) + tshBlock(0, p, {20, 20, 20}) + tshBlock(60, p, T));
    s.call(60.0, true);
    EXPECT_NEAR(s.TEMPS[131 * 2 + 0], 100.0 + (-z + 0.02) * 100.0 / 0.02, 1e-9);  // below p1
    EXPECT_EQ(s.TEMPS[131 * 2 + 1], 200.0);                                       // at p2
    EXPECT_NEAR(s.TEMPS[131 * 2 + 2], 200.0 + z * 500.0 / 0.05, 1e-9);
    EXPECT_NEAR(s.TEMPS[131 * 2 + 3], c.bar, 1e-9) << c.zbar;
    // Every surface point of the element takes the section's temperatures.
    for (int k = 1; k <= 4; ++k) {
      EXPECT_EQ(s.layer(4 + k), 200.0);
      EXPECT_NEAR(s.bar(k), c.bar, 1e-9);
    }
  }
  // A rebar layer above the last position ends the run.
  Env env;
  Slab s({"HOT"}, 3, p, 0.06);
  env.open(16, "s.tsh", tshHead(p) + tshBlock(0, p, {20, 20, 20}) + tshBlock(60, p, T));
  EXPECT_EQ(fatalOf([&] { s.call(60.0, true); }), "fatal");
  EXPECT_NE(env.listing().find(" ERROR from subr. RTSHELL.\n   istop > numbermaxofposition\n       4 >    3\n"
                               "   Likelly reason: the temperatures have not been calculated on the whole thickness "
                               "of the slab\n"),
            std::string::npos);
}

TEST(SectionTemps, SlabOriginsFillTheirPointsInWalkOrder) {
  Env env;
  const std::vector<double> p = {-0.05, 0.0, 0.05};
  // Types 1 COLD, 2 HOT (unit 17), 3 HASEMI (element 3's per-point files),
  // 4 TUserShell (tunel.out, corners 1..4).
  Slab s({"COLD", "HOT", "HASEMI", "TUserShell"}, 2, p, 0.0);
  env.open(17, "hot.tsh", tshHead(p) + tshBlock(0, p, {20, 20, 20}) + tshBlock(100, p, {300, 300, 300}));
  for (int k = 1; k <= 4; ++k)
    env.write("s0003_" + std::to_string(k) + ".tsh",
              tshBlock(0, p, {20, 20, 20}) + tshBlock(100, p, {100.0 * k, 100.0 * k, 100.0 * k}));
  // tunel.out: two blocks, the nodes 1..4 at 20 then at 200, 400, 600, 800.
  auto tunelBlock = [](double t, double scale) {
    std::string s = " CONVERGENCE HAS BEEN OBTAINED.\n =============================\n    TIME =" + fmtF(t, 12, 5) +
                    "\n\n\n TOTAL TEMPERATURES.\n --------------------\n  NODE  TEMP.\n\n";
    for (int n = 1; n <= TUNEL_NODES; ++n) {
      s += fmtI(n, 6) + fmtF(n <= 4 ? 20.0 + scale * n : 20.0, 7, 1);
      if (n % 5 == 0 || n == TUNEL_NODES) s += "\n";
    }
    return s;
  };
  env.write("tunel.out", "thermal listing\n" + tunelBlock(0, 0) + tunelBlock(100, 200));
  // Element 1 holds old values that COLD overwrites.
  for (int q = 1; q <= 8; ++q) s.REC2D[27 * (q - 1) + 6] = s.REC2D[27 * (q - 1) + 7] = 999.0;
  s.call(50.0, true);

  // Layer points: 8 per element (2 thickness points x 4 surface points).
  for (int q = 1; q <= 8; ++q) {
    EXPECT_EQ(s.layer(q), 20.0);
    EXPECT_EQ(s.layerMax(q), 20.0);
    EXPECT_EQ(s.layer(8 + q), 160.0);
  }
  for (int i = 1; i <= 2; ++i)
    for (int k = 1; k <= 4; ++k) EXPECT_NEAR(s.layer(16 + 4 * (i - 1) + k), 20.0 + (100.0 * k - 20.0) / 2, 1e-9);
  // tunel.out at 50 s: corners 120, 220, 320, 420 (node n: 20 + 100 n).
  const double a = double(0.6220084428787231f), b = double(0.1666666716337204f), c = double(0.044658198952674866f);
  const double T1 = 120, T2 = 220, T3 = 320, T4 = 420;
  const double Ts[4] = {a * T1 + b * (T2 + T4) + c * T3, a * T2 + b * (T1 + T3) + c * T4,
                        a * T4 + b * (T1 + T3) + c * T2, a * T3 + b * (T2 + T4) + c * T1};
  for (int i = 1; i <= 2; ++i)
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(s.layer(24 + 4 * (i - 1) + k), Ts[k - 1]);
  // Rebar points: 4 per element, after those of the elements before.
  for (int k = 1; k <= 4; ++k) {
    EXPECT_EQ(s.bar(k), 20.0);
    EXPECT_EQ(s.bar(4 + k), 160.0);
    EXPECT_NEAR(s.bar(8 + k), 20.0 + (100.0 * k - 20.0) / 2, 1e-9);
    EXPECT_EQ(s.bar(12 + k), Ts[k - 1]);
  }
}

TEST(SectionTemps, TunelCornersAtOneTemperatureGiveItEverywhereAndItsEndIsReported) {
  Env env;
  const std::vector<double> p = {-0.05, 0.05};
  Slab s({"TUserShell"}, 2, p, 0.01);
  // The block as this program's thermal listing prints it: five records
  // between the time and the node table, five nodes per record.
  std::string block = "\n\n CONVERGENCE HAS BEEN OBTAINED.\n =============================\n    TIME =" +
                      fmtF(600.0, 12, 5) + "\n\n\n TOTAL TEMPERATURES.\n --------------------\n"
                      "  NODE  TEMP.  NODE  TEMP.  NODE  TEMP.  NODE  TEMP.  NODE  TEMP.\n";
  for (int n = 1; n <= TUNEL_NODES; ++n) {
    block += fmtI(n, 6) + fmtF(456.5, 7, 1);
    if (n % 5 == 0 || n == TUNEL_NODES) block += "\n";
  }
  env.write("tunel.out", block);
  s.call(600.0, true);
  // The single-precision weights of the corners add up to 1 - 1.5e-8.
  for (int q = 1; q <= 8; ++q) EXPECT_NEAR(s.layer(q), 456.5, 1e-5);
  for (int q = 1; q <= 4; ++q) EXPECT_NEAR(s.bar(q), 456.5, 1e-5);
  // Beyond its last block the file ends: the run stops naming it.
  EXPECT_EQ(fatalOf([&] { s.call(700.0, false); }), "fatal");
  EXPECT_NE(env.listing().find(" ERROR in RTSHELL. End of File in the file \"tunel.out\"\n"), std::string::npos);
}

// ======================================================= listing blocks

TEST(SectionTemps, PrintedBlocksOfTheFourReaders) {
  Env env;
  GLOBPAR.PRINTTMPRT = true;
  // One beam type of 2 fibres read at 30 s.
  env.open(16, "s.tem", temHead(2) + temBlock(0, {20, 20}) + temBlock(60, {500, 300}));
  OneBeam b(2);
  b.call(30.0, true, true);
  // One HOT slab type, one element, 2 thickness points, one rebar layer at 0.
  const std::vector<double> p = {-0.05, 0.0, 0.05};
  Slab s({"HOT"}, 2, p, 0.0);
  GLOBPAR.NBEAM = 1;
  env.open(16, "s.tsh", tshHead(p) + tshBlock(0, p, {20, 20, 20}) + tshBlock(60, p, {100, 400, 700}));
  s.call(60.0, true, true);
  // Solid nodes and truss groups.
  GLOBPAR.NSOLID = 1;
  GLOBPAR.NNODE = 2;
  env.open(16, "n.txt", " TIME= 0.\n-\n     " + fmtF(20, 7, 1) + "     " + fmtF(20, 7, 1) + "\n TIME= 10.\n-\n     " +
                            fmtF(100, 7, 1) + "     " + fmtF(1234.5, 7, 1) + "\n");
  std::vector<double> TIMSOL(2, 0.0), TNODE(8, 20.0);
  int unit = 15;
  RTSOLID(unit, true, 10.0, Vec1<double>(TIMSOL.data(), 2), Mat2<double>(TNODE.data(), 2, 4), true);
  GLOBPAR.NTRUSS = 1;
  GLOBPAR.NGEOTRUSS = 2;
  env.open(17, "g.txt", "0 20\n100 620\n");
  std::vector<double> TIMT = {-1.0, 0.0, 0.0, 0.0}, TEMT(8, 0.0);
  unit = 15;
  RTTRUSS(unit, true, 50.0, Mat2<double>(TIMT.data(), 2, 2), Mat2<double>(TEMT.data(), 4, 2), true);

  // z of the two thickness points: -/+ 0.05/sqrt(3) = -/+0.028868: 100 + 0.021132·300/0.05 and 400 + 0.028868·6000.
  const std::string expected =
      "\n"
      " BEAM SECTION TYPE 1\n"
      " -------------------\n"
      "  FIBER   1.   TEMPERATURE:  260.0\n"
      "  FIBER   2.   TEMPERATURE:  160.0\n"
      "\n"
      " SHELL SECTION TYPE 1\n"
      " -------------------\n"
      "  INTEGR. POINT   1,   TEMPERATURE:  226.8\n"
      "  INTEGR. POINT   2,   TEMPERATURE:  573.2\n"
      "  BAR LAYER   #   1,   TEMPERATURE:  400.0\n"
      "\n"
      " ELEMENT   1\n"
      "\n"
      " NODES OF SOLID ELEMENTS.\n"
      " ------------------------\n"
      "   NODE   1.   TEMPERATURE:  100.0\n"
      "   NODE   2.   TEMPERATURE: 1234.5\n"
      "\n"
      " TEMPERATURES IN TRUSS ELEMENTS.\n"
      " -------------------------------\n"
      "\n"
      " GROUP OF GEOM. PROP.  1.   TEMPERATURE:   20.0\n"
      " GROUP OF GEOM. PROP.  2.   TEMPERATURE:  320.0\n";
  EXPECT_EQ(env.listing(), expected);
}

TEST(SectionTemps, BeamPointsOfALocalFireReadTheirOwnFiles) {
  Env env;
  GLOBPAR.PRINTTMPRT = true;
  OneBeam b(2);
  GLOBPAR.NGAUSSBEAM = 2;
  b.REC1D.assign(17 * 4, 0.0);
  b.IEL[0] = -1;
  // Point 1 heats to 600/400 at 60 s, point 2 holds only its block at 0 s.
  // The first file starts with the section's head, as the thermal run wrote it.
  env.write("b0001_1.tem", temHead(2) + temBlock(0, {20, 20}) + temBlock(60, {600, 400}) + "\n" +
                               temBlock(60, {600, 400}));
  env.write("b0001_2.tem", temBlock(0, {150, 250}) + "\n" + temBlock(0, {150, 250}));
  EXPECT_EQ(b.call(30.0, false, true), 4);
  EXPECT_EQ(b.cur(1), 310.0);
  EXPECT_EQ(b.cur(2), 210.0);
  EXPECT_EQ(b.cur(3), 150.0);
  EXPECT_EQ(b.cur(4), 250.0);
  // Every call opens the files anew: only the maximum survives.
  b.call(60.0, false);
  b.call(30.0, false);
  EXPECT_EQ(b.cur(1), 310.0);
  EXPECT_EQ(b.max(1), 600.0);
  EXPECT_EQ(env.listing(),
            "\n BEAM:   1     NGS: 1\n  FIBER   1.   TEMPERATURE:  310.0\n  FIBER   2.   TEMPERATURE:  210.0\n"
            "\n BEAM:   1     NGS: 2\n  FIBER   1.   TEMPERATURE:  150.0\n  FIBER   2.   TEMPERATURE:  250.0\n");
  // Past the end of a file whose earlier block is not at 0 s, and a file
  // that does not open.
  EXPECT_EQ(fatalOf([&] { b.call(90.0, false); }), "fatal");
  EXPECT_NE(env.listing().find(" ERROR from subr. RTBEAM.\n End of File encountered in the beam section type   1\n"),
            std::string::npos);
  std::filesystem::remove(env.file("b0001_2.tem"));
  EXPECT_EQ(fatalOf([&] { b.call(30.0, false); }), "fatal");
  EXPECT_NE(env.listing().find("\n ERROR in subr. RTBEAM\n   Impossible to open the file b0001_2.tem\n"), std::string::npos);
}

// The section files of the examples follow the writers' layouts: the
// column's beam section file and the brace's group file read at 300 s.
TEST(SectionTemps, ExampleSectionFilesReadAtHalfTheirFirstStep) {
  Env env;
  env.copyExample("frame_column.tem");
  ASSERT_TRUE(UNITS.openInput(16, "frame_column.tem"));
  OneBeam b(4);
  b.call(300.0, true);
  const double expected[4] = {270.0, 250.0, 250.0, 230.0};
  for (int i = 1; i <= 4; ++i) EXPECT_DOUBLE_EQ(b.cur(i), expected[i - 1]) << i;
  EXPECT_EQ(fatalOf([&] { b.call(600.5, false); }), "fatal");  // past its last block

  env.copyExample("frame_brace.tem");
  ASSERT_TRUE(UNITS.openInput(16, "frame_brace.tem"));
  GLOBPAR.NTRUSS = GLOBPAR.NGEOTRUSS = 1;
  std::vector<double> TIM(2, 0.0), TEM(4, 20.0);
  int unit = 15;
  RTTRUSS(unit, false, 300.0, Mat2<double>(TIM.data(), 2, 1), Mat2<double>(TEM.data(), 4, 1), true);
  EXPECT_DOUBLE_EQ(TEM[2], 160.0);
}

// A COLD beam type and a truss group without file carry the time -1 as their
// mark and no open file on their unit. A PRECISION larger than 1 (a loose but
// legal tolerance) must not take the mark for a time: both runs end normally,
// the group without file at 20 degrees.
TEST(SectionTemps, ALargePrecisionLeavesColdTypesAndGroupsWithoutFileAlone) {
  struct Case {
    const char* name;
    const char* side;
    const char* precision;
  };
  for (const Case& c : {Case{"truss_heated", "truss_chord.tem", "PRECISION 1.0E-4"},
                        Case{"frame_cold", "frame_cold.tem", "PRECISION 1.0E-3"}}) {
    SCOPED_TRACE(c.name);
    testkit::ScratchDir dir;
    dir.copyExample(std::string(c.name) + ".IN");
    dir.copyExample(c.side);
    std::string text = dir.read(std::string(c.name) + ".IN");
    const auto at = text.find(c.precision);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, std::string(c.precision).size(), "PRECISION 100000");
    dir.write(std::string(c.name) + ".IN", text);
    const auto r = testkit::runTorva(dir, {c.name});
    EXPECT_EQ(r.status, 0) << r.console;
    EXPECT_EQ(r.console.find("terminate"), std::string::npos) << r.console;
  }
}
