/*
 * Runs ELMSHELL, the reader of the shell element block, on small data and section files written by
 * each test. A test first sets the sizes in GLOBPAR through model(), then builds a ShellStore,
 * which allocates its arrays from those sizes, and hands ELMSHELL views of them. Results are
 * checked in three places: the echoed listing, the filled arrays, and the state of UNITS, meaning
 * which section files stay open and how far they were read. Refused input goes through
 * fatalListing, whose text is searched for the expected message. GLOBPAR and UNITS are shared
 * state, so tests that loop over several cases reset both before each one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "blockfixture.h"
#include "reader/elmshell.h"
#include "frame/sectfile.h"

using namespace torva;
using namespace torva::testing_blocks;

namespace {

// Owns the storage behind the array arguments of ELMSHELL. The views point into these vectors, so
// a test may read results either from the vectors or from a fresh views() call, and the store must
// outlive the call.
struct ShellStore {
  int ngeo, nshell, nnode, nrb, npos;
  std::vector<int32_t> IWORK, TYPESHELL, NODSHELL, MATSHELL, numberofposition, NDDL;
  std::vector<double> TEMPSHELL, GEOSHELL;
  std::vector<std::string> TEMPSHELLKIND;
  // Sizes are copied from GLOBPAR at construction, so model() has to run first; a later change of
  // GLOBPAR does not resize anything. With NSHELL = 0 the element arrays are simply empty.
  ShellStore()
      : ngeo(GLOBPAR.NGEOSHELL), nshell(GLOBPAR.NSHELL), nnode(GLOBPAR.NNODE), nrb(GLOBPAR.NREBARMAX),
        npos(GLOBPAR.numbermaxofposition) {
    IWORK.assign(128, 99);  // what an earlier reader left there
    TYPESHELL.assign(nshell, 0);
    NODSHELL.assign(4 * nshell, 0);
    // Columns per section type: the global slab material, the number of rebar layers, then one
    // material per layer, hence 2 + nrb.
    MATSHELL.assign(ngeo * (2 + nrb), 0);
    // -7 can't be a real count, so a type whose positions were never read is told apart from one
    // that was filled.
    numberofposition.assign(ngeo, -7);
    // Six degrees of freedom is what a shell element needs at each node; a test lowers one entry
    // to provoke the refusal.
    NDDL.assign(nnode, 6);
    TEMPSHELL.assign(npos * 5 * ngeo, 0.0);
    // Column 1 is the thickness, followed by section, level and angle for each layer. Layer i
    // starts at column 3i - 1, so the angle of layer 2 sits in column 7.
    GEOSHELL.assign(ngeo * (1 + 3 * nrb), 0.0);
    TEMPSHELLKIND.assign(ngeo, std::string(10, ' '));
  }
  // Wraps the vectors without copying them. The order must match the members of ShellBlockArrays,
  // since the braces fill them by position; the last one is left as an empty view.
  ShellBlockArrays views() {
    return {Vec1<int32_t>(IWORK.data(), 128),
            Vec1<int32_t>(TYPESHELL.data(), nshell),
            Mat2<int32_t>(NODSHELL.data(), 4, nshell),
            Mat3<double>(TEMPSHELL.data(), npos, 5, ngeo),
            Mat2<double>(GEOSHELL.data(), ngeo, 1 + 3 * nrb),
            Mat2<int32_t>(MATSHELL.data(), ngeo, 2 + nrb),
            Vec1<int32_t>(numberofposition.data(), ngeo),
            Vec1<std::string>(TEMPSHELLKIND.data(), ngeo),
            Vec1<int32_t>(NDDL.data(), nnode),
            Mat2<const double>()};
  }
  // Node p of element e, both counted from 1, with the four nodes of an element stored together:
  // node(2, 3) reads index 1 + 4 * 2 = 9.
  int node(int p, int e) const { return NODSHELL[(p - 1) + 4 * (e - 1)]; }
};

const std::string BLANK10(10, ' ');

// A 100 mm slab with two orthogonal rebar layers, heated: the description
// written by the user in front of the positions of the thermal run.
const char* SLAB_TSH =
    "Slab 100 mm, two rebar layers\n"
    "written by hand\n"
    "\n"
    "THICKNESS 0.1\n"
    "MATERIAL 2\n"
    "REBARS 2\n"
    "MATERIAL 1\n"
    "SECTION 0.000393\n"
    "LEVEL -0.03\n"
    "ANGLE 0\n"
    "MATERIAL 1\n"
    "SECTION 0.000393\n"
    "LEVEL 0.03\n"
    "ANGLE 90\n"
    "       HOT\n"
    " POSITIONS OF THE NODES.\n"
    " =======================\n"
    " NUMBER OF POSITIONS:   6\n"
    " -0.5000E-01 -0.3000E-01 -0.1000E-01  0.1000E-01  0.3000E-01  0.5000E-01\n"
    " TIME=  0.0000E+00\n";

class ElmShell : public BlockFixture {
 protected:
  // Sets the sizes that the reader checks its input against. NMAT = 3 and NREBARMAX = 2 are the
  // limits the error cases step over by one. numbermaxofposition isn't set here and keeps the
  // value it already has.
  static void model(int nshell, int ngeo, int nnode) {
    GLOBPAR.NDIM = 3;
    GLOBPAR.NNODE = nnode;
    GLOBPAR.NSHELL = nshell;
    GLOBPAR.NGEOSHELL = ngeo;
    GLOBPAR.NNODESHELL = 4;
    GLOBPAR.NREBARMAX = 2;
    GLOBPAR.NMAT = 3;
    GLOBPAR.STATIC = true;
  }
};

TEST_F(ElmShell, HeatedTypeWithRebarsEchoesAndFills) {
  // Four elements on a grid of 3 by 3 nodes, with a single section type.
  model(4, 1, 9);
  writeFile("slab.tsh", SLAB_TSH);
  // ELEM 1 has nodes 1 2 5 4. GELEM 2 adds the increment 1, giving 2 3 6 5; its own zero nodes and
  // type 7 are ignored, or type 7 would be refused with only one type present. REPEAT 2 3 1 copies
  // the last two elements with 3 added to the nodes, giving 4 5 8 7 and 5 6 9 8. That makes NSHELL
  // = 4 elements, so NEXT must remain unread.
  openData(
      "NODOFSHELL\n"
      "slab.tsh\n"
      "TRANSLATE 2 3\n"
      "TRANSLATE 1 1\n"
      "END_TRANS\n"
      "ELEM 1 1 2 5 4 1\n"
      "GELEM 2 0 0 0 0 7 1\n"
      "REPEAT 2 3 1\n"
      "NEXT\n");
  ShellStore s;
  int32_t nsect = 0;
  ELMSHELL(nsect, s.views(), BLANK10);
  EXPECT_EQ(listing(),
            lines({"", " SHELL ELEMENTS.", " ---------------", "", "", "",
                   "   GROUP OF GEOM. PROP. 1  FILENAME : slab.tsh            ",
                   "   ====================    ========",
                   "",
                   "   IN THIS SHELL TYPE, THICKNESS          :  0.100",
                   "                       GLOBAL MAT. NUMBER :  3",
                   "                       # OF REBARS LAYERS :  2",
                   "",
                   " RE-BARS LAYER # :  1",
                   "   THIS LAYER HAS THE GLOBAL MAT. #  :  1",
                   "   CROSS SECTION PER UNIT LENGTH    : 0.3930E-03",
                   "   LOCAL Z CO-ORDINATE              :-0.3000E-01",
                   "     ANGLE BETWEEN THIS LAYER AND THE LOCAL x AXIS :    0.00 DEGREES.",
                   "",
                   " RE-BARS LAYER # :  2",
                   "   THIS LAYER HAS THE GLOBAL MAT. #  :  1",
                   "   CROSS SECTION PER UNIT LENGTH    : 0.3930E-03",
                   "   LOCAL Z CO-ORDINATE              : 0.3000E-01",
                   "     ANGLE BETWEEN THIS LAYER AND THE LOCAL x AXIS :   90.00 DEGREES.",
                   " THERE ARE    6 # OF POSITIONS.",
                   "",
                   " The positions where the temperature has been calculated are:",
                   "     -0.0500     -0.0300     -0.0100      0.0100      0.0300",
                   "      0.0500",
                   "",
                   "  ELEM.    N1    N2    N3    N4   TYPE",
                   "    1       1     2     5     4     1",
                   "    2       2     3     6     5     1",
                   "    3       4     5     8     7     1",
                   "    4       5     6     9     8     1"}));
  auto v = s.views();
  // nsect counts section files over all element kinds and grows by one for each shell type read
  // here.
  EXPECT_EQ(nsect, 1);
  EXPECT_DOUBLE_EQ(v.GEOSHELL(1, 1), 0.1);
  EXPECT_DOUBLE_EQ(v.GEOSHELL(1, 2), 0.000393);
  EXPECT_DOUBLE_EQ(v.GEOSHELL(1, 3), -0.03);
  EXPECT_EQ(v.GEOSHELL(1, 4), 0.0);
  // Compared exactly, so even a last-bit change in the degree to radian conversion fails.
  EXPECT_EQ(v.GEOSHELL(1, 7), 1.5707963267948966);  // 90 degrees
  // The file says MATERIAL 2 and TRANSLATE 2 3 maps it to global material 3. The layers use local
  // material 1, mapped to 1.
  EXPECT_EQ(v.MATSHELL(1, 1), 3);
  EXPECT_EQ(v.MATSHELL(1, 2), 2);
  EXPECT_EQ(v.MATSHELL(1, 3), 1);
  EXPECT_EQ(v.MATSHELL(1, 4), 1);
  EXPECT_EQ(v.TEMPSHELLKIND(1), "HOT       ");
  EXPECT_EQ(v.numberofposition(1), 6);
  // The fifth column holds the through-thickness position. Columns 1 to 4 are not filled by this
  // reader and keep their initial zero.
  EXPECT_DOUBLE_EQ(v.TEMPSHELL(6, 5, 1), 0.05);
  EXPECT_EQ(v.TEMPSHELL(6, 4, 1), 0.0);
  // The unit of a section file is 15 plus its running number nsect, here 15 + 1.
  ASSERT_TRUE(UNITS.isOpen(16));
  EXPECT_EQ(UNITS.in(16).position(), 19u);  // after the last position, before TIME=
  // The next word in the data file is still NEXT, which shows that the block ended on the element
  // count without consuming a further record.
  EXPECT_EQ(UNITS.in(UNIT_DATA).readWord("next"), "NEXT      ");
}

// Units and positions for every origin word a shell section file may carry,
// counted on from the beam types before.
TEST_F(ElmShell, OriginWordsDecideWhichUnitsStayOpen) {
  // One element is enough, because all four section types are read before the element lines.
  model(1, 4, 4);
  const char* words[] = {"HOT", "COLD", "HASEMI", "TUserShell"};
  std::string data = "NODOFSHELL\n";
  for (int k = 0; k < 4; ++k) {
    std::string name = "s";
    name += std::to_string(k + 1);
    name += ".tsh";
    std::string body = "\nTHICKNESS 0.2\nMATERIAL 1\nREBARS 0\n";
    body += originRecord(words[k]);
    body += "\n POSITIONS OF THE NODES.\n =======================\n NUMBER OF POSITIONS:   2\n";
    body += " -0.1000E+00  0.1000E+00\n TIME= 0\n";
    writeFile(name, body);
    data += name + "\nTRANSLATE 1 2\nEND_TRANS\n";
  }
  data += "ELEM 1 1 2 3 4 4\n";
  openData(data);
  ShellStore s;
  // Two sections are taken as already read, so the four types get numbers 3 to 6 and units 18 to
  // 21.
  int32_t nsect = 2;
  ELMSHELL(nsect, s.views(), BLANK10);
  EXPECT_EQ(nsect, 6);
  auto v = s.views();
  ASSERT_TRUE(UNITS.isOpen(18));
  EXPECT_EQ(UNITS.in(18).position(), 9u);  // HOT: after the positions
  EXPECT_FALSE(UNITS.isOpen(19));          // COLD
  EXPECT_FALSE(UNITS.isOpen(20));          // HASEMI: positions read, then closed
  ASSERT_TRUE(UNITS.isOpen(21));
  EXPECT_EQ(UNITS.in(21).position(), 5u);  // TUserShell: after the origin word
  EXPECT_EQ(v.numberofposition(1), 2);
  EXPECT_EQ(v.numberofposition(2), -7);  // COLD: not touched
  EXPECT_EQ(v.numberofposition(3), 2);
  EXPECT_EQ(v.numberofposition(4), -7);
  EXPECT_EQ(v.TEMPSHELLKIND(2), "COLD      ");
  EXPECT_EQ(v.TEMPSHELLKIND(4), "TUserShell");
  // Each file names local material 1 and each TRANSLATE line maps it to 2.
  EXPECT_EQ(v.MATSHELL(3, 1), 2);
}

// NSHELL = 0 alone makes the reader return at once, even with a section type declared. The record
// X would be refused as a wrong command if it were read, and nsect must come back unchanged.
TEST_F(ElmShell, NoShellsReadsNothing) {
  model(0, 1, 4);
  openData("X\n");
  ShellStore s;
  int32_t nsect = 3;
  ELMSHELL(nsect, s.views(), BLANK10);
  EXPECT_EQ(nsect, 3);
  EXPECT_EQ(listing(), "");
}

TEST_F(ElmShell, GenerationTable) {
  struct Case {
    int nshell;
    const char* lines;
    std::vector<std::vector<int>> nodes;
    std::vector<int> types;
  };
  // The first and last cases define the highest element number before the lower ones. They show
  // that the block ends on how many elements are defined, not on reaching number NSHELL.
  const Case cases[] = {
      // GELEM after element 5, inc 1: nodes of 5 plus 1, 2, 3; the type of 5, not of the line.
      {8, "ELEM 5 1 2 12 11 2\nGELEM 8 1 1 1 1 1 1\nELEM 1 1 2 3 4 1\nELEM 2 1 2 3 4 1\nELEM 3 1 2 3 4 1\nELEM 4 1 2 3 4 1\n",
       {{1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 12, 11}, {2, 3, 13, 12}, {3, 4, 14, 13},
        {4, 5, 15, 14}},
       {1, 1, 1, 1, 2, 2, 2, 2}},
      // REPEAT 2 10 1 after elements 1 to 4: elements 5, 6 from 3, 4 plus 10.
      {6, "ELEM 1 1 2 12 11 1\nGELEM 4 1 1 1 1 1 1\nREPEAT 2 10 1\n",
       {{1, 2, 12, 11}, {2, 3, 13, 12}, {3, 4, 14, 13}, {4, 5, 15, 14}, {13, 14, 24, 23}, {14, 15, 25, 24}},
       {1, 1, 1, 1, 1, 1}},
      // REPEAT numbers on from the last element number; the count ends the block at NSHELL or above.
      {3, "ELEM 2 1 2 12 11 2\nREPEAT 1 1 1\nELEM 1 5 6 16 15 1\n",
       {{5, 6, 16, 15}, {1, 2, 12, 11}, {2, 3, 13, 12}}, {1, 2, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    // All cases run inside one test body, so sizes and open units from the case before must be
    // cleared before model() sets the new ones.
    initGlobPar();
    UNITS.closeAll();
    // 30 nodes leave room for the highest generated node in the table, 14 + 10 + 1 = 25, so the
    // node limit never interferes.
    model(c.nshell, 2, 30);
    writeFile("c.tsh", "\nTHICKNESS 0.2\nMATERIAL 1\nREBARS 0\nCOLD\n");
    // Both section types read this same file. Two types are needed because some elements refer to
    // type 2.
    openData("NODOFSHELL\nc.tsh\nTRANSLATE 1 1\nEND_TRANS\nc.tsh\nTRANSLATE 1 1\nEND_TRANS\n" +
             std::string(c.lines));
    ShellStore s;
    int32_t nsect = 0;
    ELMSHELL(nsect, s.views(), BLANK10);
    for (int e = 1; e <= c.nshell; ++e) {
      for (int p = 1; p <= 4; ++p) EXPECT_EQ(s.node(p, e), c.nodes[e - 1][p - 1]) << "element " << e;
      EXPECT_EQ(s.TYPESHELL[e - 1], c.types[e - 1]) << "element " << e;
    }
  }
}

TEST_F(ElmShell, ErrorMessages) {
  struct Case {
    std::string data;
    std::string tsh;
    std::string expected;
  };
  // These are four records, so the first element command appended to head is record 5, the number
  // quoted in the range messages.
  const std::string head = "NODOFSHELL\na.tsh\nTRANSLATE 1 1\nEND_TRANS\n";
  const std::string cold = "\nTHICKNESS 0.2\nMATERIAL 1\nREBARS 0\nCOLD\n";
  // One more than the 131 positions allowed. No position values follow, since the count itself
  // must be refused.
  std::string positions132 = "\nTHICKNESS 0.2\nMATERIAL 1\nREBARS 0\nHOT\n NUMBER OF POSITIONS: 132\n";
  // Each row breaks one rule under NSHELL = 2, NNODE = 8 and a single section type. In the GELEM
  // row, nodes 1 2 4 5 plus 4 give 5 6 8 9, and 9 is over the limit. REPEAT 1 1 2 makes two copies
  // of element 1, numbered 2 and 3, and 3 is too many. A REPEAT with nothing before it meets the
  // empty range 1..0.
  const Case cases[] = {
      {"NODOFSHEL\n", "", lines({" ERROR from subr. ELEMSHELL.",
                                 "   NODOFSHEL  command encountered instead of 'NODOFSHELL'."})},
      {"NODOFSHELL\na.tsh\nTRANSLATE 1 4\n", "",
       lines({" ERROR from subr. ELMSHELL in the TRANSLATE command.", "   The global material number is      =  4",
              "   It should not be greater than NMAT =  3"})},
      {"NODOFSHELL\na.tsh\nTRANSLATION 1 1\n", "",
       lines({" ERROR from subr. ELEMSHELL.", "   TRANSLATIO command encountered instead of 'END_TRANS'."})},
      {"NODOFSHELL\nnone.tsh\nEND_TRANS\n", "",
       lines({" ERROR from subr. ELEMSHELL.", "   Impossible to open the file \"none.tsh            \"."})},
      // Without the blank record the description is passed over and THICKNESS is not found.
      {head, "THICKNESS 0.2\nMATERIAL 1\nREBARS 0\n\nHOT\n",
       lines({" ERROR from subr. ELEMSHELL.", "   HOT        command encountered instead of 'THICKNESS'."})},
      {head, "\nTHICKNESS 0.2\nMATERIALS 1\n",
       lines({" ERROR from subr. ELEMSHELL.", "   MATERIALS  command encountered instead of 'MATERIAL'."})},
      {head, "\nTHICKNESS 0.2\nMATERIAL 1\nREBAR 0\n",
       lines({" ERROR from subr. ELEMSHELL.", "   REBAR      command encountered instead of 'REBARS'."})},
      {head, "\nTHICKNESS 0.2\nMATERIAL 1\nREBARS 3\n",
       lines({" ERROR from subr. ELMSHELL.", "  There are   3 bars", "  in the shell section type   1",
              "  whereas only   2 bar(s) has been declared in the .IN file.", "  Modify NREBARMAX in the .IN file."})},
      {head, "\nTHICKNESS 0.2\nMATERIAL 1\nREBARS 1\nMATERIAL 1\nSECTIONS 1\n",
       lines({" ERROR from subr. ELEMSHELL.", "   SECTIONS   command encountered instead of 'SECTION'."})},
      {head, "\nTHICKNESS 0.2\nMATERIAL 1\nREBARS 1\nMATERIAL 1\nSECTION 1\nLEVELS 1\n",
       lines({" ERROR from subr. ELEMSHELL.", "   LEVELS     command encountered instead of 'LEVEL'."})},
      {head, "\nTHICKNESS 0.2\nMATERIAL 1\nREBARS 1\nMATERIAL 1\nSECTION 1\nLEVEL 1\nANGLES 1\n",
       lines({" ERROR from subr. ELEMSHELL.", "   ANGLES     command encountered instead of \"ANGLE\"."})},
      // CFD is not an origin word of a shell section file.
      {head, "\nTHICKNESS 0.2\nMATERIAL 1\nREBARS 0\n       CFD\n NUMBER OF POSITIONS: 1\n 0.\n",
       lines({" ERROR from subr. ELEMSHELL.", "   The End Of File has been reached in file a.tsh               ",
              "   HOT, COLD, HASEMI or TuserShell was expected."})},
      {head, positions132,
       lines({" ERROR from subr. ELMSHELL.", "   numberofposition(ngs) > numbermaxofposition",
              "                     132 >  131", "   Reduce the number of elements on the thickness of the shell",
              "   for the thermal calculation."})},
      // Untranslated local material: refused, whatever an earlier type mapped.
      {"NODOFSHELL\na.tsh\nTRANSLATE 2 1\nEND_TRANS\n", cold,
       "   MATERIAL line: local material number = 1 has no TRANSLATE line in this section type.\n"},
      {head + "ELEMENT 1\n", cold,
       lines({" ERROR from subr. ELEMSHELL.", "   ELEMENT    command encountered instead of 'ELEM', 'GELEM' or 'REPEAT'."})},
      {head + "ELEM 1 1 2 3 4 2\n", cold,
       lines({" ERROR from subr. ELEMSHELL", "   The element   1 has the section type:  2", "   This is not valid."})},
      {head + "ELEM 3 1 2 3 4 1\n", cold,
       lines({" ERROR from subr. ELEMSHELL.", "   SHELL element # =     3 > NSHELL =     2",
              "   Change NSHELL or verify the SHELL elements in T.IN"})},
      {head + "ELEM 1 1 2 3 9 1\n", cold,
       lines({" ERROR from subr. ELEMSHELL.", "   The element #   1 has a node # =    9 which is larger than NNODE =    8"})},
      {head + "ELEM 1 1 2 4 5 1\nGELEM 2 1 1 1 1 1 4\n", cold,
       lines({" ERROR from subr. ELEMSHELL.", "   The element #   2 has a node # =    9 which is larger than NNODE =    8"})},
      {head + "ELEM 1 1 2 3 4 1\nREPEAT 1 1 2\n", cold,
       lines({" ERROR from subr. ELEMSHELL.", "   SHELL element # =     3 > NSHELL =     2",
              "   Change NSHELL or verify the SHELL elements in T.IN"})},
      {head + "ELEM 0 1 2 3 4 1\n", cold, "   In the ELEM command, record 5 of the data file T.IN,\n   the number 0 lies outside 1..2.\n"},
      {head + "ELEM 1 1 2 0 4 1\n", cold, "   In the ELEM command, record 5 of the data file T.IN,\n   the number 0 lies outside 1..8.\n"},
      {head + "ELEM 1 1 2 3 7 1\n", cold,
       "   ELEM line: element 1, node = 7 has 3 degree(s) of freedom, the element needs 6.\n"},
      {head + "REPEAT 1 1 1\n", cold, "   In the REPEAT command, record 5 of the data file T.IN,\n   the number 0 lies outside 1..0.\n"},
      {head + "ELEM 1 1 2 3 4 1\nELEM 1 1 2 3 4 1\n", cold,
       "   ELEM line: shell element = 1 is defined a second time: every element is defined once.\n"},
      {head + "ELEM 1 1 2 2 4 1\n", cold,
       "   ELEM line: element 1, node = 2 is given twice: the nodes of an element must be distinct.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data);
    initGlobPar();
    UNITS.closeAll();
    model(2, 1, 8);
    // An empty tsh means that no section file is written. The bad TRANSLATE rows still report the
    // translation error and not a missing file, because the translation lines are read before the
    // file is opened.
    if (!c.tsh.empty()) writeFile("a.tsh", c.tsh);
    openData(c.data);
    ShellStore s;
    // Node 7 gets only three degrees of freedom. Other rows must avoid node 7, or they would fail
    // for this reason instead of their own.
    s.NDDL[6] = 3;
    int32_t nsect = 0;
    const std::string out = fatalListing([&] { ELMSHELL(nsect, s.views(), BLANK10); });
    // Only a part of the output is matched, because section echoes may be printed before the
    // message.
    EXPECT_NE(out.find(c.expected), std::string::npos) << out;
    // Keeps a row without a section file from finding the one of an earlier row. Removing a file
    // that isn't there just returns false.
    std::filesystem::remove("a.tsh");
  }
}

}  // namespace

namespace {

TEST_F(ElmShell, LocalFireTypeNeedsNameablePointFiles) {
  // Starting at element 9999 lets the test reach 10000 without defining the elements below it.
  model(10000, 1, 4);
  GLOBPAR.NGAREA = 2;
  writeFile("h.tsh", "\nTHICKNESS 0.2\nMATERIAL 1\nREBARS 0\nHASEMI\n NUMBER OF POSITIONS: 1\n 0.\n");
  // GELEM with increment 0 gives element 10000 the same nodes as 9999, so only the element number
  // differs between the accepted and the refused one.
  openData("NODOFSHELL\nh.tsh\nTRANSLATE 1 1\nEND_TRANS\nELEM 9999 1 2 3 4 1\nGELEM 10000 0 0 0 0 0 0\n");
  ShellStore s;
  int32_t nsect = 0;
  const std::string out = fatalListing([&] { ELMSHELL(nsect, s.views(), BLANK10); });
  // Element 9999 must already be echoed, which places the limit between four and five digits.
  EXPECT_NE(out.find(" 9999       1     2     3     4     1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("   While reading the GELEM line, record 6 of T.IN:\n   element #   10000, point #   4\n"),
            std::string::npos)
      << out;
}

}  // namespace

namespace {

// GELEM generates from the element of the line before and REPEAT copies the
// element nb numbers back: an element no record has defined has no nodes and
// no section type to give (type 0 would index the section arrays).
TEST_F(ElmShell, GenerationFromAnUndefinedElementIsRefused) {
  struct Case {
    const char* lines;
    const char* expected;
  };
  const Case cases[] = {
      // Element 4 would be a copy of element 2, which no record has defined.
      {"ELEM 3 1 2 6 5 1\nREPEAT 2 1 1\n", "   REPEAT line: element repeated = 2 has not been defined yet.\n"},
      // GELEM 1 is not above element 3: it generates nothing and becomes the
      // element the next GELEM starts from.
      {"ELEM 3 1 2 6 5 1\nGELEM 1 0 0 0 0 1 1\nGELEM 2 0 0 0 0 1 1\n",
       "   GELEM line: element to generate from = 1 has not been defined yet.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    initGlobPar();
    UNITS.closeAll();
    // Sizes are wide enough for the nodes used. In the REPEAT case the second copy would be
    // element 5, above NSHELL = 4, but the undefined source of element 4 has to be reported first.
    model(4, 1, 12);
    writeFile("a.tsh", "\nTHICKNESS 0.2\nMATERIAL 1\nREBARS 0\nCOLD\n");
    openData(std::string("NODOFSHELL\na.tsh\nTRANSLATE 1 1\nEND_TRANS\n") + c.lines);
    ShellStore s;
    int32_t nsect = 0;
    const std::string out = fatalListing([&] { ELMSHELL(nsect, s.views(), BLANK10); });
    EXPECT_NE(out.find(c.expected), std::string::npos) << out;
  }
}

}  // namespace

// A slab of origin TUserShell takes its corners' temperatures from the 7864
// nodes of tunel.out: a corner beyond them is refused, naming the element.
TEST_F(ElmShell, UserShellCornerBeyondTheNodesOfTunelOutIsRefused) {
  // NNODE = 8000 lies above 7864, so the general node check lets the corners through and only the
  // tunel.out limit can refuse them.
  model(2, 1, 8000);
  writeFile("u.tsh", "\nTHICKNESS 0.2\nMATERIAL 1\nREBARS 0\nTUserShell\n");
  // Element 1 uses node 7864, the last one allowed, and must pass. Element 2 has two corners
  // beyond it, and the message names the first, 7865.
  openData("NODOFSHELL\nu.tsh\nTRANSLATE 1 1\nEND_TRANS\nELEM 1 1 2 3 7864 1\nELEM 2 7863 7864 7865 7866 1\n");
  ShellStore s;
  int32_t nsect = 0;
  const std::string out = fatalListing([&] { ELMSHELL(nsect, s.views(), BLANK10); });
  EXPECT_NE(out.find("element = 2 has"), std::string::npos) << out;
  EXPECT_NE(out.find("corner node 7865, beyond the 7864 nodes of tunel.out"), std::string::npos) << out;
}
