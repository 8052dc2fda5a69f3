/*
 * Checks the dense matrix products, array tools and small vector helpers against plain triple
 * loops and values worked by hand. Matrices are flat column-major arrays filled from fixed seeds,
 * so a failure repeats from run to run. Where a routine writes over its own operand, the expected
 * result is computed before the call. Tests that go through MULAB, MULATB or MULABT first call
 * initGlobPar, and tests of error texts create a ListingFile before the failing call so that the
 * message is collected. The thread count and the GLOBPAR values are process-wide and outlive the
 * test that sets them.
 */
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <random>
#include <vector>

#include "frame/dense.h"
#include "frame/globpar.h"
#include "frame/io.h"
#include "frame/tools.h"
#include "../common/scratch.h"
#include "numcore_mesh.h"

using namespace torva;

namespace {

// The same seed gives the same r x c values, each in [-2, 2). The cast comes before the
// multiplication so that the size is computed in std::size_t and not in int.
std::vector<double> randomMatrix(int r, int c, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> u(-2.0, 2.0);
  std::vector<double> a(static_cast<std::size_t>(r) * c);
  for (double& v : a) v = u(gen);
  return a;
}

// Naive op(A) op(B), column-major.
std::vector<double> naive(const std::vector<double>& a, bool ta, int ra, int ca,
                          const std::vector<double>& b, bool tb, int rb, int cb) {
  // Sizes are given as stored, before any transposition. With A 5 x 7 transposed and B 5 x 3, m =
  // 7, k = 5 and n = 3. The inner size k comes from A alone, so the caller must pass a B that
  // fits.
  const int m = ta ? ca : ra, k = ta ? ra : ca, n = tb ? rb : cb;
  std::vector<double> c(static_cast<std::size_t>(m) * n, 0.0);
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < n; ++j) {
      // Terms are added from l = 0 upwards. Several tests compare with EXPECT_EQ, so the routine
      // under test has to round to the same bits as this order does.
      double s = 0;
      for (int l = 0; l < k; ++l)
        s += (ta ? a[l + ra * i] : a[i + ra * l]) * (tb ? b[j + rb * l] : b[l + rb * j]);
      c[i + m * j] = s;
    }
  return c;
}

}  // namespace

TEST(DenseProducts, AgreeWithNaiveLoopsAndAllowTheResultToOverwriteAnOperand) {
  initGlobPar();
  auto a = randomMatrix(5, 7, 1), b = randomMatrix(7, 4, 2), c = std::vector<double>(20);
  // The four sizes are rows and columns of A, then of B, again as stored. The result is 5 x 4,
  // hence the 20 values of c.
  MULAB(a, b, c, 5, 7, 7, 4);
  EXPECT_EQ(c, naive(a, false, 5, 7, b, false, 7, 4));
  auto bt = randomMatrix(5, 3, 3);
  std::vector<double> c2(21);
  // The transposed A is 7 x 5, so the result is 7 x 3, which is 21 values.
  MULATB(a, bt, c2, 5, 7, 5, 3);
  EXPECT_EQ(c2, naive(a, true, 5, 7, bt, false, 5, 3));
  auto b3 = randomMatrix(6, 7, 4);
  std::vector<double> c3(30);
  MULABT(a, b3, c3, 5, 7, 6, 7);
  EXPECT_EQ(c3, naive(a, false, 5, 7, b3, true, 6, 7));
  // C the same array as A (square): A B, not a mixture of old and new.
  auto sq = randomMatrix(6, 6, 5), sb = randomMatrix(6, 6, 6);
  // This has to be computed first, because the call below replaces sq with the product.
  const auto expect = naive(sq, false, 6, 6, sb, false, 6, 6);
  MULAB(sq, sb, sq, 6, 6, 6, 6);
  EXPECT_EQ(sq, expect);
  // A' A with A the same array as B, into A.
  auto r = randomMatrix(4, 4, 7);
  const auto ata = naive(r, true, 4, 4, r, false, 4, 4);
  MULATB(r, r, r, 4, 4, 4, 4);
  EXPECT_EQ(r, ata);
  // Zero inner dimension: zeros.
  std::vector<double> z(6, 5.0);
  // A 2 x 0 matrix times a 0 x 3 one is a 2 x 3 result with nothing to sum. The 5.0 fill shows
  // that the routine writes the zeros itself.
  MULAB({}, {}, z, 2, 0, 0, 3);
  EXPECT_EQ(z, std::vector<double>(6, 0.0));
  // The unbuffered ones and the traced one.
  std::vector<double> c4(21, 0.0), c5(20, 0.0);
  MULATB1(a, bt, c4, 5, 7, 5, 3);
  EXPECT_EQ(c4, naive(a, true, 5, 7, bt, false, 5, 3));
  MULABPRT(a, b, c5, 5, 7, 7, 4, false);
  EXPECT_EQ(c5, naive(a, false, 5, 7, b, false, 7, 4));
}

TEST(DenseProducts, ParallelLoopsGiveTheSameBitsForAnyThreadCount) {
  // 37 leaves a remainder when divided by 2, 3 or 8, so the columns cannot be shared out evenly
  // among the threads.
  const int n = 37;
  auto a = randomMatrix(n, n, 11), b = randomMatrix(n, n, 12);
  // Runs four routines under one thread setting and strings their results together as c, u, y, w
  // and s, 5 x 1369 values. Comparing two such vectors compares every result at once, bit for bit.
  auto run = [&](int threads) {
    omp_set_num_threads(threads);
    std::vector<double> out;
    std::vector<double> c(n * n, 0.0);
    MULATB1(a, b, c, n, n, n, n);
    out.insert(out.end(), c.begin(), c.end());
    std::vector<double> u(n * n, -3.0);
    MULABTSUP(a, b, u, n, n, n, n);
    out.insert(out.end(), u.begin(), u.end());
    // XTYX and SYMA overwrite their first argument, so each run works on copies and leaves a and b
    // intact for the next thread count.
    std::vector<double> y = a, w(n * n);
    XTYX(y, b, w, n, n);
    out.insert(out.end(), y.begin(), y.end());
    out.insert(out.end(), w.begin(), w.end());
    std::vector<double> s = b;
    SYMA(s, n, n);
    out.insert(out.end(), s.begin(), s.end());
    return out;
  };
  const auto one = run(1);
  for (int t : {2, 3, 8}) EXPECT_EQ(run(t), one) << t << " threads";
  // The setting stays in force after the loop, so it is put back to one thread for the checks that
  // follow.
  omp_set_num_threads(1);

  // And the values: X' Y X and Y X against naive loops, A B' above the
  // diagonal only, the mean of the two triangles.
  std::vector<double> y = a, w(n * n);
  XTYX(y, b, w, n, n);
  const auto yx = naive(a, false, n, n, b, false, n, n);
  const auto xtyx = naive(b, true, n, n, yx, false, n, n);
  for (int k = 0; k < n * n; ++k) {
    EXPECT_NEAR(w[k], yx[k], 1e-12);
    // The tolerance is ten times wider than for w, because y comes from two products in a row and
    // gathers the rounding of both.
    EXPECT_NEAR(y[k], xtyx[k], 1e-11);
  }
  std::vector<double> u(n * n, -3.0);
  MULABTSUP(a, b, u, n, n, n, n);
  const auto abt = naive(a, false, n, n, b, true, n, n);
  // The diagonal belongs to the computed part. Entries below it must still hold the -3.0 they were
  // filled with.
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) EXPECT_EQ(u[i + n * j], i <= j ? abt[i + n * j] : -3.0);
  std::vector<double> s = b;
  SYMA(s, n, n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i)
      EXPECT_EQ(s[i + n * j], i == j ? b[i + n * i] : (b[i + n * j] + b[j + n * i]) / 2.0);
}

TEST(DenseProducts, SmallCasesAndArrayTools) {
  // X' Y X of order 1, in a larger leading dimension.
  std::vector<double> y{3.0, 99.0}, x{2.0}, w{0.0};
  XTYX(y, x, w, 2, 1);
  EXPECT_EQ(y[0], 12.0);
  EXPECT_EQ(y[1], 99.0);
  EXPECT_EQ(w[0], 6.0);
  // The array must come back as it was. Averaging the full 2 x 2 square would have turned both the
  // 2 and the 3 into 2.5.
  std::vector<double> s{1.0, 2.0, 3.0, 4.0};
  SYMA(s, 1, 2);
  EXPECT_EQ(s, (std::vector<double>{1.0, 2.0, 3.0, 4.0}));
  // Accumulating into the second operand, upper triangle only.
  std::vector<double> p{1, 2, 3, 4}, ke{10, 20, 30, 40};
  // Index 1 is the entry below the diagonal and keeps its 20. The others become 2 x 1 + 10 = 12, 2
  // x 3 + 30 = 36 and 2 x 4 + 40 = 48.
  ADDTRIUP(2.0, p, ke, ke, 2, 2);
  EXPECT_EQ(ke, (std::vector<double>{12, 20, 36, 48}));
  SCALMAT(0.5, ke, ke, 2, 2);
  EXPECT_EQ(ke, (std::vector<double>{6, 10, 18, 24}));
  // First operand minus second, written back over the first: 6 - 1, 10 - 2, 18 - 3 and 24 - 4.
  SUBARR(ke, p, ke, 2, 1, 2, 1);
  EXPECT_EQ(ke, (std::vector<double>{5, 8, 15, 20}));
  std::vector<double> dst(4, 0.0);
  COPYARR(dst, ke, 1, 2, 2, 1);
  EXPECT_EQ(dst, ke);
  // A block placed exactly in the last rows and columns.
  std::vector<double> blk{1, 2, 3, 4}, big(9, 0.0);
  // Positions count from 1. A 2 x 2 block at row 2, column 2 ends at 2 + 2 - 1 = 3, the last row
  // and column, and its first value lands at index 4.
  AinB(blk, big, 2, 2, 3, 3, 2, 2);
  EXPECT_EQ(big, (std::vector<double>{0, 0, 0, 0, 1, 2, 0, 3, 4}));
}

TEST(DenseProducts, ResultBufferLimitAndMismatchedDimensionsEndTheRunWithTheirMessages) {
  initGlobPar();
  auto a = randomMatrix(21, 21, 1), b = randomMatrix(21, 22, 2);
  // Large enough for the 462 values of the refused product as well, so the size of c plays no part
  // in the refusals.
  std::vector<double> c(21 * 22);
  MULAB(a, a, c, 21, 21, 21, 21);  // 441 values: accepted
  auto a20 = randomMatrix(20, 21, 3);
  MULAB(a20, b, c, 20, 21, 21, 22);  // 440 values: accepted
  {
    testkit::ListingFile out;
    testing::internal::CaptureStdout();
    EXPECT_THROW(MULAB(a, b, c, 21, 21, 21, 22), FatalError);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");  // listing only
    EXPECT_EQ(out.listing(),
              " ERROR from subr. MULAB.\n"
              "   The dimensions of the result matrix are  21X 22 =    462 >    441\n"
              "   Change idimrloc in MULAB\n");
  }
  {
    // Too large and mismatched: the size is reported.
    testkit::ListingFile out;
    // The result would be 30 x 22 = 660 values, and the inner sizes 21 and 5 differ too. Finding
    // the size message shows that this test comes first.
    EXPECT_THROW(MULATB(a, b, c, 21, 30, 5, 22), FatalError);
    EXPECT_NE(out.listing().find(" ERROR from subr. MULATB.\n"), std::string::npos);
  }
  {
    testkit::ListingFile out;
    testing::internal::CaptureStdout();
    // A is 3 x 4 and B transposed is 5 x 2, so 4 meets 5. The message gives B as it enters the
    // product, not as stored, and goes to both outputs.
    EXPECT_THROW(MULABT(a, b, c, 3, 4, 2, 5), FatalError);
    const std::string msg =
        " ERROR in subr. MULABT.\n"
        " It is impossible to multiply a matrix of dimensions  3 x  4\n"
        "                           by a matrix of dimensions  5 x  2\n";
    EXPECT_EQ(testing::internal::GetCapturedStdout(), msg);
    EXPECT_EQ(out.listing(), msg);
  }
  {
    testkit::ListingFile out;
    testing::internal::CaptureStdout();
    EXPECT_THROW(MULABPRT(a, b, c, 3, 4, 2, 5, false), FatalError);
    // The text is dropped, but the capture must be closed, since GoogleTest allows one stdout
    // capture at a time.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.listing().substr(0, 22), " ERROR in subr. MULAB.");
  }
  {
    testkit::ListingFile out;
    std::vector<double> big(9);
    testing::internal::CaptureStdout();
    // Two rows starting at row 3 would end at row 4 of a matrix with 3 rows.
    EXPECT_THROW(AinB(a, big, 2, 2, 3, 3, 3, 1), FatalError);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.listing(),
              " ERROR from subr. AinB.\n"
              "   Number of lines in A :    2\n"
              "   Number of lines in B :    3\n"
              "   Position        in B :    3\n");
  }
}

TEST(SmallTools, DeterminantInverseAndProductsWithAVector) {
  // Read by rows this is (2, -1, 4), (1, 3, 0), (0, 1, 5).
  const double a[9] = {2, 1, 0, -1, 3, 1, 4, 0, 5};  // column-major
  double det;
  DET3(a, det);
  // 2(15 - 0) - (-1)(5 - 0) + 4(1 - 0)
  EXPECT_DOUBLE_EQ(det, 39.0);
  double inv[9];
  std::copy(a, a + 9, inv);
  INV3(inv, det);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double s = 0;
      for (int k = 0; k < 3; ++k) s += a[i + 3 * k] * inv[k + 3 * j];
      EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-15);
    }
  double half[9];
  std::copy(a, a + 9, half);
  // INV3 divides by the determinant it is handed and does not work it out again, so twice the
  // value gives half the inverse.
  INV3(half, 2 * det);
  for (int k = 0; k < 9; ++k) EXPECT_DOUBLE_EQ(half[k], inv[k] / 2);

  const double m2[4] = {1, 3, 2, 4};  // [[1, 2], [3, 4]]
  double x1 = 1, x2 = 1;
  // Both results need the old inputs: 1 + 2 = 3 and 3 + 4 = 7. Storing x1 before computing x2
  // would give 3 x 3 + 4 = 13.
  MATVEC2(m2, x1, x2, x1, x2);  // outputs are the inputs
  EXPECT_EQ(x1, 3.0);
  EXPECT_EQ(x2, 7.0);
  double y1, y2;
  MATTVEC2(m2, 1, 1, y1, y2);
  EXPECT_EQ(y1, 4.0);
  EXPECT_EQ(y2, 6.0);
  double z1, z2, z3;
  // The unit vector picks out the first column here, and the first row in the transposed call
  // below.
  MATVEC3(a, 1, 0, 0, z1, z2, z3);
  EXPECT_EQ(z1, 2.0);
  EXPECT_EQ(z2, 1.0);
  EXPECT_EQ(z3, 0.0);
  MATTVEC3(a, 1, 0, 0, z1, z2, z3);
  EXPECT_EQ(z1, 2.0);
  EXPECT_EQ(z2, -1.0);
  EXPECT_EQ(z3, 4.0);

  // Rotations apply the transpose: identity leaves, a quarter turn turns back.
  const double id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  double u = 1, v = 2, w = 3;
  ROTV3(id, u, v, w);
  EXPECT_EQ(u, 1.0);
  EXPECT_EQ(v, 2.0);
  EXPECT_EQ(w, 3.0);
  const double rz[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};  // x -> y
  u = 0, v = 1, w = 5;
  // The matrix itself would send y to -x. Its transpose sends y to x, so (0, 1, 5) becomes (1, 0,
  // 5).
  ROTR3(rz, u, v, w);
  EXPECT_EQ(u, 1.0);
  EXPECT_EQ(v, 0.0);
  EXPECT_EQ(w, 5.0);
  const double r2[4] = {0, 1, -1, 0};
  u = 0, v = 1;
  ROTV2(r2, u, v);
  EXPECT_EQ(u, 1.0);
  EXPECT_EQ(v, 0.0);
}

TEST(SmallTools, CrossProductsAnglesAndNormalisation) {
  const double ex[3] = {1, 0, 0}, ey[3] = {0, 2, 0}, px[3] = {-3, 0, 0};
  double c[3];
  VECTPROD(ex, ey, c);
  EXPECT_EQ(c[2], 2.0);
  double n;
  CROSSNORM(ex, px, n);
  EXPECT_EQ(n, 0.0);
  CROSSNORM(ex, ey, n);
  EXPECT_EQ(n, 2.0);
  double ang;
  ANGVEC(ex, ey, ang);
  EXPECT_DOUBLE_EQ(ang, std::acos(-1.0) / 2);
  // Orthogonal (their dot product is 0), though the rounded norms make the
  // sine come out a hair above 1.
  const double oa[3] = {-4, -4, -4}, ob[3] = {-4, 1, 3};
  // An arcsine of a value above 1 is NaN, so an angle of a quarter turn here needs that excess to
  // be dealt with.
  ANGVEC(oa, ob, ang);
  EXPECT_DOUBLE_EQ(ang, std::acos(-1.0) / 2);

  testkit::ListingFile out;
  std::vector<double> v{3, 4, 0};
  NORMALIZEVECT(v, 3, UNIT_LISTING);
  EXPECT_EQ(v, (std::vector<double>{0.6, 0.8, 0.0}));
  v = {1, 1e-5, 0};
  NORMALIZEVECT(v, 3, UNIT_LISTING);  // the square of 1e-5 is lost in single precision
  EXPECT_EQ(v, (std::vector<double>{1, 1e-5, 0}));
  // A vector whose norm is only good to single precision.
  v = {1, 1, 1};
  NORMALIZEVECT(v, 3, UNIT_LISTING);
  EXPECT_EQ(v[0], 1.0 / std::sqrt(double(3.0f)));
  EXPECT_EQ(out.listing(), "");
  v = {0, 0, 0};
  NORMALIZEVECT(v, 3, UNIT_LISTING);
  EXPECT_EQ(v, (std::vector<double>{0, 0, 0}));  // left as it was
  // A dimension of 0 gives two messages, the bad dimension and then the nul length. With the one
  // from the zero vector the listing holds three, and no call throws.
  NORMALIZEVECT(v, 0, UNIT_LISTING);
  EXPECT_EQ(out.listing(),
            " ERROR from subr. NORMALIZEVECT\n"
            "   It is not possible to normalize a vector of nul length.\n"
            " ERROR from subr. NORMALIZEVECT\n"
            "   It is not possible to have a vector of dimension :   0\n"
            " ERROR from subr. NORMALIZEVECT\n"
            "   It is not possible to normalize a vector of nul length.\n");
}

TEST(SmallTools, GaussJordanInversion) {
  initGlobPar();
  // The smallest pivot magnitude accepted. It is set after initGlobPar and applies to each
  // inversion in this test.
  GLOBPAR.PRECISION = 1e-3;
  std::vector<int32_t> ipiv(5);
  // A permutation matrix inverts to its transpose.
  std::vector<double> p{0, 0, 1, 1, 0, 0, 0, 1, 0};
  const std::vector<double> pt{0, 1, 0, 0, 0, 1, 1, 0, 0};
  INVGAUSS(p, 3, 3, ipiv, 0);
  EXPECT_EQ(p, pt);
  // Inside a larger leading dimension; the rest untouched.
  auto a = randomMatrix(5, 5, 21);
  // Lifts the diagonal of the 4 x 4 block to between 3 and 7, against at most 2 in size for the
  // other entries.
  for (int i = 0; i < 4; ++i) a[i + 5 * i] += 5;
  auto inv = a;
  INVGAUSS(inv, 4, 5, ipiv, 0);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += a[i + 5 * k] * inv[k + 5 * j];
      EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-13);
    }
  // Row 4 lies below the inverted block in each column and must keep its values.
  for (int k = 0; k < 5; ++k) EXPECT_EQ(inv[4 + 5 * k], a[4 + 5 * k]);
  // First column (1, -2, 2): the second row is the pivot (first of two equal
  // magnitudes).
  std::vector<double> m{1, -2, 2, 0, 1, 0, 0, 0, 1};
  testkit::ListingFile out;
  // The last argument 1 sends the pivots to the listing. The chosen entry is -2 but its magnitude
  // is printed, and ipiv counts rows from 1.
  INVGAUSS(m, 3, 3, ipiv, 1);
  EXPECT_EQ(ipiv[0], 2);
  EXPECT_EQ(out.listing().substr(0, 23), " PIVOT =  2.000000D+00\n");
  // A pivot of exactly PRECISION passes; just below it the run ends.
  std::vector<double> d{1e-3};
  INVGAUSS(d, 1, 1, ipiv, 0);
  EXPECT_EQ(d[0], 1.0 / 1e-3);
  // The listing keeps growing, so its length up to here is cut off to compare the new message
  // alone.
  const std::string before = out.listing();
  d = {0.99e-3};
  EXPECT_THROW(INVGAUSS(d, 1, 1, ipiv, 0), FatalError);
  EXPECT_EQ(out.listing().substr(before.size()),
            " MATRICE DEGENEREE.\n"
            "  LE PIVOT VAUT: 9.90D-04\n"
            "  IL EST PLUS PETIT QUE  1.00D-03\n");
}

TEST(SmallTools, RotationOfAnEighteenByEighteenMatrix) {
  const int n = 18;
  auto k = randomMatrix(n, n, 31);
  // Copies the upper triangle onto the lower one, so the matrix handed to ROTKE18 is symmetric.
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < j; ++i) k[j + n * i] = k[i + n * j];
  const double c = std::cos(0.3), s = std::sin(0.3);
  // A rotation about z then x.
  const double rz[9] = {c, s, 0, -s, c, 0, 0, 0, 1};
  const double rx[9] = {1, 0, 0, 0, c, s, 0, -s, c};
  double rot[9];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      rot[i + 3 * j] = 0;
      for (int l = 0; l < 3; ++l) rot[i + 3 * j] += rz[i + 3 * l] * rx[l + 3 * j];
    }
  // T carries rot six times along its diagonal, 6 x 3 = 18 rows, and is zero elsewhere. The
  // expected result is T' K T, computed before ROTKE18 overwrites k.
  std::vector<double> t(n * n, 0.0);
  for (int b = 0; b < 6; ++b)
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) t[(3 * b + i) + n * (3 * b + j)] = rot[i + 3 * j];
  const auto kt = naive(k, false, n, n, t, false, n, n);
  const auto expect = naive(t, true, n, n, kt, false, n, n);
  ROTKE18(rot, k, n);
  for (int q = 0; q < n * n; ++q) EXPECT_NEAR(k[q], expect[q], 1e-12);
}
