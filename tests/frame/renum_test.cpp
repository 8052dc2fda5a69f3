/*
 * Checks that renumbering the equations of a small mesh shortens its skyline while leaving the
 * model and its solution alone. The tests build a Model, by hand or through grid, hand views of
 * its arrays to GEORENUM, PERMRENUM or GEOPROG, and look at what comes back. GEORENUM and
 * PERMRENUM write through those views, so whatever a test compares against has to be saved before
 * the call. GLOBPAR is shared by the whole process: initGlobPar comes first, then setGlobals for
 * the model, then the flags that choose the method.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include "frame/cholesky.h"
#include "frame/globpar.h"
#include "frame/renum.h"
#include "frame/skyline.h"
#include "../common/scratch.h"
#include "numcore_mesh.h"
#include "reader/renumfile.h"

using namespace torva;
using namespace torva::testmesh;

namespace {

// A 2D static grid of quadrilaterals (two translations per node), the bottom
// edge supported, two nodes of the top edge linked in their first degree of
// freedom, the free numbers shuffled (seed 0: row by row).
Model grid(int nx, int ny, unsigned seed) {
  Model m;
  m.ndim = 2;
  m.ndofmax = 2;
  m.maxnodsolid = 4;
  m.dof = idofact(2, true);
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      m.coord.insert(m.coord.end(), {double(i), double(j)});
      m.nddl.push_back(2);
    }
  auto id = [&](int i, int j) { return j * nx + i + 1; };
  // The corners go round each quadrilateral: on a grid three nodes wide the first element is 1, 2,
  // 5, 4.
  for (int j = 0; j + 1 < ny; ++j)
    for (int i = 0; i + 1 < nx; ++i)
      m.solid.insert(m.solid.end(), {id(i, j), id(i + 1, j), id(i + 1, j + 1), id(i, j + 1)});
  std::vector<std::pair<int, int>> imposed;
  for (int i = 0; i < nx; ++i) imposed.push_back({id(i, 0), 1}), imposed.push_back({id(i, 0), 2});
  // The last top node takes the equation of the first top node. On a 3 x 3 grid the 18 degrees of
  // freedom lose 6 to the supports and 1 to the link, so NEQ is 11 and the supports hold 12 to 17.
  number(m, imposed, {{id(0, ny - 1), id(nx - 1, ny - 1), 1}}, seed);
  // This must follow number, because NDDLTOT is taken from the neq and nimp it sets.
  m.setGlobals(true);
  return m;
}

// The renumbering kept imposed numbers and links, and numbers the free
// equations 1..NEQ once each.
void expectSameModel(const Model& before, const Model& after) {
  // oldToNew shows that an old equation maps to a single new one, seen that no new one is used
  // twice. With every value inside 1..NEQ and NEQ values seen, the map is a permutation.
  std::set<int32_t> seen;
  std::map<int32_t, int32_t> oldToNew;
  for (std::size_t k = 0; k < before.neqdof.size(); ++k) {
    const int32_t o = before.neqdof[k], n = after.neqdof[k];
    if (o > before.neq || o == 0) {
      EXPECT_EQ(n, o);
      continue;
    }
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_GE(n, 1);
    ASSERT_LE(n, before.neq);
    auto [it, fresh] = oldToNew.emplace(o, n);
    // For an old number met before, emplace keeps the first entry, so this compares the two places
    // that share a linked equation.
    EXPECT_EQ(it->second, n) << "a linked equation was split";
    if (fresh) {
      EXPECT_TRUE(seen.insert(n).second) << "two equations share " << n;
    }
  }
  EXPECT_EQ(static_cast<int32_t>(seen.size()), before.neq);
}

}  // namespace

TEST(GEORENUM, GeometricProgressionOnAChainWithItsListingAndFile) {
  initGlobPar();
  // Four nodes on a line, one temperature each, three two-node elements;
  // numbered 1, 4, 2, 3: skyline 1 + 1 + 2 + 4 = 8.
  Model m;
  m.ndim = 2;
  m.ndofmax = 1;
  m.maxnodsolid = 4;
  // Without isStatic, a solid node has only its first degree of freedom active, which matches
  // NDOFMAX 1.
  m.dof = idofact(2, false);
  m.coord = {0, 0, 1, 0, 2, 0, 3, 0};
  m.nddl = {1, 1, 1, 1};
  // Each element has four node slots; the zeros mark the empty ones and are skipped.
  m.solid = {1, 2, 0, 0, 2, 3, 0, 0, 3, 4, 0, 0};
  m.neqdof = {1, 4, 2, 3};
  m.neq = 4;
  m.setGlobals(false);
  m.skyline();
  ASSERT_EQ(m.lsky, 8);
  GLOBPAR.RENUMGEO = true;
  GLOBPAR.nnodepart = 0;
  testkit::ListingFile out;
  const std::string ren = out.file("chain.REN").string();
  testing::internal::CaptureStdout();
  GEORENUM(m.neq, m.lsky, m.NEQDOF(), m.COORD(), ren, m.tables(), m.NDDL(), m.IDOFACT(),
           {m.mdiag.data(), 4}, {m.mtop.data(), 5});
  const std::string console = testing::internal::GetCapturedStdout();
  // Start node 1 gives 7; node 4 also gives 7 but does not replace it.
  EXPECT_EQ(m.lsky, 7);
  // Numbered along the chain, the first column holds 1 value and the other three hold 2 each,
  // hence 1 + 2 + 2 + 2 = 7.
  EXPECT_EQ(m.neqdof, (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(out.listing(),
            "  nnodepart =            1\n"
            "  the length of the skyline is reduced to           7\n"
            "\n"
            " AFTER GEOMETRICAL PROGRESSION,\n"
            "   THE LENGTH OF THE SKYLINE IS         7.\n"
            " ----------------------------------------------\n");
  // The console gets the two starting lines as well, which the listing does not have.
  EXPECT_EQ(console,
            " START OF RENUMBERING OF THE EQUATIONS\n"
            "             BY THE GEOMETRICAL METHOD.\n"
            "  nnodepart =            1\n"
            "  the length of the skyline is reduced to           7\n"
            "\n"
            " AFTER GEOMETRICAL PROGRESSION,\n"
            "   THE LENGTH OF THE SKYLINE IS         7.\n"
            " ----------------------------------------------\n");
  EXPECT_EQ(testkit::readFile(ren), "      1        1\n      2        2\n      3        3\n      4        4\n");
  // Each entry is the running sum of the column heights 1, 2, 2, 2, so a diagonal is the last
  // value of its column.
  EXPECT_EQ(m.mdiag, (std::vector<int32_t>{1, 3, 5, 7}));
}

TEST(GEORENUM, ProgressionNumbersEqualDistancesInNodeOrderAndKeepsLinksAndSupports) {
  initGlobPar();
  Model m = grid(3, 3, 5);
  std::vector<int32_t> order(9), newnum(18);
  // order receives the rank of each node, not a list of nodes: its first value, 6, says that node
  // 1 comes sixth. newnum is laid out like neqdof, with degree of freedom d of node n at (d - 1) +
  // 2 * (n - 1).
  GEOPROG(5, m.COORD(), {order.data(), 9}, m.NEQDOF(), {newnum.data(), 2, 9}, m.neq, m.NDDL());
  // From the centre: node 5, then 2, 4, 6, 8 (distance 1), then the corners.
  EXPECT_EQ(order, (std::vector<int32_t>{6, 2, 7, 3, 1, 4, 8, 5, 9}));
  Model after = m;
  after.neqdof = newnum;
  expectSameModel(m, after);
  EXPECT_EQ(newnum[2 * 4], 1);      // node 5 first
  EXPECT_EQ(newnum[2 * 4 + 1], 2);
  EXPECT_EQ(newnum[2 * 3], 3);      // then node 4 (node 2 is supported)
}

TEST(GEORENUM, NeverLengthensTheSkylineAndShortensAScrambledGrid) {
  initGlobPar();
  for (unsigned seed : {0u, 2u, 3u}) {
    for (int method = 0; method < 3; ++method) {  // geometric, permutations, both
      Model m = grid(6, 5, seed);
      m.skyline();
      const int32_t entry = m.lsky;
      // GEORENUM renumbers m in place, so the comparison needs a full copy taken here.
      const Model before = m;
      GLOBPAR.RENUMGEO = method != 1;
      GLOBPAR.RENUMPERM = method != 0;
      GLOBPAR.nnodepart = 0;
      testkit::ListingFile out;
      const std::string ren = out.file("grid.REN").string();
      testing::internal::CaptureStdout();
      GEORENUM(m.neq, m.lsky, m.NEQDOF(), m.COORD(), ren, m.tables(), m.NDDL(), m.IDOFACT(),
               {m.mdiag.data(), (long)m.mdiag.size()}, {m.mtop.data(), (long)m.mtop.size()});
      testing::internal::GetCapturedStdout();
      EXPECT_LE(m.lsky, entry) << seed << " " << method;
      // Seed 0 leaves the grid numbered row by row, where a gain is not demanded; the shuffled
      // grids must become strictly shorter.
      if (seed != 0) {
        EXPECT_LT(m.lsky, entry) << seed << " " << method;
      }
      expectSameModel(before, m);
      // The profile left behind is that of the final numbering.
      const auto mdiag = m.mdiag, mtop = m.mtop;
      const int32_t l = m.lsky;
      // skyline overwrites mdiag, mtop and lsky from the current numbering, which is why
      // GEORENUM's values were copied first.
      m.skyline();
      EXPECT_EQ(m.lsky, l);
      // Only the free equations are compared, although the arrays also have entries for the
      // imposed ones.
      for (int32_t j = 1; j <= m.neq; ++j) {
        EXPECT_EQ(m.mdiag[j - 1], mdiag[j - 1]);
        EXPECT_EQ(m.mtop[j - 1], mtop[j - 1]);
      }
      // The final file, read back by the body reader, gives the numbering.
      writeRenFile(ren, m.NEQDOF(), m.NDDL(), 5);
      // Starting from the old numbering makes the check meaningful: on a shuffled grid, back can
      // equal the final numbering only if the free numbers really came from the file.
      std::vector<int32_t> back = before.neqdof;  // the numbering of the supports
      ASSERT_TRUE(READRENUM(ren, {back.data(), 2, m.nnode()}, {m.nddl.data(), m.nnode()}, m.neq,
                            m.nimp));
      EXPECT_EQ(back, m.neqdof);
    }
  }
}

TEST(GEORENUM, PermutationsAloneOnAnOptimalNumberingThenRunTheProgression) {
  initGlobPar();
  // A chain numbered along itself: no swap and no start node shortens it.
  Model m;
  m.ndim = 2;
  m.ndofmax = 1;
  m.maxnodsolid = 4;
  m.dof = idofact(2, false);
  for (int i = 0; i < 5; ++i) {
    m.coord.insert(m.coord.end(), {double(i), 0.0});
    m.nddl.push_back(1);
    if (i < 4) m.solid.insert(m.solid.end(), {i + 1, i + 2, 0, 0});
  }
  number(m, {}, {}, 0);
  m.setGlobals(false);
  m.skyline();
  ASSERT_EQ(m.lsky, 9);
  GLOBPAR.RENUMGEO = false;
  GLOBPAR.RENUMPERM = true;
  GLOBPAR.nnodepart = 0;
  testkit::ListingFile out;
  const std::string ren = out.file("opt.REN").string();
  testing::internal::CaptureStdout();
  GEORENUM(m.neq, m.lsky, m.NEQDOF(), m.COORD(), ren, m.tables(), m.NDDL(), m.IDOFACT(),
           {m.mdiag.data(), 5}, {m.mtop.data(), 6});
  testing::internal::GetCapturedStdout();
  // Only permutations were asked for; when they gain nothing, GEORENUM turns this flag on itself
  // and goes on to the progression.
  EXPECT_TRUE(GLOBPAR.RENUMGEO);
  EXPECT_EQ(m.lsky, 9);
  EXPECT_EQ(m.neqdof, (std::vector<int32_t>{1, 2, 3, 4, 5}));
  EXPECT_FALSE(std::filesystem::exists(ren));  // nothing improved, nothing written
  const std::string block = "   THE LENGTH OF THE SKYLINE IS         9.\n";
  // The five blocks trace the path: permutations before and after, the progression, then
  // permutations before and after once more, all at 9 = 1 + 2 + 2 + 2 + 2.
  EXPECT_EQ(out.listing(),
            "\n BEFORE LOGICAL PERMUTATIONS,\n" + block +
                " ----------------------------------------------\n"
                "\n AFTER LOGICAL PERMUTATIONS,\n" + block +
                " ----------------------------------------------\n"
                "\n AFTER GEOMETRICAL PROGRESSION,\n" + block +
                " ----------------------------------------------\n"
                "\n BEFORE LOGICAL PERMUTATIONS,\n" + block +
                " ----------------------------------------------\n"
                "\n AFTER LOGICAL PERMUTATIONS,\n" + block +
                " ----------------------------------------------\n");
}

TEST(PERMRENUM, PermutationsReportTheirIntervalAndRewriteTheFile) {
  initGlobPar();
  // A chain numbered 1, 3, 2, 4, 5: swapping 2 and 3 saves one value.
  Model m;
  m.ndim = 2;
  m.ndofmax = 1;
  m.maxnodsolid = 4;
  m.dof = idofact(2, false);
  for (int i = 0; i < 5; ++i) {
    m.coord.insert(m.coord.end(), {double(i), 0.0});
    m.nddl.push_back(1);
    if (i < 4) m.solid.insert(m.solid.end(), {i + 1, i + 2, 0, 0});
  }
  m.neqdof = {1, 3, 2, 4, 5};
  m.neq = 5;
  m.setGlobals(false);
  m.skyline();
  // The terms are the heights of columns 1 to 5. Equation 3 sits on node 2, whose neighbour has
  // equation 1, so its column spans 1 to 3; equation 4 reaches back to 2.
  ASSERT_EQ(m.lsky, 1 + 1 + 3 + 3 + 2);
  testkit::ListingFile out;
  const std::string ren = out.file("perm.REN").string();
  bool swapped = false;
  testing::internal::CaptureStdout();
  PERMRENUM(m.tables(), m.NEQDOF(), m.NDDL(), m.neq, m.IDOFACT(), {m.mdiag.data(), 5},
            {m.mtop.data(), 6}, m.lsky, swapped, ren);
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(swapped);
  EXPECT_EQ(m.lsky, 9);
  EXPECT_EQ(m.neqdof, (std::vector<int32_t>{1, 2, 3, 4, 5}));
  EXPECT_NE(out.listing().find(" With an interval between the equations of        1\n"
                            "   the length of the skyline is reduced to          9\n"),
            std::string::npos);
  // The fields here are 5 and 7 wide, against 7 and 9 in the file that the progression writes.
  EXPECT_EQ(testkit::readFile(ren), "    1      1\n    2      2\n    3      3\n    4      4\n    5      5\n");
  std::remove(ren.c_str());

  // One equation: no interval to try.
  Model one;
  one.ndim = 2;
  one.ndofmax = 1;
  one.maxnodsolid = 4;
  one.dof = idofact(2, false);
  one.coord = {0, 0};
  one.nddl = {1};
  one.neqdof = {1};
  one.neq = 1;
  one.setGlobals(false);
  one.skyline();
  // The first call left this true, so it is cleared before the check that no swap took place.
  swapped = false;
  testing::internal::CaptureStdout();
  PERMRENUM(one.tables(), one.NEQDOF(), one.NDDL(), 1, one.IDOFACT(), {one.mdiag.data(), 1},
            {one.mtop.data(), 2}, one.lsky, swapped, ren);
  testing::internal::GetCapturedStdout();
  EXPECT_FALSE(swapped);
  EXPECT_EQ(one.lsky, 1);
}

TEST(GEORENUM, RenumberedModelHasTheSameSolutionNodeByNode) {
  initGlobPar();
  GLOBPAR.PRECISION = 1e-12;
  Model m = grid(7, 6, 4);
  // Loads by node and degree of freedom, gathered on equations.
  auto solve = [&](Model& mod) {
    // The element matrices are drawn from a fixed seed in element order, and their sizes do not
    // depend on equation numbers, so both numberings assemble the same physical model. The
    // dominant diagonal, at least n against off-diagonal terms below 1 in size, makes the matrix
    // positive definite, as Cholesky requires.
    Assembled a = assembleAll(mod, false, 77, true);
    std::vector<double> f(mod.neq, 0.0);
    for (long n = 1; n <= mod.nnode(); ++n)
      for (int d = 1; d <= 2; ++d) {
        const int32_t e = mod.neqdof[(d - 1) + 2 * (n - 1)];
        // The load depends on node and direction, never on the equation. The sum matters for the
        // linked pair, whose two loads fall on one equation; supported degrees of freedom,
        // numbered above NEQ, take none.
        if (e <= mod.neq) f[e - 1] += std::sin(3.0 * n + d);
      }
    double status = 0;
    SkylineMatrix K{{a.vkg.data(), (long)a.vkg.size()}, mod.MDIAG(), mod.MTOP(), mod.neq};
    TRCHOL(K, status, mod.NEQDOF(), mod.NDDL());
    EXPECT_EQ(status, 1.0);
    // The right-hand side and the solution share f, so the loads are overwritten.
    BSCHOL(K, {f.data(), mod.neq}, {f.data(), mod.neq});
    std::vector<double> byNode(mod.neqdof.size(), 0.0);
    // Results go back to node order, which renumbering does not touch, so the vectors of the two
    // runs can be compared entry by entry. Supports stay at zero.
    for (std::size_t k = 0; k < byNode.size(); ++k)
      if (mod.neqdof[k] <= mod.neq) byNode[k] = f[mod.neqdof[k] - 1];
    return byNode;
  };
  const auto before = solve(m);
  m.skyline();
  const int32_t entry = m.lsky;
  GLOBPAR.RENUMGEO = true;
  GLOBPAR.RENUMPERM = true;
  testkit::ScratchDir dir;
  const std::string ren = dir.file("same.REN").string();
  testing::internal::CaptureStdout();
  GEORENUM(m.neq, m.lsky, m.NEQDOF(), m.COORD(), ren, m.tables(), m.NDDL(), m.IDOFACT(),
           {m.mdiag.data(), (long)m.mdiag.size()}, {m.mtop.data(), (long)m.mtop.size()});
  testing::internal::GetCapturedStdout();
  // Without a strict gain the numbering might be unchanged, and the comparison below would prove
  // nothing.
  ASSERT_LT(m.lsky, entry);
  const auto after = solve(m);
  for (std::size_t k = 0; k < before.size(); ++k) EXPECT_NEAR(after[k], before[k], 1e-12) << k;
}
