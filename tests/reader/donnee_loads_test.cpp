// The load block read by the body reader of a cold static frame: the load
// vector lands in VLOAD on the equations of the numbering, its function in
// FCTLOAD, and the echo follows the precision in the listing.
#include <gtest/gtest.h>

#include "donnee_fixture.h"
#include "reader/resistress.h"

using namespace torva;
using namespace torva::testing_body;

namespace {

// Reads two complete frame bodies through DONNEE and checks what is left in the work vectors, the
// run arrays and the listing. Each test first sets the model dimensions, and writes the section
// files if the body names some, because read sizes the storage before it parses the text. Loads
// are then looked up through NEQDOF, which turns a degree of freedom and a node into the column of
// VLOAD, so the checks cover the numbering and the loads together.
class BodyLoads : public BodyFixture {};

TEST_F(BodyLoads, NodalLoadVectorOfAColdStaticFrame) {
  coldStaticFrame(4, 1);
  // Set before read, which partitions the work vectors; the helper above leaves the number of load
  // vectors alone.
  GLOBPAR.NLOAD = 1;
  ::testing::internal::CaptureStdout();
  // Node 3 is loaded before node 2 on purpose for the echo, which follows the order of the file
  // and not the node numbers.
  read(R"(NODES
NODE 1 0.0 0.0
NODE 2 0.0 3.0
NODE 3 4.0 3.0
NODE 4 4.0 0.0
FIXATIONS
BLOCK 1 F0 F0 F0
BLOCK 4 F0 F0 F0
END_FIX
PRECISION 1.0E-4
LOADS
FUNCTION FLOAD
NODELOAD 3 1000. -2000. 0.
NODELOAD 2 0. -2000. 0.
END_LOAD
MATERIALS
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
)");
  ::testing::internal::GetCapturedStdout();
  // Function names are kept padded with blanks to ten characters.
  EXPECT_EQ(R.FCTLOAD[0], "FLOAD     ");
  EXPECT_FALSE(R.LRESISHELL);
  // Nodes 2 and 3 are free: equations 1..3 and 4..6.
  Mat2<int32_t> NEQDOF(workVectors().NEQDOF.data(), 3, 4);
  // One row per load vector and one column per degree of freedom of the model, here 1 by 12.
  Mat2<double> VLOAD(workVectors().VLOAD.data(), 1, GLOBPAR.NDDLTOT);
  EXPECT_EQ(VLOAD(1, NEQDOF(1, 3)), 1000.0);
  EXPECT_EQ(VLOAD(1, NEQDOF(2, 3)), -2000.0);
  EXPECT_EQ(VLOAD(1, NEQDOF(2, 2)), -2000.0);
  EXPECT_EQ(VLOAD(1, NEQDOF(1, 2)), 0.0);
  // Searched as one piece, since the listing also holds the echo of the other blocks.
  EXPECT_NE(listing().find(lines({"", "  LOADS.", "  ------", "",
                                  " THE LOAD VECTOR  1 IS MULTIPLIED BY THE FUNCTION \"FLOAD     \"",
                                  " POINT LOAD AT NODE    3 :  1.000E+03 -2.000E+03  0.000E+00",
                                  " POINT LOAD AT NODE    2 :  0.000E+00 -2.000E+03  0.000E+00"})),
            std::string::npos)
      << listing();
}

// Column 1-2-3 and girder 3-4-5 meet at node 3, and a truss runs from node 1 to node 5. TRANSLATE
// maps material 1 of each section file to a material of this body: steel for the column, stainless
// for the girder.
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
brace.tem 1.0E-3 50.E6 1
ELEM 1 1 5 1
PRECISION 1.0E-4
LOADS
FUNCTION FLOAD
DISTRBEAM 2 0. -1000.
END_LOAD
WATERTABLE WLEVEL
SPECWEIGHT 9810.
HYDROBM 1
END_HYDRO
MATERIALS
STEELEC3
 2.1E11 0.3 355.E6 400. 0.
SLS1.4301
 2.0E11 0.3 230.E6 540.E6
TIME
 1. 1.
END_TIME
NOEPSTH
OUTPUT
TIMEPRINT
 1. 1.
END_TIMEPR
)";

// The last number of a fibre line is its residual stress, here -100 and +150 MPa.
const char* const COLUMN_TEM =
    "  NFIBERBEAM     2\n"
    "      FIBERS\n"
    "  NODELINE  0.0000E+00  0.0000E+00\n"
    "     YC_ZC  0.0000E+00  0.0000E+00\n"
    " -0.500000E-01  0.000000E+00  0.100000E-01   1 -0.100000E+09\n"
    "  0.500000E-01  0.000000E+00  0.100000E-01   1  0.150000E+09\n"
    "      COLD\n";

// A single fibre at -400 MPa, beyond the 230 MPa given for the stainless steel, so dividing by the
// modulus would not give its strain.
const char* const GIRDER_TEM =
    "  NFIBERBEAM     1\n"
    "      FIBERS\n"
    "  NODELINE  0.0000E+00  0.0000E+00\n"
    "     YC_ZC  0.0000E+00  0.0000E+00\n"
    "  0.000000E+00  0.000000E+00  0.200000E-01   1 -0.400000E+09\n"
    "      COLD\n";

TEST_F(BodyLoads, BeamLoadsHydrostaticLoadAndResidualStressesOfAFrame) {
  coldStaticFrame(5, 2);
  GlobPar& G = GLOBPAR;
  G.NBEAM = 2;
  G.NGEOBEAM = 2;
  G.NNODBEAM = 3;
  G.NGAUSSBEAM = 2;
  // The larger of the two fibre counts; it is the first dimension of the fibre arrays for both
  // sections.
  G.NFIBER = 2;
  G.NTRUSS = 1;
  G.NGEOTRUSS = 1;
  G.NLOAD = 1;
  G.NHYDROST = 1;
  // Replaces the three per node set by coldStaticFrame, so it must come after it. The middle nodes
  // 2 and 4 keep one each, giving 11 in all.
  nddl = {3, 1, 3, 1, 3};
  // The section files must exist before read, as the body opens them by name.
  writeFile("column.tem", COLUMN_TEM);
  writeFile("girder.tem", GIRDER_TEM);
  writeFile("brace.tem", "");
  ::testing::internal::CaptureStdout();
  read(FRAME_BODY);
  ::testing::internal::GetCapturedStdout();

  WorkVectors& w = W();
  Mat2<int32_t> NEQDOF(w.NEQDOF.data(), 3, 5);
  Mat2<double> VLOAD(w.VLOAD.data(), 1, G.NDDLTOT);
  // The girder, 4 m from node 3 to node 5 under -1000 N/m.
  EXPECT_DOUBLE_EQ(VLOAD(1, NEQDOF(2, 3)), -2000.0);
  EXPECT_DOUBLE_EQ(VLOAD(1, NEQDOF(2, 5)), -2000.0);
  // End moment q L^2 / 12 = -1000 * 16 / 12, with the opposite sign at the other end.
  EXPECT_NEAR(VLOAD(1, NEQDOF(3, 3)), -16000.0 / 12.0, 1e-9);
  EXPECT_NEAR(VLOAD(1, NEQDOF(3, 5)), 16000.0 / 12.0, 1e-9);
  // A uniform load puts nothing on the middle node.
  EXPECT_EQ(VLOAD(1, NEQDOF(1, 4)), 0.0);
  EXPECT_EQ(R.FCTHYDRO[0], "WLEVEL    ");
  EXPECT_EQ(R.SPECWEIGHT[0], 9810.0);
  EXPECT_EQ(R.IHYDROBM[0], -1);
  EXPECT_EQ(R.IHYDROBM[1], 0);

  // Residual stresses: steel fibres by the modulus, the stainless fibre of
  // the girder by its curve, the truss group by the modulus.
  Mat2<double> RESIFIB(w.RESIFIB.data(), 2, 2);
  Mat2<double> EPSRESFIB(R.EPSRESFIB.data(), 2, 2);
  // The stored strain has the opposite sign to the stress: -100 MPa in the file gives +100e6 /
  // 2.1e11.
  EXPECT_DOUBLE_EQ(RESIFIB(1, 1), 100e6 / 2.1e11);
  EXPECT_DOUBLE_EQ(RESIFIB(2, 1), -150e6 / 2.1e11);
  EXPECT_EQ(EPSRESFIB(1, 1), 0.0);
  // The two last constants are widened from float, which differs from the double 0.11 and 0.4; the
  // exact comparison of the strain below depends on it.
  const auto inv = stainlessStrain(-400e6, 2.0e11, 230e6, 540e6, double(0.11f), double(0.4f));
  ASSERT_TRUE(inv.reached);
  EXPECT_EQ(RESIFIB(1, 2), inv.eps);
  // What remains of the strain after its elastic part sigma / E is removed, with the sign changed.
  // It is zero for the steel fibre above.
  EXPECT_DOUBLE_EQ(EPSRESFIB(1, 2), -(inv.eps - inv.sigma / 2.0e11));
  EXPECT_DOUBLE_EQ(w.PROPTRUSS(2), -50e6 / 2.1e11);
  EXPECT_FALSE(R.LRESISHELL);

  // One unbroken text from LOADS to MATERIALS, so an additional line anywhere between the two
  // headings makes the search fail.
  EXPECT_NE(listing().find(lines({"", "  LOADS.", "  ------", "",
                                  " THE LOAD VECTOR  1 IS MULTIPLIED BY THE FUNCTION \"FLOAD     \"",
                                  " DISTRIBUTED LOAD ON ELEMENT  2 :         0.     -1000.", "",
                                  " WATER TABLE  1. THE LEVEL IS GIVEN BY THE FUNCTION \"WLEVEL    \"", "",
                                  " THE SPECIFIC WEIGHT OF THIS FLUID IS    9810. (N/m\xB3)m.",
                                  "   (Positive in the positive direction of \"y\" in the beams.)", "",
                                  " BEAMS SUBMITTED TO THIS HYDROSTATIC LOAD.", "    1", "", "  MATERIALS."})),
            std::string::npos)
      << listing();
}

}  // namespace
