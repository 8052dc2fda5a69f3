// The partition of the two work vectors.
#include <gtest/gtest.h>

#include <algorithm>

#include "frame/workvec.h"
#include "frame_fixture.h"

using namespace torva;
using namespace torva::frametest;

namespace {

// A model with no elements: only the fixed blocks and what NMAT, NLOAD and
// NOBLIQUE add (2D, 3 nodes without degrees of freedom).
void emptyModel() {
  initGlobPar();
  GlobPar& G = GLOBPAR;
  G.NDIM = 2;
  G.NNODE = 3;
  G.NDOFMAX = 1;
}

// The listing is filled in on both outcomes, so a test can check the error text as well as the
// flag.
struct Partitioned {
  std::string listing;
  bool fatal = false;
};

// Runs the partition on the model now in GLOBPAR, which must be set up before the call. GLOBPAR is
// put back by value, so references to it such as G in the tests stay good and see the fields the
// partition fills in.
Partitioned partition(WorkVectors& W) {
  const GlobPar model = GLOBPAR;
  InProcess p;  // starts from a fresh record: put the model back
  GLOBPAR = model;
  Partitioned r;
  ::testing::internal::CaptureStdout();
  // A FatalError becomes a flag so that the console capture is ended and the listing read on both
  // paths; an exception of another type would pass through.
  try {
    partitionWorkVectors(W);
  } catch (const FatalError&) {
    r.fatal = true;
  }
  ::testing::internal::GetCapturedStdout();
  r.listing = p.listing();
  return r;
}

// The two capacities are fixed text; only the used lengths vary, each in a field of ten columns.
std::string report(long lr, long li) {
  return " - LENGTH OF THE VECTOR OF REAL*8 :   4800000\n   UTILIZED LENGTH                :" + fmtI(lr, 10) +
         "\n\n - LENGTH OF THE VECTOR OF INT.*4 :   2520000\n   UTILIZED LENGTH                :" + fmtI(li, 10) +
         "\n\n";
}

}  // namespace

TEST(Partition, ExactlyFullVectorsAreAcceptedAndOneWordMoreIsNot) {
  WorkVectors W;
  W.allocate();
  // RVECT: 2 + 13 (FLOADVAL) + 1 + 1 + 1 + 17 NMAT + 100 + 101 + 1 = 4 800 000.
  // IVECT: 3 + 128 + 1 + 1 + 0 + 3 + 100 + 200 + 2 NOBLIQUE = 2 520 000.
  emptyModel();
  GLOBPAR.NMAT = 282340;
  GLOBPAR.NLOAD = 13;
  GLOBPAR.NOBLIQUE = 1259782;
  auto r = partition(W);
  EXPECT_FALSE(r.fatal);
  EXPECT_EQ(r.listing, report(4800000, 2520000));
  EXPECT_EQ(GLOBPAR.LRVUSED, 4800000);

  // One more load adds one real word and leaves the integer count at its limit, so the real vector
  // alone is too long.
  GLOBPAR.NLOAD = 14;
  r = partition(W);
  EXPECT_TRUE(r.fatal);
  EXPECT_EQ(r.listing, report(4800001, 2520000) + " ERROR: ONE OF THE DECLARED VECTOR IS TOO SHORT.\n");

  // The load count goes back first so that only the integer vector overflows: one more NOBLIQUE
  // takes two words, hence 2520002.
  GLOBPAR.NLOAD = 13;
  GLOBPAR.NOBLIQUE = 1259783;
  r = partition(W);
  EXPECT_TRUE(r.fatal);
  EXPECT_EQ(r.listing, report(4800000, 2520002) + " ERROR: ONE OF THE DECLARED VECTOR IS TOO SHORT.\n");
}

TEST(Partition, ModelsFarTooLargeAreReportedNotWrapped) {
  WorkVectors W;
  W.allocate();
  emptyModel();
  GLOBPAR.STATIC = true;
  GLOBPAR.NFIBER = 2000000000;
  GLOBPAR.NGEOBEAM = 4;  // 8e9 fibres: far beyond 32 bits
  const auto r = partition(W);
  EXPECT_TRUE(r.fatal);
  // A count too wide for its ten columns prints as asterisks. A product wrapped to 32 bits could
  // print an ordinary number and pass for a model that fits.
  EXPECT_NE(r.listing.find("   UTILIZED LENGTH                :**********"), std::string::npos) << r.listing;
}

TEST(Partition, BlocksFollowEachOtherAndTheUsedWordsAreCleared) {
  WorkVectors W;
  W.allocate();
  // Neither 7 nor 9 is a value the partition is expected to write, so words cleared, words set and
  // words left alone can be told apart afterwards.
  std::fill(W.RVECT.begin(), W.RVECT.end(), 7.0);
  std::fill(W.IVECT.begin(), W.IVECT.end(), 9);
  initGlobPar();
  GlobPar& G = GLOBPAR;
  G.NDIM = 3;
  G.NNODE = 10;
  G.NDOFMAX = 7;
  G.NDDLTOT = 70;
  G.STATIC = true;
  G.COMEBACK = true;
  G.NBEAM = 2;
  G.NGEOBEAM = 1;
  G.NNODBEAM = 4;
  G.NGAUSSBEAM = 3;
  G.NFIBER = 5;
  G.NMAT = 1;
  G.NLOAD = 1;
  const auto r = partition(W);
  ASSERT_FALSE(r.fatal) << r.listing;
  EXPECT_EQ(G.NSTRBEAM, 5);
  EXPECT_EQ(G.NKSECT, 15);
  EXPECT_EQ(G.NROTBEAM, 6);
  EXPECT_EQ(G.NPROPMAT, 17);
  EXPECT_EQ(G.LWORKI, 128);  // 10 x (7 + 2) = 90 is raised to 128
  // Every block starts where the previous one ends.
  const long rlen[30] = {2, 0, 0, 0, 0, 0, 0, 0, 0, 2, 20, 10, 5, 5, 15, 6, 45, 30, 4, 12, 18, 1, 71, 71, 71,
                         0, 17, 100, 101, 71};
  // Starts count from 1, and an empty block shares its start with the next one: block 1 has 2
  // words, so the empty blocks 2 to 9 and block 10 all start at 3. The lengths add up to 677, the
  // value expected in LR.
  long start = 1;
  for (int b = 0; b < 30; ++b) {
    EXPECT_EQ(W.RSTART[b], start) << "RVECT block " << b + 1;
    start += rlen[b];
  }
  EXPECT_EQ(W.LR, start - 1);
  EXPECT_EQ(W.RSTART[30], W.LR + 1);  // the copy of the converged state
  EXPECT_EQ(W.RVECTSAVE.size(), W.LR);
  // The saved copy doubles the use of the real vector: 2 x 677 = 1354 words.
  EXPECT_EQ(G.LRVUSED, 2 * W.LR);
  EXPECT_EQ(W.TEMPNODE.size(), 0);  // no solids
  EXPECT_EQ(W.VTHERM.size(), 0);    // not thermal
  EXPECT_EQ(W.FSECT.size(), 30);
  // FSECT must be a window on RVECT, not a copy. It is block 18, which starts at 111, so its data
  // lie 110 words in.
  EXPECT_EQ(W.FSECT.data(), W.RVECT.data() + (W.RSTART[17] - 1));
  EXPECT_EQ(W.VLOAD.size(), 71);
  // Used words cleared, the rest untouched.
  EXPECT_TRUE(std::all_of(W.RVECT.begin(), W.RVECT.begin() + G.LRVUSED, [](double v) { return v == 0.0; }));
  EXPECT_EQ(W.RVECT[static_cast<std::size_t>(G.LRVUSED)], 7.0);
  // NDDL keeps what the header stored, the divisors are 1, the rest is 0.
  EXPECT_EQ(W.NDDL(1), 9);
  EXPECT_EQ(W.NDDL(10), 9);
  ASSERT_EQ(W.idiviseurtimestep.size(), 100);
  for (long i = 1; i <= 100; ++i) EXPECT_EQ(W.idiviseurtimestep(i), 1);
  EXPECT_EQ(W.IWORK(1), 0);
  EXPECT_EQ(W.ISYMAXES(200), 0);
  EXPECT_EQ(W.IVECT[static_cast<std::size_t>(W.LI)], 9);
  EXPECT_EQ(W.NEQDOF.size(), 70);
  EXPECT_EQ(W.MATFIB.size(), 6);
  EXPECT_EQ(W.NODESOFBEAM.size(), 8);
  EXPECT_EQ(W.IFRONT.size(), 0);
}

TEST(Partition, ThermalRunsHaveNoBeamTemperatureBlocks) {
  WorkVectors W;
  W.allocate();
  initGlobPar();
  GlobPar& G = GLOBPAR;
  G.NDIM = 2;
  G.NNODE = 4;
  G.NDOFMAX = 1;
  G.NDDLTOT = 4;
  G.TEMPERAT = true;
  G.COMEBACK = true;  // ignored outside structural runs
  G.NSOLID = 1;
  G.NFIBER = 1;
  G.NGEOBEAM = 1;
  G.MAXNODSOLID = 4;
  G.NFACESOLID = 4;
  G.NVOID = 1;
  G.FRTIERVOID = 3;
  G.NMAT = 1;
  const auto r = partition(W);
  ASSERT_FALSE(r.fatal);
  EXPECT_EQ(W.TIMBEAM.size(), 0);
  EXPECT_EQ(W.TEMPFIB.size(), 0);
  EXPECT_EQ(W.WFIB.size(), 0);
  EXPECT_EQ(W.YZFIB.size(), 2);
  EXPECT_EQ(W.TEMPNODE.size(), 16);
  EXPECT_EQ(W.VTHERM.size(), 5);
  EXPECT_EQ(W.RVECTSAVE.size(), 0);
  // With no saved copy the used length is LR once, not twice.
  EXPECT_EQ(G.LRVUSED, W.LR);
  EXPECT_EQ(W.IFRONT.size(), 4);
  EXPECT_EQ(W.IVOIDFACE.size(), 12);
  EXPECT_EQ(W.ISYMVOID.size(), 12);
  EXPECT_EQ(W.NFACEVOID.size(), 1);
}
