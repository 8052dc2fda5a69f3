// The materials block: the echo of each material name in each kind of run,
// written by hand from the listing texts, and the errors of the block.
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "blockfixture.h"
#include "frame/globpar.h"
#include "frame/io.h"
#include "reader/materials.h"

using namespace torva;
using torva::testing_blocks::BlockFixture;

namespace {

// Feeds short MATERIALS blocks to readMaterials and compares the listing with text typed out by
// hand, one table row per material and kind of run. A test takes a row, sets the run flags in
// GLOBPAR, opens the records as data file and calls the reader. Rows that succeed must match the
// whole listing; rows that end the run must match its last lines. GLOBPAR is shared global state,
// so it has to be set before the reader is called. Two plain tests at the end cover the shell
// material check and the defaults of a three-dimensional concrete in a torsion run.
enum class Run { Thermal, Structural, Torsion };

// Assigns the three flags from comparisons with r, so exactly one ends up true and whatever an
// earlier caller left in the other two is cleared.
void setRun(Run r) {
  GlobPar& G = GLOBPAR;
  G.TEMPERAT = r == Run::Thermal;
  G.STATIC = r == Run::Structural;
  G.TORSION = r == Run::Torsion;
  // One material, to match the single name and the 17 x 1 property table the callers pass to
  // readMaterials.
  G.NMAT = 1;
}

// One successful reading. The records hold neither the MATERIALS word nor the closing END, because
// the test body adds both around them.
struct EchoCase {
  // A free label, which may carry a suffix such as " torsion" when the same material appears
  // twice. The expected head line is not built from it but from the records. A label that starts
  // with MYCALCON3D does change the expected text, so that prefix is reserved for the
  // three-dimensional layout.
  const char* name;
  // Part of the case because one material name can take different records in different runs:
  // STEEL_WPB is followed by three surface values in the thermal row and by modulus and Poisson's
  // ratio in the torsion row.
  Run run;
  const char* records;             // the material's records after MATERIALS
  // An empty string stands for a blank line of the listing, as at the end of the STEELEC3 torsion
  // row. In the MYCALCON3D row the head line already carries four numbers, so the single entry is
  // the second line of numbers.
  std::vector<std::string> echo;   // lines after the head line
};
// The case as the test list and a failure show it: its name.
void PrintTo(const EchoCase& c, std::ostream* os) { *os << c.name; }

// The three labels stop right at the colon, without a blank, because the materials print the value
// after it in different formats: " 0.25000E+02" for C_GYPSUM, "25.000" for STEEL_WPB, "    25.000"
// with a unit for SILCON_ETC. Each row adds its own spacing.
const std::string HOT = "        CONVECTION COEFF. ON HOT  SURF.  :";
const std::string COLD = "        CONVECTION COEFF. ON COLD SURF.  :";
const std::string EMIS = "        RELATIVE EMISSIVITY              :";

// Must stay below HOT, COLD and EMIS: objects of one source file are initialized in order of
// definition, and the rows concatenate these strings. The units are single bytes, \xB2 and \xB3; a
// hex escape swallows following hex digits, which "K" is not. Some echoed numbers differ from the
// records. PARABCONC gives 3.E10 but prints 0.24000E+11, equal to 2 x 30E6 / 0.0025, and
// SILCONCEC2 gives no modulus but prints 0.18000E+11, equal to 600 x 30E6. The zeros of MYCALCON3D
// come back as 25, 9 and 0.56.
const EchoCase CASES[] = {
    {"C_GYPSUM", Run::Thermal, "C_GYPSUM\n 25. 9. 0.8\n",
     {"      This material is Type C GYPSUM as defined by its thermal model of gypsum",
      "        plasterboard: conductivity, specific heat and density functions of temperature.",
      HOT + " 0.25000E+02", COLD + " 0.90000E+01", EMIS + " 0.80000E+00"}},
    {"X_GYPSUM", Run::Thermal, "X_GYPSUM\n 25. 9. 0.8\n",
     {"      This material is Type X GYPSUM as defined by its thermal model of gypsum",
      "        plasterboard: conductivity, specific heat and density functions of temperature.",
      HOT + " 0.25000E+02", COLD + " 0.90000E+01", EMIS + " 0.80000E+00"}},
    {"SILCONCEC2", Run::Thermal, "SILCONCEC2\n 46. 25. 9. 0.7\n",
     {"      This material is CONCRETE, from ENV 1992-1-2.",
      "        WATER CONTENT                    : 0.46000E+02", HOT + " 0.25000E+02",
      COLD + " 0.90000E+01", EMIS + " 0.70000E+00"}},
    {"SILCON_ETC", Run::Thermal, "SILCON_ETC\n 2300. 46. 25. 4. 0.7 1.\n",
     {"      This material is CONCRETE from EN1992-1-2.",
      "        SPECIFIC MASS                    :  2300.000 kg/m\xB3",
      "        WATER CONTENT                    :    46.000 kg/m\xB3", HOT + "    25.000 W/m\xB2K",
      COLD + "     4.000 W/m\xB2K", EMIS + "     0.700",
      "        PARAMETER FOR THERM. CONDUCTIVITY:     1.000",
      "          Note: 0.0 = lower bound, 1.0 = upper bound"}},
    {"STEEL_WPB", Run::Thermal, "STEEL_WPB\n 25. 9. 0.7\n",
     {"      This material is STEEL, either from EC2 or from EC3.", HOT + "25.000", COLD + " 9.000",
      EMIS + " 0.700"}},
    {"STEELEC3EN", Run::Thermal, "STEELEC3EN\n 25. 9. 0.7\n",
     {"      This material is STEEL from EN, either 1992-1-2 or 1993-1-2.", HOT + "25.000",
      COLD + " 9.000", EMIS + " 0.700"}},
    {"AL6063_T6", Run::Thermal, "AL6063_T6\n 25. 9. 0.3\n",
     {"      This material is an ALUMINIUM alloy.",
      "          CONVECTION COEFF. ON HOT  SURF.  :     25.00 W/m2K",
      "          CONVECTION COEFF. ON COLD SURF.  :      9.00 W/m2K",
      "          RELATIVE EMISSIVITY              :      0.30"}},
    {"USER_STEEL", Run::Thermal, "USER_STEEL\n 25. 9. 0.7\n",
     {"      This material is user defined steel.", "        The thermal properties are from EC3.",
      HOT + "25.000", COLD + " 9.000", EMIS + " 0.700"}},
    {"PSTEELA16", Run::Thermal, "PSTEELA16\n 25. 9. 0.7\n",
     {"      This material is prestressing STEEL, from EC2", HOT + "25.000", COLD + " 9.000",
      EMIS + " 0.700"}},
    {"USER3 not reversible", Run::Thermal, "USER3 1\n 20. 45. 600. 7850. 0. 25. 9. 0.7 0.\n",
     {"      This material is a user defined material.",
      "        The thermal properties are not reversible, i.e., are function of Tmax.",
      "        The thermal properties Lambda, c and Rho vary with the temperature",
      "        according to the following table.",
      "         T    Lambda         c       Rho         q        hc        hf   emissiv.",
      "     20.00     45.00    600.00   7850.00      0.00     25.00      9.00      0.70"}},
    {"PARABCONC", Run::Thermal, "PARABCONC\n 3.E10 0.2 30.E6 3.E6 0.0025 0.0035\n",
     {"      This material is PARABOLIC CONCRETE.",
      "        YOUNG'S MODULUS             : 0.24000E+11",
      "        POISON'S RATIO              : 0.20000E+00",
      "        COMPRESSIVE STRENGTH        : 0.30000E+08",
      "        TENSILE STRENGTH            : 0.30000E+07",
      "        STRAIN AT COMPR. STRENGTH    :0.002500", "        ULTIMATE STRAIN              :0.003500"}},
    {"SS1.43012D", Run::Thermal, "SS1.43012D\n 2.0E11 0.3 240.E6 530.E6 400. 0.\n",
     {"      This material is STAINLESS STEEL from EC3 adapted for 2D material model,",
      "       i.e. plane stress, Von Mises, with non linear isotropic hardening.",
      "      YOUNG'S MODULUS              : 0.20000E+12 N/m\xB2",
      "      POISON'S RATIO               : 0.30000E+00",
      "      YIELD STRENGTH               : 0.24000E+09 N/m\xB2",
      "      ULTIMATE TENSILE STRENGTH    : 0.53000E+09 N/m\xB2",
      "      MAX. TEMPERATURE FOR REVERSIBLE BEHAVIOR:   400.",
      "      RATE OF DECREASE OF THE YIELD STRENGTH",
      "      FOR TEMPERATURES BEYOND THE LIMIT  : 0.00000E+00 N/m\xB2K", ""}},
    {"PLSTRVML", Run::Structural, "PLSTRVML\n 2.1E11 0.3 355.E6 1.E9\n",
     {"      This material is PLANE STRESS,  VON MISES", "                WITH LINEAR ISOTROPIC HARDENING.",
      "        YOUNG'S MODULUS:           E = 0.21000E+12",
      "        POISON'S RATIO:           nu = 0.30000E+00",
      "        YIELD STRENGTH:           fy = 0.35500E+09",
      "        STRAIN HARDENING MODULUS: E* = 0.10000E+10"}},
    {"STEELEC32D", Run::Structural, "STEELEC32D\n 2.1E11 0.3 355.E6 400. 0.\n",
     {"      This material is STEEL from EC3 adapted for 2D material model,",
      "       i.e. plane stress, Von Mises, with non linear isotropic hardening.",
      "      YOUNG'S MODULUS              : 0.21000E+12 N/m\xB2",
      "      POISON'S RATIO               : 0.30000E+00",
      "      YIELD STRENGTH               : 0.35500E+09 N/m\xB2",
      "      MAX. TEMPERATURE FOR REVERSIBLE BEHAVIOR:   400.",
      "      RATE OF DECREASE OF THE YIELD STRENGTH",
      "       FOR TEMPERATURES BEYOND THE LIMIT  : 0.00000E+00 N/m\xB2K", ""}},
    {"VMRANK2D", Run::Structural, "VMRANK2D\n 0.2 30.E6 3.E6\n",
     {"      This material is PLANE STRESS for CONCRETE,",
      "            a combination of VON MISES and RANKINE,",
      "            with ISOTROPIC HARDENING and SOFTENING.",
      "      YOUNG'S MODULUS           : 0.18000E+11", "      POISON'S RATIO            : 0.20000E+00",
      "      COMPRESSIVE STRENGTH (fc) : 0.30000E+08", "      TENSION STRENGTH (ft)     : 0.30000E+07"}},
    {"BLPLSTRDP", Run::Structural, "BLPLSTRDP\n 2.1E11 0.3 355.E6 1.E9 0.1\n",
     {"      This material is PLANE STRESS, BILINEAR, DRUCKER-PRAGER.",
      "        YOUNG'S MODULUS             : 0.21000E+12",
      "        POISON'S RATIO              : 0.30000E+00",
      "        YIELD STRENGTH              : 0.35500E+09",
      "        SLOPE OF THE HARDENING PART : 0.10000E+10",
      "        ALPHA                       : 0.10000E+00"}},
    {"BLPLSTRVM", Run::Structural, "BLPLSTRVM\n 2.1E11 0.3 355.E6 1.E9\n",
     {"      This material is PLANE STRESS, BILINEAR, VON-MISES.",
      "        YOUNG'S MODULUS             : 0.21000E+12",
      "        POISON'S RATIO              : 0.30000E+00",
      "        YIELD STRENGTH              : 0.35500E+09",
      "        SLOPE OF THE HARDENING PART : 0.10000E+10"}},
    {"MYCALCON3D thermal defaults", Run::Thermal, "MYCALCON3D\n 0. 0.2 30.E6 3.E6 0. 0. 0. 0.\n",
     {"                  0.0000E+00  0.2500E+02  0.9000E+01  0.5600E+00"}},
    {"ELASTIC", Run::Structural, "ELASTIC\n 2.1E11 0.3\n",
     {"      This material is ELASTIC.", "        YOUNG'S MODULUS : 0.21000E+12",
      "        POISON'S RATIO  : 0.30000E+00"}},
    {"ELASTIC torsion", Run::Torsion, "ELASTIC\n 2.1E11 0.3\n",
     {"      This material is ELASTIC.", "        YOUNG'S MODULUS : 0.21000E+12",
      "        POISON'S RATIO  : 0.30000E+00"}},
    {"LWCONCEC2", Run::Structural, "LWCONCEC2\n 0.2 20.E6 2.E6\n",
     {"      This material is LIGHT WEIGHT CONCRETE, from EC2.", "        YOUNG'S MODULUS : 0.12000E+11",
      "        POISON'S RATIO  : 0.20000E+00", "        COMPRESSIVE STRENGTH  : 0.20000E+08",
      "        TENSION STRENGTH      : 0.20000E+07"}},
    {"CALCONC_EN", Run::Structural, "CALCONC_EN\n 0.2 30.E6 3.E6\n",
     {"      This material is CONCRETE, from EN1992-1-2.", "        YOUNG'S MODULUS      : 0.18000E+11",
      "        POISON'S RATIO       : 0.20000E+00", "        COMPRESSIVE STRENGTH : 0.30000E+08",
      "        TENSION STRENGTH     : 0.30000E+07"}},
    {"CALCO_COLD", Run::Structural, "CALCO_COLD\n 0.2 30.E6\n",
     {"  This material is CALCAREOUS CONCRETE, from EN1992-1-1.",
      "        YOUNG'S MODULUS      : 0.28906E+11", "        POISON'S RATIO       : 0.20000E+00",
      "        COMPRESSIVE STRENGTH  : 0.30000E+08", "        TENSILE STRENGTH      : 0.00000E+00"}},
    {"CALCONCEC2 maximum peak strain", Run::Structural, "CALCONCEC2\n 0.2 30.E6 0. 2.\n",
     {"      This material is CONCRETE, from EC2.", "        YOUNG'S MODULUS      : 0.18000E+11",
      "        POISON'S RATIO       : 0.20000E+00", "        COMPRESSIVE STRENGTH : 0.30000E+08",
      "        TENSION STRENGTH     : 0.00000E+00", "        PEAK STRESS STRAIN    : maximum value."}},
    {"SILCONCEC2 recommended peak strain", Run::Structural, "SILCONCEC2\n 0.2 30.E6 0. 0.\n",
     {"      This material is CONCRETE, from EC2.", "        YOUNG'S MODULUS      : 0.18000E+11",
      "        POISON'S RATIO       : 0.20000E+00", "        COMPRESSIVE STRENGTH : 0.30000E+08",
      "        TENSION STRENGTH     : 0.00000E+00",
      "        PEAK STRESS STRAIN    : recommended value."}},
    {"STEELEC3SH", Run::Structural, "STEELEC3SH\n 2.1E11 0.3 355.E6 400. 0.\n",
     {"      This material is STEEL, either from EC2 or from EC3.", "        YOUNG'S MODULUS : 0.21000E+12",
      "        POISON'S RATIO  : 0.30000E+00", "        YIELD STRENGTH  : 0.35500E+09",
      "        MAX. TEMPERATURE FOR REVERSIBLE BEHAVIOR:   400.",
      "        RATE OF DECREASE OF THE YIELD STRENGTH",
      "         FOR TEMPERATURES BEYOND THE LIMIT  : 0.00000E+00 N/m\xB2K", "",
      "      STRAIN HARDENING IS TAKEN INTO ACCOUNT.", ""}},
    {"STEELEC3EN structural", Run::Structural, "STEELEC3EN\n 2.1E11 0.3 355.E6 400. 0.\n",
     {"      This material is STEEL from EN, either 1992-1-2 or 1993-1-2.",
      "        YOUNG'S MODULUS : 0.21000E+12", "        POISON'S RATIO  : 0.30000E+00",
      "        YIELD STRENGTH  : 0.35500E+09", "        MAX. TEMPERATURE FOR REVERSIBLE BEHAVIOR:   400.",
      "        RATE OF DECREASE OF THE YIELD STRENGTH",
      "         FOR TEMPERATURES BEYOND THE LIMIT  : 0.00000E+00 N/m\xB2K", ""}},
    {"USER2 mechanical", Run::Structural, "USER2\n",
     {"      This material is a user defined material.", "        It has no stress carying capability."}},
    {"STEELEC3 torsion", Run::Torsion, "STEELEC3\n 2.1E11 0.3\n",
     {"      This material is STEEL, either from EC2 or from EC3.", "        YOUNG'S MODULUS : 0.21000E+12",
      "        POISON'S RATIO  : 0.30000E+00", ""}},
    {"STEEL_WPB torsion", Run::Torsion, "STEEL_WPB\n 2.1E11 0.3\n",
     {"      This material is STEEL, either from EC2 or from EC3.", "        YOUNG'S MODULUS : 0.21000E+12",
      "        POISON'S RATIO  : 0.30000E+00", ""}},
    {"STEELEC2EN torsion", Run::Torsion, "STEELEC2EN\n 2.1E11 0.3\n",
     {"      This material is STEEL from EN, either 1992-1-2 or 1993-1-2.",
      "        YOUNG'S MODULUS : 0.21000E+12", "        POISON'S RATIO  : 0.30000E+00", ""}},
};

// BlockFixture already serves TEST_F and so brings the googletest base class. WithParamInterface
// adds just GetParam; TestWithParam would bring that base in a second time and make it ambiguous.
class MaterialEcho : public BlockFixture, public ::testing::WithParamInterface<EchoCase> {};

// Builds the expected head line from the first word of the records, so a row need not repeat it.
// The number is fixed at 1, which fits because setRun declares one material.
std::string headOf(const std::string& records) {
  // Stops at a blank as well as at a newline, since some materials have a number on the name
  // record: "USER3 1" gives "USER3", while "C_GYPSUM" ends at its newline.
  std::string name = records.substr(0, records.find_first_of(" \n"));
  // Names are ten characters wide in the listing. A shorter name is filled with blanks, "USER3"
  // becoming "USER3     "; a longer one would be cut. SS1.43012D fills the width exactly.
  name.resize(10, ' ');
  return "    1 " + name;
}

}  // namespace

// Runs one row of CASES from data text to listing. The expected text is put together from three
// pieces: the block title, the head line and the lines of the row.
TEST_P(MaterialEcho, EchoWrittenByHand) {
  const EchoCase& c = GetParam();
  // Has to come before readMaterials, whose reading of the records depends on the kind of run.
  setRun(c.run);
  // END is not part of the material. It is there so that the last check can show where the reader
  // stopped.
  openData(std::string("MATERIALS\n") + c.records + "END\n");
  std::vector<std::string> names(1, std::string(10, ' '));
  // Storage for one material of 17 values. Mat2 is a view on prop, so the vector has to live as
  // long as the reader uses it.
  std::vector<double> prop(17, 0.0), usersteel(500, 0.0);
  // Starts at a value the test does not expect, so the later check for 0 proves that readMaterials
  // wrote it.
  int32_t nt = -1;
  readMaterials(names, Mat2<double>(prop.data(), 17, 1), usersteel, nt);
  std::string expected = "\n  MATERIALS.\n  ----------\n\n\n" + headOf(c.records) + "\n";
  // The rfind call with position 0 is a test for "starts with". This law prints its first four
  // values on the head line itself, so the newline after the name has to go. The modulus, 0 in the
  // record, is expected as 0.1800E+11.
  if (std::string(c.name).rfind("MYCALCON3D", 0) == 0)
    expected = "\n  MATERIALS.\n  ----------\n\n\n" + headOf(c.records) +
               "  0.1800E+11  0.2000E+00  0.3000E+08  0.3000E+07\n";
  // The newline is added here, so an empty entry becomes a blank line and not nothing.
  for (const auto& l : c.echo) expected += l + "\n";
  // The whole listing is compared, so an additional warning, a missing blank line or a shifted
  // column fails the row.
  EXPECT_EQ(listing(), expected);
  // Holds for the USER_STEEL row too, which is a thermal one.
  EXPECT_EQ(nt, 0);
  // The record after the material is left for the next reader.
  EXPECT_EQ(UNITS.in(UNIT_DATA).readWord("END"), "END       ");
}

// The third argument turns the label of a row into a test name. Googletest accepts letters, digits
// and underscores there and requires distinct names, so two labels that differ just in punctuation
// would collide.
INSTANTIATE_TEST_SUITE_P(Texts, MaterialEcho, ::testing::ValuesIn(CASES), [](const auto& info) {
  std::string s = info.param.name;
  // "USER3 not reversible" becomes USER3_not_reversible and "SS1.43012D" becomes SS1_43012D. The
  // cast is needed because isalnum is undefined for negative char values.
  for (char& ch : s)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return s;
});

namespace {

// One reading that must end the run. Unlike an echo case it lists only the end of the expected
// output, so the title and any echo printed before the message need not be written out.
struct MaterialError {
  const char* name;
  Run run;
  // No END is added behind these records, since the run stops inside the block.
  const char* records;
  const char* userSteel;  // content of user_steel.txt, or null
  // The last lines of the listing in order, including lines printed just before the error where
  // they matter, such as the ultimate strength ahead of the stainless steel message.
  std::vector<std::string> message;
};
// The case as the test list and a failure show it: its name.
void PrintTo(const MaterialError& c, std::ostream* os) { *os << c.name; }

// The counts are the first values outside their range: 21 temperatures against [1,20], and 0 and
// 101 rows of user_steel.txt against 1 to 100. The tables that should follow are left short or
// out, so the count has to be refused before the rows are read. LWCONCEC2, SILCO_COLD and
// CALCO_COLD come without values because the name alone is refused in a thermal run. For
// PARABCONC, the modulus echoed in the other table equals 2 fc / eps1, which has no value for eps1
// = 0.
const MaterialError ERRORS[] = {
    {"ELASTIC in a thermal run", Run::Thermal, "ELASTIC\n 2.1E11 0.3\n", nullptr,
     {"", "    1 ELASTIC   ", " ERROR from subroutine DONNEE.", "   This material is ELASTIC.",
      "   This is not an admissible material in a thermal calculation."}},
    {"LWCONCEC2 in a thermal run", Run::Thermal, "LWCONCEC2\n", nullptr,
     {" LWCONCEC2 NOT PROGRAMMED FOR THERMAL CALC."}},
    {"SILCO_COLD in a thermal run", Run::Thermal, "SILCO_COLD\n", nullptr,
     {"", " ERROR from subroutine DONNEE.",
      "   The Material SILCO_COLD is only for structural analyses at room temperatures."}},
    {"CALCO_COLD in a thermal run", Run::Thermal, "CALCO_COLD\n", nullptr,
     {"", " ERROR from subroutine DONNEE.",
      "   The Material CALCO_COLD is only for structural analyses at room temperatures."}},
    {"PARABCONC without eps1", Run::Structural, "PARABCONC\n 3.E10 0.2 30.E6 3.E6 0. 0.0035\n", nullptr,
     {"", " ERROR from subr. DONNEE.", "   The 5th parameter (eps1) cannot be 0 in material PARABCONC."}},
    {"USER1 with 21 temperatures", Run::Thermal, "USER1 21\n 20. 1. 1. 1. 0. 25. 9. 0.7 0.\n", nullptr,
     {" ERROR from subroutine DONNEE.", "   The material USER1      has been declared and the number",
      "   of temperatures where the properties will be described", "   is given as    21 in the data.",
      "   This value should belong to [1,20]."}},
    {"stainless yield strength 0", Run::Torsion, "SLS1.4571\n 2.0E11 0.3 0. 530.E6\n", nullptr,
     {"        ULTIMATE TENSILE STRENGTH : 0.53000E+09", " ERROR from subr. DONNEE.",
      "   The yield strength must be positive."}},
    {"user_steel.txt without rows", Run::Structural, "USER_STEEL\n 2.1E11 0.3 355.E6 400. 0.\n",
     "title\nSTEEL 0\nheading\n",
     {"", " ERROR from subroutine DONNEE.",
      "   The number of temperatures cannot be <= 0 in the file \"user_steel.txt\".",
      "   TORVA found the value   0 in the file."}},
    {"user_steel.txt with 101 rows", Run::Structural, "USER_STEEL\n 2.1E11 0.3 355.E6 400. 0.\n",
     "title\nSTEEL 101\nheading\n",
     {"", " ERROR from subroutine DONNEE.",
      "   The number of temperatures cannot be > 100 in the file \"user_steel.txt\".",
      "   TORVA found the value 101 in the file."}},
};

// A suite of its own, because a parameterized suite has one parameter type and these rows differ
// from EchoCase.
class MaterialErrors : public BlockFixture, public ::testing::WithParamInterface<MaterialError> {};

}  // namespace

// Runs one row of ERRORS and compares the end of the listing with the message of the row.
TEST_P(MaterialErrors, MessageEndsTheRun) {
  const MaterialError& c = GetParam();
  setRun(c.run);
  GLOBPAR.IDIMTIMESTEP = 100;
  // The file has to exist before readMaterials runs. Rows with a null pointer write none.
  if (c.userSteel) writeFile("user_steel.txt", c.userSteel);
  openData(std::string("MATERIALS\n") + c.records);
  std::vector<std::string> names(1, std::string(10, ' '));
  std::vector<double> prop(17, 0.0), usersteel(500, 0.0);
  int32_t nt = 0;
  // The lambda holds references to the local arrays, which is fine because fatalListing calls it
  // before it returns the listing.
  const std::string out =
      fatalListing([&] { readMaterials(names, Mat2<double>(prop.data(), 17, 1), usersteel, nt); });
  std::string tail;
  for (const auto& l : c.message) tail += l + "\n";
  // Guards the subtraction below. Sizes are unsigned, so a listing shorter than the message would
  // wrap to a huge position and substr would throw; the assertion stops the test first and shows
  // the output.
  ASSERT_GE(out.size(), tail.size()) << out;
  // Compares from the end backwards, so anything printed before the message is ignored here,
  // though it is shown on a failure.
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail) << out;
}

// The same conversion of labels as for the echo suite: "user_steel.txt without rows" becomes
// user_steel_txt_without_rows.
INSTANTIATE_TEST_SUITE_P(Table, MaterialErrors, ::testing::ValuesIn(ERRORS), [](const auto& info) {
  std::string s = info.param.name;
  for (char& ch : s)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return s;
});

// Every shell section type needs a plane-stress law.
TEST_F(BlockFixture, ShellSectionWithoutPlaneStressLawEndsTheRun) {
  // Two materials and two shell types, so that one shell type can point to a good material and the
  // other to a bad one.
  GLOBPAR.NMAT = 2;
  GLOBPAR.NGEOSHELL = 2;
  openData("");
  // Names are given in the padded ten-character form. The blanks are part of the expected message,
  // which prints "STEELEC3  " between its quotes.
  const std::vector<std::string> names = {"SILCONC2D ", "STEELEC3  "};
  // The first two numbers are the materials of shell types 1 and 2. Both use material 1 here, so
  // the uniaxial steel in the list does no harm: what counts is the material a shell refers to,
  // not what the model declares.
  EXPECT_NO_THROW(checkShellMaterials(names, {1, 1, 0, 0}));
  // Now shell type 2 refers to material 2, and the message has to name the shell type as well as
  // the material.
  const std::string out = fatalListing([&] { checkShellMaterials(names, {1, 2, 0, 0}); });
  EXPECT_EQ(out, testing_blocks::lines({"", " ERROR from subr. DONNEE.",
                                        "   The material type used for the shell type number    2 "
                                        "is \"STEELEC3  \".",
                                        "   This material is not a plane stress model.",
                                        "   Please see the manual for valid 2D material names."}));
}

// Only the carbon steels split torsion from structural runs; the concrete of
// the three-dimensional laws takes its structural defaults in a torsion run
// too: ft < 0 becomes 300 000 (fc/10^6)^(2/3) = 2.896E6 for fc = 30 MPa, and
// a zero fifth value becomes 46.
TEST_F(BlockFixture, ThreeDimensionalConcreteDefaultsInATorsionRun) {
  setRun(Run::Torsion);
  // The eight values fill two lines of four in the echo. The modulus is given as 0 and is expected
  // as 0.1800E+11, just as for MYCALCON3D in a thermal run.
  openData("MATERIALS\nMYSILCON3D\n 0. 0.2 30.E6 -1. 0. 0. 0. 0.\n");
  std::vector<std::string> names(1, std::string(10, ' '));
  std::vector<double> prop(17, 0.0), usersteel(500, 0.0);
  int32_t nt = -1;
  readMaterials(names, Mat2<double>(prop.data(), 17, 1), usersteel, nt);
  EXPECT_EQ(listing(), testing_blocks::lines(
                           {"", "  MATERIALS.", "  ----------", "", "",
                            "    1 MYSILCON3D  0.1800E+11  0.2000E+00  0.3000E+08  0.2896E+07",
                            "                  0.4600E+02  0.0000E+00  0.0000E+00  0.0000E+00"}));
  // The listing shows four digits of the strength, so the stored value is checked as well. Index 3
  // is the fourth value of the record, and the tolerance of 1 allows for the seven digits written
  // here.
  EXPECT_NEAR(prop[3], 2.896468e6, 1.0);
  // The default replaces the zero exactly, so no tolerance is needed. The three zeros after it
  // stay 0 in the echo, unlike the surface values of the thermal run.
  EXPECT_EQ(prop[4], 46.0);
}
