/*
 * Feeds ELMTRUSS small data files and checks the groups, elements, lengths, directions and file
 * units that come out. A test sets GLOBPAR, opens the data, builds a TrussStore from those sizes
 * and gives its nodes coordinates, then passes views of it to the reader. The counter nsect goes
 * in and out of the call, because section files share one run of unit numbers with beams and
 * shells. Group n of a truss-only model gets unit 15 + n, whether or not it has a file.
 */
#include <gtest/gtest.h>

#include "blockfixture.h"
#include "beamstore.h"
#include "reader/elmbeam.h"
#include "reader/elmshell.h"
#include "reader/elmtruss.h"

using namespace torva;
using namespace torva::testing_blocks;

namespace {

// Passed to ELMTRUSS as the blank name; a group name made of blanks means that the group has no
// file.
const std::string BLANK10(10, ' ');

// Owns the arrays behind the views. GLOBPAR must hold the sizes before it is built. All
// coordinates start at 0, so a test must move nodes apart before it reads an element, or the
// reader refuses the length of 0.
struct TrussStore {
  int ngeo, ntruss, ndim, nnode;
  std::vector<double> PROPTRUSS, COORD, DIRTRUSS, TRUSSLEN, TIMTRUSS;
  std::vector<int32_t> NODESOFTRUSS, IGEOTRUSS, IMATTRUSS, NDDL;
  TrussStore()
      : ngeo(GLOBPAR.NGEOTRUSS), ntruss(GLOBPAR.NTRUSS), ndim(GLOBPAR.NDIM), nnode(GLOBPAR.NNODE) {
    PROPTRUSS.assign(2 * ngeo, 0.0);
    COORD.assign(ndim * nnode, 0.0);
    DIRTRUSS.assign(ndim * ntruss, 0.0);
    TRUSSLEN.assign(2 * ntruss, 0.0);
    TIMTRUSS.assign(2 * ngeo, 0.0);
    NODESOFTRUSS.assign(2 * ntruss, 0);
    IGEOTRUSS.assign(ntruss, 0);
    IMATTRUSS.assign(ngeo, 0);
    NDDL.assign(nnode, ndim);
  }
  // The order must follow the members of TrussBlockArrays. Several have the same type, so swapping
  // COORD and DIRTRUSS, for example, would still compile. The views point into the vectors, which
  // is why results can be read from the store after a temporary was passed.
  TrussBlockArrays views() {
    return {Mat2<double>(PROPTRUSS.data(), 2, ngeo),      Mat2<int32_t>(NODESOFTRUSS.data(), 2, ntruss),
            Mat2<double>(COORD.data(), ndim, nnode),      Mat2<double>(DIRTRUSS.data(), ndim, ntruss),
            Vec1<int32_t>(IGEOTRUSS.data(), ntruss),      Vec1<int32_t>(IMATTRUSS.data(), ngeo),
            Mat2<double>(TRUSSLEN.data(), 2, ntruss),     Mat2<double>(TIMTRUSS.data(), 2, ngeo),
            Vec1<int32_t>(NDDL.data(), nnode)};
  }
  // 1-based, with the component varying fastest: in 2D, coord(2, 3) is cell 1 + 2 * 2 = 5.
  double& coord(int i, int n) { return COORD[(i - 1) + ndim * (n - 1)]; }
  int node(int p, int e) const { return NODESOFTRUSS[(p - 1) + 2 * (e - 1)]; }
};

class ElmTruss : public BlockFixture {
 protected:
  static void model(int ntruss, int ngeo, int nnode) {
    GLOBPAR.NDIM = 2;
    GLOBPAR.NNODE = nnode;
    GLOBPAR.NTRUSS = ntruss;
    GLOBPAR.NGEOTRUSS = ngeo;
    // Two materials exist, so material 3 in the error table is out of range.
    GLOBPAR.NMAT = 2;
    GLOBPAR.STATIC = true;
  }
};

TEST_F(ElmTruss, GroupsWithAndWithoutFileEchoAndFill) {
  model(4, 3, 6);
  writeFile("g1.tem", "any records\n");
  writeFile("g3.tem", "any records\n");
  // Fields may be parted by blanks or commas, and '' is an empty file name. The GELEM record names
  // group 2, but elements 2 and 3 keep group 1 of the element they are generated from.
  openData(
      "NODOFTRUSS\n"
      "g1.tem 0.001 0. 1\n"
      "'' 0.002 1.5E8 2\n"
      "g3.tem, 2.5E-4, 0, 1\n"
      "ELEM 1 1 2 1\n"
      "GELEM 3 1 1 2 1\n"
      "ELEM 4 5 6 3\n"
      "NEXT\n");
  TrussStore s;
  // Nodes 1 to 4 lie (3, 4) apart, so each length is 5 and the direction is (0.6, 0.8). Nodes 5
  // and 6 give length 2 along Y.
  const double xy[6][2] = {{0, 0}, {3, 4}, {6, 8}, {9, 12}, {0, 1}, {0, 3}};
  for (int n = 1; n <= 6; ++n) {
    s.coord(1, n) = xy[n - 1][0];
    s.coord(2, n) = xy[n - 1][1];
  }
  int32_t nsect = 0;
  ELMTRUSS(nsect, s.views(), BLANK10);
  const std::string b4 = "    ", b6 = "      ", b9 = "         ";
  EXPECT_EQ(listing(),
            lines({"", " TRUSS ELEMENTS.", " ---------------",
                   "   GROUP       FILENAME              CROSS SECTION   RESIDUAL STRESS  MAT.",
                   "     1" + b9 + "g1.tem              " + b4 + " 0.100E-02" + b6 + "  0.00    " + b6 + " 1",
                   "     2" + b9 + "                    " + b4 + " 0.200E-02" + b6 + " 0.150E+09" + b6 + " 2",
                   "     3" + b9 + "g3.tem              " + b4 + " 0.250E-03" + b6 + "  0.00    " + b6 + " 1",
                   "",
                   "   ELEM.  NODE 1  NODE 2    LENGTH  SECTION TYPE.",
                   "      1      1       2       5.0000         1",
                   "      2      2       3       5.0000         1",
                   "      3      3       4       5.0000         1",
                   "      4      5       6       2.0000         3"}));
  auto v = s.views();
  EXPECT_EQ(nsect, 3);
  // ASSERT, not EXPECT, because the next line uses the unit and makes sense only if it is open.
  ASSERT_TRUE(UNITS.isOpen(16));
  EXPECT_EQ(UNITS.in(16).position(), 0u);  // nothing is read from a group's file here
  // Group 2 has no file, but its number 17 is used up, so group 3 gets 18.
  EXPECT_FALSE(UNITS.isOpen(17));
  ASSERT_TRUE(UNITS.isOpen(18));
  EXPECT_EQ(v.TIMTRUSS(1, 1), 0.0);
  // The -1 marks a group without a file; a group with one has 0 here.
  EXPECT_EQ(v.TIMTRUSS(1, 2), -1.0);
  EXPECT_DOUBLE_EQ(v.PROPTRUSS(2, 2), 1.5e8);
  EXPECT_EQ(v.IMATTRUSS(2), 2);
  EXPECT_DOUBLE_EQ(v.TRUSSLEN(1, 1), 5.0);
  EXPECT_DOUBLE_EQ(v.DIRTRUSS(1, 1), 0.6);
  EXPECT_DOUBLE_EQ(v.DIRTRUSS(2, 1), 0.8);
  EXPECT_DOUBLE_EQ(v.DIRTRUSS(2, 4), 1.0);
  EXPECT_EQ(v.IGEOTRUSS(3), 1);
  EXPECT_EQ(UNITS.in(UNIT_DATA).readWord("next"), "NEXT      ");
}

TEST_F(ElmTruss, GenerationTable) {
  struct Case {
    int ntruss;
    const char* lines;
    std::vector<std::pair<int, int>> nodes;
    std::vector<int> groups;
  };
  // The elements need not come in order. In the last two cases ELEM 1 follows element 2, and
  // reading ends once both are defined.
  const Case cases[] = {
      // GELEM 6 after element 3 joining 10 and 20, inc 1: 11-21, 12-22, 13-23 in the group of element 3.
      {6, "ELEM 1 1 2 1\nELEM 2 2 3 1\nELEM 3 10 20 2\nGELEM 6 1 2 1 1\n",
       {{1, 2}, {2, 3}, {10, 20}, {11, 21}, {12, 22}, {13, 23}}, {1, 1, 2, 2, 2, 2}},
      // GELEM with inc 0 stores its own element.
      {2, "GELEM 2 5 6 2 0\nELEM 1 3 4 2\n", {{3, 4}, {5, 6}}, {2, 2}},
      // GELEM with j <= last generates nothing.
      {2, "ELEM 2 1 2 1\nGELEM 1 1 2 1 3\nELEM 1 3 4 2\n", {{3, 4}, {1, 2}}, {2, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    initGlobPar();
    UNITS.closeAll();
    model(c.ntruss, 2, 30);
    openData("NODOFTRUSS\n'' 1 0 1\n'' 1 0 1\n" + std::string(c.lines));
    TrussStore s;
    // Gives each node its own place, since two nodes at the same point would be refused for a
    // length of 0.
    for (int n = 1; n <= 30; ++n) s.coord(1, n) = n;
    int32_t nsect = 0;
    ELMTRUSS(nsect, s.views(), BLANK10);
    for (int e = 1; e <= c.ntruss; ++e) {
      EXPECT_EQ(s.node(1, e), c.nodes[e - 1].first) << e;
      EXPECT_EQ(s.node(2, e), c.nodes[e - 1].second) << e;
      EXPECT_EQ(s.IGEOTRUSS[e - 1], c.groups[e - 1]) << e;
    }
  }
}

TEST_F(ElmTruss, ErrorMessages) {
  struct Case {
    std::string data;
    std::string expected;
  };
  // A valid heading and one group without a file, so the first element record of a case built on
  // it is record 3.
  const std::string g = "NODOFTRUSS\n'' 1 0 1\n";
  const Case cases[] = {
      {"NODOFTRUS\n", lines({"  ERROR FROM elemtruss. COMMAND :NODOFTRUS  ENCOUNTERED INSTEAD OF \"NODOFTRUSS\""})},
      {"NODOFTRUSS\nnone.tem 1 0 1\n", lines({" ERROR IN THE OPENING OF THE FILE none.tem            "})},
      {"NODOFTRUSS\n'' 1 0 0\n", lines({" ERROR from subr. ELMTRUSS.", "   A truss material # is equal to ,    0",
                                         "   It should be positive."})},
      {"NODOFTRUSS\n'' 1 0 3\n", lines({" ERROR: IMATTRUSS .GT. NMAT."})},
      {g + "ELEMENT 1\n", lines({" ERROR from subr. ELMTRUSS.",
                                 "  \"ELEMENT   \" command encoutered instead of \"ELEM\" or \"GELEM\"."})},
      {g + "ELEM 0 1 2 1\n", lines({" ERROR: TRUSS NUMBER .LE. 0."})},
      {g + "ELEM 3 1 2 1\n", lines({" ERROR: TRUSS NUMBER .GT. NTRUSS."})},
      {g + "ELEM 1 0 2 1\n", lines({" ERROR: NODESOFTRUSS .LE. 0."})},
      {g + "ELEM 1 1 5 1\n", lines({" ERROR: NODESOFTRUSS .GT. NNODE."})},
      {g + "ELEM 1 1 2 0\n", lines({" ERROR from subr. ELMTRUSS.", "   A truss section # is equal to ,    0",
                                    "   It should be positive."})},
      {g + "ELEM 1 1 2 2\n", lines({" ERROR: IGEOTRUSS .GT. NGEOTRUSS."})},
      // Refusals of what the data model cannot hold.
      {g + "ELEM 1 1 3 1\n", "   ELEM line: element = 1 has its two nodes at the same place (length 0).\n"},
      {g + "ELEM 1 1 4 1\n", "   ELEM line: element 1, node = 4 has 1 degree(s) of freedom, the element needs 2.\n"},
      {g + "ELEM 1 2 1 1\nGELEM 2 1 2 1 3\n", "   In the GELEM command, record 4 of the data file T.IN,\n   the number 5 lies outside 1..4.\n"},
      {g + "GELEM 2 1 2 1 1\n", "   In the GELEM command, record 3 of the data file T.IN,\n   the number 0 lies outside 1..0.\n"},
      {g + "ELEM 1 1 2 1\nELEM 2 2 1 1\nELEM 3 1 2 1\n", ""},  // ends after two definitions
      {g + "ELEM 1 1 2 1\nELEM 1 1 2 1\n",
       "   ELEM line: truss element = 1 is defined a second time: every element is defined once.\n"},
      {g + "ELEM 2 1 2 1\nGELEM 1 1 2 1 1\nGELEM 2 1 2 1 1\n",
       "   GELEM line: element to generate from = 1 has not been defined yet.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data);
    initGlobPar();
    UNITS.closeAll();
    // Two elements, one group and four nodes: these are the limits the cases step over, such as
    // node 2 + 3 = 5 outside 1..4.
    model(2, 1, 4);
    openData(c.data);
    TrussStore s;
    // Nodes 1 and 3 stay together at the origin for the zero length case. Node 4 gets a place of
    // its own, so that its single degree of freedom is what gets it refused.
    s.coord(1, 2) = 1.0;
    s.coord(1, 4) = 2.0;
    s.NDDL[3] = 1;
    int32_t nsect = 0;
    // The case with no message must succeed: two elements end the block at record 4, and ELEM 3,
    // which would be out of range, is never read.
    if (c.expected.empty()) {
      ELMTRUSS(nsect, s.views(), BLANK10);
      EXPECT_EQ(UNITS.in(UNIT_DATA).lastRecordNumber(), 4u);
      continue;
    }
    const std::string out = fatalListing([&] { ELMTRUSS(nsect, s.views(), BLANK10); });
    EXPECT_NE(out.find(c.expected), std::string::npos) << out;
  }
}

// The section files of beams, shells and trusses take their units from one
// counter, in that order; a truss group without file keeps its number.
TEST_F(ElmTruss, UnitsAcrossTheElementBlocks) {
  GLOBPAR.NDIM = 2;
  GLOBPAR.NNODE = 6;
  GLOBPAR.NMAT = 1;
  GLOBPAR.STATIC = true;
  GLOBPAR.NBEAM = 1;
  GLOBPAR.NGEOBEAM = 2;
  GLOBPAR.NNODBEAM = 3;
  GLOBPAR.NFIBER = 1;
  GLOBPAR.NSHELL = 1;
  GLOBPAR.NGEOSHELL = 1;
  GLOBPAR.NNODESHELL = 4;
  GLOBPAR.NREBARMAX = 0;
  GLOBPAR.NTRUSS = 1;
  GLOBPAR.NGEOTRUSS = 3;
  // The two beam files differ only in their last word, HOT or COLD. After the run the HOT one is
  // still open on unit 16, while unit 17 is closed.
  writeFile("b1.tem", "  NFIBERBEAM 1\n FIBERS\n NODELINE 0 0\n YC_ZC 0 0\n 0 0 1 1 0\n HOT\n");
  writeFile("b2.tem", "  NFIBERBEAM 1\n FIBERS\n NODELINE 0 0\n YC_ZC 0 0\n 0 0 1 1 0\n COLD\n");
  writeFile("s1.tsh", "\nTHICKNESS 0.2\nMATERIAL 1\nREBARS 0\nHOT\n NUMBER OF POSITIONS: 1\n 0.\n");
  // Empty files are enough for the trusses, since their content is not read here.
  writeFile("t1.tem", "");
  writeFile("t3.tem", "");
  // The three blocks are read one after the other from the same file, so each must stop right
  // after its last element for the next to find its heading.
  openData(
      "NODOFBEAM\nb1.tem\nTRANSLATE 1 1\nEND_TRANS\nb2.tem\nTRANSLATE 1 1\nEND_TRANS\nELEM 1 1 2 3 1\n"
      "NODOFSHELL\ns1.tsh\nTRANSLATE 1 1\nEND_TRANS\nELEM 1 1 3 4 5 1\n"
      "NODOFTRUSS\nt1.tem 1 0 1\n\"\" 1 0 1\nt3.tem 1 0 1\nELEM 1 1 3 1\n");
  int32_t nsect = 0;
  BeamStore b;
  b.coord(1, 3) = 1.0;
  ELMBEAM(nsect, b.views());
  std::vector<int32_t> iwork(128), types(1), nods(4), mats(2), npos(1), nddl(6, 7);
  std::vector<double> temps(131 * 5), geos(1);
  std::vector<std::string> kinds(1);
  ELMSHELL(nsect,
           {Vec1<int32_t>(iwork.data(), 128), Vec1<int32_t>(types.data(), 1), Mat2<int32_t>(nods.data(), 4, 1),
            Mat3<double>(temps.data(), 131, 5, 1), Mat2<double>(geos.data(), 1, 1), Mat2<int32_t>(mats.data(), 1, 2),
            Vec1<int32_t>(npos.data(), 1), Vec1<std::string>(kinds.data(), 1), Vec1<int32_t>(nddl.data(), 6),
            Mat2<const double>()},
           BLANK10);
  TrussStore t;
  // Separates nodes 1 and 3, the ends of the only truss.
  t.coord(1, 3) = 1.0;
  ELMTRUSS(nsect, t.views(), BLANK10);
  // Two beam, one shell and three truss groups make 6, on units 16 to 21. Unit 20 belongs to the
  // truss group without a file, and 22 was never given out.
  EXPECT_EQ(nsect, 6);
  for (int u : {16, 18, 19, 21}) EXPECT_TRUE(UNITS.isOpen(u)) << u;
  for (int u : {17, 20, 22}) EXPECT_FALSE(UNITS.isOpen(u)) << u;
  EXPECT_EQ(UNITS.path(16), "b1.tem");
  EXPECT_EQ(UNITS.path(18), "s1.tsh");
  EXPECT_EQ(UNITS.path(19), "t1.tem");
  EXPECT_EQ(UNITS.path(21), "t3.tem");
  // Beam and shell files are read to their last record, 6 and 7 records, the blank first line of
  // s1.tsh included.
  EXPECT_EQ(UNITS.in(16).position(), 6u);
  EXPECT_EQ(UNITS.in(18).position(), 7u);
}

}  // namespace

namespace {

// With NTRUSS = 0 the reader returns before it touches the data, although a group is declared.
// Otherwise the record X would be refused as a wrong heading. The counter keeps the 5 it came
// with.
TEST_F(ElmTruss, NoTrussesReadsNothing) {
  model(0, 1, 2);
  openData("X\n");
  TrussStore s;
  int32_t nsect = 5;
  ELMTRUSS(nsect, s.views(), BLANK10);
  EXPECT_EQ(nsect, 5);
  EXPECT_EQ(UNITS.in(UNIT_DATA).position(), 0u);
  EXPECT_EQ(listing(), "");
}

}  // namespace

namespace {

// A group name of blanks only means no file, however many blanks the quoted
// value holds: the name (up to 20 characters) is compared with blanks after
// blank filling.
TEST_F(ElmTruss, AGroupNamedByBlanksOnlyHasNoFile) {
  model(1, 2, 2);
  // One name has 12 blanks, more than the ten of BLANK10, and the other has 3, so a plain
  // comparison of the strings would match neither.
  openData("NODOFTRUSS\n'            ' 1 0 1\n'   ' 1 0 1\nELEM 1 1 2 1\n");
  TrussStore s;
  s.coord(1, 2) = 1.0;
  int32_t nsect = 0;
  ELMTRUSS(nsect, s.views(), BLANK10);
  auto v = s.views();
  // Both groups are still counted, though no unit is opened for them.
  EXPECT_EQ(nsect, 2);
  EXPECT_FALSE(UNITS.isOpen(16));
  EXPECT_FALSE(UNITS.isOpen(17));
  EXPECT_EQ(v.TIMTRUSS(1, 1), -1.0);
  EXPECT_EQ(v.TIMTRUSS(1, 2), -1.0);
}

}  // namespace
