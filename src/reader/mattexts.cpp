/*
 * Holds the fixed wording of the material echoes as constant tables and turns one table line plus
 * a material's property column into printable text. A caller picks a table by number through
 * materialText, then passes each entry to formatTextLine, which reads the value from the slot that
 * the entry names. Entries are built by small constexpr helpers, so a line's wording, number
 * layout and slot sit together in one row. Slot meanings belong to the text, not to the column:
 * slot 5 is a water content in one table and a time of casting in another. The tables are
 * immutable and have static storage, so the returned spans stay valid for the whole run.
 */
#include "reader/mattexts.h"

#include <array>

#include "frame/io.h"

namespace torva {

namespace {

using L = MatTextLine;
// Kind 0 sends formatTextLine to its default branch, which returns the lead alone. The slot of 0
// is therefore a filler that is never used as an index.
constexpr L lit(const char* s) { return {s, 0, 0, 0, 0, ""}; }
// Arguments follow the order lead, width, decimals, slot, so (10, 2, 6) means ten characters, two
// decimals, slot 6. Width, decimals and slot are all ints, and the compiler will not notice if
// they are swapped.
constexpr L f(const char* lead, int w, int d, int slot, const char* tail = "") {
  return {lead, 'f', w, d, slot, tail};
}
// Same argument order as f; only the kind letter differs, and that letter alone makes
// formatTextLine call fmtE instead of fmtF.
constexpr L e(const char* lead, int w, int d, int slot, const char* tail = "") {
  return {lead, 'e', w, d, slot, tail};
}

// Values are printed exactly as stored, so the unit in each tail states the unit the slot must
// already hold. The \xB3 and \xB2 escapes each give one byte, and the K after \xB2 ends the escape
// because it is not a hex digit.
const L T1[] = {
    lit("      This material is a user defined material."),
    lit("        It has no stress carying capability and it's thermal"),
    lit("        properties are not temperature dependent."),
    f("        THERMAL CONDUCTIVITY             :", 10, 2, 2, " W/mK"),
    f("        SPECIFIC HEAT                    :", 10, 2, 3, " J/kgK"),
    f("        VOLUMIC MASS                     :", 10, 2, 4, " kg/m\xB3"),
    f("        WATER CONTENT                    :", 10, 2, 5, " kg/m\xB3"),
    f("        CONVECTION COEFF. ON HOT  SURF.  :", 10, 2, 6, " W/m\xB2K"),
    f("        CONVECTION COEFF. ON COLD SURF.  :", 10, 2, 7, " W/m\xB2K"),
    f("        RELATIVE EMISSIVITY              :", 10, 2, 8),
};
// One literal line and no field, so this text reads nothing from PROP.
const L T2[] = {lit("      This material has no stress carying capability.")};
// Texts 3 and 4: the rows of the user table follow the heading (materials.cpp).
const L T3[] = {
    lit("      This material is a user defined material."),
    lit("        The thermal properties are not reversible, i.e., are function of Tmax."),
    lit("        The thermal properties Lambda, c and Rho vary with the temperature"),
    lit("        according to the following table."),
    lit("         T    Lambda         c       Rho         q        hc        hf   emissiv."),
};
// Differs from T3 only in the second line, which says T where T3 says Tmax. The column heading
// must stay the last entry, since the table rows are written after it.
const L T4[] = {
    lit("      This material is a user defined material."),
    lit("        The thermal properties are reversible, i.e., are function of T."),
    lit("        The thermal properties Lambda, c and Rho vary with the temperature"),
    lit("        according to the following table."),
    lit("         T    Lambda         c       Rho         q        hc        hf   emissiv."),
};
// No values are echoed here, only the two statements.
const L T5[] = {
    lit("      This material is a user defined material."),
    lit("        It has no stress carying capability."),
};
// Slots 6, 7 and 8 carry the hot-side and cold-side convection and the emissivity, as in the other
// tables that print these labels.
const L T6[] = {
    lit("      This material is Type C GYPSUM as defined by its thermal model of gypsum"),
    lit("        plasterboard: conductivity, specific heat and density functions of temperature."),
    e("        CONVECTION COEFF. ON HOT  SURF.  :", 12, 5, 6),
    e("        CONVECTION COEFF. ON COLD SURF.  :", 12, 5, 7),
    e("        RELATIVE EMISSIVITY              :", 12, 5, 8),
};
// Same layout and slots as T6; only the gypsum type in the first line differs, so a change to one
// normally concerns both.
const L T7[] = {
    lit("      This material is Type X GYPSUM as defined by its thermal model of gypsum"),
    lit("        plasterboard: conductivity, specific heat and density functions of temperature."),
    e("        CONVECTION COEFF. ON HOT  SURF.  :", 12, 5, 6),
    e("        CONVECTION COEFF. ON COLD SURF.  :", 12, 5, 7),
    e("        RELATIVE EMISSIVITY              :", 12, 5, 8),
};
// Slots 1 and 2 hold Young's modulus and Poisson's ratio, a pairing kept by each table that prints
// those two labels.
const L T8[] = {
    lit("      This material is ELASTIC."),
    e("        YOUNG'S MODULUS :", 12, 5, 1),
    e("        POISON'S RATIO  :", 12, 5, 2),
};
// The thermal side of a concrete: printing starts at slot 5, and slots 1 to 4 are not echoed.
const L T9[] = {
    lit("      This material is CONCRETE, from ENV 1992-1-2."),
    e("        WATER CONTENT                    :", 12, 5, 5),
    e("        CONVECTION COEFF. ON HOT  SURF.  :", 12, 5, 6),
    e("        CONVECTION COEFF. ON COLD SURF.  :", 12, 5, 7),
    e("        RELATIVE EMISSIVITY              :", 12, 5, 8),
};
// The mechanical side of a concrete. Slots 3 and 4 are strengths here, while T11 prints a specific
// mass and a conductivity parameter from the same slots.
const L T10[] = {
    lit("      This material is CONCRETE, from EC2."),
    e("        YOUNG'S MODULUS      :", 12, 5, 1),
    e("        POISON'S RATIO       :", 12, 5, 2),
    e("        COMPRESSIVE STRENGTH :", 12, 5, 3),
    e("        TENSION STRENGTH     :", 12, 5, 4),
};
// Print order is not slot order: 3, 5, 6, 7, 8 and then 4. The conductivity parameter comes last
// so that the note on its bounds stands directly below it.
const L T11[] = {
    lit("      This material is CONCRETE, from EN 1992-1-2."),
    f("        SPECIFIC MASS                    :", 10, 3, 3, " kg/m\xB3"),
    f("        WATER CONTENT                    :", 10, 3, 5, " kg/m\xB3"),
    f("        CONVECTION COEFF. ON HOT  SURF.  :", 10, 3, 6, " W/m\xB2K"),
    f("        CONVECTION COEFF. ON COLD SURF.  :", 10, 3, 7, " W/m\xB2K"),
    f("        RELATIVE EMISSIVITY              :", 10, 3, 8),
    f("        PARAMETER FOR THERM. CONDUCTIVITY:", 10, 3, 4),
    lit("          Note: 0.0 = lower bound, 1.0 = upper bound"),
};
// Prints slots 1 to 4 like T10; the heading names a different standard.
const L T12[] = {
    lit("      This material is CONCRETE, from EN1992-1-2."),
    e("        YOUNG'S MODULUS      :", 12, 5, 1),
    e("        POISON'S RATIO       :", 12, 5, 2),
    e("        COMPRESSIVE STRENGTH :", 12, 5, 3),
    e("        TENSION STRENGTH     :", 12, 5, 4),
};
// T12 plus a time of casting from slot 5. In the thermal concrete texts slot 5 is the water
// content, so the two kinds of column cannot be exchanged.
const L T13[] = {
    lit("      This material is CONCRETE, from EN1992-1-2."),
    e("        YOUNG'S MODULUS      :", 12, 5, 1),
    e("        POISON'S RATIO       :", 12, 5, 2),
    e("        COMPRESSIVE STRENGTH :", 12, 5, 3),
    e("        TENSION STRENGTH     :", 12, 5, 4),
    e("        TIME OF CASTING      :", 12, 5, 5),
};
// Same fields, widths and order as T11; only the heading's punctuation and spacing differ.
const L T14[] = {
    lit("      This material is CONCRETE from EN1992-1-2."),
    f("        SPECIFIC MASS                    :", 10, 3, 3, " kg/m\xB3"),
    f("        WATER CONTENT                    :", 10, 3, 5, " kg/m\xB3"),
    f("        CONVECTION COEFF. ON HOT  SURF.  :", 10, 3, 6, " W/m\xB2K"),
    f("        CONVECTION COEFF. ON COLD SURF.  :", 10, 3, 7, " W/m\xB2K"),
    f("        RELATIVE EMISSIVITY              :", 10, 3, 8),
    f("        PARAMETER FOR THERM. CONDUCTIVITY:", 10, 3, 4),
    lit("          Note: 0.0 = lower bound, 1.0 = upper bound"),
};
// The colons are part of each lead and nothing pads them, so the column where a number starts is
// set by the spaces typed here.
const L T15[] = {
    lit("      This material is CONCRETE based on EN1992-1-2, with Explicit Transient Creep."),
    e("        YOUNG'S MODULUS      :", 12, 5, 1),
    e("        POISON'S RATIO       :", 12, 5, 2),
    e("        COMPRESSIVE STRENGTH  :", 12, 5, 3),
    e("        TENSILE STRENGTH      :", 12, 5, 4),
};
const L T16[] = {
    lit("      This material is LIGHT WEIGHT CONCRETE, from EC2."),
    e("        YOUNG'S MODULUS :", 12, 5, 1),
    e("        POISON'S RATIO  :", 12, 5, 2),
    e("        COMPRESSIVE STRENGTH  :", 12, 5, 3),
    e("        TENSION STRENGTH      :", 12, 5, 4),
};
// The two strains use width 8 with 6 decimals because they are small numbers: 0.0025 becomes
// 0.002500, which fills the eight characters exactly. Six decimals plus the point leave one place
// for a leading digit.
const L T17[] = {
    lit("      This material is PARABOLIC CONCRETE."),
    e("        YOUNG'S MODULUS             :", 12, 5, 1),
    e("        POISON'S RATIO              :", 12, 5, 2),
    e("        COMPRESSIVE STRENGTH        :", 12, 5, 3),
    e("        TENSILE STRENGTH            :", 12, 5, 4),
    f("        STRAIN AT COMPR. STRENGTH    :", 8, 6, 5),
    f("        ULTIMATE STRAIN              :", 8, 6, 6),
};
// Width 6 with 3 decimals leaves two places before the point: 25.000 fills the field, while
// 100.000 would need seven characters.
const L T18[] = {
    lit("      This material is STEEL from ENV, either 1992-1-2 or 1993-1-2."),
    f("        CONVECTION COEFF. ON HOT  SURF.  :", 6, 3, 6),
    f("        CONVECTION COEFF. ON COLD SURF.  :", 6, 3, 7),
    f("        RELATIVE EMISSIVITY              :", 6, 3, 8),
};
// The closing lit("") is a real entry: formatTextLine returns an empty string for it, which
// separates the echo from what follows.
const L T19[] = {
    lit("      This material is STEEL, either from EC2 or from EC3."),
    e("        YOUNG'S MODULUS :", 12, 5, 1),
    e("        POISON'S RATIO  :", 12, 5, 2),
    lit(""),
};
// The rate label takes two entries. The first is a plain literal and the second carries the
// number, so they must stay adjacent and in this order. The temperature limit in slot 4 is shown
// with no decimals.
const L T20[] = {
    lit("      This material is STEEL, either from EC2 or from EC3."),
    e("        YOUNG'S MODULUS :", 12, 5, 1),
    e("        POISON'S RATIO  :", 12, 5, 2),
    e("        YIELD STRENGTH  :", 12, 5, 3),
    f("        MAX. TEMPERATURE FOR REVERSIBLE BEHAVIOR:", 7, 0, 4),
    lit("        RATE OF DECREASE OF THE YIELD STRENGTH"),
    e("         FOR TEMPERATURES BEYOND THE LIMIT  :", 12, 5, 5, " N/m\xB2K"),
    lit(""),
};
// Fields and slots are those of T18, under the heading shared by T19, T20 and T22.
const L T21[] = {
    lit("      This material is STEEL, either from EC2 or from EC3."),
    f("        CONVECTION COEFF. ON HOT  SURF.  :", 6, 3, 6),
    f("        CONVECTION COEFF. ON COLD SURF.  :", 6, 3, 7),
    f("        RELATIVE EMISSIVITY              :", 6, 3, 8),
};
const L T22[] = {
    lit("      This material is STEEL, either from EC2 or from EC3."),
    e("        YOUNG'S MODULUS :", 12, 5, 1),
    e("        POISON'S RATIO  :", 12, 5, 2),
    lit(""),
};
// The degree sign and the C are separate literals on purpose. A hex escape takes every hex digit
// that follows, and C is one, so "\xB0C" would be read as a single oversized value instead of a
// degree byte and a letter.
const L T23[] = {
    lit("      This material is STEEL for WEB POST BUCKLING, based on EN1993-1-2."),
    lit("      It irrecoverably loses all strength and stiffness between 500\xB0" "C and 600\xB0" "C"),
    e("        YOUNG'S MODULUS :", 12, 5, 1),
    e("        POISON'S RATIO  :", 12, 5, 2),
    e("        YIELD STRENGTH  :", 12, 5, 3),
    f("        MAX. TEMPERATURE FOR REVERSIBLE BEHAVIOR:", 7, 0, 4),
    lit("        RATE OF DECREASE OF THE YIELD STRENGTH"),
    e("             FOR TEMPERATURES BEYOND THE LIMIT  :", 12, 5, 5, " N/m\xB2K"),
    lit(""),
};
// T24, T25 and T26 share one heading: convection and emissivity here, the elastic constants alone
// in T25, and the yield data added in T26.
const L T24[] = {
    lit("      This material is STEEL from EN, either 1992-1-2 or 1993-1-2."),
    f("        CONVECTION COEFF. ON HOT  SURF.  :", 6, 3, 6),
    f("        CONVECTION COEFF. ON COLD SURF.  :", 6, 3, 7),
    f("        RELATIVE EMISSIVITY              :", 6, 3, 8),
};
const L T25[] = {
    lit("      This material is STEEL from EN, either 1992-1-2 or 1993-1-2."),
    e("        YOUNG'S MODULUS :", 12, 5, 1),
    e("        POISON'S RATIO  :", 12, 5, 2),
    lit(""),
};
// Slots 1 to 5 have the same meaning as in T20, including the rate label split over two entries.
const L T26[] = {
    lit("      This material is STEEL from EN, either 1992-1-2 or 1993-1-2."),
    e("        YOUNG'S MODULUS :", 12, 5, 1),
    e("        POISON'S RATIO  :", 12, 5, 2),
    e("        YIELD STRENGTH  :", 12, 5, 3),
    f("        MAX. TEMPERATURE FOR REVERSIBLE BEHAVIOR:", 7, 0, 4),
    lit("        RATE OF DECREASE OF THE YIELD STRENGTH"),
    e("         FOR TEMPERATURES BEYOND THE LIMIT  :", 12, 5, 5, " N/m\xB2K"),
    lit(""),
};
// The heading begins with two tab characters, not spaces; formatTextLine copies them unchanged
// into the output.
const L T27[] = {
    lit("\t\tThis material is STAINLESS STEEL, from EC3."),
    f("        CONVECTION COEFF. ON HOT  SURF.  :", 6, 3, 6),
    f("        CONVECTION COEFF. ON COLD SURF.  :", 6, 3, 7),
    f("        RELATIVE EMISSIVITY              :", 6, 3, 8),
};
// Slot 4 is the ultimate tensile strength here, whereas the carbon steel texts such as T20 print
// the reversible temperature limit from it.
const L T28[] = {
    lit("      This material is STAINLESS STEEL from EC3."),
    e("        YOUNG'S MODULUS :", 12, 5, 1),
    e("        POISON'S RATIO :", 12, 5, 2),
    e("        YIELD STRENGTH :", 12, 5, 3),
    e("        ULTIMATE TENSILE STRENGTH :", 12, 5, 4),
};
// The ultimate strength occupies slot 4, which moves the temperature limit to slot 5 and the rate
// of decrease to slot 6. T32 has no ultimate strength and keeps them in slots 4 and 5.
const L T29[] = {
    lit("      This material is STAINLESS STEEL from EC3 adapted for 2D material model,"),
    lit("       i.e. plane stress, Von Mises, with non linear isotropic hardening."),
    e("      YOUNG'S MODULUS              :", 12, 5, 1, " N/m\xB2"),
    e("      POISON'S RATIO               :", 12, 5, 2),
    e("      YIELD STRENGTH               :", 12, 5, 3, " N/m\xB2"),
    e("      ULTIMATE TENSILE STRENGTH    :", 12, 5, 4, " N/m\xB2"),
    f("      MAX. TEMPERATURE FOR REVERSIBLE BEHAVIOR:", 7, 0, 5),
    lit("      RATE OF DECREASE OF THE YIELD STRENGTH"),
    e("      FOR TEMPERATURES BEYOND THE LIMIT  :", 12, 5, 6, " N/m\xB2K"),
    lit(""),
};
// Slot 3, a strength in many of the mechanical texts, is the thermal expansion coefficient here.
const L T30[] = {
    lit("      This material is ELASTIC, PLANE STRESS."),
    e("    YOUNG'S MODULUS           :", 12, 5, 1),
    e("    POISON'S RATIO            :", 12, 5, 2),
    e("    COEFF. OF THERMAL EXPANSION:", 12, 5, 3),
};
const L T31[] = {
    lit("      This material is PLANE STRESS,  VON MISES"),
    lit("                WITH LINEAR ISOTROPIC HARDENING."),
    e("        YOUNG'S MODULUS:           E =", 12, 5, 1),
    e("        POISON'S RATIO:           nu =", 12, 5, 2),
    e("        YIELD STRENGTH:           fy =", 12, 5, 3),
    e("        STRAIN HARDENING MODULUS: E* =", 12, 5, 4),
};
// Counterpart of T29 without an ultimate strength, so the slot numbers of the last two values are
// one lower.
const L T32[] = {
    lit("      This material is STEEL from EC3 adapted for 2D material model,"),
    lit("       i.e. plane stress, Von Mises, with non linear isotropic hardening."),
    e("      YOUNG'S MODULUS              :", 12, 5, 1, " N/m\xB2"),
    e("      POISON'S RATIO               :", 12, 5, 2),
    e("      YIELD STRENGTH               :", 12, 5, 3, " N/m\xB2"),
    f("      MAX. TEMPERATURE FOR REVERSIBLE BEHAVIOR:", 7, 0, 4),
    lit("      RATE OF DECREASE OF THE YIELD STRENGTH"),
    e("       FOR TEMPERATURES BEYOND THE LIMIT  :", 12, 5, 5, " N/m\xB2K"),
    lit(""),
};
// Formats are mixed: the modulus and strengths use exponent form with three decimals, while
// Poisson's ratio uses fixed form with seven.
const L T33[] = {
    lit("      This material is PLANE STRESS for CONCRETE,"),
    lit("            with ISOTROPIC HARDENING and SOFTENING."),
    e("        YOUNG'S MODULUS       :", 12, 3, 1),
    f("        POISON'S RATIO        :", 12, 7, 2),
    e("        COMPRESSIVE STRENGTH  :", 12, 3, 3),
    e("        TENSION STRENGTH      :", 12, 3, 4),
};
const L T34[] = {
    lit("      This material is PLANE STRESS for CONCRETE,"),
    lit("            a combination of VON MISES and RANKINE,"),
    lit("            with ISOTROPIC HARDENING and SOFTENING."),
    e("      YOUNG'S MODULUS           :", 12, 5, 1),
    e("      POISON'S RATIO            :", 12, 5, 2),
    e("      COMPRESSIVE STRENGTH (fc) :", 12, 5, 3),
    e("      TENSION STRENGTH (ft)     :", 12, 5, 4),
};
const L T35[] = {
    lit("      This material is PLANE STRESS, BILINEAR, VON-MISES."),
    e("        YOUNG'S MODULUS             :", 12, 5, 1),
    e("        POISON'S RATIO              :", 12, 5, 2),
    e("        YIELD STRENGTH              :", 12, 5, 3),
    e("        SLOPE OF THE HARDENING PART :", 12, 5, 4),
};
// Adds alpha in slot 5 to the four values that T35 prints.
const L T36[] = {
    lit("      This material is PLANE STRESS, BILINEAR, DRUCKER-PRAGER."),
    e("        YOUNG'S MODULUS             :", 12, 5, 1),
    e("        POISON'S RATIO              :", 12, 5, 2),
    e("        YIELD STRENGTH              :", 12, 5, 3),
    e("        SLOPE OF THE HARDENING PART :", 12, 5, 4),
    e("        ALPHA                       :", 12, 5, 5),
};
// The units are written with a plain 2 instead of the Latin-1 byte used in the other unit tails.
const L T37[] = {
    lit("      This material is an ALUMINIUM alloy."),
    f("          CONVECTION COEFF. ON HOT  SURF.  :", 10, 2, 6, " W/m2K"),
    f("          CONVECTION COEFF. ON COLD SURF.  :", 10, 2, 7, " W/m2K"),
    f("          RELATIVE EMISSIVITY              :", 10, 2, 8),
};
// Starts at slot 2 and does not echo slot 1. The strain is labelled in percent and formatTextLine
// does no scaling, so slot 4 must hold 15 for 15 %, not 0.15.
const L T38[] = {
    lit("      This material is an ALUMINIUM alloy."),
    f("          f0    :", 12, 0, 2, " N/m\xB2"),
    f("          fu    :", 12, 0, 3, " N/m\xB2"),
    f("          eps,u :", 10, 2, 4, " %"),
    lit(""),
};
// The grain direction is written as a raw initialiser because no helper builds kind 'v'. It names
// only the first slot, 9, and formatTextLine also reads 10 and 11, so the column must reach slot
// 11. A direction of 1, 0, 0 prints as (  1.0000;  0.0000;  0.0000).
const L T39[] = {
    lit("      This material is WOOD, from EC5."),
    f("        SPECIFIC MASS OF THE MATERIAL    :", 8, 2, 3, " kg/m\xB3"),
    f("        WATER CONTENT                    :", 8, 2, 5, " %"),
    f("        CONVECTION COEFF. ON HOT  SURF.  :", 8, 2, 6, " W/m\xB2K"),
    f("        CONVECTION COEFF. ON COLD SURF.  :", 8, 2, 7, " W/m\xB2K"),
    f("        RELATIVE EMISSIVITY              :", 8, 2, 8),
    f("        RATIO OF GRAIN/TRANSV. CONDUCT.  :", 8, 2, 4),
    {"        DIRECTION OF THE GRAIN           : (", 'v', 8, 4, 9, ")"},
};
const L T40[] = {
    lit("      This material is WOOD from EC5."),
    e("        YOUNG'S MODULUS       :", 12, 5, 1),
    e("        POISON'S RATIO        :", 12, 5, 2),
    e("        COMPRESSIVE STRENGTH  :", 12, 5, 3),
    e("        TENSILE STRENGTH      :", 12, 5, 4),
};
const L T41[] = {
    lit("      This material is user defined steel."),
    lit("        The thermal properties are from EC3."),
    f("        CONVECTION COEFF. ON HOT  SURF.  :", 6, 3, 6),
    f("        CONVECTION COEFF. ON COLD SURF.  :", 6, 3, 7),
    f("        RELATIVE EMISSIVITY              :", 6, 3, 8),
};
// Slots 1 to 5 are laid out as in T20; only the heading line differs.
const L T42[] = {
    lit("      This material is user defined steel."),
    e("        YOUNG'S MODULUS :", 12, 5, 1),
    e("        POISON'S RATIO  :", 12, 5, 2),
    e("        YIELD STRENGTH  :", 12, 5, 3),
    f("        MAX. TEMPERATURE FOR REVERSIBLE BEHAVIOR:", 7, 0, 4),
    lit("        RATE OF DECREASE OF THE YIELD STRENGTH"),
    e("         FOR TEMPERATURES BEYOND THE LIMIT  :", 12, 5, 5, " N/m\xB2K"),
    lit(""),
};
const L T43[] = {
    lit("      This material is prestressing STEEL, from EC2"),
    f("        CONVECTION COEFF. ON HOT  SURF.  :", 6, 3, 6),
    f("        CONVECTION COEFF. ON COLD SURF.  :", 6, 3, 7),
    f("        RELATIVE EMISSIVITY              :", 6, 3, 8),
};
// The table reference is two adjacent literals that the compiler joins into one string, so it
// remains a single entry and a single line. A comma between them would pass lit a second argument
// and fail to compile.
const L T44[] = {
    lit("      This material is prestressing STEEL, from EC2."),
    // The fire part of Eurocode 2, cited by its part number.
    lit("         Table A.1.6. of EC2 Part"
        " 1.2. may 1993."),
    lit("         Cold worked prestressing steel."),
    e("        YOUNG'S MODULUS :", 12, 5, 1),
    e("        POISON'S RATIO  :", 12, 5, 2),
    e("        YIELD STRENGTH  :", 12, 5, 3),
    f("        MAX. TEMPERATURE FOR REVERSIBLE BEHAVIOR:", 7, 0, 4),
    lit("        RATE OF DECREASE OF THE YIELD STRENGTH"),
    e("         FOR TEMPERATURES BEYOND THE LIMIT  :", 12, 5, 5, " N/m\xB2K"),
    lit(""),
};
// This heading is indented by three spaces and that of T46 by two, unlike the six used in most
// tables; the indent is part of the literal.
const L T45[] = {
    lit("   This material is SILLICEOUS CONCRETE, from EN1992-1-1."),
    e("        YOUNG'S MODULUS      :", 12, 5, 1),
    e("        POISON'S RATIO       :", 12, 5, 2),
    e("        COMPRESSIVE STRENGTH  :", 12, 5, 3),
    e("        TENSILE STRENGTH      :", 12, 5, 4),
};
const L T46[] = {
    lit("  This material is CALCAREOUS CONCRETE, from EN1992-1-1."),
    e("        YOUNG'S MODULUS      :", 12, 5, 1),
    e("        POISON'S RATIO       :", 12, 5, 2),
    e("        COMPRESSIVE STRENGTH  :", 12, 5, 3),
    e("        TENSILE STRENGTH      :", 12, 5, 4),
};
// Same four values and slots as T35, without the plane-stress heading.
const L T47[] = {
    lit("      This material is BILINEAR."),
    e("        YOUNG'S MODULUS             :", 12, 5, 1),
    e("        POISON'S RATIO              :", 12, 5, 2),
    e("        YIELD STRENGTH              :", 12, 5, 3),
    e("        SLOPE OF THE HARDENING PART :", 12, 5, 4),
};

// Position decides the number: text n is element n - 1, so inserting a table in the middle
// renumbers all that follow. Each span takes its length from its array, so adding a line to a
// table needs no change here, but a new table needs the 47 raised. A size larger than the list
// would compile and leave empty spans at the end.
const std::array<std::span<const L>, 47> TEXTS = {
    T1,  T2,  T3,  T4,  T5,  T6,  T7,  T8,  T9,  T10, T11, T12, T13, T14, T15, T16,
    T17, T18, T19, T20, T21, T22, T23, T24, T25, T26, T27, T28, T29, T30, T31, T32,
    T33, T34, T35, T36, T37, T38, T39, T40, T41, T42, T43, T44, T45, T46, T47};

// The two empty strings are elements of their own, so the span has six entries, the last two being
// blank lines.
const char* const WARNING_EP[] = {
    "      ATTENTION !!!!",
    "      The material used here has no descending branch!",
    "      This does not comply with Eurocode recommendations!",
    "      Use only for research purposes!",
    "",
    "",
};

}  // namespace

// at() checks the index, so a number without a table throws std::out_of_range: 48 gives index 47,
// one past the end, and 0 gives -1, which converts to a huge unsigned value. The generic echo 48
// must therefore be handled before calling this.
std::span<const MatTextLine> materialText(int n) { return TEXTS.at(static_cast<std::size_t>(n - 1)); }

// The span refers to the static array, so nothing is copied and the caller must not free anything.
std::span<const char* const> noDescendingBranchWarning() { return WARNING_EP; }

// Expects the column of a single material, with a value in each slot the line names. The result
// has no line break added.
std::string formatTextLine(const MatTextLine& l, Vec1<const double> prop) {
  switch (l.kind) {
    case 'f': return l.lead + fmtF(prop(l.slot), l.w, l.d) + l.tail;
    case 'e': return l.lead + fmtE(prop(l.slot), l.w, l.d) + l.tail;
    // Three consecutive slots are printed with one shared width and precision, separated by
    // semicolons; the lead and tail supply the brackets.
    case 'v':
      return l.lead + fmtF(prop(l.slot), l.w, l.d) + ";" + fmtF(prop(l.slot + 1), l.w, l.d) + ";" +
             fmtF(prop(l.slot + 2), l.w, l.d) + l.tail;
    // The tail is ignored here, so a literal line must carry all its text in the lead. A new kind
    // letter without its own case would also land here and lose its value without any error.
    default: return l.lead;
  }
}

}  // namespace torva
