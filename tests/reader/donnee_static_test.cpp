// The body of a cold static frame read completely: nodes, supports with a
// link and imposed functions, an inclined support, precision, the empty load
// block, the materials of a structural run with user_steel.txt, time steps,
// thermal strains and output options.
#include <gtest/gtest.h>

#include <cmath>

#include "donnee_fixture.h"

using namespace torva;
using namespace torva::testing_body;

namespace {

// The 5 nodes, the 20 material records and the one INCLIN line match the 5, 20 and 1 handed to
// coldStaticFrame in the test, so adding a record here means changing that call too. GNODE 3 after
// NODE 1 generates node 2 halfway, at (0, 3). SAME 4 3 YES YES NO makes node 4 share the first two
// equations of node 3 and keep a third of its own.
const char* const STATIC_BODY = R"(NODES
NODE 1 0.0 0.0
GNODE 3 0.0 6.0
NODE 4 4.0 6.0
NODE 5 4.0 0.0
FIXATIONS
BLOCK 1 F0 F0 F0
BLOCK 5 F0 F0 NO
SAME 4 3 YES YES NO
END_FIX
INCLIN 5 4
END_INCLIN
PRECISION 1.0E-4
LOADS
END_LOAD
MATERIALS
STEELEC3
 2.1E11 0.3 355.E6 400. 0.
STEELEC3EP
 2.1E11 0.3 355.E6 400. 0.
SILCONCEC2
 0.2 30.E6 0. -1.
CALCONC_PR
 0.2 30.E6 3.E6 86400.
SILCON_ETC
 0.2 30.E6 0.
AL6061_T6
 240.E6 260.E6 10.
WOODEC5
 1.1E10 0.3 25.E6 20.E6
SLS1.4401
 2.0E11 0.3 240.E6 530.E6
SILCO_COLD
 0.2 30.E6
MYSILCON3D
 0. 0.2 30.E6 -1. 0. 0. 0. 0.
USER_STEEL
 2.1E11 0.3 355.E6 400. 0.
BILIN
 2.1E11 0.3 355.E6 0.
ELPLANESTR
 2.1E11 0.3 1.2E-5
SILCONC2D
 0.2 30.E6 3.E6 0.
STEEL_WPB
 2.1E11 0.3 355.E6 400. 0.
X_GYPSUM
 25. 9. 0.8
C_GYPSUM
INSULATION
RAMBOSGOOD
 2.1E11 0.3 355.E6 1.E-3 10.
PSTEELA16
 2.0E11 0.3 1500.E6 400. 0.
TIME
 1. 1.
END_TIME
LARGEDISPL
NOEPSTH
OUTPUT
TIMEPRINT
 1. 1.
END_TIMEPR
PRINTDEPL
PRINTREACT
)";

// STEEL1 2 announces two temperature rows; a row is a temperature followed by four factors. The
// test writes this table before the body is read, because the USER_STEEL material record relies on
// it.
const char* const USER_STEEL_TXT = R"(user steel table
STEEL1 2
T k_E k_y k_p k_u
20. 1. 1. 1. 1.
1200. 0. 0. 0. 0.
)";

// A free equation carries a function name of ten blanks and an imposed one its name padded to ten
// characters. The checks compare whole strings, so an unpadded name would not match.
const std::string B10(10, ' ');
const std::string F0 = "F0        ";

// One text serves STEELEC3 and STEELEC3EP because both records hold the same five numbers; the
// head alone differs, with the material number and the name padded to ten characters. The byte
// \xB2 is the Latin-1 superscript two, so the expected text is not UTF-8.
std::vector<std::string> steelEcho(const std::string& head) {
  return {"",
          head,
          "      This material is STEEL, either from EC2 or from EC3.",
          "        YOUNG'S MODULUS : 0.21000E+12",
          "        POISON'S RATIO  : 0.30000E+00",
          "        YIELD STRENGTH  : 0.35500E+09",
          "        MAX. TEMPERATURE FOR REVERSIBLE BEHAVIOR:   400.",
          "        RATE OF DECREASE OF THE YIELD STRENGTH",
          "         FOR TEMPERATURES BEYOND THE LIMIT  : 0.00000E+00 N/m\xB2K",
          "",
          "      STRAIN HARDENING IS NOT TAKEN INTO ACCOUNT.",
          ""};
}

}  // namespace

class ColdStaticFrame : public BodyFixture {};

TEST_F(ColdStaticFrame, ReadsTheWholeBodyAndEchoesEveryBlock) {
  coldStaticFrame(5, 20, 1);
  writeFile("user_steel.txt", USER_STEEL_TXT);
  ::testing::internal::CaptureStdout();
  // A fatal stop leaves read as a FatalError. It is not caught here, so a body refused halfway
  // fails the test at once instead of giving a long listing difference.
  read(STATIC_BODY);
  const std::string console = ::testing::internal::GetCapturedStdout();

  // Five nodes with three d.o.f. give 15, less the two shared by SAME: 13 equations. Free ones are
  // numbered first in node order, 1 to 8, then the imposed ones from 9, which is why node 5 shows
  // 12, 13 and then 8. The skyline length of 8 equals the number of free equations, one term for
  // each. The inclined support factors (1, 0) are the unit normal to the line from node 5 at (4,
  // 0) to node 4 at (4, 6).
  std::vector<std::string> e = {
      "",
      " POSITION OF THE NODES.",
      " ----------------------",
      "",
      "           NODE   X COORD.   Y COORD.",
      "     NODE     1    0.0000    0.0000",
      "     NODE     2    0.0000    3.0000",
      "     NODE     3    0.0000    6.0000",
      "     NODE     4    4.0000    6.0000",
      "     NODE     5    4.0000    0.0000",
      "",
      " THERE ARE     8 UNRESOLVED D.O.F.",
      "       AND     5 IMPOSED    D.O.F.",
      "",
      " NODE   DOF  1            DOF  2            DOF  3",
      "     1      9  " + F0 + "     10  " + F0 + "     11  " + F0,
      "     2      1  " + B10 + "      2  " + B10 + "      3  " + B10,
      "     3      4  " + B10 + "      5  " + B10 + "      6  " + B10,
      "     4      4  " + B10 + "      5  " + B10 + "      7  " + B10,
      "     5     12  " + F0 + "     13  " + F0 + "      8  " + B10,
      "",
      " WITH THE NODE NUMBERS AS DEFINED IN THE INPUT DATA,",
      "   THE LENGTH OF THE SKYLINE VECTOR       IS         8",
      " -------------------------------------------------",
      "",
      " INCLINED SUPPORTS.",
      " ------------------",
      "",
      " We are sorry, but the hereafter DOF's are after renumbering of the equations.",
      " Consult filename.REN for more information.",
      "",
      " node DOF1 DOF2    Fact1     Fact2",
      "    5   12   13    1.0000    0.0000",
      "",
      " - THE PRECISION IN THE CALCULATIONS IS : 0.10E-03",
      "",
      "  LOADS.",
      "  ------",
      "",
      "  MATERIALS.",
      "  ----------",
      "",
  };
  // Blocks are appended in the order of the material records in the body, and the number in each
  // heading is that position. Inserting a material means renumbering the headings after it and the
  // second index of the prop checks.
  auto add = [&](std::vector<std::string> more) { e.insert(e.end(), more.begin(), more.end()); };
  add(steelEcho("    1 STEELEC3  "));
  add(steelEcho("    2 STEELEC3EP"));
  // STEELEC3EP gets the ordinary steel echo with this warning behind it, hence no new numbered
  // heading.
  add({"      ATTENTION !!!!", "      The material used here has no descending branch!",
       "      This does not comply with Eurocode recommendations!",
       "      Use only for research purposes!", "", ""});
  // The record holds no modulus: it is derived as 600 times the strength, 600 x 30E6 = 1.8E10. The
  // last number, -1, is what turns the closing line into "minimum value".
  add({"", "    3 SILCONCEC2", "      This material is CONCRETE, from EC2.",
       "        YOUNG'S MODULUS      : 0.18000E+11", "        POISON'S RATIO       : 0.20000E+00",
       "        COMPRESSIVE STRENGTH : 0.30000E+08", "        TENSION STRENGTH     : 0.00000E+00",
       "        PEAK STRESS STRAIN    : minimum value."});
  add({"", "    4 CALCONC_PR", "      This material is CONCRETE, from EN1992-1-2.",
       "        YOUNG'S MODULUS      : 0.18000E+11", "        POISON'S RATIO       : 0.20000E+00",
       "        COMPRESSIVE STRENGTH : 0.30000E+08", "        TENSION STRENGTH     : 0.30000E+07",
       "        TIME OF CASTING      : 0.86400E+05"});
  // Same strength as material 3 but a factor of 800 instead of 600, so 800 x 30E6 = 2.4E10.
  add({"", "    5 SILCON_ETC",
       "      This material is CONCRETE based on EN1992-1-2, with Explicit Transient Creep.",
       "        YOUNG'S MODULUS      : 0.24000E+11", "        POISON'S RATIO       : 0.20000E+00",
       "        COMPRESSIVE STRENGTH  : 0.30000E+08", "        TENSILE STRENGTH      : 0.00000E+00"});
  // The ultimate strain is echoed in percent as typed, while the stored property is the fraction
  // 0.1 checked further down.
  add({"", "    6 AL6061_T6 ", "      This material is an ALUMINIUM alloy.",
       "          f0    :  240000000. N/m\xB2", "          fu    :  260000000. N/m\xB2",
       "          eps,u :     10.00 %", ""});
  add({"", "    7 WOODEC5   ", "      This material is WOOD from EC5.",
       "        YOUNG'S MODULUS       : 0.11000E+11", "        POISON'S RATIO        : 0.30000E+00",
       "        COMPRESSIVE STRENGTH  : 0.25000E+08", "        TENSILE STRENGTH      : 0.20000E+08"});
  add({"", "    8 SLS1.4401 ", "      This material is STAINLESS STEEL from EC3.",
       "        YOUNG'S MODULUS : 0.20000E+12", "        POISON'S RATIO : 0.30000E+00",
       "        YIELD STRENGTH : 0.24000E+09", "        ULTIMATE TENSILE STRENGTH : 0.53000E+09"});
  add({"", "    9 SILCO_COLD", "   This material is SILLICEOUS CONCRETE, from EN1992-1-1.",
       "        YOUNG'S MODULUS      : 0.32118E+11", "        POISON'S RATIO       : 0.20000E+00",
       "        COMPRESSIVE STRENGTH  : 0.30000E+08", "        TENSILE STRENGTH      : 0.00000E+00"});
  // The echo shows the eight values after the defaults are filled in: the typed 0 modulus became
  // 600 x 30E6, the -1 tensile strength became 0.2896E7 and the fifth value, typed as 0, became
  // 46.
  add({"", "   10 MYSILCON3D  0.1800E+11  0.2000E+00  0.3000E+08  0.2896E+07",
       "                  0.4600E+02  0.0000E+00  0.0000E+00  0.0000E+00"});
  add({"", "   11 USER_STEEL", "      This material is user defined steel.",
       "        YOUNG'S MODULUS : 0.21000E+12", "        POISON'S RATIO  : 0.30000E+00",
       "        YIELD STRENGTH  : 0.35500E+09",
       "        MAX. TEMPERATURE FOR REVERSIBLE BEHAVIOR:   400.",
       "        RATE OF DECREASE OF THE YIELD STRENGTH",
       "         FOR TEMPERATURES BEYOND THE LIMIT  : 0.00000E+00 N/m\xB2K", ""});
  add({"", "   12 BILIN     ", "      This material is BILINEAR.",
       "        YOUNG'S MODULUS             : 0.21000E+12",
       "        POISON'S RATIO              : 0.30000E+00",
       "        YIELD STRENGTH              : 0.35500E+09",
       "        SLOPE OF THE HARDENING PART : 0.00000E+00"});
  add({"", "   13 ELPLANESTR", "      This material is ELASTIC, PLANE STRESS.",
       "    YOUNG'S MODULUS           : 0.21000E+12", "    POISON'S RATIO            : 0.30000E+00",
       "    COEFF. OF THERMAL EXPANSION: 0.12000E-04"});
  // Here the fourth number is 0 and gives "recommended value", where the -1 of SILCONCEC2 gives
  // "minimum value".
  add({"", "   14 SILCONC2D ", "      This material is PLANE STRESS for CONCRETE,",
       "            with ISOTROPIC HARDENING and SOFTENING.",
       "        YOUNG'S MODULUS       :   0.180E+11", "        POISON'S RATIO        :   0.2000000",
       "        COMPRESSIVE STRENGTH  :   0.300E+08", "        TENSION STRENGTH      :   0.300E+07",
       "        PEAK STRESS STRAIN    : recommended value."});
  // The literal is cut after \xB0 because C is a hexadecimal digit: in one piece the escape would
  // take the C in as well.
  add({"", "   15 STEEL_WPB ",
       "      This material is STEEL for WEB POST BUCKLING, based on EN1993-1-2.",
       "      It irrecoverably loses all strength and stiffness between 500\xB0" "C and 600\xB0" "C",
       "        YOUNG'S MODULUS : 0.21000E+12", "        POISON'S RATIO  : 0.30000E+00",
       "        YIELD STRENGTH  : 0.35500E+09",
       "        MAX. TEMPERATURE FOR REVERSIBLE BEHAVIOR:   400.",
       "        RATE OF DECREASE OF THE YIELD STRENGTH",
       "             FOR TEMPERATURES BEYOND THE LIMIT  : 0.00000E+00 N/m\xB2K", ""});
  // X_GYPSUM has a line of numbers in the body while C_GYPSUM and INSULATION have none. The echo
  // is the same for the three, and finding C_GYPSUM next requires the reader to get past that
  // line.
  add({"", "   16 X_GYPSUM  ", "      This material has no stress carying capability."});
  add({"", "   17 C_GYPSUM  ", "      This material has no stress carying capability."});
  add({"", "   18 INSULATION", "      This material has no stress carying capability."});
  // Five numbers are given but eight slots are echoed; the last three print as zero.
  add({"", "   19 RAMBOSGOOD  0.2100E+12  0.3000E+00  0.3550E+09  0.1000E-02",
       "                  0.1000E+02  0.0000E+00  0.0000E+00  0.0000E+00"});
  add({"", "   20 PSTEELA16 ", "      This material is prestressing STEEL, from EC2.",
       "         Table A.1.6. of EC2 Part"
       " 1.2. may 1993.",
       "         Cold worked prestressing steel.",
       "        YOUNG'S MODULUS : 0.20000E+12", "        POISON'S RATIO  : 0.30000E+00",
       "        YIELD STRENGTH  : 0.15000E+10",
       "        MAX. TEMPERATURE FOR REVERSIBLE BEHAVIOR:   400.",
       "        RATE OF DECREASE OF THE YIELD STRENGTH",
       "         FOR TEMPERATURES BEYOND THE LIMIT  : 0.00000E+00 N/m\xB2K", ""});
  std::string expected;
  for (const auto& l : e) expected += l + "\n";
  // The listing is compared as a whole, so one blank line more or less in any block fails here.
  // Look for the first difference: what follows it is often only shifted.
  EXPECT_EQ(listing(), expected);
  EXPECT_NE(console.find(" TORVA has finished subroutine DONNEE\n"), std::string::npos);

  EXPECT_EQ(R.NEQ, 8);
  EXPECT_EQ(R.NIMP, 5);
  // FCTFIX counts from 0 while equation numbers count from 1, hence k - 1.
  for (int k = 9; k <= 13; ++k) EXPECT_EQ(R.FCTFIX[k - 1], F0);
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(R.FCTFIX[k - 1], B10);
  // Both equations of the support are imposed ones, the first two d.o.f. of node 5, in agreement
  // with the listed DOF1 and DOF2.
  EXPECT_EQ(W().NEQOBL(1), 12);
  EXPECT_EQ(W().NEQOBL(2), 13);
  EXPECT_DOUBLE_EQ(R.VECOBL[0], 1.0);
  EXPECT_DOUBLE_EQ(R.VECOBL[1], 0.0);
  // Derived values: E of the concretes, aluminium strain as a fraction, the
  // cold concrete modulus and the tensile strength of the 3D concrete.
  EXPECT_DOUBLE_EQ(prop(1, 3), 1.8e10);
  EXPECT_DOUBLE_EQ(prop(1, 5), 2.4e10);
  EXPECT_DOUBLE_EQ(prop(4, 6), 0.1);
  // The 3.0 is the strength of 30 MPa divided by 10, and the exponent is 0.3 as single precision
  // holds it. Written with a double 0.3, the expected value would miss the 1e-3 tolerance. The
  // result is about 3.2118E10, as echoed.
  EXPECT_NEAR(prop(1, 9), 23100000026.158203 * std::pow(3.0, 0.30000001192092896), 1e-3);
  // The -1 in the record asks for this value: 30 to the power 2/3 is about 9.655, times 300000
  // gives about 2.896E6 Pa.
  EXPECT_NEAR(prop(4, 10), 300000.0 * std::pow(30.0, 2.0 / 3.0), 1e-6);
  EXPECT_DOUBLE_EQ(prop(5, 10), 46.0);
  // user_steel.txt.
  EXPECT_EQ(R.NTUSERSTEEL, 2);
  // The table is stored by columns that start 100 entries apart, with rows counted from 0. Index
  // 100 is thus the first factor at 20 degrees, and 401 = 4 x 100 + 1 is the last factor at 1200
  // degrees.
  EXPECT_DOUBLE_EQ(R.USERSTEEL[0], 20.0);
  EXPECT_DOUBLE_EQ(R.USERSTEEL[1], 1200.0);
  EXPECT_DOUBLE_EQ(R.USERSTEEL[100], 1.0);
  EXPECT_DOUBLE_EQ(R.USERSTEEL[401], 0.0);
  // Time steps, thermal strains and output.
  EXPECT_DOUBLE_EQ(R.DTMAX, 1.0);
  EXPECT_FALSE(GLOBPAR.EPSTH);
  EXPECT_TRUE(GLOBPAR.PRINTDEPL);
  EXPECT_TRUE(GLOBPAR.PRINTREACT);
  EXPECT_FALSE(GLOBPAR.PRINTMN);
  EXPECT_EQ(R.PRINTVELAC, 0);
}
