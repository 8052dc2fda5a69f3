// The chain of two runs: a thermal run of a section writes FILENAME.TEM, the
// beam block of a structural run reads it as the section file of a beam type.
#include <gtest/gtest.h>

#include "../analysis/thermal_strip.h"
#include "beamstore.h"
#include "blockfixture.h"
#include "reader/elmbeam.h"

using namespace torva;
using torva::testing_blocks::BeamStore;
using torva::testing_blocks::BlockFixture;

namespace {

class TemChain : public BlockFixture {};

TEST_F(TemChain, BeamBlockReadsTheSectionFileOfAThermalRun) {
  // Two quadrilaterals of 0.05 x 0.01 m heated by ISO 834, printed at 10 and 20 s.
  torva::testing::Strip s;
  s.n = 2;
  s.leftFire = "FISO";
  s.makeTem = true;
  s.material = "INSULATION\n1. 1000. 100. 0. 25. 9. 0.8\n";
  s.dt = 10.0;
  s.tend = 20.0;
  s.printStep = 10.0;
  writeFile("S.IN", s.text());
  ASSERT_EQ(testkit::runTorva(*scratch_, {"S"}).status, 0);

  initGlobPar();
  GLOBPAR.NDIM = 2;
  GLOBPAR.NNODE = 3;
  GLOBPAR.NBEAM = 1;
  GLOBPAR.NGEOBEAM = 1;
  GLOBPAR.NNODBEAM = 3;
  GLOBPAR.NGAUSSBEAM = 2;
  GLOBPAR.NFIBER = 2;
  GLOBPAR.NMAT = 1;
  GLOBPAR.STATIC = true;
  openData("NODOFBEAM\nS.TEM\nTRANSLATE 1 1\nEND_TRANS\nELEM 1 1 2 3 1\n");
  BeamStore b;
  b.coord(1, 3) = 1.0;
  int32_t nsect = 0;
  ELMBEAM(nsect, b.views());
  auto v = b.views();
  ASSERT_EQ(v.NFIBERBEAM(1), 2);
  for (int i = 1; i <= 2; ++i) {
    EXPECT_DOUBLE_EQ(v.AREAFIB(i, 1), 0.0005);
    EXPECT_DOUBLE_EQ(v.YZFIB(1, i, 1), 0.05 * i - 0.025);
    EXPECT_DOUBLE_EQ(v.YZFIB(2, i, 1), 0.005);
    EXPECT_EQ(v.MATFIB(i, 1), 1);
  }
  EXPECT_NE(listing().find("  CROSS-SECTION OF THIS SECTION TYPE :       0.001000\n"), std::string::npos);
  // HOT: the file stays open on unit 16, just after its origin word, where the
  // first time block begins.
  ASSERT_TRUE(UNITS.isOpen(16));
  RecordReader& f = UNITS.in(16);
  EXPECT_EQ(f.position(), 7u);
  EXPECT_EQ(f.lastRecord(), "       HOT");
}

}  // namespace
