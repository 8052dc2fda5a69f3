// The load block read by the body reader of a cold static frame: the load
// vector lands in VLOAD on the equations of the numbering, its function in
// FCTLOAD, and the echo follows the precision in the listing.
#include <gtest/gtest.h>

#include "donnee_fixture.h"

using namespace torva;
using namespace torva::testing_body;

namespace {

class BodyLoads : public BodyFixture {};

TEST_F(BodyLoads, NodalLoadVectorOfAColdStaticFrame) {
  coldStaticFrame(4, 1);
  GLOBPAR.NLOAD = 1;
  ::testing::internal::CaptureStdout();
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
  EXPECT_EQ(R.FCTLOAD[0], "FLOAD     ");
  EXPECT_FALSE(R.LRESISHELL);
  // Nodes 2 and 3 are free: equations 1..3 and 4..6.
  Mat2<int32_t> NEQDOF(workVectors().NEQDOF.data(), 3, 4);
  Mat2<double> VLOAD(workVectors().VLOAD.data(), 1, GLOBPAR.NDDLTOT);
  EXPECT_EQ(VLOAD(1, NEQDOF(1, 3)), 1000.0);
  EXPECT_EQ(VLOAD(1, NEQDOF(2, 3)), -2000.0);
  EXPECT_EQ(VLOAD(1, NEQDOF(2, 2)), -2000.0);
  EXPECT_EQ(VLOAD(1, NEQDOF(1, 2)), 0.0);
  EXPECT_NE(listing().find(lines({"", "  LOADS.", "  ------", "",
                                  " THE LOAD VECTOR  1 IS MULTIPLIED BY THE FUNCTION \"FLOAD     \"",
                                  " POINT LOAD AT NODE    3 :  1.000E+03 -2.000E+03  0.000E+00",
                                  " POINT LOAD AT NODE    2 :  0.000E+00 -2.000E+03  0.000E+00"})),
            std::string::npos)
      << listing();
}

}  // namespace
