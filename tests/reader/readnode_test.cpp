// The node block: cylindrical coordinates, generation and repetition rules,
// the head of a shell-section temperature file, and the refusals.
#include <gtest/gtest.h>

#include <ostream>

#include <filesystem>
#include <vector>

#include "blockfixture.h"
#include "frame/globpar.h"
#include "frame/io.h"
#include "reader/readnode.h"

using namespace torva;
using torva::testing_blocks::BlockFixture;
using torva::testing_blocks::lines;

namespace {

// Holds the coordinate storage that READNODE fills. A test sets its GLOBPAR flags, calls model()
// for the sizes, then read() to run the block, and checks the listing or x(). The order matters
// because read() takes the dimensions from GLOBPAR and the memory from coord, both set up by
// model().
class NodeBlock : public BlockFixture {
 protected:
  std::vector<double> coord, sect = std::vector<double>(6, 0.0);
  void model(int ndim, int nnode) {
    GLOBPAR.NDIM = ndim;
    GLOBPAR.NNODE = nnode;
    // No test here defines a coordinate of -7, so a node that READNODE leaves unwritten shows up
    // as a wrong value instead of passing as a plausible zero.
    coord.assign(static_cast<std::size_t>(ndim) * nnode, -7.0);
  }
  // READNODE writes through the pointer into coord, so the results stay readable with x() after
  // the call. The body must start with its NODES or NODES_CYL record, which counts as record 1 in
  // the error messages.
  void read(const std::string& body) {
    openData(body);
    READNODE(UNIT_DATA, Mat2<double>(coord.data(), GLOBPAR.NDIM, GLOBPAR.NNODE),
             Vec1<double>(sect.data(), 6));
  }
  // Both indices start at 1 and the coordinates of one node lie together. With NDIM = 2, x(1, 2)
  // is coord[0 + 2 * 1] = coord[2] and x(2, 2) is coord[3].
  double x(int d, int n) { return coord[static_cast<std::size_t>(d - 1 + GLOBPAR.NDIM * (n - 1))]; }
};

// Holds for two dimensions only; the 3D case announces X, Y and Z and spells out its own text.
const char* const TRANSFORM_2D[] = {"", " THE NODES COORDINATES WILL BE TRANSFORMED",
                                    "     FROM (r,teta) to (y,z) by", "     y = r cos(teta)",
                                    "     z = r sin(teta)", "     N.B. teta in degree."};

}  // namespace

TEST_F(NodeBlock, CylindricalNodesOfAThermalSection) {
  GLOBPAR.TEMPERAT = true;
  model(2, 2);
  read("NODES_CYL\nNODE 1 1.0 0.0\nNODE 2 2.0 90.0\n");
  std::string expected;
  for (const char* l : TRANSFORM_2D) expected += std::string(l) + "\n";
  expected += lines({"", " POSITION OF THE NODES.", " ----------------------", "",
                     "           NODE   r COORD.    teta", "     NODE     1    1.0000    0.0000",
                     "     NODE     2    2.0000   90.0000", "",
                     " AFTER TRANSFORMATION FROM \"CYLINDRIC\" TO \"CARTESIAN\".",
                     " --------------------------------------------", "",
                     "           NODE   y COORD.   z COORD.", "     NODE     1    1.0000    0.0000",
                     "     NODE     2    0.0000    2.0000"});
  EXPECT_EQ(listing(), expected);
  // In floating point 2 cos(90 degrees) is about 1e-16 and not exactly zero, so y needs a
  // tolerance, while z = 2 sin(90 degrees) compares as 2.
  EXPECT_NEAR(x(1, 2), 0.0, 1e-15);
  EXPECT_DOUBLE_EQ(x(2, 2), 2.0);
}

// A 2D dynamic run: the first heading names X and Y although the values are r
// and teta; after the conversion the heading of a run that is not static.
TEST_F(NodeBlock, CylindricalHeadingsOfADynamicRun) {
  GLOBPAR.DYNAMIC = true;
  model(2, 1);
  read("NODES_CYL\nNODE 1 2.0 180.0\n");
  const std::string out = listing();
  EXPECT_NE(out.find("\n           NODE   X COORD.   Y COORD.\n     NODE     1    2.0000  180.0000\n"),
            std::string::npos);
  // r = 2 and teta = 180 give y = 2 cos(180) = -2 and z = 2 sin(180), a tiny residue that must
  // print as 0.0000 without a minus sign.
  EXPECT_NE(out.find("\n           NODE   y COORD.   z COORD.\n     NODE     1   -2.0000    0.0000\n"),
            std::string::npos)
      << out;
}

// Only r and teta are converted: 2 at 90 degrees becomes X = 0, Y = 2, and the third value, 5,
// passes through unchanged.
TEST_F(NodeBlock, CylindricalNodesIn3D) {
  GLOBPAR.STATIC = true;
  model(3, 1);
  read("NODES_CYL\nNODE 1 2.0 90.0 5.0\n");
  EXPECT_EQ(listing(),
            lines({"", " THE NODES COORDINATES WILL BE TRANSFORMED", "     FROM (r,teta,Z) to (X,Y,Z) by",
                   "     X = r cos(teta)", "     Y = r sin(teta)", "     N.B. teta in degree.", "",
                   " POSITION OF THE NODES.", " ----------------------", "",
                   "           NODE   r COORD.    teta    Z COORD.",
                   "     NODE     1    2.0000   90.0000    5.0000", "",
                   " AFTER TRANSFORMATION FROM \"CYLINDRIC\" TO \"CARTESIAN\".",
                   " --------------------------------------------", "",
                   "           NODE   X COORD.  Y COORD.  Z COORD.",
                   "     NODE     1    0.0000    2.0000    5.0000"}));
}

TEST_F(NodeBlock, GenerationAndRepetitionRules) {
  GLOBPAR.STATIC = true;
  model(2, 10);
  // GNODE 4 after NODE 1: nodes 2..4 evenly spaced; GNODE 4 again (not above
  // the previous node) stores its own coordinates and counts nothing; REPEAT 3
  // with count 0 repeats once (5..7); REPEAT 1 twice makes 8 and 9 from 7 and
  // 8; node 10 last.
  read("NODES\nNODE 1 0. 0.\nGNODE 4 3. 0.\nGNODE 4 3. 1.\nREPEAT 3 0. 2. 0\n"
       "REPEAT 1 1. 0. 2\nNODE 10 9. 9.\nNEXT\n");
  // REPEAT 3 adds (0, 2) to nodes 2..4, so (1,0), (2,0), (3,1) become (1,2), (2,2), (3,3). The
  // source includes the second GNODE's value for node 4, not the generated (3,0). REPEAT 1 then
  // adds (1, 0) to node 7 and again to node 8.
  const double expect[10][2] = {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {1, 2}, {2, 2}, {3, 3},
                                {4, 3}, {5, 3}, {9, 9}};
  for (int n = 1; n <= 10; ++n) {
    EXPECT_DOUBLE_EQ(x(1, n), expect[n - 1][0]) << n;
    EXPECT_DOUBLE_EQ(x(2, n), expect[n - 1][1]) << n;
  }
  // Reading stops once NNODE nodes are defined, so the next record is still there for the
  // following reader. The word comes back padded to ten characters.
  EXPECT_EQ(UNITS.in(UNIT_DATA).readWord("NEXT"), "NEXT      ");
  // Node 4 is echoed once, with the coordinates generated before the second GNODE.
  EXPECT_NE(listing().find("     NODE     4    3.0000    0.0000\n     NODE     5    1.0000    2.0000\n"),
            std::string::npos)
      << listing();
}

// GNODE 5 spaces the nodes 0.04 / 4 = 0.01 apart. Five nodes give two positions, half of NNODE
// rounded down, and the values match the x of nodes 1 and 2.
TEST_F(NodeBlock, HeadOfTheShellSectionFile) {
  GLOBPAR.TEMPERAT = true;
  GLOBPAR.MAKETSH = true;
  model(2, 5);
  // The unit has to be open before the block is read, because READNODE writes the head only to a
  // file that is already open.
  ASSERT_TRUE(UNITS.openOutput(UNIT_TEMP_OUT, "T.TSH"));
  read("NODES\nNODE 1 0. 0.\nGNODE 5 0.04 0.\n");
  UNITS.close(UNIT_TEMP_OUT);
  EXPECT_EQ(testkit::readFile("T.TSH"), lines({"       HOT", " POSITIONS OF THE NODES.", " =======================",
                            " NUMBER OF POSITIONS:   2", "  0.0000E+00  0.1000E-01"}));
}

// Nine positions fill one record of eight and start a second; a localised
// fire writes HASEMI as the origin.
TEST_F(NodeBlock, HeadOfTheShellSectionFileOfALocalisedFire) {
  GLOBPAR.TEMPERAT = true;
  GLOBPAR.MAKETSHHA = true;
  // Eighteen nodes give nine positions, and 0.17 / 17 keeps the spacing at 0.01, so the last
  // position is 0.08.
  model(2, 18);
  ASSERT_TRUE(UNITS.openOutput(UNIT_TEMP_OUT, "T.TSH"));
  read("NODES\nNODE 1 0. 0.\nGNODE 18 0.17 0.\n");
  UNITS.close(UNIT_TEMP_OUT);
  EXPECT_EQ(testkit::readFile("T.TSH"), lines({"    HASEMI", " POSITIONS OF THE NODES.", " =======================",
                            " NUMBER OF POSITIONS:   9",
                            "  0.0000E+00  0.1000E-01  0.2000E-01  0.3000E-01  0.4000E-01  0.5000E-01"
                            "  0.6000E-01  0.7000E-01",
                            "  0.8000E-01"}));
}

// Without a temperature file on unit 5 the nodes are read and no file appears.
TEST_F(NodeBlock, NoShellSectionFileWithoutUnit5) {
  GLOBPAR.TEMPERAT = true;
  GLOBPAR.MAKETSH = true;
  model(2, 4);
  read("NODES\nNODE 1 0. 0.\nGNODE 4 0.03 0.\nNEXT\n");
  EXPECT_DOUBLE_EQ(x(1, 4), 0.03);
  EXPECT_EQ(UNITS.in(UNIT_DATA).readWord("NEXT"), "NEXT      ");
  EXPECT_FALSE(UNITS.isOpen(UNIT_TEMP_OUT));
  EXPECT_FALSE(std::filesystem::exists("T.TSH"));
}

namespace {

// One refused input and the lines that must end the listing. Whatever was printed before them,
// such as headings and echoed nodes, is not compared.
struct NodeError {
  const char* name;
  bool section;  // a torsion run: NODELINE and YC_ZC follow the nodes
  const char* body;
  std::vector<std::string> message;
};
// The case as the test list and a failure show it: its name.
void PrintTo(const NodeError& c, std::ostream* os) { *os << c.name; }

// Each body is read with NDIM = 2 and NNODE = 3. In "REPEAT beyond NNODE" node 3 is still made and
// echoed before node 4 is refused, hence the echo in its message. In "REPEAT over a node given"
// the copy goes to node 3 because two nodes are defined; it does not follow the number of the last
// node read, which would give node 2.
const NodeError NODE_ERRORS[] = {
    {"GNODE first", false, "NODES\nGNODE 3 1. 0.\n",
     {" ERROR from subr. READNODE.", "   A \"GNODE\" command needs a node defined before it (record 2)."}},
    {"REPEAT of more nodes than defined", false, "NODES\nNODE 1 0. 0.\nREPEAT 2 1. 0. 1\n",
     {" ERROR from subr. READNODE.", "   The REPEAT command of record 3 repeats     2 nodes",
      "   whereas only     1 nodes have been defined."}},
    {"REPEAT beyond NNODE", false, "NODES\nNODE 1 0. 0.\nNODE 2 1. 0.\nREPEAT 2 1. 0. 1\n",
     {"     NODE     3    1.0000    0.0000",
      " ERROR: NODE NUMBER .GT. NNODE DURING EXECUTION OF \"REPEAT\" COMMAND."}},
    // The block ends after NNODE definitions: a node given twice would leave
    // another one (node 2 here) without coordinates of its own.
    {"NODE given twice", false, "NODES\nNODE 1 0. 0.\nNODE 1 1. 0.\nNODE 3 2. 0.\n",
     {" ERROR from subr. READNODE.",
      "   NODE line: node = 1 is defined a second time: every node is defined once.",
      "   Record 3 of the file T.IN: \"NODE 1 1. 0.\""}},
    {"GNODE over a node given", false, "NODES\nNODE 2 1. 0.\nNODE 1 0. 0.\nGNODE 3 2. 0.\n",
     {" ERROR from subr. READNODE.",
      "   GNODE line: node = 2 is defined a second time: every node is defined once.",
      "   Record 4 of the file T.IN: \"GNODE 3 2. 0.\""}},
    {"REPEAT over a node given", false, "NODES\nNODE 3 2. 0.\nNODE 1 0. 0.\nREPEAT 1 1. 0. 1\n",
     {" ERROR from subr. READNODE.",
      "   REPEAT line: node = 3 is defined a second time: every node is defined once.",
      "   Record 4 of the file T.IN: \"REPEAT 1 1. 0. 1\""}},
    {"REPEAT count 0", false, "NODES\nNODE 1 0. 0.\nREPEAT 0 1. 0. 1\n", {" ERROR: NEGATIVE NODE NUMBER."}},
    {"NODELINE missing", true, "NODES\nNODE 1 0. 0.\nNODE 2 1. 0.\nNODE 3 2. 0.\nYC_ZC 0. 0.\n",
     {" ERROR from subr. READNODE.", "   \"YC_ZC     \" command encountered instead of \"NODELINE\"."}},
    {"YC_ZC missing", true,
     "NODES\nNODE 1 0. 0.\nNODE 2 1. 0.\nNODE 3 2. 0.\nNODELINE 0. 0.\nYZ ZC 0. 0.\n",
     {" ERROR from subr. READNODE.", "   \"YZ        \" command encountered instead of \"YC_ZC\".",
      "   Tip: maybe you forgot to transform \"YZ ZC\" into \"YC_ZC\" if your input file was created "
      "for an earlier version of TORVA."}},
};

// WithParamInterface adds the table parameter without a second ::testing::Test base, since
// NodeBlock already brings one.
class NodeErrors : public NodeBlock, public ::testing::WithParamInterface<NodeError> {};

}  // namespace

TEST_P(NodeErrors, MessageEndsTheRun) {
  const NodeError& c = GetParam();
  GLOBPAR.TORSION = c.section;
  GLOBPAR.STATIC = !c.section;
  model(2, 3);
  const std::string out = fatalListing([&] { read(c.body); });
  std::string tail;
  for (const auto& l : c.message) tail += l + "\n";
  // The sizes are unsigned: with a listing shorter than the tail, the subtraction below would wrap
  // round and substr would throw, so the test stops here and shows the listing.
  ASSERT_GE(out.size(), tail.size()) << out;
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail) << out;
}

// GoogleTest accepts only letters, digits and underscores in these names and requires them to be
// unique, so "REPEAT count 0" becomes REPEAT_count_0. Two cases whose names differ only in
// punctuation would collide.
INSTANTIATE_TEST_SUITE_P(Table, NodeErrors, ::testing::ValuesIn(NODE_ERRORS), [](const auto& info) {
  std::string s = info.param.name;
  for (char& ch : s)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return s;
});
