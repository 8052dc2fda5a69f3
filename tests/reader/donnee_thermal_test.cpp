// The body of a thermal section read completely: nodes with generation, node
// line and torsion centre, one imposed temperature, the skyline line,
// precision, the materials of a thermal run, time steps and output options.
#include <gtest/gtest.h>

#include "donnee_fixture.h"

using namespace torva;
using namespace torva::testing_body;

namespace {

// GNODE 3 fills in node 2 at y = 0.1, then REPEAT 3 0.0 0.1 1 copies the last three nodes once,
// shifted by 0.1 in z, to give nodes 4 to 6. These 6 nodes and the 7 material records match the
// arguments of thermalSection in the test. USER1 2 announces two table rows: the first carries the
// constants and the flag -1 behind its four columns, the second has the four columns alone.
const char* const THERMAL_BODY = R"(NODES
NODE 1 0.0 0.0
GNODE 3 0.2 0.0
REPEAT 3 0.0 0.1 1
NODELINE 0.1 0.05
YC_ZC 0.1 0.05
FIXATIONS
BLOCK 1 F20
END_FIX
PRECISION 1.0E-3
MATERIALS
INSULATION
 0.5 1000. 800. 10. 25. 9. 0.8
USER1 2
 20. 1.5 900. 2300. 0. 25. 4. 0.7 -1.
 1000. 0.5 1100. 2200.
CALCONC_EN
 2300. 46. 25. 4. 0.7 0.
STEELEC3
 25. 4. 0.7
WOODEC5
 450. 12. 25. 4. 0.8 2. 0. 0. 2.
STEELEC33D
 0. 0.
SLS1.4301
 25. 9. 0.4
TIME
 15. 3600.
END_TIME
OUTPUT
TIMEPRINT
 60. 3600.
END_TIMEPR
PRINTTMPRT

)";

const std::string B10(10, ' ');

}  // namespace

class ThermalSection : public BodyFixture {};

TEST_F(ThermalSection, ReadsTheWholeBodyAndEchoesEveryBlock) {
  thermalSection(6, 7);
  ::testing::internal::CaptureStdout();
  // As no FatalError is caught, a refused record ends the test here, before the long comparison.
  read(THERMAL_BODY);
  const std::string console = ::testing::internal::GetCapturedStdout();
  // A thermal node has one d.o.f., so the six nodes give six equations. Node 1 is imposed and goes
  // last as 6, and nodes 2 to 6 move up to 1 to 5. The text is matched byte for byte, including
  // the Latin-1 superscripts and the two tabs before the stainless steel line.
  const std::string expected = lines({
      "",
      " POSITION OF THE NODES.",
      " ----------------------",
      "",
      "           NODE   y COORD.   z COORD.",
      "     NODE     1    0.0000    0.0000",
      "     NODE     2    0.1000    0.0000",
      "     NODE     3    0.2000    0.0000",
      "     NODE     4    0.0000    0.1000",
      "     NODE     5    0.1000    0.1000",
      "     NODE     6    0.2000    0.1000",
      "",
      " LOCAL COORDINATES OF THE NODE LINE:",
      "   Yo =       0.100",
      "   Zo =       0.050",
      "",
      " LOCAL COORDINATES OF THE TORSION CENTER:",
      "   Yc =       0.100",
      "   Zc =       0.050",
      "",
      " THERE ARE     5 UNRESOLVED D.O.F.",
      "       AND     1 IMPOSED    D.O.F.",
      "",
      " NODE   DOF",
      "     1      6  F20       ",
      "     2      1  " + B10,
      "     3      2  " + B10,
      "     4      3  " + B10,
      "     5      4  " + B10,
      "     6      5  " + B10,
      "",
      " WITH THE NODE NUMBERS AS DEFINED IN THE INPUT DATA,",
      "   THE LENGTH OF THE SKYLINE VECTOR       IS         5",
      " -------------------------------------------------",
      "",
      " - THE PRECISION IN THE CALCULATIONS IS : 0.10E-02",
      "",
      "  MATERIALS.",
      "  ----------",
      "",
      "",
      "    1 INSULATION",
      "      This material is a user defined material.",
      "        It has no stress carying capability and it's thermal",
      "        properties are not temperature dependent.",
      "        THERMAL CONDUCTIVITY             :      0.50 W/mK",
      "        SPECIFIC HEAT                    :   1000.00 J/kgK",
      "        VOLUMIC MASS                     :    800.00 kg/m\xB3",
      "        WATER CONTENT                    :     10.00 kg/m\xB3",
      "        CONVECTION COEFF. ON HOT  SURF.  :     25.00 W/m\xB2K",
      "        CONVECTION COEFF. ON COLD SURF.  :      9.00 W/m\xB2K",
      "        RELATIVE EMISSIVITY              :      0.80",
      "",
      "    2 USER1     ",
      "      This material is a user defined material.",
      "        The thermal properties are reversible, i.e., are function of T.",
      "        The thermal properties Lambda, c and Rho vary with the temperature",
      "        according to the following table.",
      "         T    Lambda         c       Rho         q        hc        hf   emissiv.",
      "     20.00      1.50    900.00   2300.00      0.00     25.00      4.00      0.70",
      "   1000.00      0.50   1100.00   2200.00",
      "",
      "    3 CALCONC_EN",
      "      This material is CONCRETE, from EN 1992-1-2.",
      "        SPECIFIC MASS                    :  2300.000 kg/m\xB3",
      "        WATER CONTENT                    :    46.000 kg/m\xB3",
      "        CONVECTION COEFF. ON HOT  SURF.  :    25.000 W/m\xB2K",
      "        CONVECTION COEFF. ON COLD SURF.  :     4.000 W/m\xB2K",
      "        RELATIVE EMISSIVITY              :     0.700",
      "        PARAMETER FOR THERM. CONDUCTIVITY:     0.000",
      "          Note: 0.0 = lower bound, 1.0 = upper bound",
      "",
      "    4 STEELEC3  ",
      "      This material is STEEL from ENV, either 1992-1-2 or 1993-1-2.",
      "        CONVECTION COEFF. ON HOT  SURF.  :25.000",
      "        CONVECTION COEFF. ON COLD SURF.  : 4.000",
      "        RELATIVE EMISSIVITY              : 0.700",
      "",
      "    5 WOODEC5   ",
      "      This material is WOOD, from EC5.",
      "        SPECIFIC MASS OF THE MATERIAL    :  450.00 kg/m\xB3",
      "        WATER CONTENT                    :   12.00 %",
      "        CONVECTION COEFF. ON HOT  SURF.  :   25.00 W/m\xB2K",
      "        CONVECTION COEFF. ON COLD SURF.  :    4.00 W/m\xB2K",
      "        RELATIVE EMISSIVITY              :    0.80",
      "        RATIO OF GRAIN/TRANSV. CONDUCT.  :    2.00",
      "        DIRECTION OF THE GRAIN           : (  0.0000;  0.0000;  2.0000)",
      "",
      "    6 STEELEC33D  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00",
      "                  0.0000E+00  0.2500E+02  0.9000E+01  0.5000E+00",
      "",
      "    7 SLS1.4301 ",
      "\t\tThis material is STAINLESS STEEL, from EC3.",
      "        CONVECTION COEFF. ON HOT  SURF.  :25.000",
      "        CONVECTION COEFF. ON COLD SURF.  : 9.000",
      "        RELATIVE EMISSIVITY              : 0.400",
  });
  EXPECT_EQ(listing(), expected);
  EXPECT_NE(console.find(" TORVA has finished subroutine DONNEE\n"), std::string::npos);

  // Numbering, section data and what the driver reads after the return.
  EXPECT_EQ(R.NEQ, 5);
  EXPECT_EQ(R.NIMP, 1);
  // No element adds coupling terms in this body, so the skyline holds one term for each of the
  // five free equations.
  EXPECT_EQ(R.LSKY, 5);
  // Index 5 is equation 6, the one imposed at node 1.
  EXPECT_EQ(R.FCTFIX[5], "F20       ");
  // 0.1 is a y value and 0.05 a z value, so an exchange of the two coordinates would show up here.
  EXPECT_DOUBLE_EQ(W().SECTBEAM(5), 0.1);
  EXPECT_DOUBLE_EQ(W().SECTBEAM(3), 0.05);
  // The square of the 1.0E-3 given after PRECISION.
  EXPECT_DOUBLE_EQ(GLOBPAR.PRECISION2, 1.0e-6);
  EXPECT_DOUBLE_EQ(W().DTSTEP(1), 15.0);
  EXPECT_DOUBLE_EQ(W().TEND(1), 3600.0);
  // The time table has a single line; the entry behind it must be zero, so that no second period
  // appears to follow.
  EXPECT_EQ(W().TEND(2), 0.0);
  // With one line in the table the largest step is the 15 s of that line.
  EXPECT_DOUBLE_EQ(R.DTMAX, 15.0);
  EXPECT_DOUBLE_EQ(R.DTPRINT[0], 60.0);
  EXPECT_DOUBLE_EQ(R.TENDPRINT[0], 3600.0);
  EXPECT_TRUE(GLOBPAR.PRINTTMPRT);
  EXPECT_FALSE(GLOBPAR.PRINTDEPL);
  EXPECT_EQ(R.NTUSERSTEEL, 0);

  // The user table and the reversibility flag.
  EXPECT_DOUBLE_EQ(GLOBPAR.usertab(1, 1, 1), 20.0);
  // Row 2, fourth column of the first user material: the density at 1000 degrees. The indices
  // count from 1, with the row first.
  EXPECT_DOUBLE_EQ(GLOBPAR.usertab(2, 4, 1), 2200.0);
  // The -1 that ends the first USER1 row is kept in slot 1 of the material, and it is what the
  // echo calls reversible.
  EXPECT_DOUBLE_EQ(prop(1, 2), -1.0);
  // Timber: moisture as a fraction, dry density, unit grain and local axes.
  EXPECT_DOUBLE_EQ(prop(5, 5), 0.12);
  // The typed 450 is the moist density; with 12 % of water the stored value is 450 / 1.12, about
  // 401.8. The echo still shows the typed 450 and 12.
  EXPECT_DOUBLE_EQ(prop(3, 5), 450.0 / 1.12);
  // The grain is typed as (0, 0, 2) and stored with length 1. The three rows form a right-handed
  // set: (0, 0, 1) x (0, 1, 0) = (-1, 0, 0).
  const double axes[9] = {0, 0, 1, 0, 1, 0, -1, 0, 0};
  for (int s = 9; s <= 17; ++s) EXPECT_DOUBLE_EQ(prop(s, 5), axes[s - 9]) << "slot " << s;
  // Defaults of the 3D steel in a thermal run.
  EXPECT_DOUBLE_EQ(prop(6, 6), 25.0);
  // The record gives only two zeros, so this 9, like the 25 before it and the 0.5 after it, is
  // filled in by the reader.
  EXPECT_DOUBLE_EQ(prop(7, 6), 9.0);
  EXPECT_DOUBLE_EQ(prop(8, 6), 0.5);
}
