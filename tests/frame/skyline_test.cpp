#include <gtest/gtest.h>

#include <bit>
#include <map>
#include <random>

#include "frame/assemble.h"
#include "frame/globpar.h"
#include "frame/skyline.h"
#include "frame/sparsepat.h"
#include "../common/scratch.h"
#include "numcore_mesh.h"

using namespace torva;
using namespace torva::testmesh;

namespace {

// A 3D model mixing every family: a hexahedron, a prism (last two positions
// empty), a shell, a beam with its middle and orientation nodes, two trusses
// and two soil springs; node 1 fully supported, one more imposed degree of
// freedom, and two links (SAME), one of them inside the hexahedron.
Model mixedModel(unsigned seed) {
  Model m;
  m.ndim = 3;
  for (int k = 0; k < 2; ++k)
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        m.coord.insert(m.coord.end(), {double(i), double(j), double(k)});
        m.nddl.push_back(7);
      }
  m.solid = {1, 2, 5, 4, 10, 11, 14, 13, 2, 3, 6, 11, 12, 15, 0, 0};
  m.shell = {4, 5, 8, 7};
  m.beam = {5, 6, 15, 18};
  m.truss = {7, 17, 8, 16};
  m.soil = {9, 17};
  std::vector<std::pair<int, int>> imposed;
  for (int d = 1; d <= 7; ++d) imposed.push_back({1, d});
  imposed.push_back({2, 3});
  number(m, imposed, {{5, 14, 1}, {13, 16, 2}}, seed);
  m.setGlobals(true);
  return m;
}

}  // namespace

TEST(Assembly, SkylineAndSparseStoragesHoldTheDenseSumOfElementMatricesOnAMixedMesh) {
  initGlobPar();
  for (unsigned seed : {0u, 7u, 11u}) {
    Model m = mixedModel(seed);
    ASSERT_EQ(m.neq, 18 * 7 - 8 - 2);
    const int32_t nt = m.neq + m.nimp;
    for (bool sparse : {false, true}) {
      Assembled a = assembleAll(m, sparse, 100 + seed);
      auto D = [&](int i, int j) { return a.dense[(i - 1) + nt * (j - 1)]; };
      for (int32_t j = 1; j <= m.neq; ++j) {
        // The profile is exact: its first row is really coupled.
        if (!sparse && m.mtop[j - 1] < j) {
          EXPECT_NE(D(m.mtop[j - 1], j), 0.0) << j;
        }
        for (int32_t i = 1; i <= j; ++i) {
          double stored = 0.0;
          bool inside;
          if (sparse) {
            inside = std::find(a.ja.begin() + a.ia[i - 1] - 1, a.ja.begin() + a.ia[i] - 1, j) !=
                     a.ja.begin() + a.ia[i] - 1;
            if (inside) stored = a.vkg[IADCSR(i, j, {a.ia.data(), (long)a.ia.size()},
                                              {a.ja.data(), (long)a.ja.size()}) - 1];
          } else {
            inside = i >= m.mtop[j - 1];
            if (inside) stored = a.vkg[IADSKY(i, j, m.MDIAG()) - 1];
          }
          if (!inside) {
            EXPECT_EQ(D(i, j), 0.0) << "coupling (" << i << "," << j << ") outside the storage";
          } else {
            EXPECT_NEAR(stored, D(i, j), 1e-12) << i << "," << j;
            // The compressed rows hold couplings only (and every diagonal).
            if (sparse && i != j) {
              EXPECT_NE(D(i, j), 0.0);
            }
          }
        }
      }
      // Coupling block: imposed rows against free columns; a pair no element
      // holds is not stored and is zero.
      for (int32_t r = m.neq + 1; r <= nt; ++r)
        for (int32_t c = 1; c <= m.neq; ++c) {
          const double* v = a.vkgi.find(r - m.neq, c);
          EXPECT_NEAR(v ? *v : 0.0, D(r, c), 1e-12) << r << "," << c;
        }
    }
  }
}

// The coupling block stores only the pairs the elements reach. Against the
// whole NIMP x NEQ block (every pair stored, the layout of a dense block)
// assembled from the same element matrices, every term and both products of
// the imposed values (the out-of-balance forces of imposed displacements,
// the conduction towards imposed temperatures) have the same bits.
TEST(Assembly, CouplingBlockKeepsTheBitsOfTheWholeBlock) {
  initGlobPar();
  auto bits = [](double v) { return std::bit_cast<uint64_t>(v); };
  for (unsigned seed : {0u, 7u, 11u}) {
    Model m = mixedModel(seed);
    ASSERT_EQ(m.nimp, 8);
    for (bool sparse : {false, true}) {
      Assembled a = assembleAll(m, sparse, 300 + seed);
      long zero = 0;
      for (int32_t r = 1; r <= m.nimp; ++r)
        for (int32_t c = 1; c <= m.neq; ++c) {
          const double* v = a.vkgi.find(r, c);
          const double w = a.whole.at(r, c);
          if (v) EXPECT_EQ(bits(*v), bits(w)) << r << "," << c;
          else EXPECT_EQ(bits(w), bits(0.0)) << r << "," << c << " holds a term but is not stored";
          zero += v ? 0 : 1;
        }
      EXPECT_GT(zero, 0);  // some pairs share no element
      EXPECT_EQ(a.vkgi.size() + zero, long(m.nimp) * m.neq);
      // Imposed values, some of them not moving, and a right-hand side.
      std::mt19937 gen(seed);
      std::uniform_real_distribution<double> u(-1.0, 1.0);
      std::vector<double> x(m.nimp), r0(m.neq);
      for (auto& v : x) v = u(gen);
      x[2] = x[5] = 0.0;
      for (auto& v : r0) v = u(gen);
      for (int product = 0; product < 2; ++product) {
        std::vector<double> rs = r0, rw = r0;
        // The dense products, column by column and row by row.
        for (int32_t c = 1; c <= m.neq; ++c)
          for (int32_t r = 1; r <= m.nimp; ++r) {
            if (product == 0 && x[r - 1] != 0.0) rw[c - 1] -= a.whole.at(r, c) * x[r - 1];
            if (product == 1) rw[c - 1] += a.whole.at(r, c) * x[r - 1];
          }
        if (product == 0) a.vkgi.subtractTransposeProduct(x.data(), rs.data());
        else a.vkgi.addTransposeProduct(x.data(), rs.data());
        for (int32_t c = 0; c < m.neq; ++c) EXPECT_EQ(bits(rs[c]), bits(rw[c])) << product << " " << c;
        EXPECT_NE(rs, r0);
      }
      // The product against the dense sums: K(r, c) is the sum of the element
      // terms of imposed equation NEQ + r and free equation c.
      std::vector<double> rd = r0, rs = r0;
      const int32_t nt = m.neq + m.nimp;
      for (int32_t c = 1; c <= m.neq; ++c)
        for (int32_t r = 1; r <= m.nimp; ++r) rd[c - 1] += a.dense[(m.neq + r - 1) + nt * (c - 1)] * x[r - 1];
      a.vkgi.addTransposeProduct(x.data(), rs.data());
      for (int32_t c = 0; c < m.neq; ++c) EXPECT_NEAR(rs[c], rd[c], 1e-12);
    }
  }
}

// A term outside the pattern, or a pair outside the block, ends the run: a
// term is never dropped in silence.
TEST(Assembly, CouplingTermOutsideThePatternEndsTheRun) {
  testkit::ListingFile out;
  testing::internal::CaptureStdout();
  CouplingBlock k;
  k.setPattern(2, 3, {5, 0, 3, 0});  // (2, 3), (1, 1), (2, 2)
  EXPECT_EQ(k.size(), 3);
  EXPECT_NE(k.find(1, 1), nullptr);
  EXPECT_NE(k.find(2, 2), nullptr);
  EXPECT_NE(k.find(2, 3), nullptr);
  EXPECT_EQ(k.find(2, 1), nullptr);
  EXPECT_EQ(k.find(1, 3), nullptr);
  EXPECT_EQ(k.find(3, 1), nullptr);
  EXPECT_EQ(k.find(1, 4), nullptr);
  k.at(2, 3) += 4.0;
  k.at(1, 1) += 1.0;
  EXPECT_EQ(k.values(), (std::vector<double>{1.0, 0.0, 4.0}));  // column after column
  EXPECT_THROW(k.at(2, 1), FatalError);
  EXPECT_THROW(k.setPattern(2, 3, {6}), FatalError);
  EXPECT_THROW(k.setPattern(2, 3, {-1}), FatalError);
  testing::internal::GetCapturedStdout();
  k.setPattern(2, 3, {5, 0, 3});
  k.at(2, 2) = 3.0;
  k.clear();
  EXPECT_EQ(k.values(), (std::vector<double>{0.0, 0.0, 0.0}));
}

TEST(Assembly, LinkedDegreeOfFreedomGetsBothDiagonalsAndTwiceTheCoupling) {
  initGlobPar();
  Model m;
  m.ndim = 2;
  m.ndofmax = 2;
  m.dof = idofact(2, true);
  m.coord = {0, 0, 1, 0};
  m.nddl = {2, 2};
  m.truss = {1, 2};
  number(m, {{2, 2}}, {{1, 2, 1}}, 0);  // node 2 dof 1 shares node 1's equation
  m.setGlobals(true);
  ASSERT_EQ(m.neq, 2);
  m.skyline();
  // Element rows: (1,d1)=eq1, (1,d2)=eq2, (2,d1)=eq1, (2,d2)=imposed 3.
  const double ke[16] = {1, 2, 3, 4, 2, 5, 6, 7, 3, 6, 8, 9, 4, 7, 9, 10};
  std::vector<double> vkg(m.lsky, 0.0);
  CouplingBlock vkgi;
  vkgi.setPattern(1, 2, {0, 1});  // imposed 3 against free 1 and 2
  GLOBPAR.PARDISO = false;
  ElementMatrix em{1, {ke, 4, 4}, m.tables().NODESOFTRUSS, 2, idofactSlice(m.IDOFACT(), 4)};
  MatrixAddressing st{m.MDIAG(), {}, {}, m.neq};
  ASSEMBLE(em, m.NDDL(), m.NEQDOF(), {vkg.data(), (long)vkg.size()}, vkgi, st);
  EXPECT_EQ(vkg[IADSKY(1, 1, m.MDIAG()) - 1], 1.0 + 8.0 + 2 * 3.0);
  EXPECT_EQ(vkg[IADSKY(1, 2, m.MDIAG()) - 1], 2.0 + 6.0);
  EXPECT_EQ(vkg[IADSKY(2, 2, m.MDIAG()) - 1], 5.0);
  EXPECT_EQ(vkgi.at(1, 1), 4.0 + 9.0);  // imposed 3 against free 1, from both nodes
  EXPECT_EQ(vkgi.at(1, 2), 7.0);        // imposed 3 against free 2
}

TEST(Assembly, InclinedSupportPenaltyLandsInEitherStorage) {
  initGlobPar();
  GLOBPAR.NDIM = 2;
  GLOBPAR.NOBLIQUE = 1;
  // Eight free equations in one chain of 2x2 couplings: a tridiagonal profile
  // plus the support node's pair (7, 8).
  const int32_t neqobl[2] = {7, 8};
  const double vecobl[2] = {0.6, 0.8};
  const double alpha = 100.0;
  // Skyline of a full 8 x 8 upper triangle.
  std::vector<int32_t> mdiag(8);
  for (int j = 1; j <= 8; ++j) mdiag[j - 1] = j * (j + 1) / 2;
  // Compressed rows of the same full triangle.
  std::vector<int32_t> ia(9), ja;
  for (int i = 1; i <= 8; ++i) {
    ia[i - 1] = static_cast<int32_t>(ja.size()) + 1;
    for (int j = i; j <= 8; ++j) ja.push_back(j);
  }
  ia[8] = static_cast<int32_t>(ja.size()) + 1;
  for (bool sparse : {false, true}) {
    GLOBPAR.PARDISO = sparse;
    std::vector<double> vkg(36, 0.0);
    MatrixAddressing st{{mdiag.data(), 8}, {ia.data(), 9}, {ja.data(), (long)ja.size()}, 8};
    CouplingBlock none;
    none.setPattern(0, 8, {});
    ASSOBLIQUE(alpha, {neqobl, 2, 1}, {vecobl, 2, 1}, {vkg.data(), 36}, none, st);
    auto at = [&](int i, int j) {
      return vkg[(sparse ? IADCSR(i, j, st.IA, st.JA) : IADSKY(i, j, st.MDIAG)) - 1];
    };
    EXPECT_NEAR(at(7, 7), 0.36 * alpha, 1e-12);
    EXPECT_NEAR(at(7, 8), 0.48 * alpha, 1e-12);
    EXPECT_NEAR(at(8, 8), 0.64 * alpha, 1e-12);
    double sum = 0;
    for (double v : vkg) sum += v;
    EXPECT_NEAR(sum, (0.36 + 0.48 + 0.64) * alpha, 1e-12);
  }
  // One translation imposed: the coupling goes to the coupling block.
  GLOBPAR.PARDISO = false;
  const int32_t neqobl2[2] = {7, 9};
  std::vector<double> vkg(36, 0.0);
  CouplingBlock vkgi;
  vkgi.setPattern(1, 8, {6});  // imposed 9 against free 7
  MatrixAddressing st{{mdiag.data(), 8}, {}, {}, 8};
  ASSOBLIQUE(alpha, {neqobl2, 2, 1}, {vecobl, 2, 1}, {vkg.data(), 36}, vkgi, st);
  EXPECT_NEAR(vkg[IADSKY(7, 7, st.MDIAG) - 1], 0.36 * alpha, 1e-12);
  EXPECT_NEAR(vkgi.at(1, 7), 0.48 * alpha, 1e-12);
}

TEST(Skyline, ProfileEdgeCases) {
  initGlobPar();
  // 2D, solids with one degree of freedom per node (a thermal run): a
  // triangle (fourth position 0) coupling equations 3 and 10 through a chain,
  // an imposed node, and a node no element touches.
  Model m;
  m.ndim = 2;
  m.ndofmax = 1;
  m.maxnodsolid = 4;
  m.dof = idofact(2, false);
  for (int i = 0; i < 12; ++i) {
    m.coord.insert(m.coord.end(), {double(i), 0.0});
    m.nddl.push_back(1);
  }
  m.solid = {3, 10, 12, 0, 1, 2, 3, 0};
  number(m, {{12, 1}}, {}, 0);
  m.setGlobals(false);
  ASSERT_EQ(m.neq, 11);
  m.skyline();
  EXPECT_LE(m.mtop[10 - 1], 3);
  EXPECT_EQ(m.mtop[10 - 1], 3);                   // height 8
  EXPECT_EQ(m.mtop[11 - 1], 11);                  // untouched free equation: its diagonal alone
  EXPECT_EQ(m.mtop[4 - 1], 4);                    // the imposed node 12 raises nothing
  EXPECT_EQ(m.mtop[2 - 1], 1);
  EXPECT_EQ(m.mtop[3 - 1], 1);
  EXPECT_EQ(m.lsky, 1 + 2 + 3 + 1 + 1 + 1 + 1 + 1 + 1 + 8 + 1);
  EXPECT_EQ(IADSKY(3, 10, m.MDIAG()), IADSKY(10, 3, m.MDIAG()));
  EXPECT_EQ(IADSKY(10, 10, m.MDIAG()), m.mdiag[10 - 1]);

  // No free equation: empty profile, MTOP untouched.
  number(m, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}, {10, 1},
             {11, 1}, {12, 1}},
         {}, 0);
  ASSERT_EQ(m.neq, 0);
  std::vector<int32_t> mdiag(12, -5), mtop(13, -7);
  int32_t lsky = -1;
  SKYLINE(m.tables(), m.numbering(), {mdiag.data(), 12}, {mtop.data(), 13}, lsky);
  EXPECT_EQ(lsky, 0);
  EXPECT_TRUE(std::all_of(mtop.begin(), mtop.end(), [](int v) { return v == -7; }));
  std::vector<int32_t> ia, ja;
  int32_t nnz = -1;
  testkit::ListingFile out;
  SPARSEPAT(m.tables(), m.numbering(), ia, ja, nnz);
  EXPECT_EQ(nnz, 0);
  EXPECT_EQ(ia, std::vector<int32_t>{1});
  EXPECT_EQ(out.listing(), "\n The sparsity of the matrix is:      0.0000\n");
}

TEST(SparsePattern, SingleTrussIn2DAndAnUncoupledEquation) {
  initGlobPar();
  Model m;
  m.ndim = 2;
  m.ndofmax = 2;
  m.dof = idofact(2, true);
  m.coord = {0, 0, 1, 0, 2, 0};
  m.nddl = {2, 2, 1};
  m.truss = {1, 2};
  number(m, {}, {}, 0);
  m.setGlobals(true);
  ASSERT_EQ(m.neq, 5);
  std::vector<int32_t> ia, ja;
  int32_t nnz = 0;
  testkit::ListingFile out;
  SPARSEPAT(m.tables(), m.numbering(), ia, ja, nnz);
  EXPECT_EQ(nnz, 11);
  EXPECT_EQ(ia, (std::vector<int32_t>{1, 5, 8, 10, 11, 12}));
  EXPECT_EQ(ja, (std::vector<int32_t>{1, 2, 3, 4, 2, 3, 4, 3, 4, 4, 5}));
  // 11 of the 15 entries of the full upper triangle.
  EXPECT_EQ(out.listing(), "\n The sparsity of the matrix is:      0.7333\n");

  // The quadratic in-place builders give the same off-diagonal pattern.
  std::vector<int32_t> ia1(6, 1), ja1;
  int32_t nnz1 = 0;
  const ElementTables t = m.tables();
  SPARSEPAT1(2, t.NODESOFTRUSS, m.NEQDOF(), m.NDDL(), m.neq, 1, idofactSlice(m.IDOFACT(), 4),
             ia1, ja1, nnz1);
  EXPECT_EQ(nnz1, 6);
  ja1.resize(nnz1);
  EXPECT_EQ(ia1, (std::vector<int32_t>{1, 4, 6, 7, 7, 7}));
  EXPECT_EQ(ja1, (std::vector<int32_t>{2, 3, 4, 3, 4, 4}));
  std::vector<int32_t> ia0(6, 1), ja0;
  int32_t nnz0 = 0;
  SPARSEPAT0(2, t.NODESOFTRUSS, m.NEQDOF(), m.NDDL(), m.neq, 1, idofactSlice(m.IDOFACT(), 4),
             ia0, ja0, nnz0);
  ja0.resize(nnz0);
  EXPECT_EQ(ja0, (std::vector<int32_t>{3, 4, 3, 4}));  // pairs across the two nodes only
}
