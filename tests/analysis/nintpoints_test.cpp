/*
 * Checks the sizing of a run: its integration points, the first estimate of its sparse entries and
 * the arrays held for its matrices. Counts and flags are read from the global GLOBPAR, so each
 * test sets them after ListingCapture has called initGlobPar, and the array views must have the
 * sizes those counts imply.
 */
#include <gtest/gtest.h>

#include <vector>

#include "analysis/matstorage.h"
#include "analysis/nintpoints.h"
#include "listing_capture.h"

using namespace torva;
using torva::testing::ListingCapture;

TEST(NINTPOINTS, CountsBeamFibresShellLayersRebarsAndTrusses) {
  ListingCapture lst;
  GLOBPAR.NBEAM = 3;
  GLOBPAR.NGAUSSBEAM = 3;
  GLOBPAR.NSHELL = 2;
  GLOBPAR.NGTHICK = 5;
  GLOBPAR.NGAREA = 2;
  GLOBPAR.NGEOSHELL = 2;
  GLOBPAR.NREBARMAX = 2;
  GLOBPAR.NTRUSS = 4;
  std::vector<int32_t> typebeam{1, 2, 1}, nfiber{10, 4};
  std::vector<int32_t> typeshell{2, 1};
  // MATSHELL (NGEOSHELL, NREBARMAX + 2): column 2 the rebar layers per type.
  std::vector<int32_t> matshell{1, 1, 0, 2, 0, 0, 0, 0};
  int64_t npt1 = -1, npt2 = -1;
  // Beam types 1, 2, 1 have 10, 4 and 10 fibres, at 3 Gauss points each. The shells are of types 2
  // and 1, with 2 and 0 rebar layers, at 4 surface points each. The total is 72 + 8 + 4 = 84.
  NINTPOINTS(Vec1<const int32_t>(typebeam.data(), 3), Vec1<const int32_t>(nfiber.data(), 2),
             Mat2<const int32_t>(), Vec1<const int32_t>(typeshell.data(), 2),
             Mat2<const int32_t>(matshell.data(), 2, 4), npt1, npt2);
  // Beams 3 x (10 + 4 + 10); shell rebars (2 + 0) x 4; trusses 4.
  EXPECT_EQ(npt1, 3 * 24 + 8 + 4);
  EXPECT_EQ(npt2, 2 * 5 * 4);
  EXPECT_EQ(lst.text(),
            "\n\n THE NUMBER OF INTEGRATION POINTS IN THE STRUCTURE IS :\n"
            "          84 for uniaxial laws,\n"
            "          40 for 2D laws.\n\n");

  // With all counts back at their defaults, empty views are accepted and both results are still
  // written, as 0.
  GLOBPAR = GlobPar{};
  NINTPOINTS({}, {}, {}, {}, {}, npt1, npt2);
  EXPECT_EQ(npt1, 0);
  EXPECT_EQ(npt2, 0);
}

TEST(NINTPOINTS, EachBeamTakesTheResidualStrainsOfItsOwnSection) {
  ListingCapture lst;
  GLOBPAR.NBEAM = 2;
  GLOBPAR.NGAUSSBEAM = 2;
  GLOBPAR.NREC1 = 17;
  GLOBPAR.NFIBER = 3;
  std::vector<int32_t> typebeam{2, 1}, nfiber{3, 2};
  // EPSRESFIB (NFIBER = 3, NGEOBEAM = 2).
  std::vector<double> eps{0.1, 0.2, 0.3, 0.7, 0.8, 0.0};
  // Beam 1 is of type 2 with 2 fibres and beam 2 of type 1 with 3, at 2 Gauss points each: 4 + 6 =
  // 10 points.
  const long npt = 2 * 2 + 2 * 3;
  std::vector<double> rec(17 * npt, 0.0);
  Mat2<double> REC(rec.data(), 17, npt);
  beamResidualStrains(Vec1<const int32_t>(typebeam.data(), 2), Vec1<const int32_t>(nfiber.data(), 2),
                      Mat2<const double>(eps.data(), 3, 2), REC);
  // Points run by beam, then Gauss point, then fibre. The unused third value of type 2 must not be
  // copied, or every point of beam 2 would shift.
  const double expected[] = {0.7, 0.8, 0.7, 0.8, 0.1, 0.2, 0.3, 0.1, 0.2, 0.3};
  for (long p = 1; p <= npt; ++p) {
    EXPECT_EQ(REC(16, p), expected[p - 1]) << p;
    EXPECT_EQ(REC(15, p), 0.0);
  }
}

TEST(MatrixStorage, FirstEstimateOfTheSparsePattern) {
  ListingCapture lst;
  GLOBPAR.NDIM = 2;
  GLOBPAR.NBEAM = 10;
  GLOBPAR.NTRUSS = 5;
  // 330 = 10·28 + 5·10, where 28 = 7·8/2 and 10 = 4·5/2 are the entries of symmetric 7 x 7 and 4 x
  // 4 blocks.
  EXPECT_EQ(sparseEstimate(), 330);
  // Without this reset the beams and trusses above would still be counted.
  GLOBPAR = GlobPar{};
  GLOBPAR.NDIM = 3;
  GLOBPAR.NSOLID = 1000;
  GLOBPAR.TEMPERAT = true;
  EXPECT_EQ(sparseEstimate(), 36000);
  GLOBPAR.TEMPERAT = false;
  GLOBPAR.STATIC = true;
  // The same solids now take 300 = 24·25/2 entries each, against 36 = 8·9/2 in the thermal run.
  EXPECT_EQ(sparseEstimate(), 300000);
}

TEST(NINTPOINTS, SolidGaussPointsByNodeCountAreUniaxialPoints) {
  ListingCapture lst;
  // Triangle points for 1, 2 and 3 points per direction; a prism multiplies them by the points
  // along its length, so 2 gives 3·2 = 6.
  GLOBPAR.NPTTRI = {1.0, 3.0, 4.0};
  struct Case {
    int maxnod, ng;
    std::vector<int32_t> nodes;  // (MAXNODSOLID, 2)
    int64_t npt1;
  };
  const Case cases[] = {
      // A 3-node triangle with 2 points per direction has 3 points, a quadrangle 4.
      {4, 2, {1, 2, 3, 0, 1, 2, 3, 4}, 3 + 4},
      {4, 3, {1, 2, 3, 0, 1, 2, 3, 4}, 4 + 9},
      // A 6-node prism with 3 has 4 x 3 = 12, a brick 27.
      {8, 3, {1, 2, 3, 4, 5, 6, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}, 12 + 27},
      {8, 2, {1, 2, 3, 4, 5, 6, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}, 6 + 8},
  };
  for (const auto& c : cases) {
    GLOBPAR.NSOLID = 2;
    GLOBPAR.MAXNODSOLID = c.maxnod;
    GLOBPAR.NGAUSSSOLID = c.ng;
    int64_t npt1 = -1, npt2 = -1;
    // Each column of nodes is one solid, and zeros fill the places a smaller element leaves empty.
    NINTPOINTS({}, {}, Mat2<const int32_t>(c.nodes.data(), c.maxnod, 2), {}, {}, npt1, npt2);
    EXPECT_EQ(npt1, c.npt1) << c.maxnod << " " << c.ng;
    EXPECT_EQ(npt2, 0);
  }
}

TEST(MatrixStorage, SkylineStorageAndTheMatricesThatShareIt) {
  ListingCapture lst;
  GLOBPAR.NDDLTOT = 5;
  GLOBPAR.TEMPERAT = true;
  WorkVectors W;
  RunArrays R;
  R.LSKY = 10;
  R.NIMP = 2;
  RunMatrices S;
  prepareMatrixStorage(W, R, 1, S);
  // The size of the skyline goes both to the matrices and to GLOBPAR, and the two must agree.
  EXPECT_EQ(S.NSTORE, 10);
  EXPECT_EQ(GLOBPAR.NSTORE, 10);
  EXPECT_EQ(GLOBPAR.NIMP, 2);
  EXPECT_EQ(S.VKG.size(), 10u);
  EXPECT_EQ(S.CAPA.size(), 10u);
  EXPECT_EQ(S.KBOUND.size(), 10u);
  // The coupling blocks get their pattern from the elements, with the work
  // of the passes: nothing is held for them yet.
  EXPECT_FALSE(S.VKGI.hasPattern());
  EXPECT_FALSE(S.CAPAI.hasPattern());
  EXPECT_EQ(S.TIMPRATE.size(), 2u);
  EXPECT_TRUE(S.MEFF.empty());
  EXPECT_FALSE(S.solver);

  // A dynamic structural run: the effective matrix, no thermal matrices.
  GLOBPAR.TEMPERAT = false;
  GLOBPAR.DYNAMIC = true;
  // A fresh set of matrices, so that CAPA found empty below was not allocated by this call rather
  // than left from the thermal one.
  RunMatrices D;
  prepareMatrixStorage(W, R, 1, D);
  EXPECT_EQ(D.MEFF.size(), 10u);
  EXPECT_TRUE(D.CAPA.empty());
  EXPECT_EQ(lst.text(), "");
}
