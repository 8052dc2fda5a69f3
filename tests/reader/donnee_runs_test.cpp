// The order of the blocks in a torsion run and the inclined supports of a 3D
// structure.
#include <gtest/gtest.h>

#include "donnee_fixture.h"

using namespace torva;
using namespace torva::testing_body;

class BodyRuns : public BodyFixture {};

// A torsion run reads no time table: after the materials comes OUTPUT.
TEST_F(BodyRuns, TorsionRunGoesFromMaterialsToOutput) {
  GlobPar& G = GLOBPAR;
  G.TORSION = true;
  G.NGEOBEAM = 1;
  G.NDIM = 2;
  G.NNODE = 3;
  G.NDOFMAX = 1;
  G.NMAT = 1;
  nddl.assign(3, 1);
  ::testing::internal::CaptureStdout();
  read("NODES\nNODE 1 0. 0.\nGNODE 3 0.2 0.\nNODELINE 0.1 0.\nYC_ZC 0.1 0.\nFIXATIONS\nEND_FIX\n"
       "PRECISION 1.E-3\nMATERIALS\nSTEELEC3\n 2.1E11 0.3\nOUTPUT\nTIMEPRINT\nEND_TIMEPR\n");
  const std::string console = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(console.find(" TORVA has finished subroutine DONNEE"), std::string::npos);
  EXPECT_NE(listing().find("\n    1 STEELEC3  \n      This material is STEEL, either from EC2 or "
                           "from EC3.\n        YOUNG'S MODULUS : 0.21000E+12\n"),
            std::string::npos);
  EXPECT_DOUBLE_EQ(W().SECTBEAM(2), 0.1);
  EXPECT_EQ(R.NEQ, 3);
}

TEST_F(BodyRuns, InclinedSupportIn3D) {
  GlobPar& G = GLOBPAR;
  G.STATIC = true;
  G.NDIM = 3;
  G.NNODE = 3;
  G.NDOFMAX = 3;
  G.NMAT = 1;
  G.NOBLIQUE = 1;
  nddl.assign(3, 3);
  ::testing::internal::CaptureStdout();
  read("NODES\nNODE 1 0. 0. 0.\nNODE 2 1. 0. 0.\nNODE 3 0. 1. 0.\nFIXATIONS\nBLOCK 2 F0 F0 F0\n"
       "END_FIX\nINCLIN 1 2 3\nEND_INCLIN\nPRECISION 1.E-3\nLOADS\nEND_LOAD\nMATERIALS\nBILIN\n"
       " 2.1E11 0.3 355.E6 0.\nTIME\n 1. 1.\nEND_TIME\nEPSTH\nOUTPUT\nTIMEPRINT\nEND_TIMEPR\n");
  ::testing::internal::GetCapturedStdout();
  EXPECT_NE(listing().find(testing_blocks::lines(
                {" node DOF1 DOF2 DOF3    Fact1     Fact2     Fact3",
                 "    1    1    2    3    0.0000    0.0000    1.0000"})),
            std::string::npos)
      << listing();
  EXPECT_EQ(R.VECOBL, (std::vector<double>{0.0, 0.0, 1.0}));
  EXPECT_TRUE(GLOBPAR.EPSTH);
}

// An inclined support acts on the translations of its node: a node that has
// fewer degrees of freedom than the model has dimensions (the middle node of a
// beam) has no equation for them, and an equation number 0 would be assembled
// out of the matrix. The run ends on that INCLIN line.
TEST_F(BodyRuns, InclinedSupportOnANodeWithoutTranslations) {
  GlobPar& G = GLOBPAR;
  G.STATIC = true;
  G.NDIM = 2;
  G.NNODE = 3;
  G.NDOFMAX = 3;
  G.NMAT = 1;
  G.NOBLIQUE = 1;
  nddl = {3, 1, 3};
  ::testing::internal::CaptureStdout();
  const std::string out = readFatal(
      "NODES\nNODE 1 0. 0.\nNODE 2 1. 0.\nNODE 3 2. 0.\nFIXATIONS\nEND_FIX\nINCLIN 2 1\nEND_INCLIN\n"
      "PRECISION 1.E-3\nLOADS\nEND_LOAD\nMATERIALS\nBILIN\n 2.1E11 0.3 355.E6 0.\nTIME\n 1. 1.\n"
      "END_TIME\nEPSTH\nOUTPUT\nTIMEPRINT\nEND_TIMEPR\n");
  const std::string console = ::testing::internal::GetCapturedStdout();
  // Nothing of the support is listed, and the message names the keyword, the
  // record and the node.
  const std::string heading = " node DOF1 DOF2    Fact1     Fact2\n";
  ASSERT_NE(out.find(heading), std::string::npos) << out;
  const std::string after = out.substr(out.find(heading) + heading.size());
  EXPECT_EQ(after.rfind(" ERROR in subr. \"DONNEE\".\n", 0), 0u) << after;
  EXPECT_NE(after.find("INCLIN"), std::string::npos) << after;
  EXPECT_NE(after.find("record 7"), std::string::npos) << after;
  EXPECT_NE(after.find("node     2"), std::string::npos) << after;
  EXPECT_EQ(console.find("finished subroutine DONNEE"), std::string::npos);
}
