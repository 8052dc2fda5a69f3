// The walkers and the stress stage give the same bits for any number of
// threads: every law keeps its scratch in locals and touches only its own
// point's record.
#include <gtest/gtest.h>

#include <omp.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "frame/globpar.h"
#include "frame/initgauss.h"
#include "law_fixture.h"
#include "materials/records.h"
#include "materials/walk.h"

using namespace torva;
using namespace torva::testing;

namespace {

// Uniaxial laws of the model (materials 1 to NLAWS); material NLAWS + 1 has
// no mechanical capacity.
constexpr int32_t NLAWS = 21;

// A large model of beams (two sections), shells with rebars, quadrilaterals
// and trusses in every family of uniaxial laws, with scattered temperatures,
// plastic strains and strains.
struct LargeModel {
  // These vectors own the numbers. The members of M are built on their data pointers, so the
  // vectors must outlive M and must not grow once M is set.
  std::vector<int32_t> typebeam, nfiber{12, 7}, matfib, typeshell, matshell, nodsolid, matsolid;
  std::vector<int32_t> igeotruss, imattruss;
  std::vector<double> resifib, tempnode, temptruss, proptruss;
  PointModel M;
  uint64_t seed = 12345;
  // A linear congruential step that relies on unsigned wrap-around at 2^64. The shift keeps the
  // top 53 bits and the divisor is 2^53, so the quotient is exact in a double and stays below 1.
  // Each call changes seed, so the order of calls decides every value.
  double next() {  // uniform in [0, 1)
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(seed >> 11) / 9007199254740992.0;
  }

  LargeModel() {
    initGlobPar();
    GlobPar& G = GLOBPAR;
    G.NDIM = 2;
    G.NBEAM = 400, G.NGAUSSBEAM = 3, G.NGEOBEAM = 2, G.NFIBER = 12;
    G.NSHELL = 50, G.NGTHICK = 2, G.NGAREA = 2, G.NGEOSHELL = 1, G.NREBARMAX = 2;
    G.NSOLID = 30, G.MAXNODSOLID = 4, G.NGAUSSSOLID = 2, G.NNODE = 60;
    G.NPTTRI = {1.0, 3.0, 4.0};
    G.NTRUSS = 3000, G.NGEOTRUSS = 11;
    G.EPSTH = true;
    G.PRECISION = 1e-8;
    INITGAUSS();
    for (long e = 0; e < G.NBEAM; ++e) typebeam.push_back(1 + e % 2);
    // 5 and 21 have no common factor, so the first 21 entries name each law once; the last three
    // repeat laws 1, 6 and 11.
    for (int f = 0; f < 24; ++f) matfib.push_back(1 + (f * 5) % NLAWS);
    for (int f = 0; f < 24; ++f) resifib.push_back(1e-4 * (next() - 0.5));
    typeshell.assign(G.NSHELL, 1);
    matshell = {NLAWS + 1, 2, 17, 12};  // insulated layers; stainless and concrete rebars
    // Neighbouring elements share two nodes, and the numbering wraps: element 30 (e = 29) gets
    // nodes 59, 60, 1 and 2.
    for (long e = 0; e < G.NSOLID; ++e)
      for (int a = 0; a < 4; ++a) nodsolid.push_back(1 + (2 * e + a) % 60);
    matsolid.assign(G.NSOLID, 1);
    for (int k = 0; k < 240; ++k) tempnode.push_back(20 + 1000 * next());
    for (long t = 0; t < G.NTRUSS; ++t) igeotruss.push_back(1 + t % 11);
    for (int g = 0; g < 11; ++g) imattruss.push_back(1 + (2 * g) % NLAWS);
    // The fourth temperature entry lies up to 200 above the third and never below it. The second
    // property is the residual strain that the test later reads as PROPTRUSS(2, grp).
    for (int g = 0; g < 11; ++g) {
      const double t = 20 + 1150 * next();
      temptruss.insert(temptruss.end(), {0, 0, t, t + 200 * next()});
      proptruss.insert(proptruss.end(), {1e-3, 1e-4 * (next() - 0.5)});
    }
    M.TYPEBEAM = Vec1<const int32_t>(typebeam.data(), G.NBEAM);
    M.NFIBERBEAM = Vec1<const int32_t>(nfiber.data(), 2);
    M.MATFIB = Mat2<const int32_t>(matfib.data(), 12, 2);
    M.RESIFIB = Mat2<const double>(resifib.data(), 12, 2);
    M.TYPESHELL = Vec1<const int32_t>(typeshell.data(), G.NSHELL);
    M.MATSHELL = Mat2<const int32_t>(matshell.data(), 1, 4);
    M.NODSOLID = Mat2<const int32_t>(nodsolid.data(), 4, G.NSOLID);
    M.MATSOLID = Vec1<const int32_t>(matsolid.data(), G.NSOLID);
    M.TEMPNODE = Mat2<const double>(tempnode.data(), 60, 4);
    M.IGEOTRUSS = Vec1<const int32_t>(igeotruss.data(), G.NTRUSS);
    M.IMATTRUSS = Vec1<const int32_t>(imattruss.data(), 11);
    M.TEMPTRUSS = Mat2<const double>(temptruss.data(), 4, 11);
    M.PROPTRUSS = Mat2<const double>(proptruss.data(), 2, 11);
  }
};

}  // namespace

// Both passes start from zeroed records and the same seed, go through three steps of parameters,
// stresses and commit, and must end with identical bytes.
TEST(LawThreads, SameBitsForOneAndSixteenThreads) {
  ListingCapture lst;
  LargeModel m;
  // The position in this list is the material number used by matfib, matshell, imattruss and the
  // literals 17 and 12 below, so a new law inserted in the middle shifts them all. INSULATION must
  // stay at NLAWS + 1 = 22.
  Materials mats({{"STEELEC3", {2.1e11, 0.3, 355e6, 500, 1e5}},
                  {"STEELEC3EN", {2.1e11, 0.3, 275e6}},
                  {"STEELEC3EP", {2.1e11, 0.3, 235e6}},
                  {"STEELEC3SH", {2.1e11, 0.3, 355e6}},
                  {"STEELEC3DC", {2.0e11, 0.3, 500e6, 450, 2e5}},
                  {"STEELEC2", {2.0e11, 0.3, 500e6}},
                  {"STEELEC2EP", {2.0e11, 0.3, 500e6}},
                  {"PSTEELA16", {1.95e11, 0.3, 1.6e9}},
                  {"STEEL_WPB", {2.1e11, 0.3, 355e6, 400, 1e5}},
                  {"BILIN", {2e11, 0.3, 300e6, 2e9}},
                  {"ELASTIC", {3e10, 0.2}},
                  {"SILCONC_EN", {0, 0, 30e6, 3e6}},
                  {"CALCONCEC2", {0, 0, 25e6, 2e6, 1}},
                  {"LWCONCEC2", {0, 0, 20e6, 2e6}},
                  {"SILCON_ETC", {0, 0, 30e6, 3e6}},
                  {"CALCO_COLD", {3.3e10, 0.2, 38e6}},
                  {"SLS1.4301", {2e11, 0.3, 230e6, 540e6}},
                  {"SLS1.4462", {2e11, 0.3, 460e6, 660e6}},
                  {"AL6061_T6", {0, 240e6, 260e6, 0.1}},
                  {"AL5083_H12", {0, 110e6, 270e6, 0.1}},
                  {"WOODEC5", {11e9, 0.3, 25e6, 18e6}},
                  {"INSULATION", {}}});
  std::vector<std::vector<double>> results;
  for (int threads : {1, 16}) {
    omp_set_num_threads(threads);  // the stress stage's loop below
    LargeModel& g = m;
    // The model is shared by both passes, so the generator is reset here; otherwise the second
    // pass would draw other temperatures and strains.
    g.seed = 777;
    PointRecords P;
    P.OFF = pointOffsets(g.M.TYPEBEAM, g.M.NFIBERBEAM, g.M.NODSOLID, g.M.TYPESHELL, g.M.MATSHELL);
    P.NPT1 = P.OFF.NPT1;
    P.NPT2 = P.OFF.NPT2;
    P.REC1D.assign(17 * P.NPT1, 0.0);
    P.REC2D.assign(27 * P.NPT2, 0.0);
    P.MAT = mats.table;
    P.NCORES = threads;
    Mat2<double> R = P.rec1d();
    // Start temperatures run from 20 to 1170, slot 9 is up to 300 higher, and the plastic strain
    // in slot 16 lies within 0.03 of zero.
    for (long p = 1; p <= P.NPT1; ++p) {
      R(8, p) = 20 + 1150 * g.next();
      R(9, p) = R(8, p) + 300 * g.next();
      R(16, p) = 0.06 * (g.next() - 0.5);
    }
    // Materials of the points for the stress stage, in walk order.
    std::vector<int32_t> mat(P.NPT1 + 1, 0);
    std::vector<double> epsr(P.NPT1 + 1, 0.0);
    // ip runs on through the three stations of a beam with the fibres innermost: 36 points for
    // section 1, 21 for section 2. This order has to match the walk, or a point would get another
    // fibre's law.
    for (long e = 1; e <= GLOBPAR.NBEAM; ++e) {
      long ip = P.OFF.beam1(e);
      const int t = g.M.TYPEBEAM(e);
      for (int k = 1; k <= 3; ++k)
        for (int j = 1; j <= g.M.NFIBERBEAM(t); ++j, ++ip) mat[ip] = g.M.MATFIB(j, t), epsr[ip] = g.M.RESIFIB(j, t);
    }
    // Eight rebar points per shell: the first four take material 17, the next four material 12, as
    // in matshell.
    for (long s = 1; s <= GLOBPAR.NSHELL; ++s)
      for (int k = 0; k < 8; ++k) mat[P.OFF.shell1(s) + k] = k < 4 ? 17 : 12;
    for (long t = 1; t <= GLOBPAR.NTRUSS; ++t) {
      const long grp = g.M.IGEOTRUSS(t);
      mat[P.OFF.truss1(t)] = g.M.IMATTRUSS(grp);
      epsr[P.OFF.truss1(t)] = g.M.PROPTRUSS(2, grp);
    }
    GLOBPAR.NSOLID = 30;
    // Later steps start from the state committed by earlier ones, so a difference in one step can
    // carry into the final records.
    for (int step = 0; step < 3; ++step) {
      MATERPTS(g.M, P);
      std::vector<double> strain(P.NPT1 + 1);
      // Drawn serially, because next() changes the shared seed. The range of 0.2 either way goes
      // past 0.15, where the descending branch of the steels begins.
      for (long p = 1; p <= P.NPT1; ++p) strain[p] = 0.4 * (g.next() - 0.5);
      std::vector<LawLog> logs(P.NPT1 + 1);
#pragma omp parallel for schedule(static)
      // An iteration writes only column p of R and logs[p]; the tangent and the flags are locals,
      // so threads share no output.
      for (long p = 1; p <= P.NPT1; ++p) {
        if (mat[p] == 0) continue;  // solid points have no stress stage
        R(14, p) = strain[p];
        double et;
        bool lw, le;
        MATER2(P.MAT, mat[p], R, p, epsr[p], et, lw, le, logs[p]);
      }
      // One log per point, flushed after the loop, keeps the messages independent of which thread
      // finished first.
      flushLawLogs(logs);
      GLOBPAR.NSOLID = 0;  // the commit walk has nothing for solids; keep it so
      SoilSprings soil;
      UPDATEMAT(g.M, P, 60.0 * step, soil);
      GLOBPAR.NSOLID = 30;
    }
    results.push_back(P.REC1D);
  }
  // The thread count is process-wide, so it is set back for the tests that run after this one.
  omp_set_num_threads(omp_get_num_procs());
  ASSERT_EQ(results[0].size(), results[1].size());
  // A byte comparison is stricter than ==: it tells 0.0 from -0.0, and it accepts a NaN only if
  // its bits agree.
  EXPECT_EQ(std::memcmp(results[0].data(), results[1].data(), results[0].size() * sizeof(double)), 0);
  // The listing holds the descending-branch lines of the stress stage.
  EXPECT_NE(lst.text().find("Steel in descending branch"), std::string::npos);
}
