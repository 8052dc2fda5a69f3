// The sparse solver's dense products and its inertia, checked against plain
// arithmetic.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <random>
#include <limits>
#include <vector>

#include "frame/cholesky.h"
#include "frame/sparse_solver.h"
#include "frame/piece_counter.h"
#include "numcore_mesh.h"

extern "C" void dgemm_(const char* ta, const char* tb, const int* m, const int* n, const int* k,
                       const double* alpha, const double* a, const int* lda, const double* b,
                       const int* ldb, const double* beta, double* c, const int* ldc);

using namespace torva;
using testmesh::laplace3d;

TEST(SparseSolver, DenseProductsOfTheFactorisationAreRightForEveryTranspositionAndLayout) {
  // Large enough to be cut into tiles (more than 256 rows and columns), with
  // leading dimensions above the row counts and rows of C below the product
  // that must stay untouched.
  const int M = 300, N = 520, K = 70;
  const double alpha = 0.75, beta = -0.5;
  std::mt19937 gen(5);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (char ta : {'N', 'T'})
    for (char tb : {'N', 't'}) {
      const bool tA = ta != 'N', tB = tb != 'N';
      const int ra = tA ? K : M, ca = tA ? M : K, rb = tB ? N : K, cb = tB ? K : N;
      const int lda = ra + 3, ldb = rb + 5, ldc = M + 7;
      std::vector<double> a(static_cast<std::size_t>(lda) * ca), b(static_cast<std::size_t>(ldb) * cb),
          c0(static_cast<std::size_t>(ldc) * N);
      for (double& v : a) v = u(gen);
      for (double& v : b) v = u(gen);
      for (double& v : c0) v = u(gen);
      auto A = [&](int i, int k) { return tA ? a[k + lda * i] : a[i + lda * k]; };
      auto B = [&](int k, int j) { return tB ? b[j + ldb * k] : b[k + ldb * j]; };
      std::vector<std::vector<double>> results;
      for (int threads : {1, 3}) {
        SparseSolver s;
        s.setThreads(threads);
        std::vector<double> c = c0;
        dgemm_(&ta, &tb, &M, &N, &K, &alpha, a.data(), &lda, b.data(), &ldb, &beta, c.data(), &ldc);
        for (int j = 0; j < N; ++j)
          for (int i = 0; i < ldc; ++i) {
            const double before = c0[i + ldc * j];
            if (i >= M) {
              ASSERT_EQ(c[i + ldc * j], before) << ta << tb << " padding " << i << "," << j;
              continue;
            }
            double s = 0.0;
            for (int k = 0; k < K; ++k) s += A(i, k) * B(k, j);
            ASSERT_NEAR(c[i + ldc * j], alpha * s + beta * before, 1e-12)
                << ta << tb << " " << i << "," << j;
          }
        results.push_back(c);
      }
      EXPECT_EQ(results[0], results[1]) << ta << tb;
    }
}

TEST(SparseSolver, NegativePivotsCountNegativeEigenvaluesWhenPivotsComeInPairs) {
  // Symmetric matrices with a zero diagonal: no 1 x 1 pivot is possible at the
  // start, so the factorisation pivots on 2 x 2 blocks, whose inertia must be
  // counted as well.
  for (unsigned seed : {1u, 2u, 3u}) {
    const int n = 40;
    std::mt19937 gen(seed);
    std::vector<double> dense = testmesh::randomSymmetric(n, gen, false);
    for (int i = 0; i < n; ++i) dense[i + n * i] = 0.0;
    const std::vector<double> ev = testmesh::eigenvalues(dense, n);
    int negative = 0;
    for (double e : ev) negative += e < 0.0;
    ASSERT_GT(std::fabs(ev[negative]), 1e-6);
    std::vector<int32_t> ia, ja;
    std::vector<double> a;
    for (int i = 1; i <= n; ++i) {
      ia.push_back(static_cast<int32_t>(ja.size()) + 1);
      for (int j = i; j <= n; ++j) {
        ja.push_back(j);
        a.push_back(dense[(i - 1) + n * (j - 1)]);
      }
    }
    ia.push_back(static_cast<int32_t>(ja.size()) + 1);
    SparseSolver s;
    ASSERT_TRUE(s.analyse(n, {ia.data(), (long)ia.size()}, {ja.data(), (long)ja.size()}));
    const SparseFactorResult r = s.factorise({a.data(), (long)a.size()});
    ASSERT_TRUE(r.ok) << r.info1;
    EXPECT_EQ(r.negativePivots, negative) << seed;
    std::vector<double> f(n), x(n), y(n);
    for (int i = 0; i < n; ++i) f[i] = std::sin(i + 1.0);
    x = f;
    ASSERT_TRUE(s.solve({x.data(), n}));
    MULSYMCSR({a.data(), (long)a.size()}, {x.data(), n}, {y.data(), n}, n,
              {ia.data(), (long)ia.size()}, {ja.data(), (long)ja.size()});
    for (int i = 0; i < n; ++i) EXPECT_NEAR(y[i], f[i], 1e-10) << i;
  }
}

TEST(SparseSolver, OneInstanceAnalysesANewPatternAfterTheValuesOfTheLastOneAreGone) {
  SparseSolver s;
  for (int n : {20, 30}) {
    std::vector<int32_t> ia, ja;
    std::vector<double> a;
    laplace3d(n, ia, ja, a);
    const int N = n * n * n;
    ASSERT_TRUE(s.analyse(N, {ia.data(), (long)ia.size()}, {ja.data(), (long)ja.size()}));
    ASSERT_TRUE(s.factorise({a.data(), (long)a.size()}).ok);
    std::vector<double> f(N), x(N), y(N);
    for (int i = 0; i < N; ++i) f[i] = std::cos(0.1 * i);
    x = f;
    ASSERT_TRUE(s.solve({x.data(), N}));
    MULSYMCSR({a.data(), (long)a.size()}, {x.data(), N}, {y.data(), N}, N,
              {ia.data(), (long)ia.size()}, {ja.data(), (long)ja.size()});
    for (int i = 0; i < N; ++i) ASSERT_NEAR(y[i], f[i], 1e-12) << n << " " << i;
    // a, ia and ja are freed here, before the next analysis.
  }
}

TEST(SparseSolver, ASolutionWithTheFactorOfAStructuralRunReadsNoValueOfTheMatrix) {
  // Static runs estimate the lowest eigenvalue with the factor while the
  // next element pass forms the matrix anew in the same array: a solution
  // must use the factor alone (the solver keeps a pointer to the values).
  std::vector<int32_t> ia, ja;
  std::vector<double> a;
  laplace3d(12, ia, ja, a);
  for (int i = 0; i + 1 < (int)ia.size(); ++i) a[ia[i] - 1] -= 1.0;  // indefinite: pivot search
  const int N = 12 * 12 * 12;
  SparseSolver s;
  s.setThreads(1);
  ASSERT_TRUE(s.analyse(N, {ia.data(), (long)ia.size()}, {ja.data(), (long)ja.size()}));
  ASSERT_TRUE(s.factorise({a.data(), (long)a.size()}).ok);
  std::vector<double> f(N);
  for (int i = 0; i < N; ++i) f[i] = std::sin(0.3 * i);
  std::vector<double> before = f, after = f;
  ASSERT_TRUE(s.solve({before.data(), N}));
  std::fill(a.begin(), a.end(), std::numeric_limits<double>::quiet_NaN());
  ASSERT_TRUE(s.solve({after.data(), N}));
  EXPECT_TRUE(after == before);
}

namespace {
// The solution of the 7-point Laplace matrix of an n^3 grid (made
// indefinite by `shift` subtracted from its diagonal) for a fixed right-hand
// side, with `threads` threads (x empty when the factorisation fails).
struct Solved {
  std::vector<double> x;
  SparseFactorResult f;
  bool definite = false;  // still factorised without pivot search
};
Solved solveLaplace(int n, double shift, int threads, bool definite) {
  std::vector<int32_t> ia, ja;
  std::vector<double> a;
  laplace3d(n, ia, ja, a);
  for (int i = 0; i + 1 < (int)ia.size(); ++i) a[ia[i] - 1] -= shift;
  const int N = n * n * n;
  SparseSolver s;
  s.setThreads(threads);
  s.setOrdering(SparseSolver::Ordering::PORD);
  s.setPositiveDefinite(definite);
  EXPECT_TRUE(s.analyse(N, {ia.data(), (long)ia.size()}, {ja.data(), (long)ja.size()}));
  Solved r;
  r.f = s.factorise({a.data(), (long)a.size()});
  r.definite = s.positiveDefinite();
  if (!r.f.ok) return r;
  std::vector<double> f(N), y(N);
  for (int i = 0; i < N; ++i) f[i] = std::cos(0.1 * i);
  r.x = f;
  EXPECT_TRUE(s.solve({r.x.data(), N}));
  MULSYMCSR({a.data(), (long)a.size()}, {r.x.data(), N}, {y.data(), N}, N, {ia.data(), (long)ia.size()},
            {ja.data(), (long)ja.size()});
  for (int i = 0; i < N; ++i) EXPECT_NEAR(y[i], f[i], 1e-9) << i;
  return r;
}
}  // namespace

TEST(SparseSolver, FactorAndSolutionAreTheSameBitsOnOneAndManyThreads) {
  // A grid of 22^3 has fronts of several hundred rows: its products and
  // triangular solutions are cut into pieces shared by the threads.
  for (bool definite : {false, true}) {
    const Solved one = solveLaplace(22, 0.0, 1, definite);
    ASSERT_TRUE(one.f.ok);
    EXPECT_EQ(one.definite, definite);
    for (int threads : {3, 8}) {
      const Solved many = solveLaplace(22, 0.0, threads, definite);
      ASSERT_TRUE(many.f.ok);
      EXPECT_TRUE(many.x == one.x) << "definite " << definite << ", " << threads << " threads";
    }
  }
}

TEST(SparseSolver, AMatrixDeclaredPositiveDefiniteThatIsNotIsFactorisedAsIndefinite) {
  // The Laplace matrix of a 6^3 grid has the eigenvalues
  // 6 - 2 (cos a + cos b + cos c), a, b, c = k pi / 7, k = 1..6: shifted by
  // 1.5, the lowest ones are negative and none is zero.
  int negative = 0;
  for (int i = 1; i <= 6; ++i)
    for (int j = 1; j <= 6; ++j)
      for (int k = 1; k <= 6; ++k) {
        const double c = std::cos(i * M_PI / 7) + std::cos(j * M_PI / 7) + std::cos(k * M_PI / 7);
        const double e = 6.0 - 2.0 * c - 1.5;
        ASSERT_GT(std::fabs(e), 1e-3);
        negative += e < 0.0;
      }
  ASSERT_GT(negative, 0);
  const Solved indefinite = solveLaplace(6, 1.5, 1, false);
  const Solved declared = solveLaplace(6, 1.5, 1, true);
  ASSERT_TRUE(indefinite.f.ok);
  ASSERT_TRUE(declared.f.ok);
  EXPECT_EQ(indefinite.f.negativePivots, negative);
  EXPECT_EQ(declared.f.negativePivots, negative);
  EXPECT_FALSE(declared.definite);
  EXPECT_TRUE(declared.x == indefinite.x);
}

TEST(SparseSolver, NestedDissectionOfMetisGivesOneFactorFromRunToRunAndAcrossThreads) {
  // Two instances stand for two runs; the second also on several threads and
  // through the indefinite path (a fresh analysis of the kept pattern).
  const int n = 16, N = n * n * n;
  std::vector<int32_t> ia, ja;
  std::vector<double> a;
  laplace3d(n, ia, ja, a);
  auto solve = [&](int threads, bool definite, double shift, SparseSolver::Ordering o) {
    std::vector<double> b = a;
    for (int i = 0; i + 1 < (int)ia.size(); ++i) b[ia[i] - 1] -= shift;
    SparseSolver s;
    s.setThreads(threads);
    s.setOrdering(o);
    s.setPositiveDefinite(definite);
    EXPECT_TRUE(s.analyse(N, {ia.data(), (long)ia.size()}, {ja.data(), (long)ja.size()}));
    const SparseFactorResult f = s.factorise({b.data(), (long)b.size()});
    EXPECT_TRUE(f.ok);
    if (o == SparseSolver::Ordering::METIS) {
      EXPECT_EQ(s.orderingName(), "METIS");
    }
    std::vector<double> x(N), y(N);
    for (int i = 0; i < N; ++i) x[i] = std::cos(0.1 * i);
    const std::vector<double> rhs = x;
    EXPECT_TRUE(s.solve({x.data(), N}));
    MULSYMCSR({b.data(), (long)b.size()}, {x.data(), N}, {y.data(), N}, N, {ia.data(), (long)ia.size()},
              {ja.data(), (long)ja.size()});
    for (int i = 0; i < N; ++i) EXPECT_NEAR(y[i], rhs[i], 1e-9) << i;
    return x;
  };
  const auto first = solve(1, true, 0.0, SparseSolver::Ordering::METIS);
  EXPECT_TRUE(solve(1, true, 0.0, SparseSolver::Ordering::METIS) == first);
  EXPECT_TRUE(solve(8, true, 0.0, SparseSolver::Ordering::METIS) == first);
  // A shifted matrix declared definite is factorised again as indefinite on
  // the same ordering: the same bits as asked indefinite from the start.
  EXPECT_TRUE(solve(1, true, 1.5, SparseSolver::Ordering::METIS) ==
              solve(1, false, 1.5, SparseSolver::Ordering::METIS));
}

extern "C" void dsyrk_(const char* uplo, const char* trans, const int* n, const int* k, const double* alpha,
                       const double* a, const int* lda, const double* beta, double* c, const int* ldc);
extern "C" void dpotrf_(const char* uplo, const int* n, double* a, const int* lda, int* info);

TEST(SparseSolver, SymmetricUpdatesOfTheCholeskyFactorisationAreRightOnTheirTriangleOnly) {
  // C := alpha op(A) op(A)' + beta C, cut into tiles above 128 rows: every
  // entry of the triangle asked for against plain sums, the other triangle
  // and the rows below C untouched, the same bits on 1 and 3 threads.
  const int N = 300, K = 90;
  const double alpha = -1.0, beta = 0.5;
  std::mt19937 gen(11);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (char uplo : {'L', 'U'})
    for (char trans : {'N', 'T'}) {
      const bool t = trans == 'T';
      const int ra = t ? K : N, ca = t ? N : K, lda = ra + 2, ldc = N + 4;
      std::vector<double> a(static_cast<std::size_t>(lda) * ca), c0(static_cast<std::size_t>(ldc) * N);
      for (double& v : a) v = u(gen);
      for (double& v : c0) v = u(gen);
      auto A = [&](int i, int k) { return t ? a[k + lda * i] : a[i + lda * k]; };  // op(A)(i, k)
      std::vector<std::vector<double>> results;
      for (int threads : {1, 3}) {
        SparseSolver s;
        s.setThreads(threads);
        std::vector<double> c = c0;
        dsyrk_(&uplo, &trans, &N, &K, &alpha, a.data(), &lda, &beta, c.data(), &ldc);
        for (int j = 0; j < N; ++j)
          for (int i = 0; i < ldc; ++i) {
            const double before = c0[i + ldc * j];
            const bool inTriangle = i < N && (uplo == 'L' ? i >= j : i <= j);
            if (!inTriangle) {
              ASSERT_EQ(c[i + ldc * j], before) << uplo << trans << " " << i << "," << j;
              continue;
            }
            double sum = 0.0;
            for (int k = 0; k < K; ++k) sum += A(i, k) * A(j, k);
            ASSERT_NEAR(c[i + ldc * j], alpha * sum + beta * before, 1e-12) << uplo << trans << " " << i << "," << j;
          }
        results.push_back(c);
      }
      EXPECT_EQ(results[0], results[1]) << uplo << trans;
    }
}

TEST(SparseSolver, BlockedCholeskyOfADenseBlockRebuildsItAndFindsTheFirstMinorThatIsNotPositive) {
  // B = G G' + n I is positive definite: the factor, over several blocks of
  // 128 columns, must give back B (L L' or U' U) and the same bits on 1 and
  // 3 threads. With one diagonal entry lowered so that the leading minor of
  // that order is negative, INFO names that order.
  const int N = 333, ld = N + 3;
  std::mt19937 gen(17);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> g(static_cast<std::size_t>(N) * N);
  for (double& v : g) v = u(gen);
  std::vector<double> b(static_cast<std::size_t>(ld) * N, 7.0);  // padding rows stay 7
  for (int j = 0; j < N; ++j)
    for (int i = 0; i < N; ++i) {
      double s = i == j ? N : 0.0;
      for (int k = 0; k < N; ++k) s += g[i + N * k] * g[j + N * k];
      b[i + ld * j] = s;
    }
  for (char uplo : {'L', 'U'}) {
    std::vector<std::vector<double>> results;
    for (int threads : {1, 3}) {
      SparseSolver s;
      s.setThreads(threads);
      std::vector<double> f = b;
      int info = -1;
      dpotrf_(&uplo, &N, f.data(), &ld, &info);
      ASSERT_EQ(info, 0) << uplo;
      // Entry (i, k) of the lower factor L (for 'U', L = U').
      auto L = [&](int i, int k) { return k > i ? 0.0 : uplo == 'L' ? f[i + ld * k] : f[k + ld * i]; };
      for (int j = 0; j < N; ++j)
        for (int i = 0; i < ld; ++i) {
          const bool inTriangle = i < N && (uplo == 'L' ? i >= j : i <= j);
          if (!inTriangle) {
            ASSERT_EQ(f[i + ld * j], b[i + ld * j]) << uplo << " " << i << "," << j;
            continue;
          }
          double s = 0.0;
          for (int k = 0; k <= std::min(i, j); ++k) s += L(i, k) * L(j, k);
          ASSERT_NEAR(s, b[i + ld * j], 1e-9 * N) << uplo << " " << i << "," << j;
        }
      results.push_back(f);
    }
    EXPECT_EQ(results[0], results[1]) << uplo;
    // The leading minor of order 200 made negative: its Schur complement
    // pivot is B(200,200) - b' B11^-1 b < 0 when B(200,200) is set to -1.
    for (int threads : {1, 3}) {
      SparseSolver s;
      s.setThreads(threads);
      std::vector<double> f = b;
      f[199 + ld * 199] = -1.0;
      int info = 0;
      dpotrf_(&uplo, &N, f.data(), &ld, &info);
      EXPECT_EQ(info, 200) << uplo << " " << threads;
    }
  }
}

TEST(SparseSolver, AfterAPivotThatIsNotPositiveTheRunStaysWithThePivotSearch) {
  // One instance, as in a thermal run: the Laplace matrix of a 12^3 grid
  // (positive definite) goes through the Cholesky factorisation and agrees
  // with the indefinite factorisation; shifted by 1.5 (negative eigenvalues
  // counted from the closed form 6 - 2 (cos a + cos b + cos c), a, b, c =
  // k pi / 13), it is factorised with pivot search and its negative pivots
  // counted; the next factorisation, of the unshifted matrix again, stays with
  // the pivot search: the same bits as an instance that never tried the
  // Cholesky factorisation.
  const int n = 12, N = n * n * n;
  int negative = 0;
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j)
      for (int k = 1; k <= n; ++k) {
        const double e = 6.0 - 2.0 * (std::cos(i * M_PI / 13) + std::cos(j * M_PI / 13) + std::cos(k * M_PI / 13)) - 1.5;
        ASSERT_GT(std::fabs(e), 1e-3);
        negative += e < 0.0;
      }
  ASSERT_GT(negative, 0);
  std::vector<int32_t> ia, ja;
  std::vector<double> a;
  laplace3d(n, ia, ja, a);
  std::vector<double> shifted = a;
  for (int i = 0; i < N; ++i) shifted[ia[i] - 1] -= 1.5;
  std::vector<double> rhs(N);
  for (int i = 0; i < N; ++i) rhs[i] = std::cos(0.1 * i);
  auto start = [&](SparseSolver& s, bool definite) {
    s.setOrdering(SparseSolver::Ordering::METIS);
    s.setPositiveDefinite(definite);
    ASSERT_TRUE(s.analyse(N, {ia.data(), (long)ia.size()}, {ja.data(), (long)ja.size()}));
  };
  auto solveWith = [&](SparseSolver& s, std::vector<double>& values, int64_t negatives) {
    const SparseFactorResult f = s.factorise({values.data(), (long)values.size()});
    EXPECT_TRUE(f.ok);
    EXPECT_EQ(f.negativePivots, negatives);
    std::vector<double> x = rhs, y(N);
    EXPECT_TRUE(s.solve({x.data(), N}));
    MULSYMCSR({values.data(), (long)values.size()}, {x.data(), N}, {y.data(), N}, N,
              {ia.data(), (long)ia.size()}, {ja.data(), (long)ja.size()});
    for (int i = 0; i < N; ++i) EXPECT_NEAR(y[i], rhs[i], 1e-10) << i;
    return x;
  };
  SparseSolver run, plain;
  start(run, true);
  start(plain, false);
  EXPECT_TRUE(run.positiveDefinite());
  const std::vector<double> cholesky = solveWith(run, a, 0);
  EXPECT_TRUE(run.positiveDefinite());
  const std::vector<double> indefinite = solveWith(plain, a, 0);
  for (int i = 0; i < N; ++i) EXPECT_NEAR(cholesky[i], indefinite[i], 1e-12 * std::fabs(indefinite[i]) + 1e-14);
  EXPECT_TRUE(solveWith(run, shifted, negative) == solveWith(plain, shifted, negative));
  EXPECT_FALSE(run.positiveDefinite());
  EXPECT_TRUE(solveWith(run, a, 0) == solveWith(plain, a, 0));
  EXPECT_FALSE(run.positiveDefinite());
}

TEST(SparseSolver, ACholeskySolutionThatDoesNotSatisfyTheSystemIsReplacedByOneWithPivotSearch) {
  // The Laplace matrix of a 10^3 grid through the Cholesky factorisation:
  // its solution passes the residual check. With one entry of the factor
  // spoilt (as a fault of the dense products would), the solution is
  // rejected; the same call returns the solution of the factorisation with
  // pivot search, the same bits as an instance that only ever used it, and
  // the run stays there.
  const int n = 10, N = n * n * n;
  std::vector<int32_t> ia, ja;
  std::vector<double> a;
  laplace3d(n, ia, ja, a);
  std::vector<double> rhs(N);
  for (int i = 0; i < N; ++i) rhs[i] = std::cos(0.1 * i);
  SparseSolver run, plain;
  for (SparseSolver* s : {&run, &plain}) {
    s->setThreads(3);
    s->setOrdering(SparseSolver::Ordering::METIS);
    s->setPositiveDefinite(s == &run);
    ASSERT_TRUE(s->analyse(N, {ia.data(), (long)ia.size()}, {ja.data(), (long)ja.size()}));
    ASSERT_TRUE(s->factorise({a.data(), (long)a.size()}).ok);
  }
  auto solved = [&](SparseSolver& s) {
    std::vector<double> x = rhs, y(N);
    EXPECT_TRUE(s.solve({x.data(), N}));
    MULSYMCSR({a.data(), (long)a.size()}, {x.data(), N}, {y.data(), N}, N, {ia.data(), (long)ia.size()},
              {ja.data(), (long)ja.size()});
    for (int i = 0; i < N; ++i) EXPECT_NEAR(y[i], rhs[i], 1e-10) << i;
    return x;
  };
  const std::vector<double> reference = solved(plain);
  EXPECT_NE(solved(run), reference);  // the Cholesky factor's own rounding
  EXPECT_EQ(run.rejectedSolutions(), 0);
  EXPECT_TRUE(run.positiveDefinite());
  run.spoilFactorForTest();
  EXPECT_TRUE(solved(run) == reference);
  EXPECT_EQ(run.rejectedSolutions(), 1);
  EXPECT_FALSE(run.positiveDefinite());
  ASSERT_TRUE(run.factorise({a.data(), (long)a.size()}).ok);
  EXPECT_TRUE(solved(run) == reference);
  EXPECT_EQ(run.rejectedSolutions(), 1);
}

TEST(SparseSolver, AThreadLateForACallOfTheProductTeamTakesNoPieceOfItOrOfTheNext) {
  // Call 1 of 2 pieces, both taken. A thread read the counter then (every
  // piece of call 1 taken) and looks again while the caller, starting call
  // 2 of 5 pieces, has published its count but not yet reset the counter:
  // it must take nothing (taking "piece 2 of call 1" would run a piece of
  // call 2 twice and count it before it is done). Call 2's pieces then go
  // out once each, in order.
  PieceCounter c;
  c.publish(1, 2);
  uint64_t seen = c.peek();
  EXPECT_EQ(c.claim(1, seen), 0);
  EXPECT_EQ(c.claim(1, seen), 1);
  EXPECT_EQ(c.claim(1, seen), -1);
  EXPECT_FALSE(c.piecesLeft(1));
  uint64_t late = c.peek();
  c.publishCount(2, 5);
  EXPECT_FALSE(c.piecesLeft(1));
  EXPECT_EQ(c.claim(1, late), -1);
  c.publishStart(2);
  EXPECT_EQ(c.claim(1, late), -1);
  EXPECT_TRUE(c.piecesLeft(2));
  seen = c.peek();
  for (int p = 0; p < 5; ++p) EXPECT_EQ(c.claim(2, seen), p);
  EXPECT_EQ(c.claim(2, seen), -1);
  EXPECT_FALSE(c.piecesLeft(2));
}

TEST(SparseSolver, TheCholeskyFactorisationCalledInsideAParallelRegionRunsAllItsLoops) {
  // CHOLMOD divides its own parallel loops among the threads of the team it
  // runs in. Called by one thread of a region of four, its factor must be
  // the one of a call outside any region (the same bits), not a share of it.
  const int n = 14, N = n * n * n;
  std::vector<int32_t> ia, ja;
  std::vector<double> a;
  laplace3d(n, ia, ja, a);
  auto solved = [&](bool& cholesky) {
    SparseSolver s;
    s.setThreads(1);
    s.setOrdering(SparseSolver::Ordering::METIS);
    s.setPositiveDefinite(true);
    std::vector<double> x(N);
    for (int i = 0; i < N; ++i) x[i] = std::cos(0.1 * i);
    cholesky = s.analyse(N, {ia.data(), (long)ia.size()}, {ja.data(), (long)ja.size()}) &&
               s.factorise({a.data(), (long)a.size()}).ok && s.solve({x.data(), N}) && s.positiveDefinite() &&
               s.rejectedSolutions() == 0;
    return x;
  };
  bool outsideOk = false, insideOk = false;
  const std::vector<double> outside = solved(outsideOk);
  std::vector<double> inside;
  int team = 0;
#pragma omp parallel num_threads(4)
  {
#pragma omp single
    {
      team = omp_get_num_threads();
      inside = solved(insideOk);
    }
  }
  EXPECT_TRUE(outsideOk);
  EXPECT_TRUE(insideOk);
  EXPECT_TRUE(inside == outside) << "team of " << team;
}
