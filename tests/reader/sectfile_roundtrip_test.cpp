// A beam section file made the way a thermal run makes it (the head written by
// the solid block, fibre records and origin word from the shared layouts) is
// read back by the beam block of a structural run.
#include <gtest/gtest.h>

#include <filesystem>

#include "beamstore.h"
#include "frame/globpar.h"
#include "frame/io.h"
#include "reader/elmbeam.h"
#include "frame/sectfile.h"
#include "solid_fixture.h"

using namespace torva;
using torva::solidblk_testing::SolidStage;
using torva::testing_blocks::BeamStore;

TEST(SectFileRoundTrip, ThermalHeadReadBackByTheBeamBlock) {
  SolidStage st("roundtrip");  // its directory is the working directory

  // Thermal run: two elements and one symmetry axis, so four fibres.
  SolidStage::dims(2, 13, 2, 1);
  GLOBPAR.TEMPERAT = true;
  GLOBPAR.MAKETEM = true;
  st.open(
      "NODOFSOLID\nELEM 1 1 2 6 5 1 0.0\nELEM 2 2 3 7 6 1 0.0\nFRONTIER\nEND_FRONT\n"
      "SYMMETRY\nREALSYM 1 2\nEND_SYM\n",
      true);
  st.SECTBEAM = {0.0, 0.02, -0.03, 0.0, 0.05, 0.075};
  st.run();
  auto& tem = UNITS.out(UNIT_TEMP_OUT);
  tem << fiberRecord(0.05, 0.05, 0.01, 1, 0.0) << '\n'
      << fiberRecord(0.05, -0.05, 0.01, 1, 0.0) << '\n'
      << fiberRecord(0.15, 0.05, 0.01, 1, 0.0) << '\n'
      << fiberRecord(0.15, -0.05, 0.01, 1, 0.0) << '\n'
      << *beamOriginRecord(GLOBPAR) << '\n'
      << " TIME=  60.\n";
  UNITS.closeAll();
  std::filesystem::rename("T.TEM", "SECT.TEM");

  // Structural run naming it for its one section type.
  initGlobPar();
  GLOBPAR.NDIM = 2;
  GLOBPAR.NNODE = 3;
  GLOBPAR.NBEAM = 1;
  GLOBPAR.NGEOBEAM = 1;
  GLOBPAR.NNODBEAM = 3;
  GLOBPAR.NFIBER = 4;
  GLOBPAR.NMAT = 1;
  GLOBPAR.STATIC = true;
  st.writeFile("B.IN", "NODOFBEAM\nSECT.TEM\nTRANSLATE 1 1\nEND_TRANS\nELEM 1 1 2 3 1\n");
  ASSERT_TRUE(UNITS.openInput(UNIT_DATA, "B.IN"));
  ASSERT_TRUE(UNITS.openOutput(UNIT_LISTING, "B.OUT"));
  BeamStore s;
  for (int i = 1; i <= 3; ++i) s.coord(1, i) = 0.5 * (i - 1);
  int32_t nsect = 0;
  ELMBEAM(nsect, s.views());

  EXPECT_EQ(nsect, 1);
  EXPECT_EQ(s.NFIBERBEAM[0], 4);
  EXPECT_DOUBLE_EQ(s.SECTBEAM[4], 0.05);   // Yo
  EXPECT_DOUBLE_EQ(s.SECTBEAM[5], 0.075);  // Zo
  EXPECT_DOUBLE_EQ(s.SECTBEAM[1], 0.02);   // Yc
  EXPECT_DOUBLE_EQ(s.SECTBEAM[2], -0.03);  // Zc
  EXPECT_DOUBLE_EQ(s.YZFIB[6], 0.15);
  EXPECT_DOUBLE_EQ(s.YZFIB[7], -0.05);
  EXPECT_DOUBLE_EQ(s.AREAFIB[3], 0.01);
  // A HOT file stays open on unit 16, after its origin word.
  ASSERT_TRUE(UNITS.isInput(sectFileUnit(1)));
  EXPECT_EQ(UNITS.in(sectFileUnit(1)).readWord("time block"), "TIME=     ");
  UNITS.closeAll();
}
