// The structural element blocks read through the body reader: beams with a
// heated and a cold section type, a truss group with its file and one
// without, a soil spring; the section files end up on their units.
#include <gtest/gtest.h>

#include "donnee_fixture.h"

using namespace torva;
using namespace torva::testing_body;

namespace {

const char* const FRAME_BODY = R"(NODES
NODE 1 0.0 0.0
NODE 2 0.0 1.5
NODE 3 0.0 3.0
NODE 4 2.0 3.0
NODE 5 4.0 3.0
FIXATIONS
BLOCK 1 F0 F0 F0
END_FIX
NODOFBEAM
column.tem
TRANSLATE 1 1
END_TRANS
girder.tem
TRANSLATE 1 2
END_TRANS
ELEM 1 1 2 3 1
ELEM 2 3 4 5 2
NODOFTRUSS
brace.tem 1.0E-3 0. 1
'' 5.0E-4 0. 2
ELEM 1 1 5 2
NODOFSOIL
ELEM 1 5 90 1.0E5 1.0E5 1.0E7 0.1 0. 0.
PRECISION 1.0E-4
LOADS
END_LOAD
MATERIALS
STEELEC3
 2.1E11 0.3 355.E6 400. 0.
STEELEC3
 2.1E11 0.3 355.E6 400. 0.
TIME
 1. 1.
END_TIME
NOEPSTH
OUTPUT
TIMEPRINT
 1. 1.
END_TIMEPR
PRINTDEPL
)";

const char* const COLUMN_TEM =
    "  NFIBERBEAM     2\n"
    "      FIBERS\n"
    "  NODELINE  0.0000E+00  0.0000E+00\n"
    "     YC_ZC  0.0000E+00  0.0000E+00\n"
    " -0.500000E-01  0.000000E+00  0.100000E-01   1  0.000000E+00\n"
    "  0.500000E-01  0.000000E+00  0.100000E-01   1  0.000000E+00\n"
    "       HOT\n"
    " TIME=  0.0000E+00\n";

const char* const GIRDER_TEM =
    "  NFIBERBEAM     1\n"
    "      FIBERS\n"
    "  NODELINE  0.0000E+00  0.0000E+00\n"
    "     YC_ZC  0.0000E+00  0.0000E+00\n"
    "  0.000000E+00  0.000000E+00  0.200000E-01   1  0.000000E+00\n"
    "      COLD\n";

class StructuralMembers : public BodyFixture {};

TEST_F(StructuralMembers, BodyReaderReadsBeamsTrussesAndSoil) {
  coldStaticFrame(5, 2);
  GlobPar& G = GLOBPAR;
  G.STATICCOLD = false;
  G.NBEAM = 2;
  G.NGEOBEAM = 2;
  G.NNODBEAM = 3;
  G.NGAUSSBEAM = 2;
  G.NFIBER = 2;
  G.NTRUSS = 1;
  G.NGEOTRUSS = 2;
  G.NSOIL = 1;
  nddl = {3, 1, 3, 1, 3};
  writeFile("column.tem", COLUMN_TEM);
  writeFile("girder.tem", GIRDER_TEM);
  writeFile("brace.tem", "");
  // Only the element blocks are looked at here: blocks read after them may
  // still end the run in this version.
  ::testing::internal::CaptureStdout();
  try {
    read(FRAME_BODY);
  } catch (const FatalError&) {
  }
  const std::string console = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(console.find("UNIT 17 HAS BEEN CLOSED"), std::string::npos) << console;

  WorkVectors& w = W();
  // Beams: nodes stored N1, N2, N3; types; lengths.
  const int nodes[2][3] = {{1, 3, 2}, {3, 5, 4}};
  for (int e = 1; e <= 2; ++e) {
    for (int p = 1; p <= 3; ++p) EXPECT_EQ(w.NODESOFBEAM(p + 3L * (e - 1)), nodes[e - 1][p - 1]);
    EXPECT_EQ(w.TYPEBEAM(e), e);
  }
  EXPECT_DOUBLE_EQ(w.BEAMLEN(1), 3.0);
  EXPECT_DOUBLE_EQ(w.BEAMLEN(3), 4.0);
  EXPECT_EQ(w.NFIBERBEAM(1), 2);
  EXPECT_EQ(w.MATFIB(1 + 2 * 1), 2);  // first fibre of type 2: local 1 -> global 2
  EXPECT_EQ(w.TIMBEAM(1), 0.0);
  EXPECT_EQ(w.TIMBEAM(3), -1.0);  // the cold type
  // Truss: length 5 from (0, 0) to (4, 3); the second group has no file.
  EXPECT_DOUBLE_EQ(w.TRUSSLEN(1), 5.0);
  EXPECT_DOUBLE_EQ(w.DIRTRUSS(1), 0.8);
  EXPECT_EQ(w.IGEOTRUSS(1), 2);
  EXPECT_EQ(w.TIMTRUSS(3), -1.0);
  // Soil spring on node 5.
  EXPECT_EQ(R.NODSOIL[0], 5);
  EXPECT_DOUBLE_EQ(R.PROPSOIL[2], 1.0e6);
  // Section files: the heated beam type on 16, the cold one closed (17), the
  // first truss group on 18, the group without file took 19.
  ASSERT_TRUE(UNITS.isOpen(16));
  EXPECT_EQ(UNITS.in(16).position(), 7u);
  EXPECT_FALSE(UNITS.isOpen(17));
  EXPECT_TRUE(UNITS.isOpen(18));
  EXPECT_FALSE(UNITS.isOpen(19));

  const std::string out = listing();
  EXPECT_NE(out.find(lines({"   ELEM.  NODE 1  NODE 3  NODE 2  TYPE    LENGTH",
                            "     1       1       2       3      1   0.3000E+01",
                            "     2       3       4       5      2   0.4000E+01"})),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(lines({"   ELEM.  NODE 1  NODE 2    LENGTH  SECTION TYPE.",
                            "      1      1       5       5.0000         2"})),
            std::string::npos);
  EXPECT_NE(out.find("     1     5      90.00    100000.    100000.  10000000.    0.1000   0.00000        0.\n"),
            std::string::npos);
}

}  // namespace
