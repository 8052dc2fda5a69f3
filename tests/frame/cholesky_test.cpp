/*
 * Checks the factorisation, solution, product and inverse iteration of symmetric matrices in two
 * storages, skyline and compressed sparse rows, both holding the upper triangle with 1-based
 * indices. Results are compared with a dense copy, a closed formula or a plain loop whose bits the
 * skyline code has to reproduce. A skyline system goes through TRCHOL, which overwrites the matrix
 * with its factor, and then BSCHOL; a sparse one goes through analyse, factorise and solve on one
 * SparseSolver. The thresholds live in the global GLOBPAR, so the tests that set them call
 * initGlobPar first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <numeric>
#include <random>

#include "frame/assemble.h"
#include "frame/cholesky.h"
#include "frame/globpar.h"
#include "frame/skyline.h"
#include "frame/sparse_solver.h"
#include "frame/sparsepat.h"
#include "../common/scratch.h"
#include "numcore_mesh.h"

using namespace torva;
using namespace torva::testmesh;

namespace {

// A 2D grid of nx x ny nodes with one degree of freedom per node (thermal
// solids), quadrilaterals and a triangle row, the nodes of the left edge
// imposed, free numbers shuffled.
Model gridModel(int nx, int ny, unsigned seed) {
  Model m;
  m.ndim = 2;
  m.ndofmax = 1;
  m.maxnodsolid = 4;
  m.dof = idofact(2, false);
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      m.coord.insert(m.coord.end(), {double(i), double(j)});
      m.nddl.push_back(1);
    }
  // Node numbers are 1-based and run along x first: with nx = 7, the node at i = 2, j = 1 is 1 * 7
  // + 2 + 1 = 10.
  auto id = [&](int i, int j) { return j * nx + i + 1; };
  for (int j = 0; j + 1 < ny; ++j)
    for (int i = 0; i + 1 < nx; ++i) {
      if (j == 0) {  // two triangles
        // Both triangles share the diagonal from (i, j) to (i+1, j+1). The 0 fills the fourth node
        // slot, since the element list has a fixed stride of maxnodsolid = 4.
        m.solid.insert(m.solid.end(), {id(i, j), id(i + 1, j), id(i + 1, j + 1), 0});
        m.solid.insert(m.solid.end(), {id(i, j), id(i + 1, j + 1), id(i, j + 1), 0});
      } else {
        m.solid.insert(m.solid.end(), {id(i, j), id(i + 1, j), id(i + 1, j + 1), id(i, j + 1)});
      }
    }
  std::vector<std::pair<int, int>> imposed;
  // One node per row is imposed, so a 7 x 6 grid keeps 42 - 6 = 36 free nodes.
  for (int j = 0; j < ny; ++j) imposed.push_back({id(0, j), 1});
  number(m, imposed, {}, seed);
  m.setGlobals(false);
  return m;
}

// The free-free block of the dense reference.
std::vector<double> freeBlock(const Model& m, const Assembled& a) {
  // The dense reference is stored by columns and also covers the imposed equations, so its stride
  // is neq + nimp, while the copy has stride neq. The free equations come first, which makes the
  // wanted block the leading one.
  const int32_t nt = m.neq + m.nimp;
  std::vector<double> k(static_cast<std::size_t>(m.neq) * m.neq);
  for (int j = 0; j < m.neq; ++j)
    for (int i = 0; i < m.neq; ++i) k[i + m.neq * j] = a.dense[i + nt * j];
  return k;
}

// Subtracts sigma from the diagonal of the stored matrix and of its dense copy k alike, so that k
// remains a valid reference for the residual. By the law of inertia, the shifted matrix then has
// as many negative pivots as the unshifted one has eigenvalues below sigma.
void shiftDiagonal(const Model& m, Assembled& a, std::vector<double>& k, double sigma,
                   bool sparse) {
  for (int32_t i = 1; i <= m.neq; ++i) {
    const int32_t p = sparse ? IADCSR(i, i, {a.ia.data(), (long)a.ia.size()},
                                      {a.ja.data(), (long)a.ja.size()})
                             : IADSKY(i, i, m.MDIAG());
    // Both lookups return a 1-based position in vkg, hence the p - 1.
    a.vkg[p - 1] -= sigma;
    k[(i - 1) + m.neq * (i - 1)] -= sigma;
  }
}

// Largest component of K x - f divided by the largest absolute row sum of K and the largest
// component of x. The ratio has no scale, so one tolerance near rounding level serves all shifts.
// A zero x would divide by zero.
double residual(const std::vector<double>& k, int n, const std::vector<double>& x,
                const std::vector<double>& f) {
  double r = 0.0, kn = 0.0, xn = 0.0;
  for (int i = 0; i < n; ++i) {
    double s = 0.0, row = 0.0;
    for (int j = 0; j < n; ++j) {
      s += k[i + n * j] * x[j];
      row += std::fabs(k[i + n * j]);
    }
    r = std::max(r, std::fabs(s - f[i]));
    kn = std::max(kn, row);
    xn = std::max(xn, std::fabs(x[i]));
  }
  return r / (kn * xn);
}

// A view on vkg and on the profile arrays of m, not a copy: a factor written through one view is
// what a second view of the same vkg reads. Both m and vkg must outlive it.
SkylineMatrix skyline(Model& m, std::vector<double>& vkg) {
  return {{vkg.data(), (long)vkg.size()}, m.MDIAG(), m.MTOP(), m.neq};
}

// The tridiagonal (-1, 2, -1) matrix of order n in both storages.
struct Tridiagonal {
  // For n = 3 the columns give sky = {2, -1, 2, -1, 2}, mdiag = {1, 3, 5} (position of each
  // diagonal term) and mtop = {1, 1, 2, 0} (first stored row). The rows give ia = {1, 3, 5, 6} and
  // ja = {1, 2, 2, 3, 3}, each row starting with its diagonal.
  std::vector<int32_t> mdiag, mtop, ia, ja;
  std::vector<double> sky, csr;
  explicit Tridiagonal(int n) {
    int32_t pos = 0;
    for (int j = 1; j <= n; ++j) {
      mtop.push_back(j == 1 ? 1 : j - 1);
      if (j > 1) sky.push_back(-1.0);
      sky.push_back(2.0);
      pos += j == 1 ? 1 : 2;
      mdiag.push_back(pos);
    }
    // The extra entry brings mtop to n + 1 terms, the length that the views pass on.
    mtop.push_back(0);
    for (int i = 1; i <= n; ++i) {
      ia.push_back(static_cast<int32_t>(ja.size()) + 1);
      ja.push_back(i);
      csr.push_back(2.0);
      if (i < n) {
        ja.push_back(i + 1);
        csr.push_back(-1.0);
      }
    }
    // The closing pointer, one past the last term, marks where the last row ends.
    ia.push_back(static_cast<int32_t>(ja.size()) + 1);
  }
};

}  // namespace

TEST(SkylineCholesky, SmallCasesStatusAndMessages) {
  initGlobPar();
  GLOBPAR.PRECISION = 1e-3;
  testkit::ListingFile out;
  double status = 0;
  // No equation.
  EXPECT_EQ(TRCHOL({{}, {}, {}, 0}, status, {}, {}), 0);
  // With no pivot the status is the empty product, (-2)^0 = 1.
  EXPECT_EQ(status, 1.0);
  // K = (4): U = 0.5 for F = 2.
  {
    std::vector<double> k{4.0};
    std::vector<int32_t> md{1}, mt{1};
    SkylineMatrix K{{k.data(), 1}, {md.data(), 1}, {mt.data(), 1}, 1};
    TRCHOL(K, status, {}, {});
    EXPECT_EQ(status, 1.0);
    std::vector<double> u{2.0};
    // The same array serves as right-hand side and solution, so this also checks that BSCHOL can
    // work in place.
    BSCHOL(K, {u.data(), 1}, {u.data(), 1});
    EXPECT_EQ(u[0], 0.5);
  }
  // Diagonal matrices: the status is (-2)^n and the count n.
  const int32_t neqdof[3] = {1, 2, 3};
  const int32_t nddl[3] = {1, 1, 1};
  std::vector<int32_t> md{1, 2, 3}, mt{1, 2, 3, 0};
  // With -5 there are two negative pivots, giving (-2)^2 = 4; with 5 only the -3 is left, giving
  // -2. The sign of the status is thus the sign of the determinant.
  for (auto [d3, expectStatus, expectCount] :
       {std::tuple{-5.0, 4.0, 2}, std::tuple{5.0, -2.0, 1}}) {
    std::vector<double> k{2.0, -3.0, d3};
    SkylineMatrix K{{k.data(), 3}, {md.data(), 3}, {mt.data(), 4}, 3};
    EXPECT_EQ(TRCHOL(K, status, {neqdof, 1, 3}, {nddl, 3}), expectCount);
    EXPECT_EQ(status, expectStatus);
  }
  // Small diagonal terms before the factorisation: one message each, matrix
  // untouched.
  std::string before = out.listing();
  // The test is on the magnitude: 0 and -0.0005 are both within 0.001, while 7 passes. Both bad
  // terms must be reported, so the check may not stop at the first one.
  std::vector<double> k{0.0, 7.0, -0.5e-3};
  const std::vector<double> k0 = k;
  SkylineMatrix K{{k.data(), 3}, {md.data(), 3}, {mt.data(), 4}, 3};
  EXPECT_EQ(TRCHOL(K, status, {neqdof, 1, 3}, {nddl, 3}), 0);
  EXPECT_EQ(status, -1.0);
  EXPECT_EQ(k, k0);
  // The listing keeps growing, so the part written by the earlier cases, including the negative
  // pivot warnings, is cut off before the exact comparison.
  const std::string text = out.listing().substr(before.size());
  EXPECT_EQ(text,
            " ERROR from subr. TRCHOL.\n"
            "  Small term in K at the beginning of TRCHOL.\n"
            "  K(i,i) = 0.000E+00 precision = 0.100E-02\n"
            "  Equation:    1\n"
            "  D.o.F.  :    1\n"
            "  Node    :    1\n"
            " ERROR from subr. TRCHOL.\n"
            "  Small term in K at the beginning of TRCHOL.\n"
            "  K(i,i) =-0.500E-03 precision = 0.100E-02\n"
            "  Equation:    3\n"
            "  D.o.F.  :    1\n"
            "  Node    :    3\n");
  // The warning of a negative pivot names its equation.
  EXPECT_NE(before.find(" WARNING from subr. TRCHOL.\n  Negative term in K after TRCHOL.\n"
                        "  K(i,i) =-0.300E+01\n  Equation:    2\n"),
            std::string::npos);
}

TEST(SkylineCholesky, PivotOfExactlyPrecisionDuringTheFactorisationStops) {
  initGlobPar();
  // The limit is inclusive. Both diagonal terms, 1 and 1.25, exceed 0.25 and pass the check at the
  // beginning; elimination then leaves 1.25 - 1 * 1 / 1 = 0.25, which is exact in binary and
  // equals the limit.
  GLOBPAR.PRECISION = 0.25;
  // [[1, 1], [1, 1.25]]: second pivot 0.25.
  std::vector<double> k{1.0, 1.0, 1.25};
  std::vector<int32_t> md{1, 3}, mt{1, 1, 0};
  const int32_t neqdof[2] = {1, 2}, nddl[2] = {1, 1};
  double status = 0;
  testkit::ListingFile out;
  TRCHOL({{k.data(), 3}, {md.data(), 2}, {mt.data(), 3}, 2}, status, {neqdof, 1, 2}, {nddl, 2});
  EXPECT_EQ(status, -1.0);
  EXPECT_NE(out.listing().find("  Small term in K during TRCHOL.\n  K(i,i) = 0.250E+00"),
            std::string::npos);
}

TEST(Solvers, SpdAndIndefiniteSystemsResidualAndNegativePivotCounts) {
  initGlobPar();
  GLOBPAR.PRECISION = 1e-12;
  for (unsigned seed : {3u, 9u}) {
    Model m = gridModel(7, 6, seed);
    std::vector<double> ev;
    {
      Assembled a = assembleAll(m, false, seed, true);
      ev = eigenvalues(freeBlock(m, a), m.neq);
      // The shifts below take ev in ascending order and use 0 as the shift with no eigenvalue
      // below it, which holds only if the lowest one is positive.
      ASSERT_GT(ev.front(), 0.0);
    }
    // Shifts leaving 0 (SPD), 5 and 6 eigenvalues below.
    for (int below : {0, 5, 6}) {
      // Halfway between two neighbours, for instance ev[4] and ev[5] for 5 below, so the shifted
      // matrix stays as far from singular as that gap allows.
      const double sigma = below == 0 ? 0.0 : 0.5 * (ev[below - 1] + ev[below]);
      std::mt19937 gen(seed + below);
      std::uniform_real_distribution<double> u(-1.0, 1.0);
      std::vector<double> f(m.neq);
      for (double& v : f) v = u(gen);
      for (bool sparse : {false, true}) {
        // Assembled afresh for each solver, because the shift and TRCHOL both change the values in
        // place. The dense copy is taken before either of them.
        Assembled a = assembleAll(m, sparse, seed, true);
        std::vector<double> k = freeBlock(m, a);
        shiftDiagonal(m, a, k, sigma, sparse);
        std::vector<double> x = f;
        if (!sparse) {
          double status = 0;
          EXPECT_EQ(TRCHOL(skyline(m, a.vkg), status, m.NEQDOF(), m.NDDL()), below);
          // An odd and an even count check both signs: (-2)^5 = -32 and (-2)^6 = 64.
          EXPECT_EQ(status, std::pow(-2.0, below));
          BSCHOL(skyline(m, a.vkg), {f.data(), (long)f.size()}, {x.data(), (long)x.size()});
        } else {
          SparseSolver s;
          ASSERT_TRUE(s.analyse(m.neq, {a.ia.data(), (long)a.ia.size()},
                                {a.ja.data(), (long)a.ja.size()}));
          const SparseFactorResult r = s.factorise({a.vkg.data(), (long)a.vkg.size()});
          ASSERT_TRUE(r.ok);
          EXPECT_EQ(r.negativePivots, below);
          // The sparse solve takes the right-hand side in x and returns the solution there, which
          // is why x starts as a copy of f.
          ASSERT_TRUE(s.solve({x.data(), (long)x.size()}));
        }
        EXPECT_LT(residual(k, m.neq, x, f), 1e-14) << "sparse " << sparse << " below " << below;
      }
    }
  }
}

TEST(Solvers, ProductsInBothStoragesAgreeExactly) {
  initGlobPar();
  Model m = gridModel(6, 5, 5);
  Assembled sky = assembleAll(m, false, 1);
  Assembled csr = assembleAll(m, true, 1);
  // The results start from different non-zero values, so a product that added to its output
  // instead of replacing it would fail the comparison.
  std::vector<double> x(m.neq), y1(m.neq, 9.0), y2(m.neq, 7.0);
  for (int i = 0; i < m.neq; ++i) x[i] = std::sin(i + 1.0);
  MULSKYL(skyline(m, sky.vkg), {x.data(), (long)x.size()}, {y1.data(), (long)y1.size()});
  MULSYMCSR({csr.vkg.data(), (long)csr.vkg.size()}, {x.data(), (long)x.size()},
            {y2.data(), (long)y2.size()}, m.neq, {csr.ia.data(), (long)csr.ia.size()},
            {csr.ja.data(), (long)csr.ja.size()});
  // Exact equality holds only if both products add the terms of a row in an order that rounds
  // alike.
  EXPECT_EQ(y1, y2);
  const std::vector<double> k = freeBlock(m, sky);
  for (int i = 0; i < m.neq; ++i) {
    double s = 0;
    for (int j = 0; j < m.neq; ++j) s += k[i + m.neq * j] * x[j];
    EXPECT_NEAR(y1[i], s, 1e-12);
  }
}

TEST(Solvers, LowestEigenvalueOfTheSecondDifferenceMatrixWithBothSolvers) {
  initGlobPar();
  GLOBPAR.PRECISION = 1e-13;
  GLOBPAR.PRECISION2 = 1e-13;
  for (int n : {1, 10, 40}) {
    // The known lowest eigenvalue of this matrix: 2 for n = 1, about 0.0810 for n = 10.
    const double exact = 2.0 - 2.0 * std::cos(GLOBPAR.PI / (n + 1));
    for (bool sparse : {false, true}) {
      // The flag has to match what gets factorised below: in the sparse case only s holds a factor
      // and K still holds the plain matrix, in the skyline case it is the reverse.
      GLOBPAR.PARDISO = sparse;
      Tridiagonal t(n);
      SparseSolver s;
      SkylineMatrix K{{t.sky.data(), (long)t.sky.size()}, {t.mdiag.data(), n},
                      {t.mtop.data(), n + 1}, n};
      if (sparse) {
        ASSERT_TRUE(s.analyse(n, {t.ia.data(), (long)t.ia.size()}, {t.ja.data(), (long)t.ja.size()}));
        ASSERT_TRUE(s.factorise({t.csr.data(), (long)t.csr.size()}).ok);
      } else {
        double status = 0;
        TRCHOL(K, status, {}, {});
        ASSERT_EQ(status, 1.0);
      }
      // The lowest mode has components of one sign, so a start of ones is sure to contain it.
      std::vector<double> x(n, 1.0);
      double eig = 0, eigold = 1.0;
      EXPECT_TRUE(EIGENINV(K, {x.data(), n}, eig, eigold, &s));
      EXPECT_NEAR(eig, exact, 1e-9 * exact) << n << (sparse ? " sparse" : " skyline");
      EXPECT_EQ(eigold, eig);
      // The iterate is the normalised sine mode.
      const double sign = x[0] > 0 ? 1.0 : -1.0;
      // An eigenvector is fixed up to its sign, which is taken from x[0], a component that is not
      // zero in the lowest mode. The tolerance on the mode is wider than that on the eigenvalue
      // because the eigenvalue error goes with the square of the mode error.
      double norm = 0;
      for (int i = 1; i <= n; ++i) norm += std::pow(std::sin(i * GLOBPAR.PI / (n + 1)), 2);
      for (int i = 1; i <= n; ++i)
        EXPECT_NEAR(sign * x[i - 1], std::sin(i * GLOBPAR.PI / (n + 1)) / std::sqrt(norm), 1e-5);
    }
  }
}

TEST(Solvers, EigenInverseIterationEdgeCases) {
  initGlobPar();
  GLOBPAR.PRECISION = 1e-10;
  GLOBPAR.PRECISION2 = 1e-6;
  GLOBPAR.PARDISO = false;
  // diag(2, 5) from (1, 1) converges to 2.
  std::vector<double> k{2.0, 5.0};
  std::vector<int32_t> md{1, 2}, mt{1, 2, 0};
  SkylineMatrix K{{k.data(), 2}, {md.data(), 2}, {mt.data(), 3}, 2};
  double status;
  TRCHOL(K, status, {}, {});
  // The start holds both modes equally; each inverse pass shrinks the share of 5 against that of 2
  // by a factor 2/5.
  std::vector<double> x{1.0, 1.0};
  double eig = 0, eigold = 1.0;
  EXPECT_TRUE(EIGENINV(K, {x.data(), 2}, eig, eigold, nullptr));
  EXPECT_NEAR(eig, 2.0, 1e-9);
  // No equation: 1 / PRECISION2 after the second pass.
  eigold = 1.0;
  EXPECT_TRUE(EIGENINV({{}, {}, {}, 0}, {}, eig, eigold, nullptr));
  EXPECT_DOUBLE_EQ(eig, 1e6);
  // A start that is not a number, and a test that can never succeed, both end
  // with a warning instead of looping for ever.
  testkit::ListingFile out;
  x = {std::nan(""), 1.0};
  // eigold is both read and written by EIGENINV, so it is reset before each call.
  eigold = 1.0;
  EXPECT_FALSE(EIGENINV(K, {x.data(), 2}, eig, eigold, nullptr));
  EXPECT_NE(out.listing().find(" WARNING from subr. EIGENINV.\n  The estimate of the eigen value is not a number.\n"),
            std::string::npos);
  GLOBPAR.PRECISION = 0.0;
  x = {1.0, 1.0};
  eigold = 1.0;
  EXPECT_FALSE(EIGENINV(K, {x.data(), 2}, eig, eigold, nullptr));
  // Running out of passes returns false, yet the estimate itself has long settled on the
  // eigenvalue.
  EXPECT_NEAR(eig, 2.0, 1e-12);
  EXPECT_NE(out.listing().find("  No convergence of the eigen value after  1000 passes.\n"),
            std::string::npos);
}

TEST(SparseSolver, SingularMatrixFailsAndNoEquationSkipsTheSolver) {
  // [[1, 1], [1, 1]] is singular.
  std::vector<int32_t> ia{1, 3, 4}, ja{1, 2, 2};
  // Elimination leaves a second pivot of 1 - 1 * 1 / 1 = 0.
  std::vector<double> a{1.0, 1.0, 1.0};
  SparseSolver s;
  // One analysis serves the three factorisations below, since they change the values but not the
  // pattern.
  ASSERT_TRUE(s.analyse(2, {ia.data(), 3}, {ja.data(), 3}));
  EXPECT_FALSE(s.factorise({a.data(), 3}).ok);
  std::vector<double> x{1.0, 2.0};
  // A solve without a valid factor must refuse and leave x alone: the later solve still takes (1,
  // 2) from it as its right-hand side.
  EXPECT_FALSE(s.solve({x.data(), 2}));
  // A zero matrix.
  a = {0.0, 0.0, 0.0};
  EXPECT_FALSE(s.factorise({a.data(), 3}).ok);
  // After a failure the same instance still works on a good matrix.
  a = {2.0, 1.0, 2.0};
  const SparseFactorResult r = s.factorise({a.data(), 3});
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.negativePivots, 0);
  ASSERT_TRUE(s.solve({x.data(), 2}));
  // [[2, 1], [1, 2]] times (0, 1) gives (1, 2).
  EXPECT_NEAR(x[0], 0.0, 1e-15);
  EXPECT_NEAR(x[1], 1.0, 1e-15);
  EXPECT_EQ(s.orderingName(), "QAMD");

  SparseSolver none;
  // Even with no rows the row pointers keep their closing entry.
  std::vector<int32_t> ia0{1};
  EXPECT_TRUE(none.analyse(0, {ia0.data(), 1}, {}));
  EXPECT_TRUE(none.factorise({}).ok);
  EXPECT_TRUE(none.solve({}));
}

TEST(SparseSolver, RunsOnTheOptimisedOpenBlasAndGivesTheSameResultForAnyThreadCount) {
  const BlasInfo b = blasInfo();
  EXPECT_NE(b.library.find("openblas"), std::string::npos) << b.library;
  EXPECT_NE(b.config.find("OpenBLAS"), std::string::npos) << b.config;
  EXPECT_FALSE(b.core.empty());

  // 3D Laplace matrix of an 18 x 18 x 18 grid (7-point stencil): fronts large
  // enough for the threaded BLAS kernels.
  const int n = 18, N = n * n * n;
  std::vector<int32_t> ia, ja;
  std::vector<double> a;
  laplace3d(n, ia, ja, a);
  std::vector<std::vector<double>> sols;
  for (int threads : {1, 4}) {
    SparseSolver s;
    s.setThreads(threads);
    ASSERT_TRUE(s.analyse(N, {ia.data(), (long)ia.size()}, {ja.data(), (long)ja.size()}));
    ASSERT_TRUE(s.factorise({a.data(), (long)a.size()}).ok);
    std::vector<double> x(N);
    for (int i = 0; i < N; ++i) x[i] = std::cos(0.1 * i);
    ASSERT_TRUE(s.solve({x.data(), N}));
    sols.push_back(x);
  }
  // Compared without tolerance: the number of threads may not change even the rounding.
  EXPECT_EQ(sols[0], sols[1]);
}

TEST(SparseSolver, WorkspaceShortageRaisesTheWorkspaceAndFactorisesAgain) {
  // A saddle-point matrix [eps I, B'; B, 0] (400 + 300 equations): its
  // pivoting delays pivots beyond the analysis estimate, so a factorisation
  // that starts without extra workspace runs short.
  const int n = 400, m = 300, N = n + m;
  std::mt19937 gen(1);
  std::uniform_int_distribution<int> col(1, n);
  std::uniform_real_distribution<double> u(-1, 1);
  // Rows are numbered from 1, so rows[0] stays empty. A map keeps the columns of a row in
  // ascending order and merges a repeated one.
  std::vector<std::map<int, double>> rows(N + 1);
  for (int i = 1; i <= n; ++i) rows[i][i] = 1e-8;
  for (int r = 1; r <= m; ++r) {
    // Six terms per constraint, in a row of at most 400 and a column above 400, hence in the upper
    // triangle. A row drawn twice for one constraint has its values summed.
    for (int t = 0; t < 6; ++t) rows[col(gen)][n + r] += u(gen);
    // The zero is stored explicitly, as the row would otherwise have no entry at all.
    rows[n + r][n + r] = 0.0;
  }
  std::vector<int32_t> ia, ja;
  std::vector<double> a;
  for (int i = 1; i <= N; ++i) {
    ia.push_back(static_cast<int32_t>(ja.size()) + 1);
    for (auto [c, v] : rows[i]) {
      ja.push_back(c);
      a.push_back(v);
    }
  }
  ia.push_back(static_cast<int32_t>(ja.size()) + 1);
  SparseSolver s;
  s.setWorkspaceMargin(0);
  ASSERT_TRUE(s.analyse(N, {ia.data(), (long)ia.size()}, {ja.data(), (long)ja.size()}));
  const SparseFactorResult r = s.factorise({a.data(), (long)a.size()});
  ASSERT_TRUE(r.ok) << r.info1;
  // The margin was set to 0 above, so a positive value shows that factorise raised it by itself.
  EXPECT_GT(s.workspaceMargin(), 0);
  EXPECT_EQ(r.negativePivots, m);  // one negative eigenvalue per constraint
  std::vector<double> f(N), x(N), y(N);
  for (int i = 0; i < N; ++i) f[i] = std::cos(i + 0.5);
  x = f;
  ASSERT_TRUE(s.solve({x.data(), N}));
  // The product needs the matrix itself, so this relies on factorise leaving a unchanged, unlike
  // TRCHOL.
  MULSYMCSR({a.data(), (long)a.size()}, {x.data(), N}, {y.data(), N}, N,
            {ia.data(), (long)ia.size()}, {ja.data(), (long)ja.size()});
  double res = 0, xn = 0;
  for (int i = 0; i < N; ++i) {
    res = std::max(res, std::fabs(y[i] - f[i]));
    xn = std::max(xn, std::fabs(x[i]));
  }
  EXPECT_LT(res, 1e-9 * std::max(1.0, xn));
}

namespace {

// The factorisation written plainly, one column at a time, each sum with its
// four running sums in the order of the terms: the bits the factor must have.
// Returns the column whose pivot is too small (the factorisation stops
// there), else 0.
double plainSum(const double* a, const double* b, int32_t lo, int32_t hi) {
  // Terms lo to hi - 1 are dealt to the four sums in turn, and what is left after the last full
  // group goes to s0. With lo = 1 and hi = 7, terms 1 to 4 go to s0 to s3 and terms 5 and 6 to s0.
  // An empty range gives 0.
  double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
  int32_t k = lo;
  for (; k + 3 < hi; k += 4) {
    s0 += a[k] * b[k];
    s1 += a[k + 1] * b[k + 1];
    s2 += a[k + 2] * b[k + 2];
    s3 += a[k + 3] * b[k + 3];
  }
  for (; k < hi; ++k) s0 += a[k] * b[k];
  // The pairing is part of the result: another order of these additions could round differently.
  return (s0 + s1) + (s2 + s3);
}

// Works in place. The diagonal ends up holding the pivots, and the terms above it stay multiplied
// by the pivot of their row, while w holds them divided by it. For [[4, 2], [2, 3]], v = {4, 2, 3}
// gives w[1] = 0.5 and a pivot 3 - 2 * 0.5 = 2, so v becomes {4, 2, 2}.
int32_t plainFactor(std::vector<double>& v, const std::vector<int32_t>& mdiag,
                    const std::vector<int32_t>& mtop, int32_t n, double prec) {
  // Shifted so that col(j)[i] is the term of row i, counted from 1. With mdiag = {1, 3}, column 2
  // has offset 0 and its diagonal is v[2]. Rows above mtop of the column belong to its neighbour
  // and must not be touched.
  auto col = [&](int32_t j) { return v.data() + (mdiag[j - 1] - 1) - j; };
  std::vector<double> w(n + 1);
  for (int32_t j = 2; j <= n; ++j) {
    double* cj = col(j);
    const int32_t top = mtop[j - 1];
    for (int32_t i = top; i < j; ++i) {
      // The sum starts at the lower of the two column tops. This keeps it inside the stored part
      // of column i, and away from terms of w above top, which are left over from earlier columns.
      if (i >= 2) cj[i] -= plainSum(col(i), w.data(), std::max(mtop[i - 1], top), i);
      w[i] = cj[i] / col(i)[i];
    }
    cj[j] -= plainSum(cj, w.data(), top, j);
    // Column j is already reduced when the function returns here and the later ones are untouched,
    // the state that TRCHOL is compared with.
    if (std::fabs(cj[j]) <= prec) return j;
  }
  return 0;
}

// A symmetric skyline matrix with the given column heights: entries drawn in
// (-1, 1), each diagonal term the sum of the magnitudes of its row plus
// `margin` (positive definite for a positive margin).
struct RandomSkyline {
  std::vector<int32_t> mdiag, mtop;
  std::vector<double> vkg;
  int32_t n;
  RandomSkyline(const std::vector<int32_t>& heights, double margin, unsigned seed)
      : n(static_cast<int32_t>(heights.size())) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<double> rowSum(n + 1, 0.0);
    int32_t pos = 0;
    for (int32_t j = 1; j <= n; ++j) {
      // Heights count the diagonal and cannot reach above row 1: a height of 31 becomes 5 in
      // column 5. A height of 3 there stores rows 3 to 5.
      const int32_t h = std::clamp(heights[j - 1], 1, j);
      mtop.push_back(j + 1 - h);
      for (int32_t i = j + 1 - h; i < j; ++i) {
        vkg.push_back(u(gen));
        rowSum[i] += std::fabs(vkg.back());
        rowSum[j] += std::fabs(vkg.back());
      }
      // A placeholder, because later columns still add to the sum of this row. An off-diagonal
      // term counts in two rows, its own and the mirrored one.
      vkg.push_back(0.0);
      pos += h;
      mdiag.push_back(pos);
    }
    mtop.push_back(0);
    for (int32_t j = 1; j <= n; ++j) vkg[mdiag[j - 1] - 1] = rowSum[j] + margin;
  }
  // Points into the vectors of this object. A copy of the struct has its own vectors, so it can be
  // factorised separately.
  SkylineMatrix view() {
    return {{vkg.data(), (long)vkg.size()}, {mdiag.data(), n}, {mtop.data(), n + 1}, n};
  }
};

}  // namespace

namespace {

// Column heights of skyline profiles: bands of every width up to past the
// groups the factorisation takes together, ragged, slowly varying, steps,
// tall and single columns, full and diagonal.
std::vector<std::pair<std::string, std::vector<int32_t>>> testProfiles() {
  // Calls h for j = 1 to n in order, so the profiles that draw from the seeded generator are the
  // same in each run.
  auto heightsOf = [](int32_t n, auto h) {
    std::vector<int32_t> v;
    for (int32_t j = 1; j <= n; ++j) v.push_back(h(j));
    return v;
  };
  std::mt19937 gen(11);
  std::vector<std::pair<std::string, std::vector<int32_t>>> profiles;
  for (int b : {1, 2, 3, 4, 5, 7, 8, 9, 12, 13, 31})
    profiles.push_back({"band " + std::to_string(b), heightsOf(97, [&](int32_t) { return b; })});
  profiles.push_back({"ragged", heightsOf(150, [&](int32_t) { return 1 + int(gen() % 40); })});
  profiles.push_back({"slowly varying band", heightsOf(160, [](int32_t j) {
                        return 20 + int(std::lround(6 * std::sin(j / 7.0)));
                      })});
  // Heights run from 10 to 14 and start again, which gives each group of five columns the same top
  // row: columns 11 to 15 all start at row 2.
  profiles.push_back({"steps", heightsOf(120, [](int32_t j) { return 10 + (j - 1) % 5; })});
  profiles.push_back({"band with tall and single columns", heightsOf(140, [](int32_t j) {
                        return j % 17 == 0 ? j : j % 11 == 0 ? 1 : 15;
                      })});
  profiles.push_back({"full", heightsOf(37, [](int32_t j) { return j; })});
  profiles.push_back({"diagonal", heightsOf(20, [](int32_t) { return 1; })});
  return profiles;
}

}  // namespace

TEST(SkylineCholesky, ProductHasTheBitsOfThePlainColumnByColumnForm) {
  for (const auto& [name, heights] : testProfiles()) {
    SCOPED_TRACE(name);
    RandomSkyline a(heights, 1.0, 3);
    const int32_t n = a.n;
    std::vector<double> x(n), y(n, 5.0), plain(n, 0.0);
    for (int32_t i = 0; i < n; ++i) x[i] = std::cos(1.7 * i);
    MULSKYL(a.view(), {x.data(), n}, {y.data(), n});
    for (int32_t j = 1; j <= n; ++j) {
      const double* cj = a.vkg.data() + (a.mdiag[j - 1] - 1) - j;
      // Only columns after j add to this entry through the mirrored terms, so it is still 0 here.
      // The diagonal term is added last, and that order decides the bits.
      double yj = plain[j - 1];
      for (int32_t i = a.mtop[j - 1]; i < j; ++i) {
        plain[i - 1] += cj[i] * x[j - 1];
        yj += cj[i] * x[i - 1];
      }
      plain[j - 1] = yj + cj[j] * x[j - 1];
    }
    // A comparison of bytes also tells 0.0 from -0.0, which == would not.
    EXPECT_EQ(std::memcmp(y.data(), plain.data(), n * sizeof(double)), 0);
  }
}

TEST(SkylineCholesky, FactorHasTheBitsOfThePlainColumnByColumnForm) {
  initGlobPar();
  testkit::ListingFile out;
  // The call returns the previous setting, which is put back after the loops.
  const bool wideBefore = useWideSums(true);
  for (const auto& [name, heights] : testProfiles())
    for (bool wide : {true, false})
      for (double margin : {1.0, -0.5}) {  // positive definite, and with negative pivots
        SCOPED_TRACE(name + (wide ? " wide" : " narrow") + (margin > 0 ? "" : " indefinite"));
        useWideSums(wide);
        // Set again on each pass, because the second half of the loop body raises it to 0.01.
        GLOBPAR.PRECISION = 1e-300;
        RandomSkyline a(heights, margin, 5), b = a;
        const int32_t stop = plainFactor(a.vkg, a.mdiag, a.mtop, a.n, GLOBPAR.PRECISION);
        double status = 0;
        const int32_t count = TRCHOL(b.view(), status, {}, {});
        ASSERT_EQ(a.vkg.size(), b.vkg.size());
        EXPECT_EQ(std::memcmp(a.vkg.data(), b.vkg.data(), a.vkg.size() * sizeof(double)), 0);
        int32_t negative = 0;
        // a.vkg now holds the factor, so its diagonal terms are the pivots.
        for (int32_t j = 1; j <= a.n; ++j) negative += a.vkg[a.mdiag[j - 1] - 1] < 0.0;
        EXPECT_EQ(status, stop ? -1.0 : std::pow(-2.0, negative));
        EXPECT_EQ(count, stop ? 0 : negative);
        if (margin > 0) {
          EXPECT_EQ(negative, 0);
        }

        // A pivot too small in the middle of the factorisation: it stops at
        // the same column, the later columns as they were.
        // Column p gets a diagonal term that leaves a pivot of about 0.001.
        if (a.n < 20) continue;
        const int32_t p = a.n / 2 + 3;
        RandomSkyline c(heights, 1.0, 6);
        std::vector<double> pivots = c.vkg;
        // A trial run with limit 0 on a copy, to learn how much elimination takes off the diagonal
        // term of column p.
        plainFactor(pivots, c.mdiag, c.mtop, c.n, 0.0);
        double& kpp = c.vkg[c.mdiag[p - 1] - 1];
        // Without any reduction the new term would itself be 0.001, and TRCHOL would stop in its
        // check at the beginning instead of midway.
        if (kpp == pivots[c.mdiag[p - 1] - 1]) continue;  // nothing above it
        // The old term minus its pivot is the amount taken off. If 9 became 7, the new term is 9 -
        // 7 + 0.001 = 2.001 and its pivot 0.001, below the limit of 0.01. The margin of 1 keeps
        // the earlier pivots above that limit.
        kpp = kpp - pivots[c.mdiag[p - 1] - 1] + 1e-3;
        GLOBPAR.PRECISION = 1e-2;
        RandomSkyline d = c;
        ASSERT_EQ(plainFactor(c.vkg, c.mdiag, c.mtop, c.n, GLOBPAR.PRECISION), p);
        EXPECT_EQ(TRCHOL(d.view(), status, {}, {}), 0);
        EXPECT_EQ(status, -1.0);
        EXPECT_EQ(std::memcmp(c.vkg.data(), d.vkg.data(), c.vkg.size() * sizeof(double)), 0);
      }
  useWideSums(wideBefore);
}
