// Localised fires at start-up: the structure file's nodes and exposed
// elements, the exposed points, the distances of a pass, and every message
// that stops a run on the structure file or Hasemi.txt.
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <string>
#include <vector>

#include "../common/scratch.h"
#include "analysis/localfire.h"
#include "frame/globpar.h"
#include "reader/localfire.h"

using namespace torva;

namespace {

// The checks work at two levels. The first tests call the reader through preRead and look at the
// LocalFireData it fills, or call the distance function on hand-filled input; the later table runs
// the whole program on altered inputs and looks for a message in its listing. Mode chooses the
// kind of exposed element at both levels: it sets MAKETEMHA or MAKETSHHA in preRead, and it
// selects the matching command word and default type line of the section text in the table.
enum class Mode { Beam, Shell };

// Reads `structure` as the structure file of a MAKE.TEMHA or MAKE.TSHHA run
// exposing section type `type`, with a Hasemi.txt of no fire.
LocalFireData preRead(const testkit::ListingFile& l, Mode mode, const std::string& structure, int type) {
  // GLOBPAR is shared by the whole test program, so it is reset before the two flags are set.
  // Exactly one of the flags is true during the reading.
  initGlobPar();
  GLOBPAR.MAKETEMHA = mode == Mode::Beam;
  GLOBPAR.MAKETSHHA = mode == Mode::Shell;
  l.write("S.IN", structure);
  // With zero fires the file needs no position, height or table, which leaves the structure file
  // as the only thing under test.
  l.write("Hasemi.txt", "NFIRE 0\n");
  // The structure unit has to be open before localFirePreReading is called. This is an EXPECT
  // because a fatal ASSERT can't be used in a function that returns a value.
  EXPECT_TRUE(UNITS.openInput(UNIT_STRUCTURE, l.file("S.IN").string()));
  LocalFireData X;
  localFirePreReading(type, X);
  // Both flags are lowered again so that a later test doesn't inherit this mode. The other fields
  // of GLOBPAR keep what the reading left in them until the next initGlobPar.
  GLOBPAR.MAKETEMHA = GLOBPAR.MAKETSHHA = false;
  return X;
}

// Text of a structure file from its title to END_ELEM. The TRUSS line stands before the BEAM line
// on purpose: a reader that took its count from the first element line would find 1 instead of
// nbeam. The caller appends the nodes, BEAM_BLOCK and the element lines, in that order.
std::string beamHeader(int nnode, int ndim, int nbeam) {
  return "a structure\n\nNNODE " + std::to_string(nnode) + "\nNDIM " + std::to_string(ndim) +
         "\nNDOFMAX 3\nEVERY_NODE 3\nEND_NDOF\nSTATIC PURE_NR\nNMAT 1\nELEMENTS\nTRUSS 1 1\nBEAM " +
         std::to_string(nbeam) + " 2\nNG 2\nNFIBER 4\nEND_ELEM\n";
}
// The records between the nodes and the element lines, which the reader has to pass over. preRead
// writes no sec.tem, so the name is only a record to skip here.
const char* BEAM_BLOCK = "FIXATIONS\nEND_FIX\nNODOFBEAM\nsec.tem\nTRANSLATE 1 1\nEND_TRANS\n";

// Takes one-based indices with the coordinate running fastest: in 2D, y of node 16 is at 1 + 2 x
// 15 = 31.
double coord(const LocalFireData& X, int d, int n) {
  return X.COORDEXP[static_cast<std::size_t>((d - 1) + X.NDIMEXP * (n - 1))];
}
// Row r runs fastest, with NNPE rows for each element. Here e is the element's number in the
// structure file, not its rank among the exposed ones.
int node(const LocalFireData& X, int r, int e) { return X.NODEXP[static_cast<std::size_t>((r - 1) + X.NNPE * (e - 1))]; }
// Here the exposed element runs fastest, then the point, then the coordinate, the reverse of
// coord(). k is the rank among the exposed elements: with 10 of them and 2 points, y of point 2 of
// the first is at 0 + 10 x (1 + 2 x 1) = 30.
double point(const LocalFireData& X, int k, int p, int d) {
  return X.XYZEXP[static_cast<std::size_t>((k - 1) + X.NEXP * ((p - 1) + X.NPTEXP * (d - 1)))];
}
// Component c of local axis i for exposed element k. The axis index runs fastest, so each n x n
// block holds an axis in a row, not in a column; swapping i and c would read the transposed
// matrix.
double axis(const LocalFireData& X, int i, int c, int k) {
  const int n = X.NDIMEXP;
  return X.AXESEXP[static_cast<std::size_t>((i - 1) + n * ((c - 1) + n * (k - 1)))];
}

}  // namespace

TEST(LocalFireStructure, NodesElementsAndPointsOfTheStructureFile) {
  testkit::ListingFile l;
  // GNODE fills nodes 2..10 on the line; REPEAT copies the last two nodes
  // three times one metre higher; 2D beam lines give N1 N3 N2; beams 1..10 of
  // type 1 and 11..20 of type 2 (GELEM, then REPEAT).
  {
    // From node 1 at x = 0 to node 11 at x = 1 the step is 0.1, hence 0.4 at node 5 and 0.9 at
    // node 10. The node REPEAT takes nodes 11 and 12 and makes 13, 14 at y = 1 and 15, 16 at y =
    // 2, which fills NNODE = 16. The element REPEAT takes beam 11 nine times with zero node
    // increments, so beams 12 to 20 lie on the same nodes.
    const auto X = preRead(l, Mode::Beam,
                           beamHeader(16, 2, 20) + "NODES\nNODE 1 0.0 0.0\nGNODE 11 1.0 0.0\nNODE 12 4.0 0.0\n"
                                                   "REPEAT 2 0.0 1.0 2\n" + BEAM_BLOCK +
                               "ELEM 1 1 2 3 1\nGELEM 10 1 2 3 1 1\nELEM 11 12 13 14 2\nREPEAT 1 0 0 9\n",
                           2);
    EXPECT_EQ(X.NNODEEXP, 16);
    EXPECT_EQ(X.NELEXP, 20);  // the BEAM line, past the TRUSS line before it
    EXPECT_EQ(X.NPTEXP, 2);
    // Two end nodes and the middle node; the 3D case below has 4, its orientation node being
    // stored in the last row.
    EXPECT_EQ(X.NNPE, 3);
    EXPECT_DOUBLE_EQ(coord(X, 1, 5), 0.4);
    EXPECT_DOUBLE_EQ(coord(X, 1, 10), 0.9);
    EXPECT_DOUBLE_EQ(coord(X, 2, 16), 2.0);
    EXPECT_DOUBLE_EQ(coord(X, 1, 15), 1.0);
    EXPECT_EQ(node(X, 1, 1), 1);
    EXPECT_EQ(node(X, 2, 1), 3);  // N2 is the third node of the line
    EXPECT_EQ(node(X, 3, 1), 2);
    EXPECT_EQ(node(X, 1, 10), 10);
    EXPECT_EQ(X.NEXP, 10);
    // Fatal on a wrong size, because the loop below indexes ten entries.
    ASSERT_EQ(X.TYPEEXP.size(), 10u);
    // TYPEEXP holds the numbers of the exposed elements, not their types: rank 1 is beam 11 and
    // rank 10 is beam 20.
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(X.TYPEEXP[static_cast<std::size_t>(k - 1)], 10 + k);
    // Beam 11 from node 12 (4, 0) to node 14 (4, 1): axis 1 up, axis 2 towards -x.
    EXPECT_DOUBLE_EQ(axis(X, 1, 1, 1), 0.0);
    // Axis 1 is (0, 1) along the beam. Axis 2 is that vector turned a quarter turn anticlockwise,
    // (-1, 0), so a reversed beam direction or the opposite turn would change a sign here.
    EXPECT_DOUBLE_EQ(axis(X, 1, 2, 1), 1.0);
    EXPECT_DOUBLE_EQ(axis(X, 2, 1, 1), -1.0);
    // Its points at 0.211 and 0.789 (single precision) of the way up.
    EXPECT_DOUBLE_EQ(point(X, 1, 1, 2), double(0.211f));
    // The beam starts at y = 0 and has length 1, so the coordinate is the fraction itself. The
    // float is widened to double because 0.789f and 0.789 differ by far more than EXPECT_DOUBLE_EQ
    // allows.
    EXPECT_DOUBLE_EQ(point(X, 1, 2, 2), double(0.789f));
  }
  // A beam from (0, 0) to (4, 0) in a 3D structure, orientation node on +y:
  // points (0.844, 0, 0), (3.156, 0, 0); axes x, y, z.
  {
    // The length is 4, so the points fall at 4 x 0.211 = 0.844 and 4 x 0.789 = 3.156. The
    // tolerance of 1e-6 covers the single-precision fractions. Axis 3 completes the right-handed
    // set: x cross y is z.
    const auto X = preRead(l, Mode::Beam,
                           beamHeader(4, 3, 1) + "NODES\nNODE 1 0 0 0\nNODE 2 2 0 0\nNODE 3 4 0 0\nNODE 4 0 1 0\n" +
                               BEAM_BLOCK + "ELEM 1 1 2 3 4 1\n",
                           1);
    EXPECT_EQ(X.NNPE, 4);
    EXPECT_EQ(node(X, 4, 1), 4);
    EXPECT_NEAR(point(X, 1, 1, 1), 0.844, 1e-6);
    EXPECT_NEAR(point(X, 1, 2, 1), 3.156, 1e-6);
    const double expected[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 1; i <= 3; ++i)
      for (int c = 1; c <= 3; ++c) EXPECT_DOUBLE_EQ(axis(X, i, c, 1), expected[i - 1][c - 1]) << i << c;
  }
  // Shells: NODES_CYL (2, 90 degrees) is (1.2e-16, 2); the unit square's
  // points sit next to nodes 1, 2, 4, 3 at 0.211 / 0.789; a GELEM keeps the
  // type of the element it starts from, whatever its line says.
  {
    // In cylindrical form each node gives radius, angle and height, so node 3 at radius sqrt(2)
    // and 45 degrees is (1, 1, 0), the far corner of the unit square. REPEAT copies nodes 3 to 5
    // once, as 6 to 8, to reach NNODE. GELEM makes shell 3 from shell 2 with a node increment of
    // 1, giving nodes 2, 3, 4, 5, and its own type 2 must not replace the type 1 of shell 2.
    const std::string shells =
        "slab\n\nNNODE 8\nNDIM 3\nNDOFMAX 6\nEVERY_NODE 6\nEND_NDOF\nSTATIC PURE_NR\nNMAT 1\nELEMENTS\n"
        "SHELL 3 2\nNGTHICK 8\nNGAREA 2\nNREBARS 0\nEND_ELEM\nNODES_CYL\nNODE 1 0.0 0.0 0.0\nNODE 2 1.0 0.0 0.0\n"
        "NODE 3 1.4142135623730951 45.0 0.0\nNODE 4 1.0 90.0 0.0\nNODE 5 2.0 90.0 1.0\nREPEAT 3 1.0 0.0 0.0 1\n"
        "FIXATIONS\nEND_FIX\nNODOFSHELL\ns.tsh\nTRANSLATE 1 1\nEND_TRANS\nELEM 1 1 2 3 4 2\nELEM 2 1 2 3 4 1\n"
        "GELEM 3 1 2 3 4 2 1\n";
    const auto X = preRead(l, Mode::Shell, shells, 1);
    EXPECT_EQ(X.NPTEXP, 4);
    EXPECT_EQ(X.NGEOSHELLEXP, 2);
    // The cosine of 90 degrees isn't exactly zero in floating point, so x needs an absolute
    // tolerance.
    EXPECT_NEAR(coord(X, 1, 5), 0.0, 1e-15);
    EXPECT_DOUBLE_EQ(coord(X, 2, 5), 2.0);
    EXPECT_DOUBLE_EQ(coord(X, 3, 5), 1.0);
    // Shell 1 has type 2 and stays out. The check is fatal because TYPEEXP[1] is read next.
    ASSERT_EQ(X.NEXP, 2);  // elements 2 and 3 (generated from 2, type 1)
    EXPECT_EQ(X.TYPEEXP[1], 3);
    // Node 4 of the generated shell is 4 + 1 = 5, which shows that the increment was applied to
    // the last node too.
    EXPECT_EQ(node(X, 4, 3), 5);
    const double at[4][2] = {{0.211, 0.211}, {0.789, 0.211}, {0.211, 0.789}, {0.789, 0.789}};
    for (int p = 1; p <= 4; ++p)
      for (int d = 1; d <= 2; ++d) EXPECT_NEAR(point(X, 1, p, d), at[p - 1][d - 1], 1e-6) << "point " << p;
  }
}

// Only the distance in the horizontal plane counts; the height of point and fire must have no
// effect. Which coordinate is the height depends on NDIMEXP, so each dimension has its own case.
TEST(LocalFireStructure, DistancesFromTheFiresToThePointOfAPass) {
  testkit::ListingFile l;
  // 2D: the frame stands at z = 0 with y up; 3D: z up. One point, two fires.
  struct Case {
    int ndim;
    std::vector<double> point, fires;  // fires as (NFIRE, 3)
    std::vector<double> rloc;
  };
  // The fires are stored column by column: both x values, then both y, then both z. In 2D they are
  // (2, 1.5, 3) and (5, 1.5, -4). From the point (5, 2) at z = 0 the first is 3 away in x and 3 in
  // z, so sqrt(18); the second is 4 away in z alone. In 3D the fires are (0, 0, 0) and (3, 4, 9),
  // so the point (3, 4, 7) is 5 from the first and 0 from the second, in spite of 2 between their
  // heights.
  const Case cases[] = {
      {2, {5.0, 2.0}, {2.0, 5.0, 1.5, 1.5, 3.0, -4.0}, {std::sqrt(18.0), 4.0}},
      {3, {3.0, 4.0, 7.0}, {0.0, 3.0, 0.0, 4.0, 0.0, 9.0}, {5.0, 0.0}},
  };
  for (const auto& c : cases) {
    CalculInput IN;
    IN.NDIMEXP = c.ndim;
    IN.NEXP = 1;
    IN.NPTEXP = 1;
    // With one element and one point the three-index array shrinks to the plain coordinate list,
    // so the case data can be stored as it stands.
    IN.XYZEXP = c.point;
    IN.NFIRE = 2;
    IN.FIRE_POS = c.fires;
    std::vector<double> RLOC;
    fireDistances(IN, 1, 1, RLOC);
    // RLOC goes in empty and must come back with one distance for each fire; the size is checked
    // fatally before it is indexed.
    ASSERT_EQ(RLOC.size(), 2u);
    for (int i = 0; i < 2; ++i) EXPECT_DOUBLE_EQ(RLOC[static_cast<std::size_t>(i)], c.rloc[static_cast<std::size_t>(i)]);
  }
}

// ------------------------------------------------------------ error table

namespace {

// The section: one quadrilateral, its face 1 under the flux of the fires.
std::string section(Mode mode, const std::string& typeLine) {
  // Both modes share one section model. They differ in the MAKE command, and in the NODELINE and
  // YC_ZC records, which are written for beams only. The structure file's name and the type line
  // follow the MAKE command directly.
  return std::string("plate\n\nNNODE 4\nNDIM 2\nNDOFMAX 1\nEVERY_NODE 1\nEND_NDOF\nTEMPERAT\nTETA 0.9\n"
                     "TINITIAL 20.0\n") +
         (mode == Mode::Beam ? "MAKE.TEMHA" : "MAKE.TSHHA") + "\nS.IN\n" + typeLine +
         "\nNORENUM\nNMAT 1\nELEMENTS\nSOLID 1\nNG 2\nNVOID 0\nEND_ELEM\nNODES\nNODE 1 0.0 0.0\nNODE 2 0.005 0.0\n"
         "NODE 3 0.0 0.01\nNODE 4 0.005 0.01\n" +
         (mode == Mode::Beam ? "NODELINE 0.0 0.0\nYC_ZC 0.0 0.0\n" : "") +
         "FIXATIONS\nEND_FIX\nNODOFSOLID\nELEM 1 1 3 4 2 1 0.0\nFRONTIER\nFLUX 1 HASEMI NO NO NO\nEND_FRONT\n"
         "END_SYM\nPRECISION 1.E-4\nMATERIALS\nINSULATION\n50. 1000. 1000. 0. 25. 9. 0.8\nTIME\n10. 20.\n"
         "END_TIME\nOUTPUT\nTIMEPRINT\n10. 20.\nEND_TIMEPR\n";
}

// Two beams on five nodes; beam 2 is not exposed.
const std::string BEAMS =
    "frame\n\nNNODE 5\nNDIM 2\nNDOFMAX 3\nEVERY_NODE 3\nEND_NDOF\nSTATIC PURE_NR\nNMAT 1\nELEMENTS\nBEAM 2 2\n"
    "NG 2\nNFIBER 4\nEND_ELEM\nNODES\nNODE 1 0.0 3.0\nNODE 2 1.0 3.0\nNODE 3 2.0 3.0\nNODE 4 3.0 3.0\n"
    "NODE 5 4.0 3.0\nFIXATIONS\nEND_FIX\nNODOFBEAM\nsec.tem\nTRANSLATE 1 1\nEND_TRANS\nELEM 1 1 2 3 1\n"
    "ELEM 2 3 4 5 2\n";
// Two shells on six nodes in 3D.
const std::string SHELLS =
    "slab\n\nNNODE 6\nNDIM 3\nNDOFMAX 6\nEVERY_NODE 6\nEND_NDOF\nSTATIC PURE_NR\nNMAT 1\nELEMENTS\nSHELL 2 1\n"
    "NGTHICK 8\nNGAREA 2\nNREBARS 0\nEND_ELEM\nNODES\nNODE 1 0 0 3\nNODE 2 1 0 3\nNODE 3 2 0 3\nNODE 4 0 1 3\n"
    "NODE 5 1 1 3\nNODE 6 2 1 3\nFIXATIONS\nEND_FIX\nNODOFSHELL\ns.tsh\nTRANSLATE 1 1\nEND_TRANS\n"
    "ELEM 1 1 2 5 4 1\nELEM 2 2 3 6 5 1\n";
// A well-formed file of one fire that the table alters. The diameter rows end in 2.0 and the heat
// release rows in 2.0E6, so a pattern ending in "2.0" and a line break can only match the diameter
// table.
const std::string FIRES =
    "NFIRE 1\nFIRE_POS 1.0 0.0 0.0\nHEIGHT 3.0\nDIAMETER\n0. 2.0\n3600. 2.0\nEND_DIAM\nRHR\n0. 2.0E6\n"
    "3600. 2.0E6\nEND_RHR\n";

// Changes the first occurrence only, so "RHR\n" hits the opening word and leaves END_RHR alone. A
// pattern that isn't found records a failure and gives the text back unchanged; without that check
// a mistyped case would run on valid input.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Rows at 0, 60, ... 5940 seconds, exactly one hundred. The table is then full, and the END_DIAM
// that follows is met where RHR is expected, which is the message its case looks for.
std::string hundredRows() {
  std::string s;
  for (int i = 0; i < 100; ++i) s += std::to_string(60 * i) + ". 2.0\n";
  return s;
}

}  // namespace

namespace {

// One table entry: the two input texts and the part of the listing they must produce. The message
// is searched for as a substring, so an entry may give only its beginning. typeLine stands last
// with a default, so that entries can leave it out.
struct Stop {
  const char* what;
  Mode mode;
  std::string structure, fires;
  std::string message;  // lines of the listing, byte for byte
  std::string typeLine = "";
};
// The case as the test list and a failure show it: its name.
void PrintTo(const Stop& c, std::ostream* os) { *os << c.what; }

// Each entry starts from well-formed texts and spoils what its name says, so that the run reaches
// the check in question and stops there. A new entry must keep everything read before that check
// valid, or an earlier message will appear instead.
std::vector<Stop> stops() {
  using Case = Stop;
  const std::string B = BEAMS, S = SHELLS, F = FIRES;
  const std::string M2 = " ERROR from subr. MAIN2.\n", EH = " ERROR from subr. ELEMHASEMI.\n";
  // The values sit just past a limit where there is one. REPEAT of 2 nodes after node 4 would
  // reach 6 with NNODE = 5. NG 4 fails the scan's limit of 3, while NG 3 passes it and is stopped
  // later, where two points are required. NNODE 2147483647 is the largest 32-bit integer, so three
  // coordinates per node no longer fit in 32 bits. In the case without a BEAM line, END_ELEM is
  // record 12 because the blank second line is counted. GELEM up to 10000 has a node increment of
  // 0, which keeps its nodes within the five declared.
  const Case cases[] = {
      // The scan of the structure file.
      {"NG missing", Mode::Beam, replaced(B, "NG 2\nNFIBER 4", "NFIBER 4\nNG 2"), F,
       M2 + " \"NFIBER    \" command encountered instead of \"NG\".\n PLEASE MOFIFY THE .IN FILE.\n"},
      {"NG above 3", Mode::Beam, replaced(B, "NG 2", "NG 4"), F,
       M2 + " NGAUSSBEAM = 4, and it is not allowed to be    greater than 3.\n"},
      {"NG 3: two points only", Mode::Beam, replaced(B, "NG 2", "NG 3"), F,
       " ERROR from subr. COORDHASEMI.\n Local fire only programmed with 2 integration points onthe length of the "
       "beam element.\n\n"},
      {"NG -1", Mode::Beam, replaced(B, "NG 2", "NG -1"), F, " ERROR from subr. COORDHASEMI.\n"},
      {"NNODE beyond the memory", Mode::Beam, replaced(B, "NNODE 5\nNDIM 2", "NNODE 2147483647\nNDIM 3"), F,
       " ERROR: THE MEMORY OF THE COMPUTER IS TOO SMALL FOR THIS MODEL.\n"},
      {"no shell", Mode::Shell, replaced(S, "SHELL 2 1", "SHELL 0 1"), F,
       M2 + "   You have declared     0 shell elements\n                 and     1 geometrical properties.\n"
            "   PLEASE MOFIFY THE .IN FILE.\n"},
      {"NGTHICK missing", Mode::Shell, replaced(S, "NGTHICK 8\nNGAREA 2", "NGAREA 2\nNGTHICK 8"), F,
       M2 + " \"NGAREA    \" command encountered instead of \"NGTHICK\".\n PLEASE MOFIFY THE .IN FILE.\n"},
      {"NGTHICK above 10", Mode::Shell, replaced(S, "NGTHICK 8", "NGTHICK 11"), F,
       M2 + "  NGTHICK =  11\n  NGTHICK is not allowed to be greater than 10.\n"},
      {"NDIM 4", Mode::Beam, replaced(B, "NDIM 2", "NDIM 4"), F, " ERROR in CALCUL. ndimmec =           4\n"},
      {"shells of a plane structure", Mode::Shell, replaced(S, "NDIM 3", "NDIM 2"), F,
       M2 + "   The structure file S.IN has NDIM = 2.\n"},
      {"no BEAM line", Mode::Beam, replaced(B, "BEAM 2 2\nNG 2\nNFIBER 4\n", "TRUSS 2 1\n"), F,
       " ERROR while reading the file S.IN.\n   Expected: a BEAM line in the ELEMENTS list of the structure file "
       "(exposed beams)\n   Record 12 found: \"END_ELEM\"\n"},
      {"end of the structure file", Mode::Beam, B.substr(0, B.find("ELEM 2")), F,
       " ERROR while reading the file S.IN.\n   Expected: ELEM, GELEM or REPEAT in the structure file\n"
       "   The end of the file has been reached.\n"},
      // Nodes.
      {"node 0", Mode::Beam, replaced(B, "NODE 1 0.0", "NODE 0 0.0"), F, " ERROR: NEGATIVE NODE NUMBER.\n"},
      {"node above NNODE", Mode::Beam, replaced(B, "NODE 5 4.0", "NODE 6 4.0"), F,
       " ERROR: NODE NUMBER .GT. NNODE.\n"},
      {"REPEAT past NNODE", Mode::Beam, replaced(B, "NODE 5 4.0 3.0", "REPEAT 2 2.0 0.0 1"), F,
       " ERROR: NODE NUMBER .GT. NNODE DURING EXECUTION OF \"REPEAT\" COMMAND.\n"},
      {"other word among nodes", Mode::Beam, replaced(B, "NODE 5 4.0 3.0", "NOD 5 4.0 3.0"), F,
       EH + "   \"NOD       \" command encountered instead of\"NODE\", \"GNOD E\" or \"REPEAT\".\n"
            "   ICOMPT (# of defined nodes) =    4\n"},
      {"GNODE first", Mode::Beam, replaced(B, "NODE 1 0.0 3.0", "GNODE 1 0.0 3.0"), F,
       EH + "   GNODE line: node = 1 comes before any node line: there is no node to generate from.\n"},
      // Beams.
      {"beam type 0", Mode::Beam, replaced(B, "ELEM 2 3 4 5 2", "ELEM 2 3 4 5 0"), F,
       EH + "   The element    2 has the section type #  0\n   This should be a positive number.\n"},
      {"beam 0", Mode::Beam, replaced(B, "ELEM 2 3", "ELEM 0 3"), F, " ERROR: BEAM NUMBER .LE. 0.\n"},
      {"beam above NBEAM", Mode::Beam, replaced(B, "ELEM 2 3", "ELEM 3 3"), F, " ERROR: BEAM NUMBER .GT. NBEAM.\n"},
      {"beam node 0", Mode::Beam, replaced(B, "ELEM 2 3 4", "ELEM 2 0 4"), F, " ERROR: NODESOFBEAM .LE. 0.\n"},
      {"beam node above NNODE", Mode::Beam, replaced(B, "ELEM 2 3 4", "ELEM 2 3 9"), F,
       " ERROR: NODESOFBEAM .GT. NNODE.\n"},
      {"beam REPEAT past NELEXP", Mode::Beam, replaced(B, "ELEM 2 3 4 5 2", "REPEAT 1 2 1 2"), F,
       " ERROR: BEAM NUMBER .GT. NBEAM.\n"},
      {"other word among beams", Mode::Beam, replaced(B, "ELEM 2 3", "ELEMENT 2 3"), F,
       " ERROR from subroutine ELEMHASEMI.\n   The commande \"ELEMENT   \" has been found in the input file\n"
       "   whereas \"ELEM\", \"GELEM\" or \"REPEAT\" were expected.\n"},
      {"no exposed element", Mode::Beam, B, F,
       M2 + "   No element of the structure file S.IN has the section type    3 given after BEAM_TYPE.\n",
       "BEAM_TYPE 3"},
      {"element 10000", Mode::Beam,
       replaced(replaced(B, "BEAM 2 2", "BEAM 10000 2"), "ELEM 2 3 4 5 2", "GELEM 10000 1 2 3 1 0"), F,
       M2 + "   The exposed element      10000 with          2 points cannot name its files\n"},
      // Shells.
      {"shell type above the count", Mode::Shell, replaced(S, "ELEM 2 2 3 6 5 1", "ELEM 2 2 3 6 5 2"), F,
       " ERROR from subr. ELEMHASEMI\n   The element   2 has the section type:  2\n   This is not valid.\n"},
      {"shell above NSHELL", Mode::Shell, replaced(S, "ELEM 2 2", "ELEM 3 2"), F,
       EH + "   SHELL element # =     3 > NSHELL =     2\n"
            "   Change NSHELL or verify the SHELL elements in S.IN\n"},
      {"shell node above NNODE", Mode::Shell, replaced(S, "ELEM 2 2 3 6", "ELEM 2 2 3 7"), F,
       " ERROR from subr. ELEMSHELL.\n   The element #   2 has a node # =    7 which is larger than NNODE =    6\n"},
      {"other word among shells", Mode::Shell, replaced(S, "ELEM 2 2", "SHELL 2 2"), F,
       EH + "   SHELL      command encountered instead of 'ELEM', 'GELEM' or 'REPEAT'.\n"},
      // Hasemi.txt.
      {"no Hasemi.txt", Mode::Beam, B, "", " IN TORVA, ERROR IN THE OPENING OF THE FILE: Hasemi.txt\n"},
      {"FIRE_POS expected", Mode::Beam, B, replaced(F, "FIRE_POS", "FIREPOS"),
       M2 + "   \"FIREPOS   \" command encountered instead of \"FIRE_POS\".\n PLEASE MODIFY THE FILE Hasemi.txt\n"},
      {"HEIGHT expected", Mode::Beam, B, replaced(F, "HEIGHT", "HIGH"),
       M2 + "   \"HIGH      \" command encountered instead of \"HEIGHT\".\n"},
      {"DIAMETER expected", Mode::Beam, B, replaced(F, "DIAMETER", "DIAM"),
       M2 + "   \"DIAM      \" command encountered instead of \"DIAMETER\".\n"},
      {"RHR expected", Mode::Beam, B, replaced(F, "RHR\n", "HRR\n"),
       M2 + "   \"HRR       \" command encountered instead of \"RHR\".\n"},
      {"100 rows and END_DIAM", Mode::Beam, B, replaced(F, "0. 2.0\n3600. 2.0\n", hundredRows()),
       M2 + "   \"END_DIAM  \" command encountered instead of \"RHR\".\n"},
      {"height 0", Mode::Beam, B, replaced(F, "HEIGHT 3.0", "HEIGHT 0.0"),
       M2 + "   Fire   1 of Hasemi.txt: HEIGHT = 0: the height must be positive.\n"},
      {"negative diameter", Mode::Beam, B, replaced(F, "3600. 2.0\n", "3600. -2.0\n"),
       M2 + "   Fire   1 of Hasemi.txt: row   2 of DIAMETER gives the diameter -2: it cannot be negative.\n"},
      {"negative heat release", Mode::Beam, B, replaced(F, "0. 2.0E6\n", "0. -1.0\n"),
       M2 + "   Fire   1 of Hasemi.txt: row   1 of RHR gives the rate of heat release -1: it cannot be "
            "negative.\n"},
      {"empty table", Mode::Beam, B, replaced(F, "0. 2.0\n3600. 2.0\n", ""),
       M2 + "   Fire   1 of Hasemi.txt: the table DIAMETER has no row.\n"},
      {"negative NFIRE", Mode::Beam, B, replaced(F, "NFIRE 1", "NFIRE -1"),
       M2 + "   NFIRE =    -1 in Hasemi.txt: the number of fires cannot be negative.\n"},
      {"end of Hasemi.txt", Mode::Beam, B, F.substr(0, F.find("RHR")),
       " ERROR while reading the file Hasemi.txt.\n   Expected: RHR in Hasemi.txt\n"
       "   The end of the file has been reached.\n"},
  };
  // The local array ends with the call, so its entries are copied into the vector that is
  // returned.
  return std::vector<Stop>(std::begin(cases), std::end(cases));
}

class LocalFireStops : public ::testing::TestWithParam<Stop> {};

}  // namespace

// Each case runs the program in its own scratch directory, so files of one case can't satisfy or
// disturb another.
TEST_P(LocalFireStops, TheRunEndsBeforeAnyPassWithItsMessage) {
  const Stop& c = GetParam();
  testkit::ScratchDir s;
  // Without a type line of its own a case exposes type 1, with the command word that suits its
  // mode.
  s.write("T.IN", section(c.mode, c.typeLine.empty() ? (c.mode == Mode::Beam ? "BEAM_TYPE 1" : "SHELL_TYPE 1")
                                                      : c.typeLine));
  s.write("S.IN", c.structure);
  // A case whose fires text is empty gets no Hasemi.txt at all, which is how the failure to open
  // it is provoked.
  if (!c.fires.empty()) s.write("Hasemi.txt", c.fires);
  const auto r = testkit::runTorva(s, {"T"}, "", testkit::StdErr::Apart);
  EXPECT_EQ(r.status, 1);
  // On a mismatch the last 600 characters of the listing are shown. The size is compared first
  // because the subtraction is unsigned and would wrap round for a shorter listing.
  EXPECT_NE(r.listing.find(c.message), std::string::npos)
      << "--- listing tail:\n" << r.listing.substr(r.listing.size() > 600 ? r.listing.size() - 600 : 0);
  // One check serves both modes by naming the beam file and the shell file together.
  EXPECT_FALSE(s.exists("b0001_1.tem") || s.exists("s0001_1.tsh"));  // before any pass
}

INSTANTIATE_TEST_SUITE_P(Table, LocalFireStops, ::testing::ValuesIn(stops()), [](const auto& info) {
  // GoogleTest accepts only letters, digits and underscores in a parameter name, so "NG -1"
  // becomes NG__1. The names must still differ after this replacement, so two cases can't differ
  // in punctuation alone.
  std::string s = info.param.what;
  for (char& ch : s)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return s;
});
