// Every refusal of the solid block: the message in the listing (its exact
// lines where the block's messages are fixed) and the fatal end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/globpar.h"
#include "frame/io.h"
#include "solid_fixture.h"

using namespace torva;
using torva::solidblk_testing::SolidStage;

namespace {

// One row of the refusal table. The pointers refer to string literals, so rows can be copied into
// the vector without owning any text.
struct ErrCase {
  // Labels the trace of a failing case and names its stage, so each row needs its own name.
  const char* name;
  // Goes into GLOBPAR.TEMPERAT. With true the element records must be followed by a FRONTIER
  // block; with false a body goes straight from the elements to NEW_MAT or SYMMETRY.
  bool thermal;
  // Number of cavities declared for the model. The rows with 1 carry a VOID block after END_FRONT,
  // or test its absence.
  int nvoid;
  // The records from NODOFSOLID on. That word is record 1, which is how the record numbers in the
  // expected messages are counted. A body may stop at the refused record, since the run ends
  // there.
  const char* body;
  // Compared character by character, so the padding counts: command words are filled with blanks
  // to ten places and numbers are set right in their columns. The mark {T.IN} stands for the path
  // of the data file, known only once the stage exists.
  const char* expect;  // text the listing must contain
};

// Elements 1..4 of a 2D model with 20 nodes, 2 materials.
#define ELEMS "NODOFSOLID\nELEM 1 1 2 3 4 1 0.0\nREPEAT 1 1 3\n"
// NODOFSOLID, ELEM and REPEAT are records 1 to 3 and FRONTIER is record 4, so the first boundary
// row is record 5. Another record put into either macro would shift the record numbers in the
// messages of the rows built on it.
#define FRONT ELEMS "FRONTIER\n"

}  // namespace

// Each row gets a stage of its own and must end fatally with its text in the listing. The checks
// do not stop the loop, so one wrong message does not hide the rows after it.
TEST(SolidMessages, EveryRefusalEndsTheRunWithItsMessage) {
  // The refused numbers follow from the records. REPEAT n i k copies the last n elements k times,
  // adding i to the nodes: after ELEM 1, REPEAT 1 1 4 reaches element 5, REPEAT 2 1 1 would copy
  // from element 1 + 1 - 2 = 0, and REPEAT 1 -1 3 turns node 1 into 0 in element 2. GELEM 4 with
  // increment 1 steps up from element 1, so node 18 becomes 19, 20 and then 21 in element 4, the
  // first above the 20 nodes of the model.
  const std::vector<ErrCase> cases = {
      {"opening", false, 0, "NODOFBEAM\n",
       " ERROR in subr. ELMSOLID.\n NODOFBEAM  COMMAND ENCOUNTERED INSTEAD OF \"NODOFSOLID.\n"},
      {"element_word", false, 0, "NODOFSOLID\nELEM 1 1 2 3 4 1 0.0\nNODE 2 1 2\n",
       " ERROR from subr. ELMSOLID.\n"
       "   \"NODE      \" command encountered instead of \"ELEM\", \"GELEM\" OR \"REPEAT\".\n"},
      {"material", false, 0, "NODOFSOLID\nELEM 1 1 2 3 4 3 0.0\n",
       " ERROR from subr. ELMSOLID.\n   A material # is found equal to     3\n"
       "   whereas it should be > 0 and <=     2\n\n"},
      {"node_typed", false, 0, "NODOFSOLID\nELEM 1 1 2 3 -1 1 0.0\n",
       " ERROR from subr. ELMSOLID.\n   A node # is found equal to    -1\n"
       "   whereas it should be >= 0 and <=    20\n   This happened in elem. #     1\n\n"},
      {"node_generated", false, 0, "NODOFSOLID\nELEM 1 1 2 3 18 1 0.0\nGELEM 4 0 0 0 0 1 0.0 1\n",
       " ERROR from subr. ELMSOLID.\n   A node # is found equal to    21\n"
       "   whereas it should be > 0 and <=    20\n   This happened in elem. #     4\n\n"},
      {"node_repeated", false, 0, "NODOFSOLID\nELEM 1 1 2 3 4 1 0.0\nREPEAT 1 -1 3\n",
       " ERROR from subr. ELMSOLID.\n   A node # is found equal to     0\n"
       "   whereas it should be > 0 and <=    20\n   This happened in elem. #     2\n\n"},
      {"elem_number_high", false, 0, "NODOFSOLID\nELEM 5 1 2 3 4 1 0.0\n",
       "   In the ELEM command, record 2 of the data file {T.IN},\n   the number 5 lies outside 1..4.\n"},
      {"elem_number_zero", false, 0, "NODOFSOLID\nELEM 0 1 2 3 4 1 0.0\n",
       "   In the ELEM command, record 2 of the data file {T.IN},\n   the number 0 lies outside 1..4.\n"},
      {"gelem_beyond", false, 0, "NODOFSOLID\nELEM 1 1 2 3 4 1 0.0\nGELEM 6 0 0 0 0 1 0.0 1\n",
       "   In the GELEM command, record 3 of the data file {T.IN},\n   the number 6 lies outside 1..4.\n"},
      {"gelem_first", false, 0, "NODOFSOLID\nGELEM 4 1 2 3 4 1 0.0 1\n",
       "GELEM line: element to generate from = none"},
      {"repeat_beyond", false, 0, "NODOFSOLID\nELEM 1 1 2 3 4 1 0.0\nREPEAT 1 1 4\n",
       "   In the REPEAT command, record 3 of the data file {T.IN},\n   the number 5 lies outside 1..4.\n"},
      {"repeat_source", false, 0, "NODOFSOLID\nELEM 1 1 2 3 4 1 0.0\nREPEAT 2 1 1\n",
       "   In the REPEAT command, record 3 of the data file {T.IN},\n   the number 0 lies outside 1..1.\n"},
      // Every element is defined once, whichever record defines it again.
      {"elem_twice", false, 0,
       "NODOFSOLID\nELEM 1 1 2 3 4 1 0.0\nELEM 1 1 2 3 4 1 0.0\nREPEAT 1 1 1\nELEM 3 1 2 3 4 1 0.0\n",
       "ELEM line: solid element = 1 is defined a second time: every element is defined once.\n"
       "   Record 3 of the file "},
      {"gelem_twice", false, 0, "NODOFSOLID\nELEM 1 1 2 3 4 1 0.0\nGELEM 1 1 2 3 4 1 0.0 0\n",
       "GELEM line: solid element = 1 is defined a second time"},
      {"repeat_twice", false, 0, "NODOFSOLID\nELEM 2 1 2 3 4 1 0.0\nELEM 1 1 2 3 4 1 0.0\nREPEAT 1 1 1\n",
       "REPEAT line: solid element = 2 is defined a second time"},
      {"node_twice", false, 0, "NODOFSOLID\nELEM 1 1 2 3 1 1 0.0\n",
       "ELEM line: element 1, node = 1 is given twice: the nodes of an element must be distinct."},
      {"newmat_element", false, 0, ELEMS "NEW_MAT 9 1\n",
       "   In the NEW_MAT command, record 4 of the data file {T.IN},\n   the number 9 lies outside 1..4.\n"},
      {"newmat_material", false, 0, ELEMS "NEW_MAT 2 0\n",
       "   In the NEW_MAT command, record 4 of the data file {T.IN},\n   the number 0 lies outside 1..2.\n"},
      {"frontier_word", true, 0, ELEMS "END_FRONT\n",
       " ERROR from subr. ELMSOLID.\n"
       "   \"END_FRONT \" command encountered instead of \"FRONTIER\" or \"NEW_MAT\".\n"},
      {"boundary_word", true, 0, FRONT "FLUXES 1 A B C D\n",
       " ERROR from subr. ELMSOLID.\n"
       "   \"  FLUXES    \" command encountered instead of \"F\", \"GF\", \"FLUX\", GFLUX\" OR "
       "\"END_FRONT\".\n"
       "   TIP: maybe you have forgotten to transform a blank line into \"END_FRONT\"\n"
       "        if your input file was created for an earlier version of TORVA.\n"},
      {"gf_after_flux", true, 0, FRONT "F 1 A NO NO NO\nFLUX 2 Q NO NO NO\nGF 4 A NO NO NO 1\n",
       " ERROR from subr. ELMSOLID.\n"
       "   The \"GF\" command cannot be found after the \"FLUX      \" command.\n"},
      {"gf_first", true, 0, FRONT "GF 4 A NO NO NO 1\n",
       "   The \"GF\" command cannot be found after the \"          \" command.\n"},
      {"gflux_after_f", true, 0, FRONT "F 1 A NO NO NO\nGFLUX 3 A NO NO NO 1\n",
       "   The \"GFLUX\" command cannot be found after the \"F         \" command.\n"},
      {"boundary_element_high", true, 0, FRONT "F 5 A NO NO NO\n",
       " ERROR: NPL NUMBER .GT. Nsolid IN FRONTIER COMMAND.\n"},
      {"boundary_element_zero", true, 0, FRONT "FLUX 0 A NO NO NO\n",
       "   In the FLUX command, record 5 of the data file {T.IN},\n   the number 0 lies outside 1..4.\n"},
      {"cavity_opening", true, 1, FRONT "END_FRONT\nELEM 1 1\nEND_VOID\n",
       " ERROR from subr. ELMSOLID.\n   \"ELEM      \" command encountered instead of \"VOID\"\n"},
      {"cavity_end", true, 1, FRONT "END_FRONT\nVOID\nELEM 1 1\nEND_SYM\n",
       " ERROR from subr. ELMSOLID.\n   \"END_SYM   \" command encountered instead of \"ENDVOID\"\n"},
      {"cavity_too_many", true, 1, FRONT "END_FRONT\nVOID\nELEM 1 1\nGELEM 4 1 1\nEND_VOID\n",
       " ERROR from subr. ELMSOLID.\n   Attempt to define   4 frontiers to a void.\n"
       "   The max. # as defined in the .IN file is  3\n"},
      {"cavity_element", true, 1, FRONT "END_FRONT\nVOID\nELEM 7 1\nEND_VOID\n",
       "   In the ELEM command, record 7 of the data file {T.IN},\n   the number 7 lies outside 1..4.\n"},
      {"cavity_face", true, 1, FRONT "END_FRONT\nVOID\nELEM 2 5\nEND_VOID\n",
       "   In the ELEM command, record 7 of the data file {T.IN},\n   the number 5 lies outside 1..4.\n"},
      {"cavity_gelem_first", true, 1, FRONT "END_FRONT\nVOID\nGELEM 3 1 1\nEND_VOID\n",
       "GELEM line: element to generate from = none"},
      {"symmetry_opening", false, 0, ELEMS "ENDSYM\n",
       " ERROR in subr. ELMSOLID.\n"
       "   \"ENDSYM    \" command encountered instead of \"SYMMETRY\"or \"END_SYM\".\n"},
      {"seventh_axis", false, 0,
       ELEMS "SYMMETRY\nREALSYM 1 2\nREALSYM 1 2\nREALSYM 1 2\nREALSYM 1 2\nREALSYM 1 2\n"
             "REALSYM 1 2\nREALSYM 1 2\nEND_SYM\n",
       "  ERROR IN ELMSOLID. MORE THAN 6 SYM. AXES\n"},
      {"realsym_node", false, 0, ELEMS "SYMMETRY\nREALSYM 1 21\nEND_SYM\n",
       "   In the REALSYM command, record 5 of the data file {T.IN},\n   the number 21 lies outside 1..20.\n"},
      {"symvoid_no_cavity", false, 0, ELEMS "SYMMETRY\nSYMVOID 1 2 1\nEND_SYM\n",
       "\n ERROR from subr. ELMSOLID.\n   In the command 'SYMVOID',   NOVOID is equal to     1\n"
       "   whereas it should be > 0 and not bigger than   0.\n"},
      {"symvoid_fifth", true, 1,
       FRONT "END_FRONT\nVOID\nELEM 1 1\nEND_VOID\nSYMMETRY\nSYMVOID 1 2 1\nSYMVOID 1 2 1\n"
             "SYMVOID 1 2 1\nSYMVOID 1 2 1\nSYMVOID 1 2 1\nEND_SYM\n",
       "   In the SYMVOID command, record 14 of the data file {T.IN},\n   the number 5 lies outside 1..4.\n"},
      {"symvoid_node", true, 1,
       FRONT "END_FRONT\nVOID\nELEM 1 1\nEND_VOID\nSYMMETRY\nSYMVOID 0 2 1\nEND_SYM\n",
       "   In the SYMVOID command, record 10 of the data file {T.IN},\n   the number 0 lies outside 1..20.\n"},
      {"symmetry_word", false, 0, ELEMS "SYMMETRY\nXSYM\nEND_SYM\n",
       " ERROR in subr. ELMSOLID.\n"
       " Unauthorized command between \"SYMMETRY\" and \"END_SYM\". COMMAND: XSYM      \n"},
      // Only the fourth node of a 2D element may be empty (a triangle): a 0
      // among the first three would make the element use a node that does
      // not exist.
      {"node_typed_empty_corner", false, 0, "NODOFSOLID\nELEM 1 1 2 0 4 1 0.0\n",
       " ERROR from subr. ELMSOLID.\n   A node # is found equal to     0\n"
       "   whereas it should be > 0 and <=    20\n   This happened in elem. #     1\n\n"},
      {"node_gelem_plain_empty_corner", false, 0, "NODOFSOLID\nGELEM 2 0 5 6 7 1 0.0 0\n",
       " ERROR from subr. ELMSOLID.\n   A node # is found equal to     0\n"
       "   whereas it should be > 0 and <=    20\n   This happened in elem. #     2\n\n"},
      // Copies and generations start from elements that exist: element 4 would
      // be a copy of element 2, which no record has defined yet.
      {"repeat_undefined_source", false, 0,
       "NODOFSOLID\nELEM 3 1 2 3 4 1 0.0\nREPEAT 2 1 1\nELEM 1 1 2 3 4 1 0.0\n"
       "ELEM 2 1 2 3 4 1 0.0\n",
       "REPEAT line: element # copied = 2 has not been defined yet."},
      // GELEM 1 is not above the previous element: it defines nothing but
      // becomes the previous element, which the next GELEM cannot start from.
      {"gelem_undefined_previous", false, 0,
       "NODOFSOLID\nELEM 3 1 2 3 4 1 0.0\nGELEM 1 0 0 0 0 1 0.0 1\nGELEM 2 0 0 0 0 1 0.0 1\n"
       "ELEM 1 1 2 3 4 1 0.0\nELEM 4 1 2 3 4 1 0.0\n",
       "GELEM line: element to generate from = 1 has not been defined yet."},
  };
  // GLOBPAR is shared by all the cases, so the dimensions and the thermal flag are set anew on
  // every pass, before the data file is opened and read.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SolidStage st(c.name);
    // Two dimensions, 20 nodes, 4 elements and 2 materials: the upper limits quoted in the
    // messages. A model with a cavity allows it 3 frontiers, which cavity_too_many exceeds with
    // its fourth.
    SolidStage::dims(2, 20, 4, 2, c.nvoid, c.nvoid > 0 ? 3 : 0);
    // Assigned in every case, false included, so that a thermal row cannot leave its flag to the
    // next one.
    GLOBPAR.TEMPERAT = c.thermal;
    st.open(c.body);
    // Expects the fatal end and gives back the listing to be searched.
    const std::string out = st.runFatal();
    // Messages that name the data file name it as it was opened.
    std::string expect = c.expect;
    // Only the first mark is replaced, which is enough because no row holds more than one. The 6
    // is the length of {T.IN} and must change with it.
    if (const auto at = expect.find("{T.IN}"); at != std::string::npos)
      expect.replace(at, 6, st.file("T.IN").string());
    // A search and not a comparison: the listing also holds what was echoed before the refusal,
    // and several rows give only the part of the message that matters.
    EXPECT_NE(out.find(expect), std::string::npos) << "listing:\n" << out;
  }
}

TEST(SolidMessages, ThreeDimensionalElementsNeedTheirSixOrEightNodes) {
  // A prism leaves positions 7 and 8 empty; a brick needs all eight. Node 0 in
  // position 8 of a brick, or in any of the first six, is refused.
  struct Case {
    const char* name;
    const char* elem;
    // Chooses between a run that must come through and one that must end with the node message.
    bool ok;
  };
  // With 7 given and 8 empty the element is neither a prism nor a brick, so the zero is refused;
  // the last case fails already at position 6, which both shapes need.
  for (const Case& c : {Case{"prism", "ELEM 1 1 2 3 4 5 6 0 0 1 0.0\n", true},
                        Case{"brick", "ELEM 1 1 2 3 4 5 6 7 8 1 0.0\n", true},
                        Case{"brick_no_eighth", "ELEM 1 1 2 3 4 5 6 7 0 1 0.0\n", false},
                        Case{"prism_no_sixth", "ELEM 1 1 2 3 4 5 0 0 0 1 0.0\n", false}}) {
    SCOPED_TRACE(c.name);
    SolidStage st(std::string("nodes3d_") + c.name);
    // One element on 8 nodes, so the brick uses every node and the limit in the message is 8.
    SolidStage::dims(3, 8, 1, 1);
    // END_SYM directly after the elements closes the block without a SYMMETRY part.
    st.open(std::string("NODOFSOLID\n") + c.elem + "END_SYM\n");
    if (c.ok) {
      st.run();
    } else {
      // All three lines are needed: the lower limit must read > 0, not the >= 0 that applies where
      // an empty position is allowed.
      EXPECT_NE(st.runFatal().find("   A node # is found equal to     0\n"
                                   "   whereas it should be > 0 and <=     8\n"
                                   "   This happened in elem. #     1\n\n"),
                std::string::npos);
    }
  }
}

TEST(SolidMessages, AHundredFunctionNamesAndNoMore) {
  // 25 elements x 4 faces = 100 distinct names are accepted; one more is not.
  std::string recs;
  for (int e = 1; e <= 25; ++e) {
    recs += "F " + std::to_string(e);
    // Four new names per element: element 1 gets T1 to T4 and element 25 gets 4 * 24 + 1 = 97 to
    // 100, so no name occurs twice in these rows.
    for (int i = 1; i <= 4; ++i) recs += " T" + std::to_string(4 * (e - 1) + i);
    recs += "\n";
  }
  {
    SolidStage st("hundred");
    // Element 26 is kept free of the generated rows; it carries the one that tests the limit.
    SolidStage::dims(2, 20, 26, 1);
    GLOBPAR.TEMPERAT = true;
    // REPEAT 1 0 25 makes elements 2 to 26 on the same four nodes, as only their number matters
    // here. The row of element 26 uses T1 and T100 again: known names must be found in the full
    // table, not added to it.
    st.open("NODOFSOLID\nELEM 1 1 2 3 4 1 0.0\nREPEAT 1 0 25\nFRONTIER\n" + recs +
            "F 26 T1 T100 NO NO\nEND_FRONT\nEND_SYM\n");
    st.run();
    // The hundredth name sits in the last place, counted from 0, and is filled with blanks to ten
    // characters.
    EXPECT_EQ(st.FCTFRONT[99], "T100      ");
    // Face 2 of element 26 was given T100. The stored number counts from 1, so it is 100 where the
    // index above is 99.
    EXPECT_EQ(st.front(2, 26), 100);
  }
  {
    SolidStage st("hundredone");
    SolidStage::dims(2, 20, 26, 1);
    GLOBPAR.TEMPERAT = true;
    // The same full table, but element 26 now brings T101, a name that is not in it.
    st.open("NODOFSOLID\nELEM 1 1 2 3 4 1 0.0\nREPEAT 1 0 25\nFRONTIER\n" + recs +
            "FLUX 1 Q1 NO NO NO\nF 26 T101 NO NO NO\nEND_FRONT\nEND_SYM\n");
    const std::string out = st.runFatal();
    EXPECT_NE(out.find("  ERROR. There should not be more than 100 different temperature functions.\n"),
              std::string::npos)
        << out;
  }
}

TEST(SolidMessages, StaticRunOpensTheSolidTemperatureFile) {
  // The file follows the beam and shell files: with NSECTFILE = 2 on entry it
  // goes on unit 18 and is left after its HOT record ("cold" is not the end).
  // File names are at most 20 characters: the stage's directory is the
  // working directory.
  SolidStage st("static");
  SolidStage::dims(3, 8, 1, 1);
  // With STATIC set, the record after NODOFSOLID is the name of the temperature file and the
  // elements start one record later.
  GLOBPAR.STATIC = true;
  // A title, a word that is not HOT and an empty record come first, so the search for HOT has to
  // pass over all three.
  st.writeFile("solid.tem", "title\ncold\n\n       HOT\n TIME=  60.\n");
  st.open("NODOFSOLID\nsolid.tem\nELEM 1 1 2 3 4 5 6 7 8 1 0.0\nEND_SYM\n");
  // Set before the run, because the unit is 16 plus this count: 2 gives unit 18, and the count
  // then goes up to 3.
  st.NSECTFILE = 2;
  st.run();
  EXPECT_EQ(st.NSECTFILE, 3);
  // An assertion, since the next line reads from unit 18 and makes sense only if it is open for
  // input.
  ASSERT_TRUE(UNITS.isInput(18));
  // The next word must be the one right after HOT. Any other would mean that the file was left too
  // early or that part of the first time block was already consumed.
  EXPECT_EQ(UNITS.in(18).readWord("next"), "TIME=     ");

  SolidStage bad("static_eof");
  SolidStage::dims(3, 8, 1, 1);
  GLOBPAR.STATIC = true;
  // This file ends without a HOT record, so the search runs into its end and must stop the run
  // instead of going on.
  bad.writeFile("solid.tem", "title\ncold\n");
  bad.open("NODOFSOLID\nsolid.tem\nELEM 1 1 2 3 4 5 6 7 8 1 0.0\n");
  EXPECT_NE(bad.runFatal().find(" ERROR from ELMSOLID.\n End Of File Encountered.\n"),
            std::string::npos);
}

TEST(SolidMessages, MissingSolidTemperatureFile) {
  SolidStage st("static_missing");
  SolidStage::dims(3, 8, 1, 1);
  GLOBPAR.STATIC = true;
  // No file of this name is written in the stage. The message shows the name filled with blanks to
  // 20 characters, the longest name allowed.
  st.open("NODOFSOLID\nnofile.tem\nELEM 1 1 2 3 4 5 6 7 8 1 0.0\n");
  EXPECT_NE(st.runFatal().find(
                " IN ELMSOLID, ERROR IN THE OPENING OF THE FILE:nofile.tem          \n"),
            std::string::npos);
}

TEST(SolidMessages, TorsionRunWritesTheHeadOnUnitFive) {
  // Torsion: no boundary block; two axes make four fibres per element.
  const char* body =
      "NODOFSOLID\nELEM 1 1 2 3 4 1 0.0\nREPEAT 1 1 2\n"
      "SYMMETRY\nREALSYM 1 2\nREALSYM 1 3\nEND_SYM\n";
  {
    SolidStage st("torsion");
    // Three elements: ELEM gives the first and REPEAT 1 1 2 the other two. With four fibres each
    // this makes the 12 in the head.
    SolidStage::dims(2, 20, 3, 1);
    GLOBPAR.TORSION = true;
    // The second argument decides whether unit 5, which receives the head, is open before the run.
    st.open(body, true);
    // Different values in the places that are printed show up any mix-up: -1.5 and 2.0 must come
    // out as YC_ZC, and 1234.56 as the second NODELINE value, rounded to 0.1235E+04.
    st.SECTBEAM = {0.0, -1.5, 2.0, 0.0, 0.0, 1234.56};
    st.run();
    // The two REALSYM records leave 3 here, not 2.
    EXPECT_EQ(st.NSYMAXES, 3);
    // Equality, not a search: the block writes these four records to unit 5 and nothing else.
    EXPECT_EQ(st.tem(),
              "  NFIBERBEAM    12\n"
              "      FIBERS\n"
              "  NODELINE  0.0000E+00  0.1235E+04\n"
              "     YC_ZC -0.1500E+01  0.2000E+01\n");
  }
  {
    SolidStage st("torsion_nounit5");
    SolidStage::dims(2, 20, 3, 1);
    GLOBPAR.TORSION = true;
    // Same body and flags as above; only unit 5 is left closed, so the refusal can come from
    // nothing else.
    st.open(body, false);
    EXPECT_NE(st.runFatal().find("   The temperature file of the section is not open on unit 5:\n"),
              std::string::npos);
  }
}
